#pragma once
#include <QColor>

namespace discbook {

// The book's colours: red + 256·green + 65536·blue, as the description files give them.
class TBookColor {
public:
    static QColor toColor(quint32 value)
    {
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    }
    static quint32 fromColor(const QColor& color)
    {
        return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
    }
};

}  // namespace discbook
