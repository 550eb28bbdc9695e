#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace discbook {

// The viewer's load error: a document that exists neither in the container nor on disk.
// The message is "Can't locate file: " followed by the path, as the reader would see it.
class EViewerError : public std::runtime_error {
public:
    explicit EViewerError(const QString& message, const QByteArray& path = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_path(path)
    {
    }

    const QString& message() const { return m_message; }
    // The DOS path that failed, Windows-1251.
    const QByteArray& path() const { return m_path; }

private:
    QString m_message;
    QByteArray m_path;
};

}  // namespace discbook
