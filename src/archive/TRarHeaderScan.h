#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace discbook {

// A walk over the block headers of one RAR file (both the older layout and RAR 5) that
// never reads file data: what the archive says about itself (volume, naming, solid,
// encrypted headers, whether a volume follows) and, per file part, the flags and data
// checksum that the archive reader does not give. Anything inconsistent ends the walk;
// what was read before stays.
class TRarHeaderScan {
public:
    enum class EFormat { None, Rar4, Rar5 };

    struct RPart {
        QByteArray name;  // as stored: the older layout's OEM bytes, RAR 5's UTF-8
        qint64 unpackedSize = 0;
        bool hasCrc = false;
        quint32 crc = 0;  // of this part's data, or of the whole file in its last part
        bool splitBefore = false, splitAfter = false;
        bool folder = false, encrypted = false, solid = false;
    };

    struct RScan {
        EFormat format = EFormat::None;
        bool volume = false;
        bool newNumbering = false;
        bool solid = false;
        bool encryptedHeaders = false;
        bool complete = false;     // the end block was reached
        bool moreVolumes = false;  // the end block says a volume follows
        QList<RPart> parts;        // the file and folder headers, in order

        // Whether the archive continues in another volume.
        bool continues() const;
    };

    // The walk over a file; a missing or unreadable file gives format None.
    static RScan Scan(const QString& nativePath);
    // The same over bytes in memory.
    static RScan ScanBytes(const QByteArray& bytes);

    // At most this many parts are kept; a walk that meets more stops there.
    static constexpr int kMaxParts = 1000000;
};

}  // namespace discbook
