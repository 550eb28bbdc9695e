#include "THtmlPrePass.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "TBookUrl.h"
#include "TCodePage.h"
#include "THtmlBlockTracker.h"
#include "THtmlPresentation.h"
#include "THtmlTagScanner.h"
#include "TImageMap.h"

namespace discbook {

namespace {

struct REdit {
    int spanBegin;  // source offsets; begin == end == -1 appends before the tag's end
    int spanEnd;
    QString text;   // replacement text, including the quotes
};

// The tag rewritten with the edits applied, from the source text.
QString rewriteTag(const QString& html, const RHtmlTag& tag, QList<REdit> edits)
{
    QString appended;
    QList<REdit> inPlace;
    for (const REdit& e : edits) {
        if (e.spanBegin < 0)
            appended += QLatin1Char(' ') + e.text;
        else
            inPlace.append(e);
    }
    std::sort(inPlace.begin(), inPlace.end(), [](const REdit& a, const REdit& b) { return a.spanBegin < b.spanBegin; });
    QString out;
    int at = tag.begin;
    for (const REdit& e : inPlace) {
        out += QStringView(html).mid(at, e.spanBegin - at);
        out += e.text;
        at = e.spanEnd;
    }
    int tail = tag.end;
    if (!appended.isEmpty()) {
        // Before the closing '>' (or "/>"), unless the tag was left unterminated.
        if (tail > tag.begin && html[tail - 1] == QLatin1Char('>')) {
            --tail;
            if (tail > at && html[tail - 1] == QLatin1Char('/'))
                --tail;
        }
        out += QStringView(html).mid(at, tail - at);
        out += appended;
        out += QStringView(html).mid(tail, tag.end - tail);
    } else {
        out += QStringView(html).mid(at, tag.end - at);
    }
    return out;
}

// Replaces the value of the attribute (or adds the attribute).
void setValue(QList<REdit>& edits, const RHtmlTag& tag, const QString& name, const QString& value)
{
    const RHtmlAttribute* a = tag.attribute(QStringView(name));
    const QString assignment = name + QLatin1Char('=') + THtmlTagScanner::quoteAttribute(value);
    if (a && a->spanBegin >= 0)
        edits.append({a->spanBegin, a->spanEnd, THtmlTagScanner::quoteAttribute(value)});
    else if (a)
        edits.append({a->nameBegin, a->nameBegin + int(a->name.size()), assignment});
    else
        edits.append({-1, -1, assignment});
}

QColor colorAttribute(const RHtmlTag& tag, const char* name)
{
    return THtmlPresentation::colorValue(tag.value(QLatin1String(name)));
}

// Removes an attribute with its value.
void removeAttribute(QList<REdit>& edits, const RHtmlAttribute& attribute)
{
    const int end = attribute.spanBegin >= 0 ? attribute.spanEnd : attribute.nameBegin + int(attribute.name.size());
    edits.append({attribute.nameBegin, end, QString()});
}

// Puts declarations in front of the tag's own style, which keeps the last word.
void prependStyle(QList<REdit>& edits, const RHtmlTag& tag, const QString& declarations)
{
    const RHtmlAttribute* style = tag.attribute(QLatin1String("style"));
    setValue(edits, tag, QStringLiteral("style"), style ? declarations + QLatin1Char(' ') + style->value : declarations);
}

// A URL made safe to stand in CSS url('...').
QString cssUrl(QString url)
{
    url.replace(QLatin1Char('\''), QLatin1String("%27"));
    url.replace(QLatin1Char('('), QLatin1String("%28"));
    url.replace(QLatin1Char(')'), QLatin1String("%29"));
    return QStringLiteral("url('%1')").arg(url);
}

constexpr auto kMapFragment = "map-";
// The size step of text no <font> or <basefont> has sized.
constexpr int kDefaultFontStep = 3;

// What the reader cannot run: only the fallback content inside shows. The tags go, as
// Qt drops the body's margins for the blocks inside an element it does not know.
bool isFallbackWrapper(const QString& name)
{
    for (const char* wrapper : {"noscript", "noembed", "applet", "object", "param", "embed", "iframe"})
        if (name == QLatin1String(wrapper))
            return true;
    return false;
}

bool hasVerticalAlign(const RHtmlTag& tag)
{
    return tag.value(QLatin1String("style")).contains(QLatin1String("vertical-align"), Qt::CaseInsensitive);
}

bool isResourceAttribute(const QString& tagName, const QString& attributeName)
{
    if (attributeName == QLatin1String("src"))
        return tagName == QLatin1String("img") || tagName == QLatin1String("input") || tagName == QLatin1String("embed");
    if (attributeName == QLatin1String("background"))
        return tagName == QLatin1String("body") || tagName == QLatin1String("table") || tagName == QLatin1String("td")
            || tagName == QLatin1String("th") || tagName == QLatin1String("tr");
    return false;
}

class TPrePass {
public:
    TPrePass(const QString& html, const QByteArray& documentPath, const THtmlPrePass::ControlSizer& sizer,
             double fontPoints)
        : m_html(html), m_scanner(html), m_base(documentPath), m_sizer(sizer), m_fontPoints(fontPoints), m_blocks(m_out)
    {
    }

