#pragma once
// A sound player with its own controls (play or pause, stop, the position),
// that starts playing a file as soon as it is given one. Tests install the
// hook: what would be played is recorded instead, so a headless run makes
// no sound and needs no sound device.
#include "platform/windowservice.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QSlider;
class QToolButton;

namespace platform {

class MediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayer(QWidget* parent = nullptr);
    ~MediaPlayer() override;

    // Volume from 0 to 100.
    void setVolume(int volume);
    int volume() const { return m_volume; }
    // Starts playing the file at once.
    void play(const QString& file);
    // Stops the playback and lets go of the file.
    void closeFile();
    QString file() const { return m_file; }

private:
    void ensurePlayer();
    void togglePause();

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QToolButton* m_playPause = nullptr;
    QToolButton* m_stop = nullptr;
    QSlider* m_position = nullptr;
    QString m_file;
    int m_volume = 50;
};

namespace PlayerHook {

struct Call {
    enum Kind { Play, Close };
    Kind kind = Play;
    QString file;
};

void install();  // from now on playback is recorded, not carried out
void uninstall();
bool installed();
QList<Call> calls();
void clear();

} // namespace PlayerHook

} // namespace platform
