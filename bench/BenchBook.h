/*
 * Generates a small synthetic book whose parts refer to one another by file name. The constructor
 * does all the work: it makes the folders, then writes the pictures, the pages, the trees and last
 * the struct text that names them. Text passes through one helper that encodes it. Picture and
 * page names are spelled out separately in several methods, so a change to one spelling has to be
 * made in the others too. The random generators start from fixed seeds, so that repeated runs
 * measure the same content.
 */
#pragma once
// The book the reader benchmarks open: a menu screen and a manual screen with the page
// pane, a contents tree of 50 chapters and the buttons around them, written into a folder.
// The 50 pages are Windows-1251 like a real book's: a heading, 40 paragraphs of 60 words
// and one of ten photographs each. Optionally a second tree of 100 000 items, so that
// start-up can be set beside the same book without it.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "foundation/TCodePage.h"

namespace discbook::bench {

// Holds nothing but a path: the files stay on disk when the object goes, so removing the folder is
// up to the caller.
class BenchBook {
public:
    // Must stay above 40, because structText links pages as far as page40 (i * 10 with i = 4)
    // without looking at this count.
    static constexpr int kPages = 50;
    static constexpr int kBigTreeItems = 100000;

    // Writes the book into folder/RUN; bigTree adds the 100 000-item tree.
    BenchBook(const QString& folder, bool bigTree) : m_run(QDir(folder).filePath(QStringLiteral("RUN")))
    {
        // Neither QFile nor QImage::save creates missing folders, so both have to exist before the
        // writers run.
        QDir().mkpath(m_run + QStringLiteral("/pages/pics"));
        QDir().mkpath(m_run + QStringLiteral("/pics"));
        writePictures();
        writePages();
        // With as many items as pages the tree holds chapters and no sections.
        writeTree(QStringLiteral("content.tre"), kPages);
        if (bigTree)
            writeTree(QStringLiteral("index.tre"), kBigTreeItems);
        text(QStringLiteral("Title.txt"), QStringLiteral("Книга для замеров\r\n"));
        // Gets the same flag as the tree above, so index.tre is named in the struct text just when
        // it has been written.
        text(QStringLiteral("Struct.txt"), structText(bigTree));
    }

    const QString& folder() const { return m_run; }
    // The DOS path of page index, as the tree links it.
    static QByteArray pagePath(int index)
    {
        // The number is padded to two digits: 7 gives page07.htm, the spelling under which
        // writePages stores the file.
        return TCodePage::fromUnicode(QStringLiteral("D:\\RUN\\pages\\page%1.htm").arg(index, 2, 10, QLatin1Char('0')));
    }

private:
    void text(const QString& name, const QString& content) const
    {
        // The name may include a subfolder, as in pages/page07.htm. If the file cannot be opened,
        // nothing is written and the caller is not told.
        QFile file(QDir(m_run).filePath(name));
        // Without the Text flag the \r\n pairs reach the disk unchanged, and WriteOnly empties a
        // file left by an earlier run.
        if (file.open(QIODevice::WriteOnly))
            file.write(TCodePage::fromUnicode(content));
    }

