// A channel's recording: a PCM wave file (8000 samples a second, 16 bits,
// mono) holding silence for as long as the line was recorded, since the
// simulated line carries no sound.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace gxusb {

class WaveRecording {
public:
    // Creates the file (replacing one at path) with an empty wave header;
    // null when it cannot be written. maxSeconds above 0 limits the length.
    static std::unique_ptr<WaveRecording> start(const std::string& path, int maxSeconds);
    ~WaveRecording();

    WaveRecording(const WaveRecording&) = delete;
    WaveRecording& operator=(const WaveRecording&) = delete;

    // Writes the samples of the time recorded and completes the header;
    // false when the file could not be completed. Runs once.
    bool finish();

    const std::string& path() const { return m_path; }

private:
    WaveRecording(std::FILE* file, std::string path, int maxSeconds);

    std::FILE* m_file;
    std::string m_path;
    int m_maxSeconds;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace gxusb
