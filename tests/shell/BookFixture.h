/*
 * Builds a complete book on the disk in its constructor and leaves the process alone until
 * activate() is called. A test can add or replace files through picture() and text() in between,
 * and activate() then makes the process read this book and use its private settings and runtime
 * folders. The files live in the object's temporary folder, so the fixture must outlast whatever
 * reads them.
 */
#pragma once
// A small skinned book written into a temporary folder: two screens, a button that
// switches to the other screen, a stored one-way switch, minimize and close.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include "foundation/TCodePage.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"

namespace discbook::testing {

class BookFixture {
public:
    // Eight random hex digits are added to the title, so two books with the same stem still
    // differ. Tests should compare with title, not with the stem.
    explicit BookFixture(const QString& titleStem = QStringLiteral("Тестовая книга"))
        : title(titleStem + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::Id128).left(8))
    {
        // Created first, because saving a picture does not create missing folders.
        QDir(root.path()).mkpath(QStringLiteral("RUN"));
        bookFolder = QDir(root.path()).filePath(QStringLiteral("RUN"));
        config = QDir(root.path()).filePath(QStringLiteral("config"));
        runtime = QDir(root.path()).filePath(QStringLiteral("runtime"));
        QDir().mkpath(config);
        QDir().mkpath(runtime);
        // The XDG standard requires that only the owner can access the runtime folder.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Each picture has a colour of its own, so one painted pixel is enough to tell which
        // screen or button state is shown.
        picture("fon1.bmp", 240, 160, 0xff2040a0);
        picture("fon2.bmp", 240, 160, 0xff20a040);
        picture("b_up.bmp", 40, 20, 0xffc0c0c0);
        picture("b_mv.bmp", 40, 20, 0xffffff00);
        picture("b_dn.bmp", 40, 20, 0xff808080);
        picture("s_up.bmp", 20, 20, 0xff400000);
        picture("s_mu.bmp", 20, 20, 0xff800000);
        picture("s_md.bmp", 20, 20, 0xff008000);
        picture("s_dn.bmp", 20, 20, 0xff004000);
        text("Title.txt", title + QStringLiteral("\r\n"));
        // The picture names must match the files saved above. The two buttons point at each
        // other's screen, go=2 on the first and go=1 on the second, and the switch goes on over an
        // indented second line.
        text("Struct.txt", QStringLiteral(
            "minimize vx=180;vy=2;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;hint=Свернуть;wav=no\r\n"
            "close vx=200;vy=30;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;hint=Выход;wav=no\r\n"
            "_screen=fon1.bmp\r\n"
            "button1 vx=20;vy=40;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=2;hint=Дальше;wav=no\r\n"
            "switchone1 vx=20;vy=80;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;\r\n"
            "  state=off;store=on;goup=aa;godown=bb;hint=Переключатель;wav=no\r\n"
            "_screen=fon2.bmp\r\n"
            "button2 vx=20;vy=40;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=1;hint=Назад;wav=no\r\n"));
    }

    // Points the process at the book (paths, container, title) and the settings store and
    // runtime folders at the fixture's own.
    void activate() const
    {
        // The variables hold for the whole process and stay set after the fixture is gone, until
        // another activate() replaces them.
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        TProcessPaths paths = TProcessPaths::forBook(bookFolder);
        // The constructor writes no interface.dat, so this file exists only if a test adds one.
        OpenContainer(QDir(bookFolder).filePath(QStringLiteral("interface.dat")));
        SetContainerBase(paths.baseDirectory);
        // The title is read back from Title.txt, so a test that rewrites that file gets its own
        // title. It has to be filled in before SetProcessPaths hands the paths over.
        paths.bookTitle = TProcessPaths::readBookTitle(paths.programDirectory + "Title.txt");
        SetProcessPaths(paths);
    }

    QByteArray titleBytes() const { return TCodePage::fromUnicode(title); }

    QTemporaryDir root;
    QString title;
    QString bookFolder;
    QString config;
    QString runtime;

    // A picture of one colour, and a text file in Windows-1251, in the book folder.
    void picture(const char* name, int w, int h, QRgb color) const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        image.save(QDir(bookFolder).filePath(QString::fromLatin1(name)), "BMP");
    }
    void text(const char* name, const QString& content) const
    {
        const QString path = QDir(bookFolder).filePath(QString::fromLatin1(name));
        // Lets a name contain folders, such as pages/a.htm, which opening the file alone would not
        // create.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(TCodePage::fromUnicode(content));
    }
};

}  // namespace discbook::testing
