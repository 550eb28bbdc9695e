/*
 * Sets the inherited viewer up for printing in its constructor and leaves it hidden.
 */
#include "TPrintFrameViewer.h"

namespace discbook {

TPrintFrameViewer::TPrintFrameViewer(QWidget* parent) : THtmlViewer(parent)
{
    setHistoryLimit(0);
    setPictureCache(nullptr);
    setUnderlineLinks(false);
    setShowPictures(true);
    setVisitedLimit(0);
    hide();
}

}  // namespace discbook
