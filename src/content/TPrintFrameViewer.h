#pragma once
#include "THtmlViewer.h"

namespace discbook {

// The hidden viewer that loads a page file only to print it: no history, no shared
// picture cache, links not underlined, pictures shown. Otherwise the viewer itself.
class TPrintFrameViewer : public THtmlViewer {
    Q_OBJECT
public:
    explicit TPrintFrameViewer(QWidget* parent = nullptr);
    TPrintFrameViewer(const TPrintFrameViewer&) = delete;
    TPrintFrameViewer& operator=(const TPrintFrameViewer&) = delete;
};

}  // namespace discbook
