/*
 * Matches each need of a media header against the element factories GStreamer has registered and
 * names a Debian package for it. Check initialises GStreamer first, then asks elementFor for the
 * best element and PackageFor for the package; CanDecode judges the list that comes out.
 * PackageFor and HasSoundFont do not touch GStreamer and can be called on their own.
 */
#include "TDecoderRegistry.h"

#include <QDir>
#include <QStandardPaths>

#include <gst/gst.h>
#include <mutex>

namespace discbook {

namespace {

constexpr const char* kGood = "gstreamer1.0-plugins-good";
constexpr const char* kBad = "gstreamer1.0-plugins-bad";
constexpr const char* kUgly = "gstreamer1.0-plugins-ugly";
constexpr const char* kLibav = "gstreamer1.0-libav";
constexpr const char* kSoundFont = "timgm6mb-soundfont";

struct RPackageRow {
    // Compared as plain text with the start of a need's caps, so spacing, field order and type
    // names such as (int) must be spelled as in TMediaHeader.cpp; a need written otherwise misses
    // its row.
    const char* capsPrefix;
    const char* package;
};

// Where Debian puts the elements for each kind of stream, the more specific prefixes first.
const RPackageRow kPackages[] = {
    {"audio/x-wav", kGood},
    {"video/x-msvideo", kGood},
    {"image/jpeg", kGood},
    {"audio/x-alaw", kGood},
    {"audio/x-mulaw", kGood},
    {"audio/mpeg", kGood},
    {"video/mpeg, systemstream=(boolean)true", kBad},
    {"video/mpeg, mpegversion=(int)1", kUgly},
    {"video/mpeg, mpegversion=(int)2", kUgly},
    {"video/x-ms-asf", kUgly},
    {"audio/midi", kBad},
    {"audio/riff-midi", kBad},
    {"audio/x-midi-event", kBad},
    {"video/mpeg", kLibav},
    {"video/x-indeo", kLibav},
    {"video/x-cinepak", kLibav},
    {"video/x-msvideocodec", kLibav},
    {"video/x-rle", kLibav},
    {"video/x-msmpeg", kLibav},
    {"video/x-h264", kLibav},
    {"video/x-wmv", kLibav},
    {"audio/x-wma", kLibav},
    {"audio/x-adpcm", kLibav},
    {"audio/ms-gsm", kLibav},
};

void initOnce()
{
    // gst_init has to come before the caps and registry calls; the flag makes concurrent callers
    // wait until the first one has finished it.
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// The highest-ranked installed element of the role whose input takes caps.
QByteArray elementFor(const RDecoderNeed& need)
{
    GstCaps* caps = gst_caps_from_string(need.caps.constData());
    if (!caps)
        return QByteArray();
    // Parsers count for the demuxer role as well, so an element registered only as a parser can
    // meet it.
    const GstElementFactoryListType type = need.role == RDecoderNeed::ERole::Demuxer
        ? (GST_ELEMENT_FACTORY_TYPE_DEMUXER | GST_ELEMENT_FACTORY_TYPE_PARSER)
        : GST_ELEMENT_FACTORY_TYPE_DECODER;
    GList* all = gst_element_factory_list_get_elements(type, GST_RANK_MARGINAL);
    // FALSE asks only for overlapping caps, not for a sink pad that covers them wholly; needs that
    // leave fields out, such as MPEG audio without a layer, can still match.
    GList* taking = gst_element_factory_list_filter(all, caps, GST_PAD_SINK, FALSE);
    taking = g_list_sort(taking, gst_plugin_feature_rank_compare_func);
    QByteArray name;
    if (taking)
        name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(taking->data));
    // The name has been copied into the QByteArray, so the factories owning it can go. Each list
    // holds its own references and is freed separately.
    gst_plugin_feature_list_free(taking);
    gst_plugin_feature_list_free(all);
    gst_caps_unref(caps);
    return name;
}

bool isSynthesizerNeed(const RDecoderNeed& need)
{
    return need.caps.startsWith("audio/x-midi-event");
}

}  // namespace

QList<RNeedCheck> TDecoderRegistry::Check(const RMediaHeader& header)
{
    initOnce();
    QList<RNeedCheck> checks;
    for (const RDecoderNeed& need : header.needs) {
        RNeedCheck check;
        check.need = need;
        check.element = elementFor(need);
        check.package = PackageFor(need.caps);
        // The synthesizer plays nothing without a sound font.
        if (check.available() && isSynthesizerNeed(need) && check.element == "fluiddec" && !HasSoundFont()) {
            // An empty element makes available() false, and the package changes from the plugin
            // set to the font, which is what is lacking.
            check.element.clear();
            check.package = QString::fromLatin1(kSoundFont);
        }
        checks.append(check);
    }
    return checks;
}

// An empty list gives true, so a header without needs passes, even one of an Unknown container.
bool TDecoderRegistry::CanDecode(const QList<RNeedCheck>& checks)
{
    for (const RNeedCheck& check : checks)
        if (!check.available())
            return false;
    return true;
}

QString TDecoderRegistry::PackageFor(const QByteArray& caps)
{
    // The first match wins: "video/mpeg, mpegversion=(int)4" passes over the rows for versions 1
    // and 2 and ends at the general "video/mpeg" row, kLibav.
    for (const RPackageRow& row : kPackages)
        if (caps.startsWith(row.capsPrefix))
            return QString::fromLatin1(row.package);
    return QString();
}

bool TDecoderRegistry::HasSoundFont()
{
    // The folders the synthesizer looks in for a default sound font.
    const QStringList dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& folder : dataFolders) {
        // A folder that does not exist lists no entries and is passed over.
        const QDir fonts(folder + QStringLiteral("/sounds/sf2"));
        if (!fonts.entryList({QStringLiteral("*.sf2"), QStringLiteral("*.SF2")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

}  // namespace discbook