    RPrePassResult run()
    {
        m_out.reserve(m_html.size() + m_html.size() / 8);
        RHtmlTag tag;
        int copied = 0;
        while (true) {
            if (!m_scanner.next(tag))
                break;
            writeText(copied, tag.begin);
            copied = handle(tag);
        }
        writeText(copied, int(m_html.size()));
        m_blocks.finish();
        resolvePictureMaps();
        m_result.html = std::move(m_out);
        return std::move(m_result);
    }

private:
    // Writes the tag (rewritten or not) and returns where copying of the source resumes.
    int handle(const RHtmlTag& tag)
    {
        const QString& name = tag.name;
        if (tag.closing) {
            m_blocks.tag(tag);
            if (isFallbackWrapper(name))
                return tag.end;
            if (name == QLatin1String("map"))
                m_openMap = -1;
            else if (name == QLatin1String("table") && !m_rowAlignments.isEmpty())
                m_rowAlignments.removeLast();
            m_out += QStringView(m_html).mid(tag.begin, tag.end - tag.begin);
            return tag.end;
        }
        if (name == QLatin1String("frameset"))
            m_frameSet = true;
        // What cannot run shows nothing of its source; <noframes> is for readers without frames.
        if (name == QLatin1String("script") || (name == QLatin1String("noframes") && !m_frameSet)) {
            m_scanner.skipRawText(name);
            return m_scanner.position();
        }
        if (name == QLatin1String("style")) {
            m_out += QStringView(m_html).mid(tag.begin, tag.end - tag.begin);
            const int closeAt = m_scanner.skipRawText(QLatin1String("style"));
            m_out += QStringView(m_html).mid(tag.end, closeAt - tag.end);
            return closeAt;
        }
        if (name == QLatin1String("title")) {
            m_out += QStringView(m_html).mid(tag.begin, tag.end - tag.begin);
            const int closeAt = m_scanner.skipRawText(QLatin1String("title"));
            if (m_result.title.isEmpty())
                m_result.title = THtmlTagScanner::collapseWhitespace(
                    THtmlTagScanner::decodeEntities(QStringView(m_html).mid(tag.end, closeAt - tag.end)));
            m_out += QStringView(m_html).mid(tag.end, closeAt - tag.end);
            return closeAt;
        }
        m_blocks.tag(tag);
        if (isFallbackWrapper(name))
            return tag.end;
        if (name == QLatin1String("select"))
            return handleSelect(tag);
        if (name == QLatin1String("hr")) {
            const bool followsRule = m_ruleEnd >= 0 && QStringView(m_out).mid(m_ruleEnd).trimmed().isEmpty();
            m_out += THtmlPresentation::ruleMarkup(tag, followsRule, m_ruleBudget);
            m_ruleEnd = int(m_out.size());
            return tag.end;
        }
        if (name == QLatin1String("basefont")) {
            // Only the sizes after it use it; Qt would drop the body's margins after it.
            const int step = THtmlPresentation::fontSizeStep(tag.value(QLatin1String("size")), kDefaultFontStep);
            if (step > 0)
                m_baseFontStep = step;
            return tag.end;
        }

        QList<REdit> edits;
        if (name == QLatin1String("base")) {
            const QString href = tag.value(QLatin1String("href"));
            if (!href.isEmpty())
                m_base = TBookUrl::expand(TCodePage::fromUnicode(href), m_base);
            if (tag.attribute(QLatin1String("target")))
                m_baseTarget = TCodePage::fromUnicode(tag.value(QLatin1String("target")));
        } else if (name == QLatin1String("a") || name == QLatin1String("area")) {
            int linkIndex = -1;
            if (const RHtmlAttribute* href = tag.attribute(QLatin1String("href"))) {
                RPageLink link;
                link.href = TCodePage::fromUnicode(href->value.trimmed());
                link.target = tag.attribute(QLatin1String("target"))
                    ? TCodePage::fromUnicode(tag.value(QLatin1String("target")).trimmed())
                    : m_baseTarget;
                linkIndex = int(m_result.links.size());
                setValue(edits, tag, QStringLiteral("href"), QStringLiteral("lnk:%1").arg(linkIndex));
                m_result.links.append(link);
            }
            if (name == QLatin1String("area"))
                addArea(tag, linkIndex);
        } else if (name == QLatin1String("map")) {
            openMap(tag);
        } else if (name == QLatin1String("font")) {
            sizeFont(edits, tag);
        } else if (name == QLatin1String("table")) {
            m_rowAlignments.append(QString());
        } else if (name == QLatin1String("tr")) {
            if (!m_rowAlignments.isEmpty())
                m_rowAlignments.last() = tag.value(QLatin1String("valign")).trimmed();
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            cellBackground(edits, tag);
            cellAlignment(edits, tag);
        } else if (name == QLatin1String("link")) {
            if (tag.value(QLatin1String("rel")).trimmed().compare(QLatin1String("stylesheet"), Qt::CaseInsensitive) == 0) {
                if (tag.value(QLatin1String("type")) != QLatin1String("text/css"))
                    setValue(edits, tag, QStringLiteral("type"), QStringLiteral("text/css"));
                if (const RHtmlAttribute* href = tag.attribute(QLatin1String("href")))
                    setValue(edits, tag, QStringLiteral("href"), THtmlPrePass::resourceUrl(href->value, m_base));
            }
        } else if (name == QLatin1String("body")) {
            m_result.linkColor = colorAttribute(tag, "link");
            m_result.visitedColor = colorAttribute(tag, "vlink");
        }
        if (name == QLatin1String("img") && !m_rowAlignments.isEmpty())
            keepOnTheBaseLine(edits, tag);
        const int mapped = name == QLatin1String("img") ? markMappedPicture(tag) : -1;
        for (const RHtmlAttribute& a : tag.attributes) {
            if (a.spanBegin < 0 || !isResourceAttribute(name, a.name))
                continue;
            QString url = THtmlPrePass::resourceUrl(a.value, m_base);
            if (mapped >= 0 && a.name == QLatin1String("src"))
                url = withMapFragment(url, mapped);
            setValue(edits, tag, a.name, url);
        }

        if (edits.isEmpty())
            m_out += QStringView(m_html).mid(tag.begin, tag.end - tag.begin);
        else
            m_out += rewriteTag(m_html, tag, edits);
        return tag.end;
    }

