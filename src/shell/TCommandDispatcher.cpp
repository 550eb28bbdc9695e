/*
 * Routes a command string to the part of the main window that carries it out. DispatchCommand
 * drops it while busy, treats exit apart, plays the element's sound and asks TCommandTable for a
 * row; execute switches on that row, and a command without one is tried as a screen number. The
 * state lives in the form behind m_form, whose optional parts are tested for null before use. The
 * element's index and kind travel along because some commands act on the button that was pressed.
 */
#include "TCommandDispatcher.h"

#include <QCursor>
#include <QDir>
#include <QProcess>
#include <QFileInfo>
#include <QWidget>

#include "TFormKeys.h"
#include "TInstanceBus.h"
#include "TMainMedia.h"
#include "TMainForm.h"
#include "components/TNavFont.h"
#include "components/TProgramLauncher.h"
#include "components/TUnRar.h"
#include "content/TFindTxtHtml.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "content/TFavorites.h"
#include "widgets/TPopupController.h"
#include "components/TWavePlayer.h"
#include "dialogs/TCoolDialog.h"
#include "foundation/ConfigReaders.h"
#include "foundation/ShellServices.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

void TCommandDispatcher::DispatchCommand(const QByteArray& command, const QByteArray& sound, int elementIndex,
                                         ElementKind elementKind, bool silent)
{
    // A command that arrives while busy is dropped, not queued, and that includes exit.
    if (IsBusy())
        return;
    // The table has no row for exit, so without this test it would end in bareNumber. Leaving here
    // also means that exit plays no element sound.
    if (command == "exit") {
        exitCommand(elementIndex, elementKind);
        return;
    }
    playElementSound(sound, silent);
    const CommandRow row = TCommandTable::match(command);
    if (row == CommandRow::None)
        bareNumber(command, elementKind, elementIndex);
    else
        execute(row, command, elementIndex, elementKind);
}

void TCommandDispatcher::exitCommand(int elementIndex, ElementKind elementKind)
{
    // Media is told and the button index is stored before any closing starts, because close() runs
    // the form's close handling at once, inside the call.
    if (m_form.Media())
        m_form.Media()->BeforeExit();
    if (elementKind == ekButton)
        m_form.SetExitButtonIndex(elementIndex);
    // The skinned window closes itself whatever its caption says; a standard or thesaurus
    // window closes the book's skinned window, found by the book title.
    if (!m_form.StandardWindowFlag()) {
        if (m_form.isVisible())
            m_form.close();
        return;
    }
    const QByteArray title = ProcessPaths().bookTitle;
    // With no window of that title, or no bus, the command ends here without effect.
    if (FindWindowByCaption(title) && m_form.Bus())
        m_form.Bus()->RequestClose(title);
}

void TCommandDispatcher::playElementSound(const QByteArray& sound, bool silent)
{
    // The sound name "no" counts as no sound, like an empty one.
    if (silent || sound.isEmpty() || sound == "no" || !m_form.Options().wav)
        return;
    // The two parts are joined without a separator, so programDirectory must already end in one.
    m_form.Sounds().playAsync(ProcessPaths().programDirectory + sound);
}

