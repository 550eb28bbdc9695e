#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

namespace discbook {

// Short sounds of the skin (button clicks, the exit sound). Sounds inside the container
// are copied once into the private temporary folder, since the sound back-end plays files.
class TWavePlayer : public QObject {
    Q_OBJECT
public:
    explicit TWavePlayer(QObject* parent = nullptr);
    ~TWavePlayer() override;
    Q_DISABLE_COPY(TWavePlayer)

    // Starts the sound and returns at once; nothing happens while another sound plays or
    // when the file is missing. Returns whether it started.
    bool playAsync(const QByteArray& dosPath);
    // Plays the sound to its end (at most maxWaitMs), processing events meanwhile.
    bool playSync(const QByteArray& dosPath, int maxWaitMs = 5000);
    bool isPlaying() const;

    // How long a WAV file plays, from its header; −1 when it is not one.
    static int WaveDurationMs(const QString& file);

    // The native file that stands for a book sound, or empty when it exists nowhere.
    QString localFileFor(const QByteArray& dosPath);

private:
    bool start(const QString& file);

    QSoundEffect* m_effect = nullptr;
    QHash<QByteArray, QString> m_extracted;
};

}  // namespace discbook