    void writeText(int from, int to)
    {
        if (to <= from)
            return;
        const QStringView text = QStringView(m_html).mid(from, to - from);
        m_blocks.text(text);
        m_out += text;
    }

    // <font size> in the old size steps, relative sizes against <basefont>.
    void sizeFont(QList<REdit>& edits, const RHtmlTag& tag)
    {
        const RHtmlAttribute* size = tag.attribute(QLatin1String("size"));
        if (!size || size->spanBegin < 0 || m_fontPoints <= 0)
            return;
        // A value that names no size is ignored, as the browsers did; Qt would guess one.
        removeAttribute(edits, *size);
        const int step = THtmlPresentation::fontSizeStep(size->value, m_baseFontStep);
        if (step > 0) {
            const double points = THtmlPresentation::fontPoints(step, m_fontPoints);
            prependStyle(edits, tag, QStringLiteral("font-size:%1pt;").arg(points, 0, 'g', 4));
        }
    }

    // Qt draws the background picture of a table but not of its cells; as a style it does.
    void cellBackground(QList<REdit>& edits, const RHtmlTag& tag)
    {
        const QString written = tag.value(QLatin1String("background")).trimmed();
        if (written.isEmpty() || TBookUrl::hasForeignScheme(TCodePage::fromUnicode(written)))
            return;
        const QString url = cssUrl(THtmlPrePass::resourceUrl(written, m_base));
        prependStyle(edits, tag, QStringLiteral("background-image:%1;").arg(url));
    }

