/*
 * Turns a page's text, a picture file or plain text into a laid-out QTextBrowser document, then
 * answers questions about points and links in it. For HTML, a pre-pass rewrites the source and has
 * the list widgets built, the view's state is reset, the rewritten page is handed to Qt, and one
 * walk over the result records where placeholders, mapped pictures and links ended up. Control
 * placement, link colouring and image map lookups all work from those recorded positions, so the
 * walk must follow each change of content. While Qt parses and lays out the page, it asks back
 * through loadResource for pictures and style sheets. Rectangles found for floating pictures are
 * cached and dropped on each relayout.
 */
#include "THtmlTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QToolTip>
#include <utility>

#include "ResourceStreams.h"
#include "TBookUrl.h"
#include "TCodePage.h"
#include "THtmlPrePass.h"
#include "THtmlPresentation.h"
#include "TImageMap.h"
#include "TPageDecoder.h"
#include "TPicturePlace.h"
#include "TPictureCache.h"

namespace discbook {

namespace {

// Alpha is dropped: pure red gives #ff0000 whatever its opacity.
QString cssColor(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

// Builds the address that linkIndexOf reads back: link 3 becomes lnk:3. Map areas are reported
// under it, so listeners can treat them like text links.
QUrl linkUrl(int link)
{
    return QUrl(QStringLiteral("lnk:%1").arg(link));
}

}  // namespace

// The settings are held by reference, not copied, so they must outlive the view. A changed setting
// takes effect where it is next read, for most of the look at the next page load.
THtmlTextView::THtmlTextView(const RViewerSettings& settings, QWidget* parent)
    : QTextBrowser(parent), m_settings(settings)
{
    // With this off, a click is reported through anchorClicked and the browser does not navigate
    // by itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Colouring links edits the document's formats, so with undo enabled each hover would add to
    // the undo history.
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);
    // A new document size means that placeholders and floating pictures may have moved. The
    // connection belongs to this document's layout object, so replacing the document or its layout
    // would need a new one.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        m_floatingPictures.clear();
        placeControls();
    });
}

THtmlTextView::~THtmlTextView() = default;

void THtmlTextView::setFrameOptions(bool scrolling, int marginWidth, int marginHeight)
{
    const Qt::ScrollBarPolicy policy = scrolling ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
    // A QTextDocument has one margin for all sides, so the larger value wins: 10 and 4 give 10, -1
    // and 0 give 0, and -1 twice leaves the default alone.
    const int margin = qMax(marginWidth, marginHeight);
    if (margin >= 0)
        document()->setDocumentMargin(margin);
}

// Clears what belongs to the previous page and sets up the look of the next. It must run before
// setPage, because a default style sheet affects only HTML set after it. It leaves
// m_pendingWidgets alone, since showHtml has already filled that list by then.
void THtmlTextView::prepareDocument(const QByteArray& documentPath, const QColor& pageLinkColor)
{
    m_documentPath = TBookUrl::withoutAnchor(documentPath);
    m_title.clear();
    m_links.clear();
    m_controls.clear();
    m_hoveredLink = -1;
    m_maps.clear();
    m_pictureMaps.clear();
    m_hoveredAreaLink = -1;
    m_pressedAreaLink = -1;
    m_pageVisitedColor = QColor();
    m_lastPictureSize = QSize();
    // Pictures are added to this sum as they are read, so it has to be zero before the new page
    // starts asking for them.
    m_pictureBytes = 0;

    setFrameShape(m_settings.borderless ? QFrame::NoFrame : QFrame::StyledPanel);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, m_settings.fontColor);
    colours.setColor(QPalette::Base, m_settings.background);
    colours.setColor(QPalette::Link, m_settings.hotSpotColor);
    setPalette(colours);

    QTextDocument* doc = document();
    doc->setDefaultFont(QFont(m_settings.fontName, m_settings.fontSize));
    // A link colour given by the page wins over the reader's setting. The selector a[href] keeps
    // plain named anchors in the text colour.
    const QColor link = pageLinkColor.isValid() ? pageLinkColor : m_settings.hotSpotColor;
    QString sheet = QStringLiteral("a[href] { color: %1; }").arg(cssColor(link));
    if (!m_settings.underlineLinks)
        sheet += QStringLiteral(" a[href] { text-decoration: none; }");
    doc->setDefaultStyleSheet(sheet);
    if (!documentPath.isEmpty())
        doc->setBaseUrl(TBookUrl::fromDosPath(m_documentPath));
    else
        doc->setBaseUrl(QUrl());
}

