#include "core/formats/CellText.h"
#include "core/formats/Workbooks.h"

#include <QtEndian>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <freexl.h>

namespace workbooks {

namespace {

// Why FreeXL could not open a file, in the words of the program's messages.
QString openFault(int code, const QByteArray& bytes)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("memoria insufficiente per leggere il file");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        // An Office file of 2007 and later with a password is such a container too, holding
        // its encrypted package instead of a workbook.
        if (bytes.contains(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32)))
            return QStringLiteral("\u00E8 un documento di Office protetto da password: toglierla e salvarlo come "
                                  ".xlsx, .ods o .csv");
        return QStringLiteral("\u00E8 un documento di Office 97-2003 ma non un foglio di calcolo di Excel (.xls)");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("il testo del foglio usa una codifica dei caratteri che non si pu\u00F2 leggere");
    default:
        return QStringLiteral("il file di Excel 97-2003 (.xls) \u00E8 danneggiato");
    }
}

// A cell's text as the other readers give it: numbers with the decimal comma, dates and
// times as FreeXL tells them by the cell's format, day/month/year.
QString cellText(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell_text::number(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(value.value.text_value);
    case FREEXL_CELL_DATE: {
        const QString written = QString::fromUtf8(value.value.text_value);
        const QDate d = QDate::fromString(written, Qt::ISODate);
        return d.isValid() ? cell_text::date(d) : written;
    }
    case FREEXL_CELL_DATETIME: {
        const QString written = QString::fromUtf8(value.value.text_value);
        const QDateTime dt = QDateTime::fromString(written, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return !dt.isValid()              ? written
               : dt.time() == QTime(0, 0) ? cell_text::date(dt.date())
                                          : cell_text::dateTime(dt);
    }
    case FREEXL_CELL_TIME: {
        const QString written = QString::fromUtf8(value.value.text_value);
        const QTime t = QTime::fromString(written, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? cell_text::time(t, t.second() != 0) : written;
    }
    default:
        return {};
    }
}

// FreeXL 1.0.6 turns some texts of a damaged file into UTF-8 from a buffer on its stack with
// a length taken from the file unchecked, reading up to 128 KB past that buffer into the
// frames of its callers (AddressSanitizer and valgrind show it on files the fuzzer makes). It
// is called from a frame that holds 256 KB of its own above FreeXL's, so that such a read stays
// within memory of the program, never past the top of the reading thread's stack, and the
// file is then refused as damaged. The frame is left out of AddressSanitizer's checks: the read
// is FreeXL's, the memory ours and never read by us.
__attribute__((noinline, no_sanitize("address"))) int openWithRoom(const char* path, const void** handle)
{
    volatile char room[256 * 1024];
    room[0] = 0;
    room[sizeof room - 1] = 0;
    return freexl_open(path, handle);
}

// FreeXL takes the sizes of a compound file's streams as they are written and allocates them
// whole: a damaged file that says its mini stream holds 4 GB has it allocate 4 GB. No stream
// holds more bytes than the file, so a directory entry of the first directory sector saying
// otherwise marks the file as damaged before FreeXL sees it.
bool streamsFitTheFile(const QByteArray& bytes)
{
    const auto word = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto dword = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    if (bytes.size() < 512)
        return false;
    const int shift = word(0x1E);
    if (shift != 9 && shift != 12)
        return false;
    const qint64 sector = qint64(1) << shift;
    const qint64 first = (qint64(dword(0x30)) + 1) * sector;
    if (first + sector > bytes.size())
        return true; // FreeXL refuses a directory outside the file itself
    for (qint64 entry = first; entry < first + sector; entry += 128) {
        const quint8 type = quint8(bytes.at(entry + 66));
        const quint64 size = qFromLittleEndian<quint64>(bytes.constData() + entry + 120) & (shift == 9 ? 0xFFFFFFFFu : ~0ull);
        if (type != 0 && size > quint64(bytes.size()))
            return false;
    }
    return true;
}

struct Handle
{
    const void* xls = nullptr;
    ~Handle()
    {
        if (xls)
            freexl_close(xls);
    }
};

} // namespace

bool readXls(const QByteArray& bytes, cell_table::Table& table, cell_table::Watch* watch, QString* error)
{
    table.kind = cell_table::FileKind::Xls;
    // FreeXL hands a truth value on as the number 1 or 0.
    table.truthAsNumber = true;
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!streamsFitTheFile(bytes))
        return refuse(QStringLiteral("il file di Excel 97-2003 (.xls) \u00E8 danneggiato"));
    // FreeXL reads a file by its path. The bytes already read go to a temporary file of the
    // program's own, so that what is read is what was checked (the chosen file may have
    // changed since, or be a FIFO now).
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("albumero-XXXXXX.xls")));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return refuse(QStringLiteral("il file non si pu\u00F2 copiare per leggerlo (%1)").arg(copy.errorString()));
    Handle handle;
    const int opened = openWithRoom(QFile::encodeName(copy.fileName()).constData(), &handle.xls);
    if (opened != FREEXL_OK)
        return refuse(openFault(opened, bytes));
    // FreeXL opens an encrypted workbook without giving a handle to it, and says so of one
    // whose encryption it reads no further.
    unsigned int info = 0;
    if (!handle.xls ||
        (freexl_get_info(handle.xls, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED))
        return refuse(QStringLiteral("il foglio \u00E8 protetto da password"));
    if (freexl_get_info(handle.xls, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return refuse(QStringLiteral("la cartella di lavoro non ha fogli"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle.xls, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle.xls, &rows, &columns) != FREEXL_OK)
        return refuse(QStringLiteral("il file di Excel 97-2003 (.xls) \u00E8 danneggiato"));

    cell_table::TableBuilder builder(table, false, watch);
    for (unsigned int r = 0; r < rows; ++r) {
        builder.beginRow(int(r + 1));
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle.xls, r, c, &value) != FREEXL_OK)
                return refuse(QStringLiteral("il file di Excel 97-2003 (.xls) \u00E8 danneggiato"));
            const QString text = cellText(value);
            if (!text.isEmpty())
                builder.cell(c, text);
        }
        if (!builder.endRow())
            break;
        builder.reached(r + 1, rows);
    }
    return sheetRead(builder, error);
}

} // namespace workbooks