    // Cells stand in the middle of their row, as in the browsers, unless the cell or its row
    // says otherwise; Qt puts them at the top. (A style sheet would do it too, but Qt lets a
    // cell's vertical-align slide the pictures in its lines as well.)
    void cellAlignment(QList<REdit>& edits, const RHtmlTag& tag)
    {
        if (tag.attribute(QLatin1String("valign")) || hasVerticalAlign(tag))
            return;
        const QString row = m_rowAlignments.isEmpty() ? QString() : m_rowAlignments.last();
        setValue(edits, tag, QStringLiteral("valign"), row.isEmpty() ? QStringLiteral("middle") : row);
    }

    // Qt hands a cell's vertical alignment on to the pictures in its lines; browsers keep
    // them on the base line unless the picture asks for more.
    void keepOnTheBaseLine(QList<REdit>& edits, const RHtmlTag& tag)
    {
        const QString align = tag.value(QLatin1String("align")).trimmed().toLower();
        const bool ownAlignment =
            !align.isEmpty() && align != QLatin1String("bottom") && align != QLatin1String("baseline");
        if (!ownAlignment && !hasVerticalAlign(tag))
            prependStyle(edits, tag, THtmlPresentation::baseLineStyle());
    }

    void openMap(const RHtmlTag& tag)
    {
        RImageMap map;
        map.name = tag.value(QLatin1String("name")).trimmed();
        if (map.name.isEmpty())
            map.name = tag.value(QLatin1String("id")).trimmed();
        m_openMap = int(m_result.maps.size());
        m_result.maps.append(map);
    }

    void addArea(const RHtmlTag& tag, int linkIndex)
    {
        if (m_openMap < 0)
            return;
        RMapArea area;
        area.shape = TImageMap::shapeOf(tag.value(QLatin1String("shape")));
        area.coords = TImageMap::coordsOf(tag.value(QLatin1String("coords")));
        area.link = tag.attribute(QLatin1String("nohref")) ? -1 : linkIndex;
        area.alt = tag.value(QLatin1String("alt"));
        area.title = tag.value(QLatin1String("title"));
        m_result.maps[m_openMap].areas.append(area);
    }

    // The number of a picture that names a map, or -1.
    int markMappedPicture(const RHtmlTag& tag)
    {
        QString name = tag.value(QLatin1String("usemap")).trimmed();
        if (name.startsWith(QLatin1Char('#')))
            name.remove(0, 1);
        if (name.isEmpty())
            return -1;
        m_pictureMapNames.append(name);
        return int(m_pictureMapNames.size()) - 1;
    }

    static QString withMapFragment(const QString& url, int picture)
    {
        QUrl marked(url);
        if (marked.scheme() != QLatin1String(TBookUrl::scheme()))
            return url;
        marked.setFragment(QLatin1String(kMapFragment) + QString::number(picture));
        return marked.toString(QUrl::FullyEncoded);
    }

