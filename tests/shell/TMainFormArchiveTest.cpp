// The archive browser and the About box as the skinned window uses them: drops and links,
// "unarc", a close asked for during an unpacking, the "about" command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include "ArchiveTestSupport.h"
#include "BookFixture.h"
#include "TCommandLine.h"
#include "TMainForm.h"
#include "TOptionValues.h"
#include "components/TUnRar.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "dialogs/TAboutForm.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TSettingsStore.h"

using namespace discbook;
using namespace discbook::archive_test;
using discbook::testing::BookFixture;

namespace {

// The fixture book with a page pane, a folder box and an archive beside its page.
class ArchiveBook : public ::testing::Test {
protected:
    // The files and the stored option come before the form, because the form works from them as it
    // starts. The message recorder comes last, so messages holds what the test itself causes.
    void SetUp() override
    {
        // The folder is not created here. Its absence later proves that nothing was unpacked.
        out = QDir(book.root.path()).filePath(QStringLiteral("out"));
        const QString run = book.bookFolder;
        write(run + "/Struct.txt",
              "_screen=fon1.bmp\r\n"
              "_html1\r\nvx=0;vy=0;vw=200;vh=120\r\nfn=page.htm\r\nnumber=1\r\n"
              "_path1\r\nvx=0;vy=130;vw=200;vh=150\r\npathdef=" + out.toUtf8() + "\r\nhint=Папка\r\n");
        write(run + "/page.htm", TCodePage::fromUnicode(QStringLiteral(
                                     "<html><body><a href=\"files/data.rar\">Архив</a></body></html>")));
        // One name has a folder and Cyrillic letters, the other is plain, so both the backslash
        // and the code page are tried when the archive is unpacked.
        ASSERT_TRUE(WriteBytes(run + "/files/data.rar",
                               TRar4Writer::Archive({File(QStringLiteral("Папка\\файл.txt"), "из архива"),
                                                     File(QStringLiteral("b.txt"), "bee")})));
        book.activate();
        TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
        TCommandLine line;
        line.bookFolder = book.bookFolder;
        form = std::make_unique<TMainForm>(line);
        ASSERT_EQ(form->FormCreate(), -1);
        // The start page is laid out after the window's first frame.
        QElapsedTimer clock;
        clock.start();
        // Events must run for the page to arrive, as its layout waits for the first frame. After
        // five seconds the loop gives up and the assertion below reports it.
        while (viewer()->currentFile().isEmpty() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_FALSE(viewer()->currentFile().isEmpty());
        // Collects the texts in place of a dialog, so the tests can compare them and no box waits
        // for a click.
        form->Messages().SetSkinnedDialog([this](int, const QString& text) {
            messages.append(text);
            return true;
        });
    }

    static void write(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(WriteBytes(path, bytes)); }

    THtmlViewer* viewer() { return form->Frame()->CurrentViewer(); }

    BookFixture book;
    QString out;
    // Declared after book and therefore destroyed before it, while the book's folders are still
    // there.
    std::unique_ptr<TMainForm> form;
    QStringList messages;
};

TEST_F(ArchiveBook, UnarcWithoutAListingExplainsItself)
{
    form->DispatchCommand("unarc", "", 0, ekButton, true);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Выберите файл для распаковки.")});
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Follows one archive from the link to the listing, to a single file, to the folder box and back
// to the book. Each step starts from the view the step before left, so they cannot be reordered.
TEST_F(ArchiveBook, ALinkShowsTheListingAFileLinkUnpacksItAndUnarcUnpacksIntoTheBox)
{
    ASSERT_TRUE(form->Frame()->HandleLinkClick(viewer(), "", "files/data.rar"));
    ASSERT_TRUE(form->Frame()->IsArchiveView()) << viewer()->currentFile().constData();
    const QByteArray listing = form->Archives().ListingDir();
    // DOS paths ignore case, so both sides are lowered before they are compared.
    EXPECT_TRUE(TCodePage::lowerCase(viewer()->currentFile()).startsWith(TCodePage::lowerCase(listing)));

    // A file of the listing not unpacked yet: the archive is unpacked beside the pages.
    form->Frame()->HandleLinkClick(viewer(), "", "b.txt");
    EXPECT_EQ(ReadBytes(TDosPathSpace::toNative(listing) + "/b.txt"), QByteArray("bee"));
    EXPECT_TRUE(viewer()->currentFile().endsWith("b.txt"));
    EXPECT_TRUE(form->Frame()->IsArchiveView()) << "the unpacked file lies in the listing folder";

    form->DispatchCommand("unarc", "", 0, ekButton, true);
    // The files go into a folder named after the archive, and the backslash in the stored name
    // becomes a real subfolder.
    EXPECT_EQ(ReadBytes(out + "/data.rar/Папка/файл.txt"), QByteArray("из архива"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));

    // Back on the book's own page the flag is down: "unarc" unpacks nothing.
    form->Frame()->OpenPage(ProcessPaths().programDirectory + "page.htm");
    EXPECT_FALSE(form->Frame()->IsArchiveView());
    form->DispatchCommand("unarc", "", 0, ekButton, true);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Выберите файл для распаковки.")});
    // data.rar is already there, so a second unpacking would show up under a new name.
    EXPECT_FALSE(QFileInfo::exists(out + "/data1.rar"));
}

TEST_F(ArchiveBook, ADroppedArchiveIsListedAndACloseDuringUnpackingWaits)
{
    // The file on disk is data.rar. The capitals show that a dropped name is found whatever its
    // case.
    form->OpenDroppedFile(book.bookFolder + "/files/DATA.RAR");
    ASSERT_TRUE(form->Frame()->IsArchiveView());

    // A close request arrives while the unpacking lets events run.
    QList<bool> workingAtClose;
    // Notes at each close event whether unpacking is under way. Returning false lets the form
    // handle the event as usual.
    struct TCloseWatch : QObject {
        TMainForm* form;
        QList<bool>* seen;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close)
                seen->append(form->Archives().Working());
            return false;
        }
    } watch;
    watch.form = form.get();
    watch.seen = &workingAtClose;
    form->installEventFilter(&watch);
    // The timer fires once events are processed. Nothing does so before the command below, so the
    // close lands in the middle of the unpacking.
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    form->DispatchCommand("unarc", "", 0, ekButton, true);
    // True is the close that came during the work and was put off; false is the one repeated
    // afterwards, before DispatchCommand returned.
    EXPECT_EQ(workingAtClose, (QList<bool>{true, false})) << "the close came again once the unpacking ended";
    EXPECT_TRUE(QFileInfo::exists(out + "/data.rar/b.txt"));
    form->removeEventFilter(&watch);
}

TEST_F(ArchiveBook, AboutWithoutAboutTxtDoesNothingAndWithItShowsTheBox)
{
    form->DispatchCommand("about", "", 0, ekButton, true);
    EXPECT_EQ(form->About(), nullptr);

    write(book.bookFolder + "/About.txt",
          TCodePage::fromUnicode(QStringLiteral("picture=fon2.bmp\r\nbutton vx=10;vy=10;fn1=b_up.bmp;fn2=b_mv.bmp;hint=Закрыть;wav=no\r\n")));
    bool shownModally = false;
    // The command returns only after the modal box is closed, so the look at the box and its
    // closing must be queued beforehand. Visibility has to be read while the box is open, since
    // the form keeps it, hidden, afterwards.
    QTimer::singleShot(0, form.get(), [this, &shownModally] {
        TAboutForm* about = form->About();
        shownModally = about && about->isVisible() && about->isModal();
        if (about)
            about->close();
    });
    form->DispatchCommand("about", "", 0, ekButton, true);
    ASSERT_NE(form->About(), nullptr);
    EXPECT_TRUE(shownModally);
    EXPECT_EQ(form->About()->size(), QSize(240, 160));
    EXPECT_FALSE(form->About()->isVisible());
}

}  // namespace
