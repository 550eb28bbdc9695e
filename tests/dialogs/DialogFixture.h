/*
 * Prepares what a dialog test reads before a dialog exists: the picture files, the description in
 * Dialog.txt and the process-wide paths leading to them. All of it happens in the constructor,
 * where order counts: bookFolder is set first because file() builds each name on it, and
 * SetProcessPaths comes last, once the title is filled in. A test therefore declares the fixture
 * ahead of anything that reads the paths or the environment.
 */
#pragma once
// A book folder with Dialog.txt and its pictures, written into a temporary folder: a message
// dialog (1) with a text line and three buttons anchored left, middle and right, a search
// dialog (2) with a search toggle, a scope group and a remembered switch, and the printer
// dialogs' pictures missing on purpose.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "foundation/TCodePage.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"
#include "foundation/TSettingsStore.h"

namespace discbook::testing {

// Must outlive the dialogs that load from it, since QTemporaryDir deletes the folder when the
// object is destroyed.
class DialogFixture {
public:
    // Three different colours, so one pixel tells which part of the message picture it came from.
    static constexpr QRgb kLeftHalf = 0xff3050a0;
    static constexpr QRgb kRightHalf = 0xff50a030;
    static constexpr QRgb kMiddleColumn = 0xffa03050;

    DialogFixture()
    {
        QDir(root.path()).mkpath(QStringLiteral("RUN"));
        bookFolder = QDir(root.path()).filePath(QStringLiteral("RUN"));
        config = QDir(root.path()).filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        // 201 columns: the left half 0..99, the middle column 100, the right half 101..200.
        QImage message(201, 80, QImage::Format_RGB32);
        message.fill(kLeftHalf);
        // Column 100 gets its own colour because widening repeats it: 201 / 2 = 100, so the gap in
        // a widened picture shows this colour.
        for (int y = 0; y < 80; ++y) {
            message.setPixel(100, y, kMiddleColumn);
            for (int x = 101; x < 201; ++x)
                message.setPixel(x, y, kRightHalf);
        }
        message.save(file("dlg1.bmp"), "BMP");
        solid("dlg2.bmp", 400, 250, 0xff202020);
        solid("b_up.bmp", 20, 10, 0xffc0c0c0);
        solid("b_mv.bmp", 20, 10, 0xffffff00);
        solid("b_dn.bmp", 20, 10, 0xff808080);
        solid("s_up.bmp", 16, 16, 0xff400000);
        solid("s_mu.bmp", 16, 16, 0xff800000);
        solid("s_md.bmp", 16, 16, 0xff008000);
        solid("s_dn.bmp", 16, 16, 0xff004000);
        // Each _picture line opens a new dialog, giving indexes 0, 1 and 2. The indented lines
        // carry on the parameters of the switch above them.
        text("Dialog.txt", QStringLiteral(
            "_picture=dlg1.bmp\r\n"
            "_text1 vx=20;vy=10;vw=180;font=DejaVu Sans;size=9;style=;color=255,255,255;value=\r\n"
            "_button1 vx=10;vy=50;align=left;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=yes;hint=Да;wav=no\r\n"
            "_button1 vx=90;vy=50;align=middle;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=no;hint=Нет;wav=no\r\n"
            "_button1 vx=170;vy=50;align=right;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=close;hint=Закрыть;wav=no\r\n"
            "_picture=dlg2.bmp\r\n"
            "_switchone2 vx=300;vy=20;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;state=off;store=off\r\n"
            "  goup=stopfindnext;godown=findnext1;hint=Искать;wav=no\r\n"
            "_switchgrp2 vx=20;vy=60;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;state=on;store=on\r\n"
            "  group=1;go=findtxtall;hint=По указателю;wav=no\r\n"
            "_switchgrp2 vx=40;vy=60;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;state=off;store=on\r\n"
            "  group=1;go=findtxtlimit;hint=На странице;wav=no\r\n"
            "_switchone2 vx=60;vy=60;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;state=off;store=on\r\n"
            "  goup=findtxtcontents;godown=findtxtcontents;hint=Помнить;wav=no\r\n"
            "_picture=dlg3.bmp\r\n"));
        // CoolDialog declares its fixture before its settings store, so the variable already
        // points into the temporary folder when the store is built.
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        TProcessPaths paths = TProcessPaths::forBook(bookFolder);
        OpenContainer(QDir(bookFolder).filePath(QStringLiteral("interface.dat")));
        SetContainerBase(paths.baseDirectory);
        paths.bookTitle = "dialog fixture";
        SetProcessPaths(paths);
    }

    QString file(const char* name) const { return QDir(bookFolder).filePath(QString::fromLatin1(name)); }

    QTemporaryDir root;
    QString bookFolder;
    QString config;

private:
    void solid(const char* name, int w, int h, QRgb color) const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        image.save(file(name), "BMP");
    }
    // Converts through TCodePage because the Cyrillic hints are stored as code page bytes.
    void text(const char* name, const QString& content) const
    {
        QFile out(file(name));
        if (out.open(QIODevice::WriteOnly))
            out.write(TCodePage::fromUnicode(content));
    }
};

}  // namespace discbook::testing
