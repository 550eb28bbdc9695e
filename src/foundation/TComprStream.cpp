/*
 * Loads a whole file into memory at construction, then serves reads from that array through a
 * position. A container entry is unpacked straight into the stream, while disk bytes arrive
 * through setBytes. The position stays between 0 and the size, because seek clamps, reads advance
 * by no more than what is left, and setBytes rewinds.
 */
#include "TComprStream.h"

#include "TCodePage.h"
#include "TDosPathSpace.h"
#include "TPackedContainer.h"
#include "TRegularFile.h"

#include <cstring>

namespace discbook {

namespace {

std::string openErrorText(const QString& shownPath, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\": %2").arg(shownPath, reason).toStdString();
}

// Sharing modes do not exist on Linux; every mode reads the file read-only.
QByteArray readDiskFile(const QByteArray& dosPath)
{
    const QString native = TDosPathSpace::toNative(dosPath);
    if (native.isEmpty())
        throw EFOpenError(openErrorText(TCodePage::toUnicode(dosPath), QStringLiteral("no such drive")));
    RFileRead file = TRegularFile::read(native);
    if (!file.ok())
        throw EFOpenError(openErrorText(native, file.error));
    return std::move(file.bytes);
}

}  // namespace

TComprStream::TComprStream(const QByteArray& dosPath, int /*mode*/)
{
    TPackedContainer& container = Container();
    const int index = container.findFile(dosPath);
    if (index >= 0) {
        container.readEntry(index, *this);
        return;
    }
    setBytes(readDiskFile(dosPath));
}

void TComprStream::seek(qint64 position)
{
    m_position = qBound<qint64>(0, position, m_bytes.size());
}

qint64 TComprStream::read(char* destination, qint64 count)
{
    // A null destination or a count of zero or less copies nothing and leaves the position alone.
    if (count <= 0 || !destination)
        return 0;
    // With 10 bytes held and the position at 8, a request for 5 copies 2, and the next one returns
    // 0.
    const qint64 n = qMin(count, m_bytes.size() - m_position);
    if (n <= 0)
        return 0;
    std::memcpy(destination, m_bytes.constData() + m_position, size_t(n));
    m_position += n;
    return n;
}

bool TComprStream::readByte(char& byte)
{
    if (m_position >= m_bytes.size())
        return false;
    byte = m_bytes.at(m_position++);
    return true;
}

void TComprStream::setBytes(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    m_position = 0;
}

}  // namespace discbook
