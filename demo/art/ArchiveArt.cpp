/*
 * Builds the demo book's .rar files in memory: a readable archive, an incomplete volume set, an
 * archive with a damaged header and a plain text under an archive's name. Texts and painted
 * pictures are first turned into bytes, then wrapped as entries with a common time stamp, and the
 * writer joins these into archives or volumes. The results are returned as named byte blocks, and
 * saving them is left to the caller.
 */
#include "ArchiveArt.h"

#include "ArtPainting.h"
#include "TRar4Writer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>

namespace discbook {
namespace {

// Every entry carries the same moment, so two builds give the same bytes.
const quint32 kStamp = TRar4Writer::DosTime(2024, 5, 12, 10, 30);

// The book's texts are Windows-1251 with CR LF line ends, inside archives as well.
QByteArray BookText(const char* utf8)
{
    QString text = QString::fromUtf8(utf8);
    // Expects bare LF in the source text; a CR LF already there would come out as CR CR LF.
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

QByteArray Bitmap(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The conversion drops any alpha channel and gives both formats the same 24-bit input; despite
    // the method's name, the format argument also selects JPEG.
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, format);
    return bytes;
}

QImage BrakeScheme()
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 3));
    // With radius 70 around (110, 110) the rim's top lies at y = 40, so the pads drawn from y = 30
    // to 48 cross it.
    p.drawEllipse(QPointF(110, 110), 70, 70);  // the rim
    p.setPen(QPen(kOrange, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(110, 30), QPointF(110, 48));  // the two brake pads on the rim
    p.drawLine(QPointF(96, 30), QPointF(96, 48));
    p.setPen(QPen(kSteelDark, 2));
    p.drawLine(QPointF(103, 24), QPointF(250, 24));  // the cable to the lever
    p.drawLine(QPointF(250, 24), QPointF(290, 60));
    p.setFont(SansFont(13, true));
    p.setPen(kInk);
    p.drawText(QPointF(200, 150), QString::fromUtf8("Колодки"));
    return image;
}

QImage SunsetPhoto()
{
    QImage image(360, 220, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 220);
    sky.setColorAt(0, QColor(0x2C, 0x5C, 0x77));
    sky.setColorAt(0.7, kOrangeLight);
    sky.setColorAt(1, kOrangeDark);
    p.fillRect(image.rect(), sky);
    const RBicycleInk ink = {kInk, kSteel, kInk, kSteelDark, QColor(0, 0, 0, 90), 1.0};
    DrawBicycle(p, QPointF(110, 170), 0.8, ink);
    return image;
}

TRar4Writer::REntry Entry(const char* name, const QByteArray& data, bool unicode = false)
{
    TRar4Writer::REntry entry;
    entry.name = QString::fromUtf8(name);
    entry.data = data;
    entry.dosTime = kStamp;
    entry.unicodeName = unicode;
    return entry;
}

TRar4Writer::REntry FolderEntry(const char* name)
{
    // A folder is an ordinary entry with no data and the flag set, so it gets the same time stamp
    // as the files.
    TRar4Writer::REntry entry = Entry(name, QByteArray());
    entry.folder = true;
    return entry;
}