// The old controls are children of the viewport and would stay on top of the new page if they were
// not deleted here. The QPointers have turned null for widgets already destroyed, and deleting
// null does nothing.
void THtmlTextView::setPage(const QString& html)
{
    for (const QPointer<QWidget>& w : std::as_const(m_controlWidgets))
        delete w.data();
    m_controlWidgets.clear();
    m_floatingPictures.clear();
    setHtml(html);
    document()->setModified(false);
}

// The pre-pass comes first because it yields the link colour that prepareDocument needs. While it
// runs it calls makeControl, whose widgets wait in m_pendingWidgets: setPage deletes whatever is
// in m_controlWidgets.
void THtmlTextView::showHtml(const QString& html, const QByteArray& documentPath)
{
    m_pendingWidgets.clear();
    RPrePassResult page = THtmlPrePass::run(
        html, TBookUrl::withoutAnchor(documentPath), [this](const RFormControl& control) { return makeControl(control); },
        m_settings.fontSize);
    prepareDocument(documentPath, page.linkColor);
    adopt(page);
}

// Takes over the lists of the pre-pass result, leaving them moved from. The controls and picture
// maps must be in place before indexDocument, which sizes its position tables by them.
void THtmlTextView::adopt(RPrePassResult& page)
{
    m_title = page.title;
    m_links = std::move(page.links);
    m_controls = std::move(page.controls);
    m_maps = std::move(page.maps);
    m_pictureMaps = std::move(page.pictureMaps);
    m_pageVisitedColor = page.visitedColor;
    setPage(page.html);
    // The new widgets become current only after setPage has deleted the old ones. Layout signals
    // sent during setHtml find an empty list, so placeControls does not use positions of the
    // previous page.
    m_controlWidgets = std::move(m_pendingWidgets);
    m_pendingWidgets.clear();
    indexDocument();
    for (const QPointer<QWidget>& w : std::as_const(m_controlWidgets))
        if (w)
            w->show();
    placeControls();
}

// The forced read at the end goes through loadResource and picture, which sets m_lastPictureSize.
// If the file is missing or cannot be decoded, that size stays invalid, as prepareDocument left
// it.
void THtmlTextView::showPicture(const QByteArray& documentPath)
{
    prepareDocument(documentPath, QColor());
    const QString url = TBookUrl::fromDosPath(m_documentPath).toString(QUrl::FullyEncoded);
    setPage(QStringLiteral("<html><body><img src=\"%1\"></body></html>").arg(url.toHtmlEscaped()));
    // Read at once rather than at the first layout: the window around a picture is sized
    // from it before anything is painted. The document keeps it for the layout.
    document()->resource(QTextDocument::ImageResource, QUrl(url));
    indexDocument();
}

void THtmlTextView::showText(const QString& text, const QByteArray& documentPath)
{
    prepareDocument(documentPath, QColor());
    // The text is inserted through a cursor into an empty page instead of being set as HTML, so
    // characters such as < and & appear as they are.
    setPage(QString());
    QTextCursor cursor(document());
    QTextCharFormat format;
    format.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cursor.insertText(text, format);
    document()->setModified(false);
    // Inserting at the start pushes the view's own caret to the end of the text; a fresh cursor
    // puts it back to the top.
    setTextCursor(QTextCursor(document()));
    indexDocument();
}

void THtmlTextView::showNothing(const QByteArray& documentPath)
{
    prepareDocument(documentPath, QColor());
    setPage(QString());
    indexDocument();
}

