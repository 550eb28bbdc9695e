#include "TCommandDispatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include "TInstanceBus.h"
#include "TMainForm.h"
#include "components/TNavFont.h"
#include "components/TWavePlayer.h"
#include "foundation/ConfigReaders.h"
#include "foundation/ShellServices.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

void TCommandDispatcher::DispatchCommand(const QByteArray& command, const QByteArray& sound, int elementIndex,
                                         ElementKind elementKind, bool silent)
{
    if (IsBusy())
        return;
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
    const QByteArray title = ProcessPaths().bookTitle;
    const bool ownTitle = TCodePage::equalsNoCase(title, TCodePage::fromUnicode(m_form.windowTitle()));
    if (elementKind == ekButton)
        m_form.SetExitButtonIndex(elementIndex);
    if (ownTitle && m_form.isVisible())
        m_form.close();
    else if (FindWindowByCaption(title) && m_form.Bus())
        m_form.Bus()->RequestClose(title);
}

void TCommandDispatcher::playElementSound(const QByteArray& sound, bool silent)
{
    if (silent || sound.isEmpty() || sound == "no" || !m_form.Options().wav)
        return;
    m_form.Sounds().playAsync(ProcessPaths().programDirectory + sound);
}

void TCommandDispatcher::execute(CommandRow row, const QByteArray& command, int elementIndex,
                                 ElementKind elementKind)
{
    switch (row) {
    case CommandRow::Screen:
        screenCommand(command, elementKind, elementIndex);
        break;
    case CommandRow::Run:
        runCommand(command);
        break;
    case CommandRow::Minimize:
        minimizeCommand(elementIndex, elementKind);
        break;
    case CommandRow::CaseOn:
        m_form.SetCaseSensitiveSearch(true);
        break;
    case CommandRow::CaseOff:
        m_form.SetCaseSensitiveSearch(false);
        break;
    case CommandRow::InstallFonts:
        if (m_form.FontInstaller())
            m_form.FontInstaller()->InstallFonts();
        break;
    default:
        // The owner of this command is not part of the window.
        break;
    }
}

void TCommandDispatcher::screenCommand(const QByteArray& command, ElementKind kind, int index)
{
    const int number = ReadIntAt(TCommandTable::head(command), 1);
    if (number - 1 < 0 || size_t(number - 1) >= m_form.Interface().screens.size())
        return;
    m_form.SwitchScreen(number - 1, kind, index);
}

void TCommandDispatcher::runCommand(const QByteArray& command)
{
    QByteArray file = ValueBetweenEquals(command);
    const QByteArray parameters = ValueAfterLastEquals(command);
    if (file.isEmpty())
        return;
    if (!file.contains('\\') && !file.contains(':'))
        file = ProcessPaths().programDirectory + file;
    const QString native = TDosPathSpace::toNative(file);
    if (native.isEmpty() || !QFileInfo(native).isFile())
        return;
    // Programs start without a shell; the parameters are one argument list.
    QStringList arguments;
    const QString parameterText = TCodePage::toUnicode(parameters).trimmed();
    if (!parameterText.isEmpty())
        arguments = QProcess::splitCommand(parameterText);
    const QString folder = QFileInfo(native).absolutePath();
    const QString lower = native.toLower();
    if (lower.endsWith(QLatin1String(".exe")) || lower.endsWith(QLatin1String(".com"))) {
        arguments.prepend(native);
        QProcess::startDetached(QStringLiteral("wine"), arguments, folder);
        return;
    }
    QProcess::startDetached(native, arguments, folder);
}

void TCommandDispatcher::minimizeCommand(int elementIndex, ElementKind elementKind)
{
    m_form.showMinimized();
    if (elementKind == ekButton && elementIndex >= 0 && size_t(elementIndex) < m_form.Skin().buttons.size()) {
        TButtonSkin& button = m_form.Skin().buttons[size_t(elementIndex)];
        button.pressed = false;
        button.hover = false;
        m_form.repaintElement(ekButton, elementIndex);
    }
}

void TCommandDispatcher::bareNumber(const QByteArray& command, ElementKind kind, int index)
{
    const int number = ReadIntAt(command, 1);
    if (number - 1 < 0 || size_t(number - 1) >= m_form.Interface().screens.size())
        return;
    m_form.SwitchScreen(number - 1, kind, index);
}

}  // namespace discbook
