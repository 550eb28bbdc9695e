#pragma once
#include <QByteArray>
#include <functional>

namespace discbook {

// Services the foundation names but the window system provides. The shell installs the
// real bodies at start-up; until then the defaults below apply.

// True when a visible top-level window of this program (this process or a running peer)
// has the caption, compared ignoring case. Default: false.
bool FindWindowByCaption(const QByteArray& caption);
// Sets the busy flag; the installed body also shows or clears the busy cursor.
void SetBusy(bool busy);
// While set, the command dispatcher ignores every command.
bool IsBusy();

struct ShellServiceHooks {
    std::function<bool(const QByteArray&)> findWindowByCaption;
    // Called with the new flag before it takes effect; on false it may process pending
    // events, which then still see the flag set.
    std::function<void(bool)> showBusy;
};
void InstallShellServices(ShellServiceHooks hooks);

}  // namespace discbook
