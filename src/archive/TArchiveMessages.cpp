/*
 * Turns the numeric results of opening, reading and unpacking an archive into sentences for the
 * reader. ForReport picks the messages that fit a finished reading and calls the other methods for
 * the wording. An empty string stands for a code without a message, and ForReport's add helper
 * drops such strings.
 */
#include "TArchiveMessages.h"

namespace discbook {

QString TArchiveMessages::OpenResult(int code, const QString& archive)
{
    switch (code) {
    case rrNoMemory:
        return QStringLiteral("Not enough memory to initialize data structures");
    case rrBadData:
        return archive + QStringLiteral(": archive header broken");
    case rrBadArchive:
        return QStringLiteral("Файл ") + archive + QStringLiteral(" не является RAR архивом.");
    case rrOpen:
        return QStringLiteral("Cannot open ") + archive;
    case rrEncryptedArchive:
        return QStringLiteral("Архив ") + archive + QStringLiteral(" зашифрован: его содержимое нельзя показать.");
    default:
        return QString();
    }
}

// The file name appears only in the messages about one entry's data, creation or closing; the
// other codes are worded without it.
QString TArchiveMessages::ProcessResult(int code, const QString& fileName)
{
    switch (code) {
    case rrBadData:
        return QStringLiteral("У файла ") + fileName + QStringLiteral(" ошика контрольной суммы.");
    case rrBadArchive:
        return QStringLiteral("Volume is not valid RAR archive");
    case rrUnknownFormat:
        return QStringLiteral("Unknown archive format");
    case rrCreate:
        return QStringLiteral("File ") + fileName + QStringLiteral(" create error");
    case rrClose:
        return QStringLiteral("File ") + fileName + QStringLiteral(" close error");
    case rrRead:
        return QStringLiteral("Read error");
    case rrWrite:
        return QStringLiteral("Write error");
    default:
        return QString();
    }
}

QString TArchiveMessages::BrokenHeader(const QString& lastName)
{
    return QStringLiteral("У файла: ") + lastName + QStringLiteral(" испорчен заголовок.");
}

QString TArchiveMessages::MissingVolume(const QString& volume)
{
    return QStringLiteral("Том ") + volume + QStringLiteral(" не найден.");
}

QString TArchiveMessages::SolidArchive(const QString& archive)
{
    return QStringLiteral("Архив ") + archive
        + QStringLiteral(" — непрерывный (solid) архив старого формата: прочитать его целиком нельзя.");
}

QString TArchiveMessages::RefusalReason(int code)
{
    switch (code) {
    case rrRefusedName:
        return QStringLiteral("имя ведёт за пределы папки");
    case rrRefusedKind:
        return QStringLiteral("это ссылка или устройство, а не файл");
    case rrEncryptedEntry:
        return QStringLiteral("файл зашифрован");
    case rrReservedName:
        return QStringLiteral("имя занято страницей списка архива");
    default:
        return QString();
    }
}

// One entry gets a full sentence; several are listed with their reasons up to kNamedRefusals, and
// the rest are counted. With 12 entries, ten are named and the text ends with "и ещё 2".
QString TArchiveMessages::Refused(const std::vector<RRefusedEntry>& refused)
{
    if (refused.empty())
        return QString();
    if (refused.size() == 1)
        return QStringLiteral("Файл ") + refused.front().name + QStringLiteral(" не распакован: ")
            + RefusalReason(refused.front().reason) + QLatin1Char('.');
    QStringList named;
    for (size_t i = 0; i < refused.size() && i < size_t(kNamedRefusals); ++i)
        named.append(refused[i].name + QStringLiteral(" (") + RefusalReason(refused[i].reason) + QLatin1Char(')'));
    QString text = QStringLiteral("Не распакованы файлы: ") + named.join(QStringLiteral(", "));
    if (refused.size() > size_t(kNamedRefusals))
        text += QStringLiteral(" и ещё %1").arg(refused.size() - size_t(kNamedRefusals));
    return text + QLatin1Char('.');
}

QStringList TArchiveMessages::ForReport(const RReadReport& report, const QString& archive)
{
    QStringList messages;
    auto add = [&messages](const QString& text) {
        if (!text.isEmpty())
            messages.append(text);
    };
    // Nothing was read after a failed opening, so its text is the whole result. It bypasses add,
    // so the list has exactly one element here, an empty one for a code that OpenResult does not
    // know.
    if (report.openResult != rrSuccess) {
        messages.append(OpenResult(report.openResult, archive));
        return messages;
    }
    // At most one of these branches speaks. The solid archive code is tested first because it has
    // its own text wherever the reading stopped. A reading that ended in a header with another
    // code than bad data, such as the normal end, adds nothing.
    if (report.endResult == rrSolidArchive)
        add(SolidArchive(archive));
    else if (report.endedInHeader && report.endResult == rrBadData)
        add(BrokenHeader(report.lastName));
    else if (!report.endedInHeader && EndsReading(report.endResult))
        add(ProcessResult(report.endResult, report.lastName));
    // Refused entries do not stop a reading, so they are reported whether or not it also ended in
    // a failure.
    add(Refused(report.refused));
    return messages;
}

}  // namespace discbook
