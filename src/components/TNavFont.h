#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

namespace discbook {

// The "installfonts" command: the TrueType fonts beside the page shown last are copied into
// the reader's own font folder, where other programs find them too, and registered with
// this process so that they are usable at once.
class TNavFont : public QObject {
    Q_OBJECT
public:
    // What one installation did.
    struct RInstallResult {
        int found = 0;      // *.ttf files beside the page
        int copied = 0;     // written to the font folder
        int unchanged = 0;  // already there with the same bytes
        int failed = 0;     // could not be read or written
        int registered = 0; // made usable in this process
        bool diskFull = false;  // the copying stopped for want of space
        bool cacheRefreshed = false;  // the font cache tool was started on the font folder
    };

    // How writing one font file ended.
    enum class CopyOutcome { Copied, Unchanged, DiskFull, Failed };

    // fontsFolder: where fonts are installed (native).
    explicit TNavFont(QString fontsFolder = DefaultFontsFolder(), QObject* parent = nullptr);
    ~TNavFont() override;
    Q_DISABLE_COPY(TNavFont)

    // The reader's font folder: the user's data folder + "/fonts".
    static QString DefaultFontsFolder();
    QString FontsFolder() const { return m_fontsFolder; }

    // Keeps the directory of the DOS page path (up to its last backslash).
    void SetFontDir(const QByteArray& pagePath);
    QByteArray FontDir() const { return m_fontDir; }

    // Copies every *.ttf directly in FontDir (none before a page is loaded) and registers
    // it; the busy flag is set meanwhile. A full disk ends the copying; other failures
    // skip that file. When a font was copied, the system's font cache is refreshed for the
    // font folder so that other programs see it (skipped without the tool). Emits
    // FontsChanged at the end in every case.
    RInstallResult InstallFonts();

    // Writes bytes as the file at destination atomically, unless an identical file is there.
    static CopyOutcome WriteFontFile(const QByteArray& bytes, const QString& destination);

signals:
    // The set of fonts may have changed (the font-change notice to the other windows).
    void FontsChanged();

private:
    bool Register(const QString& destination, const QByteArray& bytes);
    // Starts the font cache tool on the font folder, not waiting for it; false when the
    // tool is not installed or does not start.
    bool RefreshFontCache() const;

    const QString m_fontsFolder;
    QByteArray m_fontDir;
    // The fonts this object registered, by destination, so a repeat install of the same
    // page does not register a font twice.
    QHash<QString, int> m_registered;
    QHash<QString, QByteArray> m_registeredBytes;
};

}  // namespace discbook