    static QImage skin(int width, int height, int hue)
    {
        // A new QImage has uninitialised pixels, so the fill below has to cover the whole
        // rectangle.
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, width, height);
        gradient.setColorAt(0, QColor::fromHsv(hue, 90, 230));
        // The remainder keeps the second hue within the 0 to 359 that fromHsv accepts: 200 becomes
        // 240, and 330 would become 10.
        gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 160, 120));
        painter.fillRect(image.rect(), gradient);
        return image;
    }

    static QImage photo(int seed)
    {
        QImage image(400, 300, QImage::Format_RGB32);
        // One seed per picture: the ten differ from one another, yet each comes out the same on
        // the next run.
        QRandomGenerator random{quint32(seed + 1)};
        image.fill(QColor::fromHsv(seed * 36 % 360, 120, 200));
        QPainter painter(&image);
        for (int i = 0; i < 600; ++i) {
            // fromRgb ignores the alpha bits of the random number, so the lines are opaque.
            painter.setPen(QColor::fromRgb(random.generate()));
            painter.drawLine(random.bounded(400), random.bounded(300), random.bounded(400), random.bounded(300));
        }
        return image;
    }

    void writePictures() const
    {
        skin(760, 560, 200).save(m_run + QStringLiteral("/pics/menu1.bmp"), "BMP");
        skin(760, 560, 30).save(m_run + QStringLiteral("/pics/manual2.bmp"), "BMP");
        for (const char* state : {"up", "mv", "dn"}) {
            // Wrapped in QByteArray to compare the characters, since == on bare pointers compares
            // addresses. The result is green for up, yellow for mv and red for dn.
            const int hue = QByteArray(state) == "up" ? 120 : QByteArray(state) == "mv" ? 60 : 0;
            // button() puts the same names together from its picture argument. At a height of 40,
            // the menu's step of 50 leaves a gap of 10 between buttons.
            skin(220, 40, hue).save(m_run + QStringLiteral("/pics/menu_%1.bmp").arg(QLatin1String(state)), "BMP");
            skin(60, 24, hue).save(m_run + QStringLiteral("/pics/tool_%1.bmp").arg(QLatin1String(state)), "BMP");
        }
        // Ten pictures, because writePages chooses one with i % 10.
        for (int k = 0; k < 10; ++k)
            photo(k).save(m_run + QStringLiteral("/pages/pics/p%1.png").arg(k), "PNG");
    }

    void writePages() const
    {
        const QStringList words = QStringLiteral("двигатель тормоз колесо масло фильтр ремень свеча клапан поршень "
                                                 "коробка передача сцепление").split(QLatin1Char(' '));
        // Created once for all pages, so each page continues the sequence and gets its own text.
        QRandomGenerator random(1);
        for (int i = 0; i < kPages; ++i) {
            QString html = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                          "charset=windows-1251\"><title>Глава %1</title></head><body><h1>Глава %1</h1>\n")
                               .arg(i);
            for (int p = 0; p < 40; ++p) {
                QStringList paragraph;
                for (int w = 0; w < 60; ++w)
                    paragraph << words[int(random.bounded(words.size()))];
                html += QStringLiteral("<p>%1</p>\n").arg(paragraph.join(QLatin1Char(' ')));
                if (p == 0)
                    html += QStringLiteral("<p><img src=\"pics/p%1.png\" alt=\"рисунок\"></p>\n").arg(i % 10);
            }
            html += QStringLiteral("</body></html>\n");
            text(QStringLiteral("pages/page%1.htm").arg(i, 2, 10, QLatin1Char('0')), html);
        }
    }

    // The chapters first; a big tree nests the rest as sections below them.
    void writeTree(const QString& name, int items) const
    {
        QString lines;
        // A rough guess at 40 characters a line, to spare the large tree repeated reallocation.
        lines.reserve(items * 40);
        for (int i = 0; i < items; ++i) {
            // Items beyond the pages wrap round, so each link names a page that exists: item 123
            // leads to page23.
            const int page = i % kPages;
            // Chapters have no leading tab. A later item gets one tab if its number divides by 7
            // and two otherwise: 56 has one tab and page06, 57 two tabs and page07.
            if (i < kPages)
                lines += QStringLiteral("pages\\page%1.htm;Глава %2\r\n").arg(page, 2, 10, QLatin1Char('0')).arg(i);
            else
                lines += QStringLiteral("\t%1pages\\page%2.htm#s%3;Раздел %3\r\n")
                             .arg(i % 7 == 0 ? QString() : QStringLiteral("\t"))
                             .arg(page, 2, 10, QLatin1Char('0'))
                             .arg(i);
        }
        text(name, lines);
    }

    static QString button(int screen, int x, int y, const char* picture, const QString& caption, const QString& command)
    {
        QString text = QStringLiteral("button%1\r\n").arg(screen);
        if (!caption.isEmpty())
            text += QStringLiteral("textcaption=%1\r\ntexttx=12;textty=10;textbx=210;textby=34\r\n"
                                   "textfontname=DejaVu Sans;textfontsize=11\r\n"
                                   "textfontstyleup=bold;textfontstylemv=bold;textfontstyledn=bold\r\n"
                                   "textfontcolorup=255,255,255;textfontcolormv=255,255,0;textfontcolordn=0,0,0\r\n")
                        .arg(caption);
        // Without a caption the command doubles as the hint. The blank line at the end separates
        // this block from the next.
        return text + QStringLiteral("vx=%1;vy=%2\r\nfn1=pics\\%3_up.bmp\r\nfn2=pics\\%3_mv.bmp\r\nfn3=pics\\%3_dn.bmp\r\n"
                                     "go=%4\r\nhint=%5\r\nwav=no\r\n\r\n")
                          .arg(x)
                          .arg(y)
                          .arg(QLatin1String(picture), command, caption.isEmpty() ? command : caption);
    }

    static QString structText(bool bigTree)
    {
        QString text = QStringLiteral("codec=no\r\nrolic=no\r\nbackground=no\r\nbgsounddef=[]\r\n\r\n"
                                      "_screen=pics\\menu1.bmp\r\n\r\n");
        const QStringList chapters = {QStringLiteral("Открыть руководство"), QStringLiteral("Двигатель"),
                                      QStringLiteral("Тормоза"), QStringLiteral("Колёса"), QStringLiteral("Сцепление"),
                                      QStringLiteral("Коробка передач"), QStringLiteral("Масла и фильтры"),
                                      QStringLiteral("Свечи")};
        // The first button goes to screen 2; the others open every fifth page, from page05 to
        // page35. The last one sits at y = 470 and ends at 510, inside the 560 high background.
        for (int i = 0; i < chapters.size(); ++i)
            text += button(1, 50, 120 + 50 * i, "menu", chapters[i],
                           i == 0 ? QStringLiteral("2")
                                  : QStringLiteral("screen2=pages\\page%1.htm").arg(i * 5, 2, 10, QLatin1Char('0')));
        text += QStringLiteral("_screen=pics\\manual2.bmp\r\n\r\n");
        const char* tools[][2] = {{"Меню", "1"},        {"Назад", "back"},         {"Вперёд", "forward"},
                                  {"Раньше", "prevchapter"}, {"Дальше", "nextchapter"}, {"Наверх", "tophtml"}};
        for (int i = 0; i < 6; ++i)
            text += button(2, 40 + 70 * i, 522, "tool", QString(), QString::fromUtf8(tools[i][1]));
        // Five shortcuts to page00, page10 and so on up to page40.
        for (int i = 0; i < 5; ++i)
            text += button(2, 33 + 130 * i, 50, "tool", QString(),
                           QStringLiteral("html1=pages\\page%1.htm").arg(i * 10, 2, 10, QLatin1Char('0')));
        text += QStringLiteral("_html2\r\nvx=33;vy=90;vw=706;vh=511\r\nfn=pages\\page00.htm\r\nnumber=1\r\n\r\n"
                               "_tree2\r\nvw=233;vh=511\r\ncolorselect=238,139,43\r\ncolorselecttext=255,255,255\r\n"
                               "fn=content.tre\r\n\r\n");
        if (bigTree)
            text += QStringLiteral("_tree2\r\nvw=233;vh=511\r\ncolorselect=44,89,113\r\ncolorselecttext=255,255,255\r\n"
                                   "fn=index.tre\r\n\r\n");
        return text + QStringLiteral("_splitter2\r\ncolor=207,199,181\r\n");
    }

    QString m_run;
};

}  // namespace discbook::bench