void TCommandDispatcher::execute(CommandRow row, const QByteArray& command, int elementIndex,
                                 ElementKind elementKind)
{
    THtmlFrame* frame = m_form.Frame();
    switch (row) {
    case CommandRow::Screen:
        screenCommand(command, elementKind, elementIndex);
        break;
    case CommandRow::Tree1:
        TTreeViews::ChooseTree(m_form.Trees(), TTreeViews::tcFirst);
        break;
    case CommandRow::Tree2:
        TTreeViews::ChooseTree(m_form.Trees(), TTreeViews::tcSecond);
        break;
    case CommandRow::OnTree:
    case CommandRow::OffTree:
        switchTrees(row == CommandRow::OffTree);
        break;
    case CommandRow::HistoryBack:
        // The popup is placed at a button, so the same command from another kind of element does
        // nothing.
        if (elementKind == ekButton)
            m_form.ShowPopupAtButton(ptHistoryBack, elementIndex, true);
        break;
    case CommandRow::HistoryForward:
        if (elementKind == ekButton)
            m_form.ShowPopupAtButton(ptHistoryForward, elementIndex, false);
        break;
    case CommandRow::ShowFavorite:
        if (elementKind == ekButton)
            m_form.ShowPopupAtButton(ptFavorite, elementIndex, false);
        break;
    case CommandRow::AddToFavorite:
        if (m_form.Favorites())
            m_form.Favorites()->AddFavorite();
        break;
    case CommandRow::DeleteFromFavorite:
        if (elementKind == ekButton)
            m_form.ShowPopupAtButton(ptFavoriteDelete, elementIndex, false);
        break;
    case CommandRow::ContextMenu:
        if (elementKind == ekButton && m_form.Popups())
            m_form.Popups()->ShowPopup(ReadIntAt(command, 11), QCursor::pos());
        break;
    case CommandRow::Back:
    case CommandRow::Forward:
        if (frame)
            if (RScreen* screen = m_form.CurrentScreenRecords()) {
                if (row == CommandRow::Back)
                    frame->GoBack(screen->switchesOne, screen->switchesGroup);
                else
                    frame->GoForward(screen->switchesOne, screen->switchesGroup);
            }
        break;
    case CommandRow::Html:
        if (frame) {
            const QByteArray page = ValueBetweenEquals(command);
            frame->SelectTopic(page);
            frame->ShowInPane(ReadIntAt(command, 5), page);
        }
        break;
    case CommandRow::CopyHtml:
        if (frame)
            frame->SavePageCopy();
        break;
    case CommandRow::PrintHtml:
        if (frame)
            frame->PrintPage();
        break;
    case CommandRow::TopHtml:
        if (frame)
            frame->ScrollToTop();
        break;
    case CommandRow::NextChapter:
    case CommandRow::PrevChapter:
        if (frame)
            if (TTreeViews* tree = TTreeViews::ActiveTree(m_form.Trees())) {
                if (row == CommandRow::NextChapter)
                    tree->GoNextChapter();
                else
                    tree->GoPrevChapter();
            }
        break;
    case CommandRow::Help:
        TFormKeys::OpenHelpForScreen(m_form);
        break;
    case CommandRow::StandartWin:
        m_form.EnterStandardWindowFromSkin();
        break;
    case CommandRow::Run:
        runCommand(command);
        break;
    case CommandRow::Minimize:
        minimizeCommand(elementIndex, elementKind);
        break;
    case CommandRow::Tesaurus:
        m_form.OpenThesaurus(QByteArray());
        break;
    case CommandRow::FindNext:
        findNextCommand(command);
        break;
    case CommandRow::FindTxtAll:
    case CommandRow::FindTxtLimit:
        // One setter serves both rows: findtxtall passes true, findtxtlimit false.
        if (TFindTxtHtml* find = m_form.Find())
            find->SetSearchAll(row == CommandRow::FindTxtAll);
        break;
    case CommandRow::CaseOn:
        m_form.SetCaseSensitiveSearch(true);
        break;
    case CommandRow::CaseOff:
        m_form.SetCaseSensitiveSearch(false);
        break;
    case CommandRow::About:
        m_form.ShowAbout();
        break;
    case CommandRow::Unarc:
        // A missing frame is treated like a page that is not an archive view: both lead to the
        // message.
        if (frame && frame->IsArchiveView())
            m_form.Archives().ExtractArchive(true, false);
        else
            m_form.Messages().Show(0, QStringLiteral("Выберите файл для распаковки."));
        break;
    case CommandRow::InstallFonts:
        if (m_form.FontInstaller())
            m_form.FontInstaller()->InstallFonts();
        break;
    // The rows that arrive here are 2d, 3d, bgsound, options, play, stop, pause, stepforward,
    // stepback, clip, nextpic and prevpic. A new row without its own case lands here too. None
    // cannot, since DispatchCommand sends it to bareNumber.
    default:
        // The media commands; the owner of any other is not part of the window.
        if (m_form.Media())
            m_form.Media()->Execute(row, command, elementKind);
        break;
    }
}

