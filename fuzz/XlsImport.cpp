// The import's reader on Excel 97-2003 workbooks (FreeXL) and on what looks like one: it never
// crashes, and a table it gives holds every row's cells, each no longer than a cell holds.
#include "FuzzSupport.h"
#include "core/formats/CellTable.h"
#include "core/formats/ImportFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    import_file::Failure failure;
    const std::optional<cell_table::Table> table = import_file::fromBytes(bytes, &failure);
    if (!table) {
        fuzzing::require(!failure.reason.isEmpty(), "a refused file is refused with its reason");
        return 0;
    }
    fuzzing::require(table->cells.size() == size_t(table->rows.size() * table->columns()),
                     "every row has a cell for each column of the header");
    for (qsizetype r = 0; r < table->rows.size(); ++r) {
        for (qsizetype c = 0; c < table->columns(); ++c)
            fuzzing::require(table->cell(r, c).size() <= cell_table::kMaxCellLength,
                             "no cell is longer than a cell holds");
    }
    return 0;
}
