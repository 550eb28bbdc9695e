#include "TNavFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <exception>

#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"
#include "foundation/ShellServices.h"
#include "foundation/TDosPathSpace.h"

namespace discbook {

namespace {

// Sets the busy flag for the length of a job, also when the job ends by an exception.
class BusyGuard {
public:
    BusyGuard() { SetBusy(true); }
    ~BusyGuard() { SetBusy(false); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

bool sameContents(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

// A write that failed for want of space: the error says so, or a short write (which sets
// no error) left the folder with less room than the file needs.
bool outOfSpace(const QFileDevice& file, const QString& destination, qint64 needed)
{
    if (file.error() == QFileDevice::ResourceError)
        return true;
    const QStorageInfo volume(QFileInfo(destination).absolutePath());
    return volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < needed;
}

}  // namespace

TNavFont::TNavFont(QString fontsFolder, QObject* parent)
    : QObject(parent), m_fontsFolder(std::move(fontsFolder))
{
}

TNavFont::~TNavFont() = default;

QString TNavFont::DefaultFontsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/fonts");
}

void TNavFont::SetFontDir(const QByteArray& pagePath)
{
    const qsizetype slash = pagePath.lastIndexOf('\\');
    m_fontDir = slash >= 0 ? pagePath.left(slash + 1) : QByteArray();
}

TNavFont::CopyOutcome TNavFont::WriteFontFile(const QByteArray& bytes, const QString& destination)
{
    if (sameContents(destination, bytes))
        return CopyOutcome::Unchanged;
    // Through a temporary file and a rename, so a full disk never leaves half a font where
    // the font library would find it.
    QSaveFile file(destination);
    bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    const bool full = !written && outOfSpace(file, destination, bytes.size());
    if (!written)
        file.cancelWriting();
    written = written && file.commit();
    if (written)
        return CopyOutcome::Copied;
    return full || outOfSpace(file, destination, bytes.size()) ? CopyOutcome::DiskFull
                                                               : CopyOutcome::Failed;
}

bool TNavFont::Register(const QString& destination, const QByteArray& bytes)
{
    const auto known = m_registered.constFind(destination);
    if (known != m_registered.constEnd()) {
        if (m_registeredBytes.value(destination) == bytes)
            return true;
        QFontDatabase::removeApplicationFont(*known);
        m_registered.erase(known);
        m_registeredBytes.remove(destination);
    }
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0)
        return false;
    m_registered.insert(destination, id);
    m_registeredBytes.insert(destination, bytes);
    return true;
}

bool TNavFont::RefreshFontCache() const
{
    // Its own process, not a shell: the folder name goes to it as one argument.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("fc-cache"));
    return !tool.isEmpty() && QProcess::startDetached(tool, {m_fontsFolder});
}

TNavFont::RInstallResult TNavFont::InstallFonts()
{
    RInstallResult result;
    {
        BusyGuard busy;
        QList<QByteArray> files;
        CollectFiles(m_fontDir, {QByteArray("*.ttf")}, false, files, false);
        result.found = int(files.size());
        if (!files.isEmpty())
            QDir().mkpath(m_fontsFolder);
        for (const QByteArray& file : files) {
            QByteArray bytes;
            try {
                bytes = OpenResourceStream(file)->bytes();
            } catch (const std::exception&) {
                ++result.failed;
                continue;
            }
            const QString name = QFileInfo(TDosPathSpace::toNative(file)).fileName();
            const QString destination = QDir(m_fontsFolder).filePath(name);
            const CopyOutcome outcome = WriteFontFile(bytes, destination);
            if (outcome == CopyOutcome::DiskFull) {
                result.diskFull = true;
                ++result.failed;
                break;
            }
            if (outcome == CopyOutcome::Copied)
                ++result.copied;
            else if (outcome == CopyOutcome::Unchanged)
                ++result.unchanged;
            else
                ++result.failed;
            // Usable in this run even where the copy failed: the bytes are in hand.
            if (Register(destination, bytes))
                ++result.registered;
            QCoreApplication::processEvents();
        }
        if (result.copied > 0)
            result.cacheRefreshed = RefreshFontCache();
        emit FontsChanged();
        QCoreApplication::processEvents();
    }
    return result;
}

}  // namespace discbook
