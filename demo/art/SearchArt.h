#pragma once
// The pictures of the search: the search field of screen 1, the skinned dialogs of
// Dialog.txt (a message, the search dialog, the two printer messages), the search progress
// bar, and the skin of the thesaurus window (Tesaurus.txt).

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace discbook {

// The field on screen 1 that opens the search dialog: state "up", "hv" or "dn".
void DrawSearchField(QPainter& painter, const QRectF& rect, const QString& state);

// A picture by the name the book's files give it, relative to RUN ("pics\dlg1.bmp").
struct RSearchPicture {
    QString bookName;
    QImage image;
};
std::vector<RSearchPicture> DrawSearchPictures();

// Every picture Dialog.txt and Tesaurus.txt (in runFolder) name is drawn, and every button
// and switch of the dialogs stands where its picture was drawn for; false, with a message,
// otherwise.
bool CheckSearchDescriptions(const QString& runFolder, const std::vector<RSearchPicture>& pictures);

}  // namespace discbook
