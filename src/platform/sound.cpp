/*
 * Plays one file through a QMediaPlayer and QAudioOutput made for each play and dropped by stop,
 * so a Sound plays at most one file at a time. With the hook installed, play only records the path
 * and counts the sound as playing until stop or destruction.
 */
#include "platform/sound.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

namespace {

struct HookState {
    bool installed = false;
    QStringList played;
    int playing = 0;
};

HookState& hook()
{
    static HookState state;
    return state;
}

} // namespace

struct Sound::Impl {
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<QMediaPlayer> player;
    bool hookPlaying = false;
};

Sound::Sound(QObject* parent) : QObject(parent), m_impl(std::make_unique<Impl>()) {}

Sound::~Sound()
{
    stop();
}

void Sound::play(const QString& path)
{
    // Stopping first means one Sound adds at most one to the hook's playing count.
    stop();
    if (hook().installed) {
        // Recorded even for a missing file, since the file test comes later.
        hook().played.append(path);
        ++hook().playing;
        m_impl->hookPlaying = true;
        return;
    }
    if (!QFileInfo(path).isFile())
        return;  // silent, as the alert is without its file
    m_impl->output = std::make_unique<QAudioOutput>();
    m_impl->output->setVolume(0.5f);
    m_impl->player = std::make_unique<QMediaPlayer>();
    m_impl->player->setAudioOutput(m_impl->output.get());
    // One loop: the file plays once.
    m_impl->player->setLoops(1);
    m_impl->player->setSource(QUrl::fromLocalFile(path));
    m_impl->player->play();
}

void Sound::stop()
{
    if (m_impl->hookPlaying) {
        m_impl->hookPlaying = false;
        // Never goes below zero, as after uninstall has reset the count.
        if (hook().playing > 0)
            --hook().playing;
    }
    if (m_impl->player)
        m_impl->player->stop();
    // The player is released before the output it plays into.
    m_impl->player.reset();
    m_impl->output.reset();
}

bool Sound::playing() const
{
    if (m_impl->hookPlaying)
        return true;
    return m_impl->player && m_impl->player->playbackState() == QMediaPlayer::PlayingState;
}

namespace SoundHook {

void install()
{
    hook().installed = true;
}

void uninstall()
{
    hook() = HookState();
}

bool installed()
{
    return hook().installed;
}

QStringList played()
{
    return hook().played;
}

int playingNow()
{
    return hook().playing;
}

void clear()
{
    // Only the list of played files is cleared; the playing count stays.
    hook().played.clear();
}

} // namespace SoundHook

} // namespace platform
