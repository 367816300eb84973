/*
 * Runs freexl on an .xls workbook in a forked child and carries its cells back over a pipe as the
 * tagged stream the header describes. readInChild loads the iconv converters, opens the pipe and
 * forks; the child calls writeCells, which walks each worksheet's grid and writes 'S', 'N' and 'T'
 * records through the buffered Out, ending with 'E' or an 'F' failure. The parent polls the pipe
 * against a deadline and a byte limit, kills the child when either is passed, and reaps it to tell
 * a clean exit from a crash.
 */
#include "platform/xlscells.h"

#include <QFile>
#include <QMutex>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <freexl.h>
#include <iconv.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::xls {

namespace {

// Buffers the child's writes; a write that fails (the parent gone) ends the
// child, which has nothing left to do.
class Out {
public:
    // Out does not own the descriptor: it flushes but never closes it.
    explicit Out(int fd) : m_fd(fd) {}
    // Flushing on destruction means a writeCells that returns early still delivers its final 'F'
    // or 'E' record.
    ~Out() { flush(); }

    void bytes(const void* data, size_t size)
    {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            // Copies in chunks no larger than the free space and flushes whenever the buffer
            // fills: a 100,000-byte text into an empty buffer goes out as one flush of 65,536
            // bytes, with 34,464 bytes left buffered.
            const size_t n = std::min(size, sizeof m_buffer - m_used);
            std::memcpy(m_buffer + m_used, p, n);
            m_used += n;
            p += n;
            size -= n;
            if (m_used == sizeof m_buffer)
                flush();
        }
    }
    // Writes the value's raw bytes, which is why the stream is in the machine's own byte order and
    // type sizes.
    template <class T>
    void value(T v)
    {
        bytes(&v, sizeof v);
    }
    void tag(char c) { value(c); }

    void flush()
    {
        size_t done = 0;
        while (done < m_used) {
            const ssize_t n = ::write(m_fd, m_buffer + done, m_used - done);
            // A write interrupted by a signal is retried; any other failure, or a write of zero
            // bytes, ends the child with exit status 3.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(3);
            done += size_t(n);
        }
        m_used = 0;
    }

private:
    int m_fd;
    char m_buffer[65536];
    size_t m_used = 0;
};

// Writes the 'F' tag and the failure's one-byte code; every caller returns right after, so this is
// the last record of the stream.
void fail(Out& out, Failure failure)
{
    out.tag('F');
    out.value(static_cast<unsigned char>(failure));
}

// The character-set converters freexl asks for are loaded once in the
// parent, so that the child finds them loaded and never loads a module
// after the fork.
void loadConverters()
{
    // The mutex makes concurrent first calls load once; loaded is set before the loop, so a
    // converter that fails to open is not tried again.
    static QMutex mutex;
    static bool loaded = false;
    QMutexLocker lock(&mutex);
    if (loaded)
        return;
    loaded = true;
    for (const char* from : {"UTF-16LE", "CP1252", "CP936", "CP950", "CP932", "CP949", "ASCII"}) {
        // Opening is all that is needed: the handle is closed at once, and a character set the
        // system lacks is skipped.
        const iconv_t cvt = iconv_open("UTF-8", from);
        if (cvt != iconv_t(-1))
            iconv_close(cvt);
    }
}

} // namespace

