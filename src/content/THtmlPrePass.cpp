#include "THtmlPrePass.h"

#include <algorithm>

#include "TBookUrl.h"
#include "TCodePage.h"
#include "THtmlTagScanner.h"
#include "TPageBounds.h"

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
        if (e.spanBegin < at)
            continue;  // a second edit of one span: the first one stands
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

// Replaces the value of that attribute of the tag.
void setValue(QList<REdit>& edits, const RHtmlAttribute& a, const QString& value)
{
    edits.append({a.spanBegin, a.spanEnd, THtmlTagScanner::quoteAttribute(value)});
}

// Replaces the value of the (first) attribute of that name, or adds the attribute.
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
    QString value = tag.value(QLatin1String(name)).trimmed();
    if (value.isEmpty())
        return QColor();
    // Pages of the time write hexadecimal colours without the '#'.
    if (!value.startsWith(QLatin1Char('#')) && value.size() == 6) {
        bool ok = false;
        value.toUInt(&ok, 16);
        if (ok)
            value.prepend(QLatin1Char('#'));
    }
    const QColor color = QColor::fromString(value);
    return color.isValid() ? color : QColor();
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
    TPrePass(const QString& html, const QByteArray& documentPath, const THtmlPrePass::ControlSizer& sizer)
        : m_html(html), m_scanner(html), m_base(documentPath), m_sizer(sizer)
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
            copyText(copied, tag.begin);
            copied = handle(tag);
        }
        copyText(copied, int(m_html.size()));
        m_result.html = std::move(m_out);
        return std::move(m_result);
    }

private:
    void copyText(int from, int to)
    {
        m_bounds.text(to - from);
        m_out += m_bounds.takeClosing();
        m_out += QStringView(m_html).mid(from, to - from);
    }

    // Writes the tag (rewritten or not) and returns where copying of the source resumes.
    int handle(const RHtmlTag& tag)
    {
        const QString& name = tag.name;
        if (tag.closing) {
            if (m_bounds.end(tag) == TPageBounds::Verdict::Keep)
                m_out += QStringView(m_html).mid(tag.begin, tag.end - tag.begin);
            return tag.end;
        }
        if (name == QLatin1String("script")) {
            m_scanner.skipRawText(QLatin1String("script"));
            return m_scanner.position();
        }
        if (name == QLatin1String("style")) {
            m_out += QStringView(m_html).mid(tag.begin, tag.end - tag.begin);
            const int closeAt = m_scanner.skipRawText(QLatin1String("style"));
            m_out += TPageBounds::boundedStyle(m_html.mid(tag.end, closeAt - tag.end));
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
        if (name == QLatin1String("select"))
            return handleSelect(tag);
        const TPageBounds::Verdict verdict = m_bounds.start(tag);
        m_out += m_bounds.takeClosing();
        switch (verdict) {
        case TPageBounds::Verdict::Keep:
            break;
        case TPageBounds::Verdict::Drop:
            return tag.end;
        case TPageBounds::Verdict::Space:
            m_out += QLatin1Char(' ');
            return tag.end;
        case TPageBounds::Verdict::LineBreak:
            m_out += QLatin1String("<br>");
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
            if (const RHtmlAttribute* href = tag.attribute(QLatin1String("href"))) {
                RPageLink link;
                link.href = TCodePage::fromUnicode(href->value.trimmed());
                link.target = tag.attribute(QLatin1String("target"))
                    ? TCodePage::fromUnicode(tag.value(QLatin1String("target")).trimmed())
                    : m_baseTarget;
                setValue(edits, tag, QStringLiteral("href"), QStringLiteral("lnk:%1").arg(m_result.links.size()));
                m_result.links.append(link);
            }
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
        for (const RHtmlAttribute& a : tag.attributes) {
            if (a.spanBegin < 0)
                continue;
            if (isResourceAttribute(name, a.name))
                setValue(edits, a, THtmlPrePass::resourceUrl(a.value, m_base));
            const QString bounded = a.name == QLatin1String("style") ? TPageBounds::boundedStyle(a.value)
                                                                     : TPageBounds::boundedAttribute(a.name, a.value);
            if (bounded != a.value)
                setValue(edits, a, bounded);
        }

        if (edits.isEmpty())
            m_out += QStringView(m_html).mid(tag.begin, tag.end - tag.begin);
        else
            m_out += rewriteTag(m_html, tag, edits);
        return tag.end;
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
        m_out += QStringLiteral("<img src=\"ctl:%1\" width=\"%2\" height=\"%3\">")
                     .arg(m_result.controls.size())
                     .arg(qMax(1, size.width()))
                     .arg(qMax(1, size.height()));
        m_result.controls.append(control);
        return resume;
    }

    const QString& m_html;
    THtmlTagScanner m_scanner;
    QByteArray m_base;
    QByteArray m_baseTarget;
    const THtmlPrePass::ControlSizer& m_sizer;
    TPageBounds m_bounds;
    QString m_out;
    RPrePassResult m_result;
};

}  // namespace

RPrePassResult THtmlPrePass::run(const QString& html, const QByteArray& documentPath, const ControlSizer& sizer)
{
    return TPrePass(html, documentPath, sizer).run();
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

int THtmlPrePass::controlIndex(const QString& source)
{
    if (!source.startsWith(QLatin1String("ctl:")))
        return -1;
    bool ok = false;
    const int n = QStringView(source).mid(4).toInt(&ok);
    return ok ? n : -1;
}

}  // namespace discbook
