#include "TPageText.h"

#include <QTextDocument>

#include "TBookUrl.h"
#include "THtmlFrameSet.h"
#include "THtmlPrePass.h"
#include "TPageDecoder.h"
#include "foundation/TComprStream.h"

namespace discbook {

RPageText TPageText::Read(const QByteArray& dosPath)
{
    RPageText page;
    QByteArray bytes;
    try {
        bytes = TComprStream(dosPath).bytes();
    } catch (const std::exception&) {
        return page;
    }
    page.read = true;
    const QString html = TPageDecoder::decodePage(bytes);
    if (THtmlFrameSet::isFrameSet(html) && THtmlFrameSet::parse(html, dosPath))
        return page;
    const RPrePassResult prePassed = THtmlPrePass::run(html, TBookUrl::withoutAnchor(dosPath),
                                                       [](const RFormControl&) { return QSize(1, 1); });
    QTextDocument document;
    document.setHtml(prePassed.html);
    page.text = document.toPlainText();
    page.title = prePassed.title;
    return page;
}

bool TPageText::Contains(const QString& text, const QString& needle, bool caseSensitive)
{
    // Line breaks are "\n" in the plain text and never part of a find box's text, so no
    // match crosses a block, as in the viewer's find.
    return !needle.isEmpty() && text.contains(needle, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

}  // namespace discbook
