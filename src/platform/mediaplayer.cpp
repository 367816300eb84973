/*
 * A widget with play/pause, stop and a position slider that drives a QMediaPlayer created only
 * when a file is first played for real. While the program-wide test hook is installed, play
 * records a Play call instead and creates no player or audio output, and closeFile records a Close
 * call. ensurePlayer wires the player's duration and position to the slider and its playback state
 * to the play/pause icon.
 */
#include "platform/mediaplayer.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace platform {

namespace {

struct HookState {
    bool installed = false;
    QList<PlayerHook::Call> calls;
};

HookState& hook()
{
    // One state for the whole program, shared by every MediaPlayer, so a test sees the calls of
    // all of them.
    static HookState state;
    return state;
}

} // namespace

MediaPlayer::MediaPlayer(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_playPause = new QToolButton(this);
    m_playPause->setObjectName(QStringLiteral("playPause"));
    m_playPause->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_stop = new QToolButton(this);
    m_stop->setObjectName(QStringLiteral("stop"));
    m_stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    m_position = new QSlider(Qt::Horizontal, this);
    m_position->setObjectName(QStringLiteral("position"));
    row->addWidget(m_playPause);
    row->addWidget(m_stop);
    row->addWidget(m_position, 1);
    connect(m_playPause, &QToolButton::clicked, this, [this] { togglePause(); });
    connect(m_stop, &QToolButton::clicked, this, [this] {
        if (m_player)
            m_player->stop();
    });
}

MediaPlayer::~MediaPlayer()
{
    closeFile();
}

void MediaPlayer::setVolume(int volume)
{
    // Example: 150 becomes 100, passed on as 1.0; before the output exists the value is only kept
    // and ensurePlayer applies it.
    m_volume = qBound(0, volume, 100);
    if (m_output)
        m_output->setVolume(float(m_volume) / 100.0F);
}

void MediaPlayer::ensurePlayer()
{
    // The player is created once; later plays reuse it with its connections already made.
    if (m_player)
        return;
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_output->setVolume(float(m_volume) / 100.0F);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::durationChanged, this,
            [this](qint64 ms) { m_position->setRange(0, int(ms)); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // While the user drags the slider, position updates are ignored so the handle does not
        // jump back under the cursor.
        if (!m_position->isSliderDown())
            m_position->setValue(int(ms));
    });
    connect(m_position, &QSlider::sliderMoved, this, [this](int ms) { m_player->setPosition(ms); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        m_playPause->setIcon(style()->standardIcon(state == QMediaPlayer::PlayingState ? QStyle::SP_MediaPause
                                                                                         : QStyle::SP_MediaPlay));
    });
}

void MediaPlayer::play(const QString& file)
{
    m_file = file;
    // The file is remembered even when only recorded, so closeFile later records a matching Close.
    if (hook().installed) {
        hook().calls.append({PlayerHook::Call::Play, file});
        return;
    }
    ensurePlayer();
    m_player->setSource(QUrl::fromLocalFile(file));
    m_player->play();
}

void MediaPlayer::togglePause()
{
    // Does nothing before the first real play has created the player.
    if (!m_player || m_file.isEmpty())
        return;
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    else
        m_player->play();
}

void MediaPlayer::closeFile()
{
    // With no file nothing is recorded or stopped; the destructor relies on this to record Close
    // only for a file still held.
    if (m_file.isEmpty())
        return;
    if (hook().installed)
        hook().calls.append({PlayerHook::Call::Close, m_file});
    m_file.clear();
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
}

namespace PlayerHook {

void install()
{
    hook().installed = true;
}

void uninstall()
{
    hook().installed = false;
    // Uninstalling also forgets the recorded calls, while clear() forgets them and keeps
    // recording.
    hook().calls.clear();
}

bool installed()
{
    return hook().installed;
}

QList<Call> calls()
{
    return hook().calls;
}

void clear()
{
    hook().calls.clear();
}

} // namespace PlayerHook

} // namespace platform
