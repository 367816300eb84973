// Feeds arbitrary bytes to the Access file reader as the import reads a
// file: open, list the tables, read every column of every row.
#include "platform/mdbreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::MdbReader reader;
    if (!reader.openData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    for (const QString& name : reader.tables()) {
        std::unique_ptr<platform::MdbReader::Table> table = reader.table(name);
        QVariantList values;
        // A damaged row chain may loop; a bounded read still walks its pages.
        for (int n = 0; table && n < 100000 && table->next(&values); ++n) {
        }
    }
    return 0;
}
