#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace discbook {

// One file the pages of the demo book show or offer: a picture (written in the format its
// name ends with) or raw bytes.
struct RPageFile {
    QString name;  // relative to the pages folder, with "/" between folders
    QImage image;
    QByteArray bytes;
};

// The illustrations of the pages (diagrams of bicycle parts, drawn from fixed numbers),
// the enlarged wheel picture, the check mark of the checklist's companion folder and the
// bell sound that a page hands over to the player.
std::vector<RPageFile> DrawPageFiles();

}  // namespace discbook
