#pragma once
// Sounds the windows play (the new-order alert's chime): a file played once
// at half volume. A file that is missing or cannot be played leaves the
// window silent and otherwise unchanged. Destroying the sound stops it.
//
// Tests install the hook: plays are recorded, nothing reaches the speakers.
#include "platform/windowservice.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class Sound : public QObject {
    Q_OBJECT
public:
    explicit Sound(QObject* parent = nullptr);
    ~Sound() override;

    // Starts the file at once, once, at volume 50 of 100; no error dialog.
    void play(const QString& path);
    void stop();
    bool playing() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

namespace SoundHook {

void install();  // from now on plays are recorded, not heard
void uninstall();
bool installed();
// The files started since install or clear, the first first.
QStringList played();
// Sounds started and neither stopped nor destroyed since.
int playingNow();
void clear();

} // namespace SoundHook

} // namespace platform
