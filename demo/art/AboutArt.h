#pragma once
#include <QImage>
#include <QPolygon>
#include <QString>
#include <vector>

namespace discbook {

// A picture of the About box, named as About.txt names it below the program directory.
struct RAboutPicture {
    QString name;  // e.g. "pics\about.bmp"
    QImage image;
};

// The About box's outline: a rectangle with cut corners, as About.txt's vertex list has it.
QPolygon AboutOutline();
// Its background and the normal and hover pictures of its close button.
std::vector<RAboutPicture> DrawAboutPictures();

}  // namespace discbook
