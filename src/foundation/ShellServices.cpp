#include "ShellServices.h"

#include <utility>

namespace discbook {

namespace {

ShellServiceHooks& hooks()
{
    static ShellServiceHooks installed;
    return installed;
}

// One process-wide flag, main thread only.
bool g_busy = false;

}  // namespace

bool FindWindowByCaption(const QByteArray& caption)
{
    const auto& find = hooks().findWindowByCaption;
    return find ? find(caption) : false;
}

void SetBusy(bool busy)
{
    // The flag changes only after the hook: when clearing, the hook first lets pending
    // events run, and clicks queued during the job must still find the flag set.
    if (const auto& show = hooks().showBusy)
        show(busy);
    g_busy = busy;
}

bool IsBusy() { return g_busy; }

void InstallShellServices(ShellServiceHooks installed) { hooks() = std::move(installed); }

}  // namespace discbook
