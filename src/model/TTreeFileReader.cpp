/*
 * Feeds a contents tree file to TTreeFile::appendLine in portions chosen by the caller. The
 * constructor opens the stream or reports the failure once; after a failure the object stays
 * usable and simply has nothing to read. The item list and line index carry over between calls, so
 * nesting and reported line numbers do not depend on the portion size.
 */
#include "TTreeFileReader.h"

#include <algorithm>
#include <exception>

#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"
#include "foundation/TComprStream.h"
#include "foundation/TDiagnostics.h"

namespace discbook {

namespace {

QString fileNameOf(const QByteArray& dosPath)
{
    // With neither separator both searches give -1, so mid(0) keeps the whole name; "C:BOOK.TXT"
    // gives "BOOK.TXT".
    const qsizetype slash = std::max(dosPath.lastIndexOf('\\'), dosPath.lastIndexOf(':'));
    return TCodePage::toUnicode(dosPath.mid(slash + 1));
}

}  // namespace

TTreeFileReader::TTreeFileReader(const QByteArray& dosPath) : m_label(fileNameOf(dosPath))
{
    try {
        if (ResourceExists(dosPath))
            m_stream = OpenResourceStream(dosPath, fmShareDenyNone);
    } catch (const std::exception&) {
        // An entry that cannot be unpacked reads like a missing file: an empty tree.
    }
    if (m_stream)
        return;
    RDiagnostic diagnostic;
    diagnostic.file = m_label;
    diagnostic.message = QStringLiteral("contents tree file not found or unreadable; the tree stays empty");
    TDiagnostics::report(diagnostic);
}

// Defined here because the header only forward-declares TComprStream, and unique_ptr needs the
// complete type to delete it.
TTreeFileReader::~TTreeFileReader() = default;

bool TTreeFileReader::atEnd() const
{
    return !m_stream || m_stream->atEnd();
}

void TTreeFileReader::readSome(int lineCount)
{
    QByteArray line;
    // The count is tested before the read, so no line is taken from the stream and then lost when
    // the portion is full.
    for (int read = 0; read < lineCount && m_stream && ReadConfigLine(*m_stream, line); ++read)
        TTreeFile::appendLine(m_items, line, m_lineIndex++, m_label);
}

}  // namespace discbook
