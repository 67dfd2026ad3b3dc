#pragma once

#include <QByteArray>
#include <QList>
#include <utility>
#include <zip.h>

// Writes ZIP files part by part with libzip, as spreadsheet programs write their workbooks:
// for the tests and benchmarks that make .xlsx and .ods files of their own. A program that
// includes this links libzip.
namespace zip_fixtures {

struct Part
{
    const char* name;
    QByteArray bytes;
    bool stored = false; // kept as it is rather than deflated
};

// The ZIP file of `parts`, in order; empty when libzip failed.
inline QByteArray zipOf(const QList<Part>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (target)
            zip_source_free(target);
        return {};
    }
    // The archive keeps its target past zip_close, to read the written bytes from it.
    zip_source_keep(target);
    bool written = true;
    for (const Part& part : parts) {
        zip_source_t* source = zip_source_buffer(zip, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
        const zip_int64_t index = source ? zip_file_add(zip, part.name, source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            written = false;
            break;
        }
        if (part.stored)
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (!written || zip_close(zip) != 0) {
        zip_discard(zip);
        zip_source_free(target);
        return {};
    }
    QByteArray out;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        out.resize(qsizetype(stat.size));
        if (zip_source_read(target, out.data(), stat.size) != zip_int64_t(stat.size))
            out.clear();
        zip_source_close(target);
    }
    zip_source_free(target);
    return out;
}

} // namespace zip_fixtures
