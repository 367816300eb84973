/*
 * Writes a channel's recording as a 16-bit mono PCM wave file of silence whose length follows the
 * time recorded. start creates the file and writes a 44-byte header with zero sizes at once, so a
 * file that cannot be written fails before recording begins. finish measures the steady-clock time
 * since construction, caps it at maxSeconds and at what 32-bit sizes allow, appends that many zero
 * bytes and rewrites the header with the real sizes. The destructor calls finish, so a recording
 * never stopped explicitly is still completed.
 */
#include "wavefile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace gxusb {

namespace {

constexpr std::uint32_t kSampleRate = 8000;
constexpr std::uint16_t kBytesPerSample = 2;
constexpr std::uint32_t kHeaderSize = 44;
// The sizes in the header are 32-bit.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kHeaderSize;

// Little-endian, as the wave format stores its numbers.
void put16(unsigned char* at, std::uint16_t value)
{
    at[0] = value & 0xff;
    at[1] = value >> 8;
}

void put32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (value >> (8 * i)) & 0xff;
}

// Example: one second gives dataBytes 16000 (8000 samples of 2 bytes), a RIFF size of 16036 and a
// byte rate of 16000.
std::array<unsigned char, kHeaderSize> header(std::uint32_t dataBytes)
{
    std::array<unsigned char, kHeaderSize> h{};
    // Copies the four letters only, leaving out the literal's NUL.
    auto tag = [&](std::size_t at, const char (&text)[5]) { std::copy_n(text, 4, h.begin() + at); };
    tag(0, "RIFF");
    put32(&h[4], 36 + dataBytes);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put32(&h[16], 16);
    put16(&h[20], 1);  // PCM
    put16(&h[22], 1);  // mono
    put32(&h[24], kSampleRate);
    put32(&h[28], kSampleRate * kBytesPerSample);
    put16(&h[32], kBytesPerSample);
    put16(&h[34], 8 * kBytesPerSample);
    tag(36, "data");
    put32(&h[40], dataBytes);
    return h;
}

} // namespace

std::unique_ptr<WaveRecording> WaveRecording::start(const std::string& path, int maxSeconds)
{
    // "w" truncates a file already there; "e" is the glibc flag for close-on-exec.
    std::FILE* file = std::fopen(path.c_str(), "wbe");
    if (!file)
        return nullptr;
    const auto empty = header(0);
    // Flushing makes a write error show now rather than at finish.
    if (std::fwrite(empty.data(), 1, empty.size(), file) != empty.size() || std::fflush(file) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return std::unique_ptr<WaveRecording>(new WaveRecording(file, path, maxSeconds));
}

WaveRecording::WaveRecording(std::FILE* file, std::string path, int maxSeconds)
    : m_file(file), m_path(std::move(path)), m_maxSeconds(maxSeconds),
      m_started(std::chrono::steady_clock::now())
{
}

WaveRecording::~WaveRecording()
{
    finish();
}

bool WaveRecording::finish()
{
    if (!m_file)
        return false;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_started);
    // Example: 2.5 s gives 2500 ms, 20000 samples and 40000 data bytes; multiplying before
    // dividing keeps the part of a second.
    std::uint64_t samples = static_cast<std::uint64_t>(elapsed.count()) * kSampleRate / 1000;
    if (m_maxSeconds > 0)
        samples = std::min<std::uint64_t>(samples, std::uint64_t(m_maxSeconds) * kSampleRate);
    const std::uint64_t dataBytes = std::min(samples * kBytesPerSample, kMaxDataBytes);

    bool ok = true;
    static const std::array<unsigned char, 4096> silence{};
    // Silence goes after the header in blocks of up to 4096 zero bytes; a failed write ends the
    // loop and is reported.
    for (std::uint64_t left = dataBytes; ok && left > 0;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, silence.size()));
        ok = std::fwrite(silence.data(), 1, chunk, m_file) == chunk;
        left -= chunk;
    }
    // kMaxDataBytes keeps both dataBytes and 36 plus it within 32 bits, so this cast and the sum
    // in header lose nothing.
    const auto complete = header(static_cast<std::uint32_t>(dataBytes));
    ok = ok && std::fseek(m_file, 0, SEEK_SET) == 0
        && std::fwrite(complete.data(), 1, complete.size(), m_file) == complete.size();
    // fclose runs even after a failed write, and its own failure also makes the result false.
    ok = std::fclose(m_file) == 0 && ok;
    // With the file null, any later finish, the destructor's included, returns false at once.
    m_file = nullptr;
    return ok;
}

} // namespace gxusb
