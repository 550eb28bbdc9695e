#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace discbook {

// Starts a file of the book the way the book expects, never through a shell: Windows
// programs (.exe, .com) through wine when it is installed (else the reader is told),
// native programs directly when allowed, anything else with its usual program.
class TProgramLauncher {
public:
    // Returns whether something was started. parent: the window for the message.
    static bool Start(const QString& nativeFile, const QStringList& arguments, QWidget* parent,
                      bool runNativePrograms);
    static bool IsWindowsProgram(const QString& nativeFile);
};

}  // namespace discbook
