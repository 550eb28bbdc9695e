#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "ArchiveRecords.h"

namespace discbook {

// The texts the reader is shown about archives, as the book has always worded them.
class TArchiveMessages {
public:
    // An archive that could not be opened; the text is empty for a code without one.
    static QString OpenResult(int code, const QString& archive);
    // An entry that failed while it was skipped or unpacked; empty: no message.
    static QString ProcessResult(int code, const QString& fileName);
    // A header that could not be read, after the entry named last.
    static QString BrokenHeader(const QString& lastName);
    // A volume of a multi-volume archive that is not there.
    static QString MissingVolume(const QString& volume);
    // An older-format solid archive the reader cannot read on in.
    static QString SolidArchive(const QString& archive);
    // The entries that were not written, each with its reason.
    static QString Refused(const std::vector<RRefusedEntry>& refused);
    // Why an entry was refused, in a few words.
    static QString RefusalReason(int code);

    // Every message a reading leaves for the reader, in order.
    static QStringList ForReport(const RReadReport& report, const QString& archive);

    // At most this many refused entries are named in one message.
    static constexpr int kNamedRefusals = 10;
};

}  // namespace discbook