QByteArray VeloArchive()
{
    // The page's image link is relative to the page's own folder, so it resolves to the scheme's
    // entry two items further on; rename the link and that entry together. The charset named in
    // the page must likewise stay the one BookText encodes to.
    return TRar4Writer::Archive({
        Entry("Прочти меня.txt", BookText("Архив демонстрационной книги «Велосипед: уход и ремонт».\n"
                                          "Откройте страницу или картинку из списка, чтобы посмотреть её,\n"
                                          "или нажмите кнопку распаковки рядом с папкой для копий.\n")),
        // "Инструкции" has a folder entry of its own; "Схемы" below it and "Таблицы" do not.
        FolderEntry("Инструкции"),
        Entry("Инструкции\\Сборка колеса.htm",
              BookText("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\n"
                       "<title>Сборка колеса</title></head><body>\n"
                       "<h2>Сборка колеса</h2>\n"
                       "<p>Эта страница лежит в архиве и открыта прямо из него.</p>\n"
                       "<ol><li>Вставьте ось в дропауты.</li><li>Затяните эксцентрик.</li>"
                       "<li>Проверьте, что колесо вращается без биения.</li></ol>\n"
                       "<p><img src=\"Схемы\\Схема тормоза.bmp\" alt=\"Схема тормоза\"></p>\n"
                       "</body></html>\n")),
        Entry("Инструкции\\Схемы\\Схема тормоза.bmp", Bitmap(BrakeScheme(), "BMP")),
        Entry("Таблицы\\Давление в шинах.txt", BookText("Ширина шины, мм    Давление, бар\n"
                                                         "23                 7,0 - 8,5\n"
                                                         "28                 5,5 - 7,0\n"
                                                         "37                 4,0 - 5,5\n"
                                                         "50                 2,5 - 4,0\n")),
        // A name in the Unicode form as well as the OEM one.
        Entry("Фото\\Велосипед на закате.jpg", Bitmap(SunsetPhoto(), "JPEG"), true),
    });
}

std::vector<QByteArray> AtlasVolumes()
{
    QList<TRar4Writer::REntry> sheets;
    for (int i = 1; i <= 3; ++i) {
        QImage sheet(200, 140, QImage::Format_RGB32);
        sheet.fill(i % 2 ? kPaper : kCream);
        QPainter p(&sheet);
        p.setFont(SansFont(28, true));
        p.setPen(kInk);
        p.drawText(sheet.rect(), Qt::AlignCenter, QString::fromUtf8("Лист %1").arg(i));
        // Painting has to be finished before the sheet is read and encoded on the next line.
        p.end();
        // The temporary UTF-8 bytes live until the end of this statement, which is enough because
        // Entry converts the name to a string of its own.
        sheets.append(Entry(QStringLiteral("Атлас\\Лист %1.bmp").arg(i).toUtf8().constData(), Bitmap(sheet, "BMP")));
    }
    // Only the data is summed, without headers. A sheet is a 24-bit BMP of 140 rows of 600 bytes
    // plus 54 bytes of headers, 84054 in all, so the total is 252162 and the size passed below is
    // 84055; the added 1 makes up for the division rounding down.
    qint64 total = 0;
    for (const TRar4Writer::REntry& sheet : sheets)
        total += sheet.data.size();
    // Three volumes, the last sheet running from the second into the third.
    const QList<QByteArray> volumes = TRar4Writer::Volumes(sheets, total / 3 + 1, true);
    return std::vector<QByteArray>(volumes.begin(), volumes.end());
}

}  // namespace

std::vector<RPageFile> DrawDemoArchives()
{
    std::vector<RPageFile> files;
    // The picture member stays empty because these files are carried as raw bytes. Names are read
    // as Latin-1, so they must not hold Cyrillic letters.
    auto add = [&files](const char* name, const QByteArray& bytes) { files.push_back({QLatin1String(name), QImage(), bytes}); };
    add("files/velo.rar", VeloArchive());
    // Only the first two volumes are shipped, so the listing reports the third missing.
    const std::vector<QByteArray> atlas = AtlasVolumes();
    // Needs at least two volumes: at() throws if the split gives fewer.
    add("files/atlas.part1.rar", atlas.at(0));
    add("files/atlas.part2.rar", atlas.at(1));
    QByteArray broken = TRar4Writer::Archive({Entry("a.txt", "a")});
    // The RAR 4 signature fills bytes 0 to 6 and stays intact, so the file still starts like an
    // archive and the damage shows only when the header is checked. XOR with a non-zero value
    // changes the byte whatever it was, for example 0x00 becomes 0x5A.
    broken[7] = char(broken[7] ^ 0x5A);  // the archive header's checksum
    add("files/broken.rar", broken);
    add("files/notes.rar", BookText("Это обычный текст, а не архив: у файла только имя с расширением .rar.\n"));
    return files;
}

}  // namespace discbook