// Commands count screens from 1, the list from 0: "screen2=page.htm" has the head "screen2", and
// number 2 switches to index 1. Reading from the head keeps digits in the page name out of the
// number.
void TCommandDispatcher::screenCommand(const QByteArray& command, ElementKind kind, int index)
{
    const int number = ReadIntAt(TCommandTable::head(command), 1);
    // With three screens the numbers 1 to 3 pass; 0, negative numbers and 4 are ignored.
    if (number - 1 < 0 || size_t(number - 1) >= m_form.Interface().screens.size())
        return;
    // The target page is handed over before the switch, so it is already set while the screen
    // changes.
    if (TTreeViews* second = m_form.Trees().second)
        second->SetTargetPage(ValueBetweenEquals(command));
    m_form.SwitchScreen(number - 1, kind, index);
}

void TCommandDispatcher::runCommand(const QByteArray& command)
{
    QByteArray file = ValueBetweenEquals(command);
    const QByteArray parameters = ValueAfterLastEquals(command);
    if (file.isEmpty())
        return;
    // A bare name such as "setup.exe" is looked for in the program directory. A name with a
    // backslash or colon already carries a path and stays as written.
    if (!file.contains('\\') && !file.contains(':'))
        file = ProcessPaths().programDirectory + file;
    const QString native = TDosPathSpace::toNative(file);
    // A missing file or a folder ends the command without a message.
    if (native.isEmpty() || !QFileInfo(native).isFile())
        return;
    // Programs start without a shell; the parameters are one argument list.
    QStringList arguments;
    const QString parameterText = TCodePage::toUnicode(parameters).trimmed();
    // splitCommand keeps text in double quotes together: one "two three" becomes two arguments,
    // not three.
    if (!parameterText.isEmpty())
        arguments = QProcess::splitCommand(parameterText);
    TProgramLauncher::Start(native, arguments, &m_form, true);
}

void TCommandDispatcher::switchTrees(bool off)
{
    // The page is hidden while the panel is laid out again, so it does not flicker.
    THtmlViewer* viewer = m_form.Frame() ? m_form.Frame()->CurrentViewer() : nullptr;
    // The state is remembered so that a viewer that was already hidden is not shown by this
    // command.
    const bool shown = viewer && viewer->isVisible();
    if (shown)
        viewer->hide();
    TTreeViews::SetAllSwitchedOff(m_form.Trees(), off);
    if (shown)
        viewer->show();
}

// The button that gave the command is set back to its resting look, so that it is not still marked
// as pressed or hovered when the window is restored.
void TCommandDispatcher::minimizeCommand(int elementIndex, ElementKind elementKind)
{
    m_form.showMinimized();
    // Keys and popup items also pass ekButton, with index 0, so the index is checked against the
    // skin's own list.
    if (elementKind == ekButton && elementIndex >= 0 && size_t(elementIndex) < m_form.Skin().buttons.size()) {
        TButtonSkin& button = m_form.Skin().buttons[size_t(elementIndex)];
        button.pressed = false;
        button.hover = false;
        m_form.repaintElement(ekButton, elementIndex);
    }
}

void TCommandDispatcher::findNextCommand(const QByteArray& command)
{
    // A standard window searches at once; the skinned window opens the search dialog, which
    // holds the boxes.
    if (m_form.StandardWindowFlag()) {
        if (TFindTxtHtml* find = m_form.Find())
            find->FindNext(ReadIntAt(command, 9));
    } else if (TCoolDialog* dialog = m_form.SkinnedDialog()) {
        dialog->ShowDialog(TCoolDialog::kSearchDialog, QString());
    }
}

// Takes what fits no table row, such as "2" for the screen at index 1. A command that gives no
// number in range changes nothing, which is also how unknown words end.
void TCommandDispatcher::bareNumber(const QByteArray& command, ElementKind kind, int index)
{
    const int number = ReadIntAt(command, 1);
    if (number - 1 < 0 || size_t(number - 1) >= m_form.Interface().screens.size())
        return;
    TCoolDialog* dialog = m_form.SkinnedDialog();
    // The search is stopped before its dialog is closed, and both happen before the screen
    // changes. EscapeInSkin spreads the same two steps over two key presses.
    if (dialog && dialog->isVisible()) {
        if (TFindTxtHtml* find = m_form.Find())
            find->SetIdle(true);
        dialog->CloseDialog();
    }
    m_form.SwitchScreen(number - 1, kind, index);
}

}  // namespace discbook
