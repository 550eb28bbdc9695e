#pragma once
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "RFrameHost.h"
#include "THtmlFrame.h"
#include "TSettingsStore.h"

namespace discbook::test {

// A small book on disk for the frame: RUN\p1.htm … p12.htm titled "Страница N" (p7 has
// no title, p8 a title longer than 80 characters, p4 is long), RUN\pic.htm with a picture (blue.bmp)
// that has an alternative text, RUN\form.htm with a drop-down list, RUN\sub\data.txt.
// Paths are lower case: d:\run\p1.htm. The current screen is a plain variable.
class FrameTestBook {
public:
    FrameTestBook();
    ~FrameTestBook();
    FrameTestBook(const FrameTestBook&) = delete;
    FrameTestBook& operator=(const FrameTestBook&) = delete;

    static QByteArray page(int n);  // d:\run\pN.htm
    static QByteArray path(const char* relative);
    QString nativeRoot() const;
    TSettingsStore store() const;

    // A host whose currentScreen reads screen.
    RFrameHost host();
    std::unique_ptr<THtmlFrame> makeFrame(const std::vector<RHTML>& panes, RFrameHost frameHost);

    int screen = 0;

private:
    QTemporaryDir m_dir;
};

RHTML pane(int number, int screenIndex, const QRect& rect, const QByteArray& startPage = {});

// A shown main window, the book's host pointing at it, and the frame under test, released
// (with its pending events) after each test.
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void makeFrame(const std::vector<RHTML>& panes);

    FrameTestBook book;
    QWidget window;
    RFrameHost host;
    std::unique_ptr<THtmlFrame> frame;
};

}  // namespace discbook::test
