#pragma once
// Reading an Excel 97-2003 workbook in a child process. freexl is a C
// library that reads outside files: a damaged or made-up workbook can make
// it read out of bounds or run for hours, which would take the whole
// program down. The child reads the cells with freexl and writes them down
// a pipe; when it dies, hangs or says too much, the workbook is refused and
// the program goes on.
#include <QByteArray>
#include <QString>

namespace platform::xls {

// The stream the child writes, in the machine's own byte order:
//   'S' u32 length, name (UTF-8)                      a worksheet begins
//   'N' u32 row, u16 column, f64 value                a number cell
//   'T' u32 row, u16 column, u32 length, UTF-8 text   a text cell
//   'E'                                               the end, all read
//   'F' u8 failure                                    the end, refused
enum Failure : unsigned char { NotAWorkbook = 1, Damaged = 2, TooBig = 3 };

// The child's side: reads the workbook at `path` with freexl and writes the
// stream to `fd`. Runs in this process (the fuzzer calls it so).
void writeCells(const char* path, int fd);

struct ChildResult {
    enum Outcome { Finished, Crashed, TimedOut, TooMuch, NoChild };
    Outcome outcome = NoChild;
    QByteArray stream;  // what the child wrote
};

// Runs writeCells in a child process and collects its stream, at most
// `maxBytes` and for at most `timeoutMs`; a child past either is killed.
ChildResult readInChild(const QString& path, qint64 maxBytes, int timeoutMs);

} // namespace platform::xls
