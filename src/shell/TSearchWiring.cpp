#include "TSearchWiring.h"

#include "TFormKeys.h"
#include "TMainForm.h"
#include "components/TWavePlayer.h"

namespace discbook {

RCoolDialogHost TSearchWiring::dialogHost(TMainForm& form)
{
    TMainForm* f = &form;
    RCoolDialogHost host;
    host.mainWindow = [f] { return static_cast<QWidget*>(f); };
    host.hintsOn = [f] { return f->Options().hint; };
    host.soundsOn = [f] { return f->Options().wav; };
    host.playSound = [f](const QByteArray& path) { f->Sounds().playAsync(path); };
    host.escapePressed = [f] { TFormKeys::EscapeInSkin(*f); };
    host.closed = [f] { f->ReleaseSearchButton(); };
    return host;
}

}  // namespace discbook