// One walk over the document: where the control placeholders are and which fragments
// belong to links.
void THtmlTextView::indexDocument()
{
    // An entry stays -1 when its placeholder does not turn up in the document, and users of these
    // tables skip such entries.
    m_controlPositions = QList<int>(m_controls.size(), -1);
    m_picturePositions = QList<int>(m_pictureMaps.size(), -1);
    m_linkFragments.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QString source = format.toImageFormat().name();
                const int control = THtmlPrePass::controlIndex(source);
                // The index is parsed from a picture name, so it is checked against the table
                // before being used.
                if (control >= 0 && control < m_controlPositions.size())
                    m_controlPositions[control] = fragment.position();
                const int picture = THtmlPrePass::mappedPicture(source);
                if (picture >= 0 && picture < m_picturePositions.size())
                    m_picturePositions[picture] = fragment.position();
            }
            if (format.isAnchor()) {
                const int link = THtmlPrePass::linkIndex(format.anchorHref());
                // One link can cover several fragments: in "one <b>two</b>" the change of format
                // splits it in two, both with the same link number. The format is stored as the
                // page wrote it, hence the shown state 0.
                if (link >= 0)
                    m_linkFragments.append({fragment.position(), fragment.length(), link, format, 0});
            }
        }
    }
}

// Called back by the pre-pass for a control, and returns the size of the real widget so that room
// can be kept for it. The viewport is the parent, which makes it the owner and gives the widget
// viewport coordinates.
QSize THtmlTextView::makeControl(const RFormControl& control)
{
    QWidget* widget = nullptr;
    if (control.kind == RFormControl::DropDownList) {
        auto* box = new QComboBox(viewport());
        // Scrolling the page over a list must not change the reader's choice.
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
        box->addItems(control.items);
        box->setCurrentIndex(control.selectedIndex);
        box->resize(box->sizeHint());
        widget = box;
    } else {
        auto* list = new QListWidget(viewport());
        list->addItems(control.items);
        if (control.selectedIndex >= 0)
            list->setCurrentRow(control.selectedIndex);
        // Shows between two and four rows: 1 item gives 2, 3 items give 3, and 10 items give 4
        // with the rest reached by scrolling.
        const int rows = qMax(2, qMin(int(control.items.size()), 4));
        // An empty list has no row to measure, so the font height stands in for the row height.
        const int rowHeight = qMax(list->sizeHintForRow(0), list->fontMetrics().height());
        const int width = list->sizeHintForColumn(0) + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
        list->resize(qMax(width, 40), rows * rowHeight + 2 * list->frameWidth());
        widget = list;
    }
    // An explicit hide keeps the widget from appearing in the viewport's corner together with its
    // parent. adopt shows it once the page is in place.
    widget->hide();
    m_pendingWidgets.append(widget);
    return widget->size();
}

bool THtmlTextView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* box = qobject_cast<QComboBox*>(watched);
        // A box that has the focus keeps the wheel and changes its choice; otherwise the event
        // goes to the page's scroll bar, and returning true keeps it from the box.
        if (box && !box->hasFocus()) {
            QCoreApplication::sendEvent(verticalScrollBar(), event);
            return true;
        }
    }
    return QTextBrowser::eventFilter(watched, event);
}

// Layout rectangles are in document coordinates, so the scroll offset is subtracted: a placeholder
// at (20, 500) on a page scrolled down by 300 puts its widget at (20, 200). A control without a
// widget, a position or a laid-out rectangle is left as it is.
void THtmlTextView::placeControls()
{
    if (m_controlWidgets.isEmpty())
        return;
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (int i = 0; i < m_controlWidgets.size(); ++i) {
        QWidget* widget = m_controlWidgets[i];
        const int position = i < m_controlPositions.size() ? m_controlPositions[i] : -1;
        if (!widget || position < 0)
            continue;
        // The placeholder picture is laid where the control goes.
        const QRectF place = TPicturePlace::inLine(*document(), position);
        if (place.isEmpty())
            continue;
        widget->setGeometry(QRect(place.topLeft().toPoint() - scroll, widget->size()));
    }
}

