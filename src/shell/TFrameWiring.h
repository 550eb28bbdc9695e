#pragma once
#include "components/TUnRar.h"
#include "dialogs/TAboutForm.h"
#include "content/RFrameHost.h"
#include "content/TFavorites.h"
#include "printing/RPreviewHost.h"
#include "widgets/TPopupController.h"
#include "widgets/TTreeList.h"

namespace discbook {

class TMainForm;

// What the HTML frame, the contents trees, the archive browser and the About box get from
// the main window: its screens, skin, components, other instances and the standard window,
// as the callbacks they ask for.
class TFrameWiring {
public:
    static RFrameHost frameHost(TMainForm& form);
    static RTreeHost treeHost(TMainForm& form);
    static RPopupHost popupHost(TMainForm& form);
    static RFavoriteHost favoriteHost(TMainForm& form, TControlPopupWindow& popups);
    // The print preview's printer messages (the book's message dialog) and help topic.
    static RPreviewHost previewHost(TMainForm& form);
    static RUnRarHost unrarHost(TMainForm& form);
    static RAboutHost aboutHost(TMainForm& form);
    // InstanceMessage code 3 to the enlarged-picture windows: true when one shows page (it
    // is then raised).
    static bool askPictureWindows(TMainForm& form, const QByteArray& page);
};

}  // namespace discbook
