// Feeds the workbook readers with whatever the fuzzer makes. Built twice:
// - KELN_FUZZ_XLS: the .xls side as the child process runs it, freexl and
//   all, but here in the fuzzer's own process so that its faults show (the
//   program itself survives them: the child dies, the workbook is refused).
//   The compound-document mark is kept at the start so that freexl sees
//   every input.
// - otherwise the .xlsx side the way the customer import uses it: load,
//   find "sheet1", read the first columns of every row; inputs that start
//   with the compound-document mark are left out.
#include "platform/xlscells.h"
#include "platform/xlsxreader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray kCompoundDocument("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

QString inputFile()
{
    static const QString path = QStringLiteral("/tmp/keln-fuzz-workbook-%1").arg(::getpid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
#ifdef KELN_FUZZ_XLS
    if (bytes.size() < kCompoundDocument.size())
        return 0;
    bytes.replace(0, kCompoundDocument.size(), kCompoundDocument);
#else
    if (bytes.startsWith(kCompoundDocument))
        return 0;
#endif
    {
        QFile file(inputFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }
#ifdef KELN_FUZZ_XLS
    static const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    platform::xls::writeCells(QFile::encodeName(inputFile()).constData(), sink);
    return 0;
#endif
    platform::WorkbookReader reader;
    if (!reader.load(inputFile())) {
        if (reader.errorText().isEmpty())
            __builtin_trap();  // a refusal always says why
        return 0;
    }
    volatile qsizetype seen = 0;
    for (int i = 0; i < reader.sheetCount(); ++i) {
        const platform::Worksheet* sheet = reader.sheet(i);
        if (sheet->rowCount() > platform::WorkbookReader::kMaxRows ||
            sheet->columnCount() > platform::WorkbookReader::kMaxColumns)
            __builtin_trap();
        const int rows = std::min(sheet->rowCount(), 5000);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 11; ++c)
                seen = seen + sheet->text(r, c).size();
        }
        for (int c = 0; c < std::min(sheet->columnCount(), 64); ++c) {
            seen = seen + int(sheet->fontSize(0, c));
            seen = seen + int(sheet->columnWidth(c).value_or(0));
        }
    }
    if (reader.sheet(QStringLiteral("sheet1")) == nullptr)
        seen = seen + 1;
    return 0;
}