void THtmlTextView::resizeEvent(QResizeEvent* event)
{
    // The base class lays the text out for the new width first; placing the controls earlier would
    // use the old lines.
    QTextBrowser::resizeEvent(event);
    m_floatingPictures.clear();
    placeControls();
}

// Works on a copy, so m_controls keeps the choices the page wrote, which resetForRevisit needs. A
// control whose widget is gone is reported with the page's choice.
QList<RFormControl> THtmlTextView::formControls() const
{
    QList<RFormControl> controls = m_controls;
    for (int i = 0; i < controls.size() && i < m_controlWidgets.size(); ++i) {
        if (auto* box = qobject_cast<QComboBox*>(m_controlWidgets[i].data()))
            controls[i].selectedIndex = box->currentIndex();
        else if (auto* list = qobject_cast<QListWidget*>(m_controlWidgets[i].data()))
            controls[i].selectedIndex = list->currentRow();
    }
    return controls;
}

QWidget* THtmlTextView::controlWidget(int index) const
{
    return index >= 0 && index < m_controlWidgets.size() ? m_controlWidgets[index].data() : nullptr;
}

int THtmlTextView::linkIndexOf(const QUrl& url)
{
    return THtmlPrePass::linkIndex(url.toString());
}

// Works out the state each fragment should have and rewrites only those that differ. Hover wins
// over visited: a visited link goes to 2 under the pointer and back to 1 when it leaves. An empty
// isVisited counts no link as visited.
void THtmlTextView::colourLinks(const std::function<bool(int)>& isVisited, int hoveredLink)
{
    m_hoveredLink = hoveredLink;
    if (m_linkFragments.isEmpty())
        return;
    const QColor visited = m_pageVisitedColor.isValid() ? m_pageVisitedColor : m_settings.visitedColor;
    const bool hoverOn = m_settings.hoverColor.isValid();
    QTextCursor cursor(document());
    bool changed = false;
    for (RLinkFragment& fragment : m_linkFragments) {
        int want = 0;
        if (hoverOn && fragment.link == hoveredLink)
            want = 2;
        else if (isVisited && isVisited(fragment.link))
            want = 1;
        if (want == fragment.shown)
            continue;
        // Starting from the page's own format, not the current one, keeps colours from piling up
        // and lets state 0 restore the link exactly.
        QTextCharFormat format = fragment.format;
        if (want == 1)
            format.setForeground(visited);
        else if (want == 2)
            format.setForeground(m_settings.hoverColor);
        // Changing formats leaves the text length alone, so the positions recorded by
        // indexDocument stay valid through this loop.
        cursor.setPosition(fragment.position);
        cursor.setPosition(fragment.position + fragment.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
        fragment.shown = want;
        changed = true;
    }
    if (changed)
        document()->setModified(false);
}

void THtmlTextView::resetForRevisit()
{
    setTextCursor(QTextCursor(document()));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    // Qt remembers the link last under the pointer and would not report it again.
    {
        // The made-up mouse move would otherwise emit highlighted to listeners while the page is
        // being reset.
        const QSignalBlocker quiet(this);
        // The scroll bars are already at zero, so this point lies outside the document; on a
        // scrolled page it could still hit text. The handler also ends a map area hover, which
        // resets m_hoveredAreaLink and the cursor.
        QMouseEvent away(QEvent::MouseMove, QPointF(-1, -1), QPointF(-1, -1), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        mouseMoveEvent(&away);
    }
    m_hoveredLink = -1;
    m_pressedAreaLink = -1;
    for (int i = 0; i < m_controls.size() && i < m_controlWidgets.size(); ++i) {
        if (auto* box = qobject_cast<QComboBox*>(m_controlWidgets[i].data()))
            box->setCurrentIndex(m_controls[i].selectedIndex);
        else if (auto* list = qobject_cast<QListWidget*>(m_controlWidgets[i].data()))
            list->setCurrentRow(m_controls[i].selectedIndex);
    }
}

// Qt holds back move and resize events of a hidden widget and marks them as pending until it is
// shown. This delivers them now to the view and its direct children, the viewport among them.
void THtmlTextView::settleHiddenGeometry(const QRect& geometry)
{
    setGeometry(geometry);
    QList<QWidget*> widgets{this};
    for (QObject* child : children())
        if (child->isWidgetType())
            widgets.append(static_cast<QWidget*>(child));
    // A scroll bar that appears narrows the viewport and asks for one more round.
    for (int round = 0; round < 4; ++round) {
        bool delivered = false;
        for (QWidget* widget : std::as_const(widgets)) {
            if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
                // The mark is cleared before sending, so that showing the view does not deliver
                // the event again, while a handler that changes the geometry can still set it anew
                // for the next round.
                widget->setAttribute(Qt::WA_PendingMoveEvent, false);
                QMoveEvent move(widget->pos(), widget->pos());
                QCoreApplication::sendEvent(widget, &move);
            }
            if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
                continue;
            widget->setAttribute(Qt::WA_PendingResizeEvent, false);
            // The text is laid out again when the viewport's width differs from the width
            // the page was laid out at; every other widget only places its children.
            const QSize before = widget == viewport()
                ? QSize(qRound(document()->pageSize().width()), widget->height())
                : widget->size();
            // If the page was laid out at 600 and the viewport is 600 wide, old and new widths
            // match and the lines are kept; at 580 they differ and the text is laid out again.
            QResizeEvent resize(widget->size(), before);
            QCoreApplication::sendEvent(widget, &resize);
            delivered = true;
        }
        if (!delivered)
            break;
    }
}

// A page of 10,000 characters counts as 640,000 bytes plus its pictures. Pictures answered from
// the shared cache are counted as well.
qint64 THtmlTextView::memoryEstimate() const
{
    // The text, its formats and its laid-out lines come to a few dozen bytes a character.
    constexpr qint64 kBytesPerCharacter = 64;
    return qint64(document()->characterCount()) * kBytesPerCharacter + m_pictureBytes;
}

// Leaves found unset over plain text, and also over control placeholders and rules, which are
// images to Qt but not pictures of the page.
RPictureInfo THtmlTextView::pictureAt(const QPoint& viewportPoint) const
{
    RPictureInfo info;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QPointF point = QPointF(viewportPoint) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QString name = layout->imageAt(point);
    if (name.isEmpty() || THtmlPrePass::controlIndex(name) >= 0 || THtmlPresentation::isRuleSource(name))
        return info;
    const QTextImageFormat format = layout->formatAt(point).toImageFormat();
    info.found = true;
    info.altText = format.property(QTextFormat::ImageAltText).toString();
    // The call also fills info.area, with -1 where no area is hit. An area without alternative
    // text leaves that of the picture standing.
    if (const RMapArea* area = mapAreaAt(viewportPoint, &info.area))
        if (!area->alt.isEmpty())
            info.altText = area->alt;
    const QUrl url(name);
    info.source = url.scheme() == QLatin1String(TBookUrl::scheme()) ? TBookUrl::toDosPath(url, m_documentPath)
                                                                   : TCodePage::fromUnicode(name);
    info.view = this;
    // The hit test returns a caret position, which can lie on either side of a picture. For a
    // picture at 7, a point in its right half may give 8, so 7 is tried as well. The position
    // keeps its default if neither character is the picture.
    const int hit = layout->hitTest(point, Qt::FuzzyHit);
    for (int candidate : {hit, hit - 1}) {
        if (candidate < 0)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(candidate);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (cursor.charFormat().isImageFormat() && cursor.charFormat().toImageFormat().name() == name) {
            info.position = candidate;
            break;
        }
    }
    return info;
}

// Goes from the picture's name to its number, from there to its map, and then to the area. The
// result points into m_maps, so it must not be kept once another page is loaded.
const RMapArea* THtmlTextView::mapAreaAt(const QPoint& viewportPoint, int* index) const
{
    if (index)
        *index = -1;
    if (m_maps.isEmpty())
        return nullptr;
    const QPointF point = QPointF(viewportPoint) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QString source = document()->documentLayout()->imageAt(point);
    const int picture = THtmlPrePass::mappedPicture(source);
    if (picture < 0 || picture >= m_pictureMaps.size())
        return nullptr;
    const int map = m_pictureMaps[picture];
    if (map < 0 || map >= m_maps.size())
        return nullptr;
    const QRectF shown = mappedPictureRect(picture, point);
    const QSizeF natural = TPicturePlace::naturalSize(*document(), source);
    // The area test takes the point relative to the picture's corner: a picture at (100, 50) hit
    // at (130, 90) gives (30, 40). It gets both the shown and the natural size, as the two can
    // differ.
    const int area = TImageMap::areaAt(m_maps[map], point - shown.topLeft(), shown.size(), natural);
    if (area < 0)
        return nullptr;
    if (index)
        *index = area;
    return &m_maps[map].areas[area];
}

// An empty rectangle in the line means the picture floats, and then the search starts from
// documentPoint, which must lie on the picture. The cached answer holds until a resize, a new
// document size or a new page clears it.
QRectF THtmlTextView::mappedPictureRect(int picture, const QPointF& documentPoint) const
{
    const int position = picture < m_picturePositions.size() ? m_picturePositions[picture] : -1;
    if (position < 0)
        return QRectF();
    const QRectF inLine = TPicturePlace::inLine(*document(), position);
    if (!inLine.isEmpty())
        return inLine;
    // Looked for once per layout: the search takes a few dozen hit tests.
    auto known = m_floatingPictures.constFind(picture);
    if (known == m_floatingPictures.constEnd())
        known = m_floatingPictures.insert(picture, TPicturePlace::floating(*document(), documentPoint));
    return *known;
}

// The link of the map area at a point, or -1 (no area, or an area without an address).
int THtmlTextView::areaLinkAt(const QPoint& viewportPoint) const
{
    const RMapArea* area = mapAreaAt(viewportPoint);
    // The range check lets callers use the result as an index into m_links.
    return area && area->link >= 0 && area->link < m_links.size() ? area->link : -1;
}

// Over an area the pointer is the link hand and the area's link is reported as hovered,
// the way Qt reports the links of the text.
void THtmlTextView::hoverArea(int link, const QPoint& viewportPoint)
{
    // Set on each move, not just on entering, because the base class handler has run just before
    // and may have chosen another cursor.
    if (link >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    if (link == m_hoveredAreaLink)
        return;
    m_hoveredAreaLink = link;
    // On leaving an area the pointer may be over an ordinary text link, even one around the
    // picture, which is then reported in its place. Without one, an empty URL ends the hover.
    const QString underneath = anchorAt(viewportPoint);
    emit highlighted(link >= 0 ? linkUrl(link) : underneath.isEmpty() ? QUrl() : QUrl(underneath));
}

// The order matters: the outside cursor is saved or restored before the base class looks at it,
// and hoverArea runs last so that the area overrides a text link around the picture.
void THtmlTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int link = areaLinkAt(at);
    // The browser keeps the cursor it found before a text link: give it back the one from
    // before the area.
    if (m_hoveredAreaLink >= 0 && link < 0)
        viewport()->setCursor(m_cursorOutsideArea);
    else if (m_hoveredAreaLink < 0 && link >= 0)
        m_cursorOutsideArea = viewport()->cursor();
    QTextBrowser::mouseMoveEvent(event);
    hoverArea(link, at);
}

void THtmlTextView::mousePressEvent(QMouseEvent* event)
{
    m_pressedAreaLink = event->button() == Qt::LeftButton ? areaLinkAt(event->position().toPoint()) : -1;
    if (m_pressedAreaLink < 0) {
        QTextBrowser::mousePressEvent(event);
        return;
    }
    // An area is a link of its own: no selection starts, and a link around the picture
    // does not take the click.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void THtmlTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedAreaLink < 0 || event->button() != Qt::LeftButton) {
        QTextBrowser::mouseReleaseEvent(event);
        return;
    }
    // The press is used up whether or not it becomes a click. Links are compared, not areas, so
    // pressing one area and releasing over another with the same link still counts.
    const int pressed = std::exchange(m_pressedAreaLink, -1);
    event->accept();
    if (areaLinkAt(event->position().toPoint()) == pressed)
        emit anchorClicked(linkUrl(pressed));
}