    // A map may follow the pictures that name it; the first of a name counts.
    void resolvePictureMaps()
    {
        for (const QString& name : std::as_const(m_pictureMapNames)) {
            int found = -1;
            for (int i = 0; i < m_result.maps.size() && found < 0; ++i)
                if (m_result.maps[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    found = i;
            m_result.pictureMaps.append(found);
        }
    }

    // The list's options up to its end tag; the list itself becomes a placeholder.
    int handleSelect(const RHtmlTag& selectTag)
    {
        RFormControl control;
        control.name = TCodePage::fromUnicode(selectTag.value(QLatin1String("name")));
        const bool multiple = selectTag.attribute(QLatin1String("multiple")) != nullptr;
        const int rows = selectTag.value(QLatin1String("size")).toInt();
        control.kind = multiple || rows > 1 ? RFormControl::ListBox : RFormControl::DropDownList;

        RHtmlTag tag;
        int textFrom = -1;  // start of the current option's text
        auto closeOption = [&](int at) {
            if (textFrom < 0)
                return;
            control.items.append(THtmlTagScanner::collapseWhitespace(
                THtmlTagScanner::decodeEntities(QStringView(m_html).mid(textFrom, at - textFrom))));
            textFrom = -1;
        };
        int resume = int(m_html.size());
        while (m_scanner.next(tag)) {
            if (tag.name == QLatin1String("option")) {
                closeOption(tag.begin);
                if (tag.closing)
                    continue;
                if (tag.attribute(QLatin1String("selected")) && (control.selectedIndex < 0 || multiple))
                    control.selectedIndex = int(control.items.size());
                textFrom = tag.end;
                continue;
            }
            if (tag.name == QLatin1String("optgroup"))
                continue;
            // </select>, or a tag that cannot be inside a list, which ends it as browsers do.
            closeOption(tag.begin);
            if (tag.name == QLatin1String("select") && tag.closing) {
                resume = tag.end;
            } else {
                resume = tag.begin;
                m_scanner.setPosition(tag.begin);
            }
            break;
        }
        closeOption(resume);
        if (control.kind == RFormControl::DropDownList && control.selectedIndex < 0 && !control.items.isEmpty())
            control.selectedIndex = 0;

        const QSize size = m_sizer ? m_sizer(control) : QSize(1, 1);
        // In a cell the placeholder keeps to the base line, where the control is laid.
        const QString style = m_rowAlignments.isEmpty() ? QString()
                                                        : QStringLiteral(" style=\"%1\"").arg(THtmlPresentation::baseLineStyle());
        m_out += QStringLiteral("<img src=\"ctl:%1\" width=\"%2\" height=\"%3\"%4>")
                     .arg(m_result.controls.size())
                     .arg(qMax(1, size.width()))
                     .arg(qMax(1, size.height()))
                     .arg(style);
        m_result.controls.append(control);
        return resume;
    }

    const QString& m_html;
    THtmlTagScanner m_scanner;
    QByteArray m_base;
    QByteArray m_baseTarget;
    const THtmlPrePass::ControlSizer& m_sizer;
    const double m_fontPoints;
    int m_baseFontStep = kDefaultFontStep;
    int m_openMap = -1;
    int m_ruleEnd = -1;  // where the last rule's markup ends in the output
    RRuleBudget m_ruleBudget;
    QStringList m_rowAlignments;  // per open table: the valign of its current row
    bool m_frameSet = false;
    QStringList m_pictureMapNames;
    QString m_out;
    THtmlBlockTracker m_blocks;
    RPrePassResult m_result;
};

}  // namespace

RPrePassResult THtmlPrePass::run(const QString& html, const QByteArray& documentPath, const ControlSizer& sizer,
                                 double fontPoints)
{
    return TPrePass(html, documentPath, sizer, fontPoints).run();
}

QString THtmlPrePass::resourceUrl(const QString& written, const QByteArray& basePath)
{
    const QString trimmed = written.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    const QByteArray bytes = TCodePage::fromUnicode(trimmed);
    if (TBookUrl::hasForeignScheme(bytes))
        return trimmed;
    return TBookUrl::fromDosPath(TBookUrl::expand(bytes, basePath)).toString(QUrl::FullyEncoded);
}

int THtmlPrePass::linkIndex(const QString& href)
{
    if (!href.startsWith(QLatin1String("lnk:")))
        return -1;
    bool ok = false;
    const int n = QStringView(href).mid(4).toInt(&ok);
    return ok ? n : -1;
}

int THtmlPrePass::mappedPicture(const QString& source)
{
    const int hash = int(source.lastIndexOf(QLatin1Char('#')));
    if (hash < 0 || !QStringView(source).mid(hash + 1).startsWith(QLatin1String(kMapFragment)))
        return -1;
    bool ok = false;
    const int n = QStringView(source).mid(hash + 1 + int(qstrlen(kMapFragment))).toInt(&ok);
    return ok ? n : -1;
}

int THtmlPrePass::controlIndex(const QString& source)
{
    if (!source.startsWith(QLatin1String("ctl:")))
        return -1;
    bool ok = false;
    const int n = QStringView(source).mid(4).toInt(&ok);
    return ok ? n : -1;
}

}  // namespace discbook
