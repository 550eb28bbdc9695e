#pragma once
// A playback engine the tests drive by hand: loading succeeds, fails or never ends as told,
// and time passes only when a test advances it.
#include <QMetaObject>
#include <QStringList>

#include "media/TMediaBackend.h"

namespace discbook::test {

class TScriptedBackend : public TMediaBackend {
public:
    enum class ELoad { Loads, Fails, Hangs };

    ELoad loadOutcome = ELoad::Loads;
    qint64 length = 10000;
    bool video = false;

    QStringList calls;  // the engine operations in order
    QString file;
    qint64 at = 0;
    bool playing = false;
    float level = 1.0f;
    QVideoSink* sink = nullptr;

    void load(const QString& nativeFile) override
    {
        calls << QStringLiteral("load");
        file = nativeFile;
        at = 0;
        const ELoad outcome = loadOutcome;
        QMetaObject::invokeMethod(this, [this, outcome] {
            if (outcome == ELoad::Loads)
                emit loaded();
            else if (outcome == ELoad::Fails)
                emit failed(QStringLiteral("no decoder"));
        }, Qt::QueuedConnection);
    }
    void unload() override
    {
        calls << QStringLiteral("unload");
        playing = false;
        at = 0;
    }
    void play() override
    {
        calls << QStringLiteral("play");
        playing = true;
    }
    void pause() override
    {
        calls << QStringLiteral("pause");
        playing = false;
    }
    void setPosition(qint64 milliseconds) override
    {
        calls << QStringLiteral("seek %1").arg(milliseconds);
        at = milliseconds;
    }
    qint64 position() const override { return at; }
    qint64 duration() const override { return length; }
    bool hasVideo() const override { return video; }
    void setVideoSink(QVideoSink* s) override { sink = s; }
    void setVolume(float volume) override { level = volume; }
    float volume() const override { return level; }

    // Lets playback run for a while; reaching the end reports it.
    void advance(qint64 milliseconds)
    {
        if (!playing)
            return;
        at = qMin(length, at + milliseconds);
        if (at == length) {
            playing = false;
            emit ended();
        }
    }
    void finish() { advance(length); }
    int count(const QString& call) const { return int(calls.count(call)); }
};

}  // namespace discbook::test