bool THtmlTextView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !m_maps.isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const RMapArea* area = mapAreaAt(help->pos())) {
            // An area without a title hides the tip, or one from a neighbouring area could stay
            // up. The event is consumed either way.
            if (area->title.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), area->title, viewport());
            return true;
        }
    }
    // No mouse move follows once the pointer has left, so the hover over an area has to be ended
    // here.
    if (event->type() == QEvent::Leave && m_hoveredAreaLink >= 0) {
        viewport()->setCursor(m_cursorOutsideArea);
        m_hoveredAreaLink = -1;
        emit highlighted(QUrl());
    }
    return QTextBrowser::viewportEvent(event);
}

QVariant THtmlTextView::loadResource(int type, const QUrl& name)
{
    const QString scheme = name.scheme();
    if (scheme == QLatin1String("ctl"))
        return placeholder();
    if (THtmlPresentation::isRuleSource(name.toString())) {
        const QImage rule = THtmlPresentation::rulePicture(name.toString());
        return rule.isNull() ? placeholder() : QVariant(rule);
    }
    if (scheme == QLatin1String("data"))
        return QTextBrowser::loadResource(type, name);
    const bool inBook = scheme == QLatin1String(TBookUrl::scheme());
    switch (type) {
    case QTextDocument::ImageResource:
        // Anything outside the book (http:, ftp:) is never fetched.
        return inBook ? picture(TBookUrl::toDosPath(name, m_documentPath)) : placeholder();
    case QTextDocument::StyleSheetResource:
        return inBook ? styleSheet(TBookUrl::toDosPath(name, m_documentPath)) : QVariant(QString());
    default:
        // Documents are loaded by the viewer itself, never by Qt.
        return QString();
    }
}