void writeCells(const char* path, int fd)
{
    Out out(fd);
    const void* handle = nullptr;
    // freexl may leave a handle even when opening fails, so it is closed here too; running out of
    // memory counts as TooBig, any other failure as NotAWorkbook.
    const int opened = freexl_open(path, &handle);
    if (opened != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        fail(out, opened == FREEXL_INSUFFICIENT_MEMORY ? TooBig : NotAWorkbook);
        return;
    }
    unsigned int count = 0;
    // The sheet calls take an unsigned short index, so a count above 0xFFFF cannot be walked and
    // is treated as Damaged.
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 0xFFFF) {
        freexl_close(handle);
        fail(out, Damaged);
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        // A sheet whose name cannot be read still gets an 'S' record, with an empty name, so cell
        // records always follow the sheet they belong to.
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) != FREEXL_OK || !name)
            name = "";
        unsigned int rows = 0;
        unsigned short columns = 0;
        // Selecting the sheet must come first: the dimensions and cell calls read the active
        // worksheet.
        if (freexl_select_active_worksheet(handle, (unsigned short)i) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            freexl_close(handle);
            fail(out, Damaged);
            return;
        }
        const quint32 nameLength = quint32(std::strlen(name));
        out.tag('S');
        out.value(nameLength);
        out.bytes(name, nameLength);
        for (unsigned int r = 0; r < rows; ++r) {
            // Every cell of the rows by columns grid is asked for; a cell that fails to read is
            // skipped instead of refusing the sheet, and blank or other kinds write nothing.
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    continue;
                switch (value.type) {
                case FREEXL_CELL_INT:
                case FREEXL_CELL_DOUBLE:
                    out.tag('N');
                    out.value(quint32(r));
                    out.value(quint16(c));
                    // Integers are widened to double so that both kinds of number share the 'N'
                    // record's f64.
                    out.value(value.type == FREEXL_CELL_INT ? double(value.value.int_value) : value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // Dates and times go out as the text freexl gives for them, not as numbers.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const char* text = value.value.text_value ? value.value.text_value : "";
                    const quint32 length = quint32(std::strlen(text));
                    out.tag('T');
                    out.value(quint32(r));
                    out.value(quint16(c));
                    out.value(length);
                    out.bytes(text, length);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    freexl_close(handle);
    // 'E' is written only after every sheet, so a stream that stops before it shows a child cut
    // short.
    out.tag('E');
}

// Returns NoChild when the pipe or the fork cannot be made; otherwise Finished, TimedOut, TooMuch
// or Crashed, together with whatever bytes arrived.
ChildResult readInChild(const QString& path, qint64 maxBytes, int timeoutMs)
{
    ChildResult result;
    // The path is encoded before the fork so that the child needs no Qt call to use it.
    const QByteArray file = QFile::encodeName(path);
    loadConverters();
    int fds[2];
    // O_CLOEXEC keeps both ends of the pipe out of any program started by an exec.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        // Only plain C from here on: the parent's other threads are gone,
        // and nothing of Qt may run again in this copy of the program.
        ::close(fds[0]);
        ::signal(SIGPIPE, SIG_DFL);
        ::alarm(unsigned((timeoutMs + 999) / 1000) + 1);  // a backstop should the parent be gone
        writeCells(file.constData(), fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Finished holds until the deadline or the byte limit says otherwise; end of file arrives only
    // once every write end is closed, which is why the parent closed its own copy before reading.
    result.outcome = ChildResult::Finished;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.outcome = ChildResult::TimedOut;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Waits at most one second at a time, so the deadline is checked again at least once a
        // second; a poll that times out or is interrupted goes back to that check.
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a read error ends the loop with the outcome still Finished, leaving the
        // exit status to decide.
        if (n <= 0)
            break;
        // The limit is tested before appending, so stream never grows past maxBytes; a chunk that
        // would take it over ends the read as TooMuch.
        if (result.stream.size() + n > maxBytes) {
            result.outcome = ChildResult::TooMuch;
            break;
        }
        result.stream.append(buffer, n);
    }
    ::close(fds[0]);
    // Only a child that was cut off is killed; a child that closed the pipe is left to exit by
    // itself.
    if (result.outcome != ChildResult::Finished)
        ::kill(pid, SIGKILL);
    int status = 0;
    // The child is reaped in every case, after SIGKILL too, so none is left behind as a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that closed the pipe but then died by a signal or exited non-zero, as Out does with
    // status 3, turns Finished into Crashed.
    if (result.outcome == ChildResult::Finished && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        result.outcome = ChildResult::Crashed;
    return result;
}

} // namespace platform::xls
