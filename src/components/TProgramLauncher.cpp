/*
 * Chooses how to start a file from its extension and its execute permission, once it is known to
 * exist as a file. Programs are started detached, so a true result says that the start succeeded
 * and nothing about how the program ended.
 */
#include "TProgramLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace discbook {

bool TProgramLauncher::IsWindowsProgram(const QString& nativeFile)
{
    // Lowercased first, so that "SETUP.EXE" matches too.
    const QString lower = nativeFile.toLower();
    return lower.endsWith(QLatin1String(".exe")) || lower.endsWith(QLatin1String(".com"));
}

bool TProgramLauncher::Start(const QString& nativeFile, const QStringList& arguments, QWidget* parent,
                             bool runNativePrograms)
{
    const QFileInfo info(nativeFile);
    if (!info.isFile())
        return false;
    // The program's own folder is its working folder, as the book's programs expect.
    const QString folder = info.absolutePath();
    if (IsWindowsProgram(nativeFile)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty()) {
            QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(),
                                 QStringLiteral("Программа для Windows не может быть запущена: не установлен wine."));
            return false;
        }
        // The program's path comes first because wine takes its first argument as the program and
        // passes the rest on to it.
        return QProcess::startDetached(wine, QStringList{nativeFile} + arguments, folder);
    }
    if (runNativePrograms && info.isExecutable())
        return QProcess::startDetached(nativeFile, arguments, folder);
    // An executable file also ends up here when runNativePrograms is false.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(nativeFile));
}

}  // namespace discbook