// Looks in the cache if there is one, then reads and decodes the file. A file that cannot be
// opened or decoded gives the placeholder, which is not put into the cache. Exceptions other than
// EFOpenError pass through to the caller.
QVariant THtmlTextView::picture(const QByteArray& dosPath)
{
    // A missing picture answered with nothing is asked for again on every repaint.
    if (!m_settings.showPictures)
        return placeholder();
    TPictureCache* cache = m_settings.pictureCache;
    if (cache) {
        const QPixmap cached = cache->find(dosPath);
        if (!cached.isNull()) {
            m_lastPictureSize = cached.size();
            // Width times height times bytes per pixel: 200 by 100 at 32 bits adds 80,000. Depths
            // below 8 bits count as one byte.
            m_pictureBytes += qint64(cached.width()) * cached.height() * qMax(1, cached.depth() / 8);
            return cached;
        }
    }
    QImage image;
    try {
        TComprStream stream(dosPath);
        image = QImage::fromData(stream.bytes());
    } catch (const EFOpenError&) {
        return placeholder();
    }
    if (image.isNull())
        return placeholder();
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    m_lastPictureSize = pixmap.size();
    m_pictureBytes += qint64(pixmap.width()) * pixmap.height() * qMax(1, pixmap.depth() / 8);
    if (cache)
        cache->insert(dosPath, pixmap);
    return pixmap;
}

// A sheet that cannot be opened counts as empty, so the page is still shown, just without those
// styles.
QVariant THtmlTextView::styleSheet(const QByteArray& dosPath)
{
    try {
        TComprStream stream(dosPath);
        return TPageDecoder::decodeText(stream.bytes());
    } catch (const EFOpenError&) {
        return QString();
    }
}

// One transparent pixel, built on first use and shared by all views.
QVariant THtmlTextView::placeholder()
{
    // An image, not a pixmap: it may outlive the application object.
    static const QImage empty = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }();
    return empty;
}

}  // namespace discbook
