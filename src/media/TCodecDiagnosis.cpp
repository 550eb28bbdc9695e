/*
 * Works out which decoders a medium needs and this machine lacks. One entry point gets the needs
 * by inspecting a file, the other from words in the codec value; both hand them to missingOf,
 * which keeps what the registry reports as unavailable. No state is kept between calls.
 */
#include "TCodecDiagnosis.h"

#include <cstdio>

#include "foundation/TCodePage.h"
#include "foundation/TDiagnostics.h"
#include "foundation/TDosPathSpace.h"

namespace discbook {

namespace {

QList<RNeedCheck> missingOf(const RMediaHeader& header, const QString& subject)
{
    QList<RNeedCheck> missing;
    for (const RNeedCheck& check : TDecoderRegistry::Check(header)) {
        if (check.available())
            continue;
        // Added before the debug test, so the result is the same with or without the printed
        // messages.
        missing.append(check);
        if (!TDiagnostics::debugEnabled())
            continue;
        const QString package = check.package.isEmpty() ? QStringLiteral("no known Debian package")
                                                        : QStringLiteral("the Debian package %1").arg(check.package);
        std::fprintf(stderr, "discbook: %s needs %s (%s); %s adds it\n", qPrintable(subject),
                     qPrintable(check.need.what), check.need.caps.constData(), qPrintable(package));
    }
    return missing;
}

RDecoderNeed decoderNeed(const char* caps, const char* what)
{
    RDecoderNeed need;
    need.caps = caps;
    need.what = QString::fromLatin1(what);
    return need;
}

}  // namespace

QList<RNeedCheck> TCodecDiagnosis::InstallMpegDriver(const QByteArray& dosPath)
{
    const QString native = TDosPathSpace::toNative(dosPath);
    return missingOf(TMediaHeader::InspectFile(native), native.isEmpty() ? TCodePage::toUnicode(dosPath) : native);
}

QList<RNeedCheck> TCodecDiagnosis::CheckDeclaredCodecs(const QByteArray& codecValue, bool clipOption)
{
    // No file is read here. With both words in the value and clipOption false, just the audio need
    // is checked.
    RMediaHeader declared;
    if (codecValue.contains("indeo5") && clipOption)
        declared.needs.append(decoderNeed("video/x-indeo, indeoversion=(int)5", "Indeo 5 video"));
    if (codecValue.contains("mpegaudio"))
        declared.needs.append(decoderNeed("audio/mpeg, mpegversion=(int)1, layer=(int)3", "MPEG audio layer 3"));
    return missingOf(declared, QStringLiteral("the book"));
}

}  // namespace discbook
