// Feeds the workbook readers with whatever the fuzzer makes. Built twice:
// - KELN_FUZZ_XLS: the .xls side as the child process runs it, freexl and
//   all, but here in the fuzzer's own process so that its faults show (the
//   program itself survives them: the child dies, the workbook is refused).
//   The compound-document mark is kept at the start so that freexl sees
//   every input.
// - otherwise the .xlsx side the way the customer import uses it: load,
//   find "sheet1", read the first columns of every row; inputs that start
//   with the compound-document mark are left out. An input that starts
//   with 'X' is the worksheet's XML (and, after a byte 0x01, the shared
//   strings' XML), packed here into a sound archive: mutated archive bytes
//   seldom pass the parts' checksums, and the XML side would go untried.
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
#include <zip.h>

namespace {

const QByteArray kCompoundDocument("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

QString inputFile()
{
    static const QString path = QStringLiteral("/tmp/keln-fuzz-workbook-%1").arg(::getpid());
    return path;
}

bool writeWorkbook(const QString& path, const QByteArray& sheet, const QByteArray& shared)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    auto part = [&](const char* name, const QByteArray& bytes) {
        return zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) == ZIP_OK &&
               zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK &&
               zipCloseFileInZip(zip) == ZIP_OK;
    };
    const bool ok =
        part("xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="sheet1" r:id="rId1"/></sheets></workbook>)") &&
        part("xl/_rels/workbook.xml.rels",
             R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)") &&
        part("xl/styles.xml", R"(<styleSheet><fonts><font><sz val="9"/></font></fonts><cellXfs><xf fontId="0"/><xf fontId="7"/></cellXfs></styleSheet>)") &&
        part("xl/worksheets/sheet1.xml", sheet) && part("xl/sharedStrings.xml", shared);
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool packed = false;
#ifdef KELN_FUZZ_XLS
    if (bytes.size() < kCompoundDocument.size())
        return 0;
    bytes.replace(0, kCompoundDocument.size(), kCompoundDocument);
#else
    if (bytes.startsWith(kCompoundDocument))
        return 0;
    if (bytes.startsWith('X')) {
        const qsizetype split = bytes.indexOf('\x01');
        const QByteArray sheet = bytes.mid(1, split < 0 ? -1 : split - 1);
        const QByteArray shared = split < 0 ? QByteArray() : bytes.mid(split + 1);
        QFile::remove(inputFile());
        if (!writeWorkbook(inputFile(), sheet, shared))
            return 0;
        packed = true;
    }
#endif
    if (!packed) {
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
