/*
 * Turns a file's bytes into a cell_table::Table by their content, whatever the file's name. An
 * Excel 97-2003 signature goes to workbooks::readXls and HTML made for Excel goes to
 * readExcelHtml. A zip archive goes to readXlsx or readOds, chosen by the parts it holds, and
 * anything else is read as CSV text. read opens a regular file, bounds its size and passes the
 * bytes to fromBytes. Every failure goes through refuse, and refusal turns a Failure into the
 * message naming the file.
 */
#include "core/formats/ImportFile.h"

#include "core/formats/CsvText.h"
#include "core/formats/Workbooks.h"
#include "core/formats/ZipContainer.h"
#include "core/system/FileSafety.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace import_file {

namespace {

// Fills `failure` only when the caller passed one and always yields no table, so each refusing
// path can return its result directly.
std::optional<cell_table::Table> refuse(Failure* failure, const QString& reason, int line = 0)
{
    if (failure)
        *failure = {line, reason};
    return std::nullopt;
}

// Characters no text file of a spreadsheet holds: the control characters other than tab,
// line feed, form feed, carriage return and the old end-of-file mark.
bool looksBinary(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != 0x1A)
            return true;
    }
    return false;
}

std::optional<cell_table::Table> fromCsv(const QByteArray& bytes, cell_table::Watch* watch, Failure* failure)
{
    cell_table::Table table;
    table.kind = cell_table::FileKind::Csv;
    // Zero bytes are normal in UTF-16 text, where every ASCII character carries one, so the
    // null-byte test applies only to text not starting with one of these marks.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0'))
        return refuse(failure, QStringLiteral("non \u00E8 un file di testo n\u00E9 un foglio di calcolo"));
    std::optional<QString> text = csv::decode(bytes, &table.encoding);
    if (!text)
        return refuse(
            failure,
            QStringLiteral("il testo non segue la codifica %1 indicata all'inizio del file").arg(table.encoding), 1);
    // Catches control characters that appear only after decoding, such as those of a UTF-16 file,
    // which the zero-byte test lets through.
    if (looksBinary(*text))
        return refuse(failure, QStringLiteral("non \u00E8 un file di testo n\u00E9 un foglio di calcolo"));
    // Leading white space is skipped, so a file starting with "  <html>" is still refused as
    // markup.
    const QStringView start = QStringView(*text).trimmed();
    if (start.startsWith(u'<'))
        return refuse(failure, QStringLiteral("\u00E8 un documento HTML o XML, non un foglio di calcolo: salvarlo dal "
                                              "programma di fogli di calcolo come .xlsx, .ods o .csv"));
    table.separator = csv::detectSeparator(*text);
    // The cells are ranges of the file's own text: its characters are held once.
    cell_table::TableBuilder builder(table, true, watch);
    // Counted before the text is moved into the builder: one more than the line feeds, so
    // "a;b\n1;2\n" expects 3 rows.
    builder.expectRows(std::count(text->cbegin(), text->cend(), u'\n') + 1);
    builder.takeText(std::move(*text));
    // After takeText the parse runs over table.text; a syntax fault brings its own line.
    if (csv::ParseError fault; !csv::parse(table.text, table.separator, builder, &fault))
        return refuse(failure, fault.message, fault.line);
    builder.finish();
    // Checked after finish in this order: a refusal with its line first, then a stop asked through
    // the watch, then the size limit.
    if (const auto& refusal = builder.refusal())
        return refuse(failure, refusal->reason, refusal->line);
    if (builder.stopped())
        return refuse(failure, QStringLiteral("la lettura \u00E8 stata annullata"));
    if (builder.tooLarge())
        return refuse(failure, QStringLiteral("il file \u00E8 troppo grande per essere importato"));
    return table;
}

} // namespace

std::optional<cell_table::Table> fromBytes(const QByteArray& bytes, Failure* failure, cell_table::Watch* watch)
{
    if (bytes.isEmpty())
        return refuse(failure, QStringLiteral("il file \u00E8 vuoto"));
    cell_table::Table table;
    QString reason;
    // Excel 97-2003 workbooks (and other Office 97-2003 documents) are compound files.
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        if (!workbooks::readXls(bytes, table, watch, &reason))
            return refuse(failure, reason);
        return table;
    }
    // The program's own export, and what other programs save as HTML for Excel.
    if (workbooks::isExcelHtml(bytes)) {
        if (!workbooks::readExcelHtml(bytes, table, watch, &reason))
            return refuse(failure, reason);
        return table;
    }
    // Only bytes without either archive signature reach the CSV reader. HTML for Excel is tested
    // before this point because fromCsv would refuse text starting with '<'.
    if (!bytes.startsWith("PK\x03\x04") && !bytes.startsWith("PK\x05\x06"))
        return fromCsv(bytes, watch, failure);

    const std::unique_ptr<ZipContainer> zip = ZipContainer::open(bytes, &reason);
    if (!zip)
        return refuse(failure, reason);
    bool read = false;
    // An Office package names its main part in its relationships, which tell a workbook from
    // a word processor's document.
    if (zip->has(QStringLiteral("_rels/.rels")) || zip->has(QStringLiteral("xl/workbook.xml")) ||
        zip->has(QStringLiteral("xl/workbook.bin"))) {
        read = workbooks::readXlsx(*zip, table, watch, &reason);
    } else if (zip->has(QStringLiteral("content.xml"))) {
        // The mimetype part is optional: without it, content.xml alone is read as a spreadsheet.
        // With it, the trimmed type need only start with the spreadsheet type.
        if (zip->has(QStringLiteral("mimetype"))) {
            const std::optional<QByteArray> type = zip->read(QStringLiteral("mimetype"), &reason);
            if (!type)
                return refuse(failure, QStringLiteral("il file compresso \u00E8 danneggiato (%1)").arg(reason));
            if (!type->trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet"))
                return refuse(failure, QStringLiteral("\u00E8 un documento OpenDocument ma non un foglio di calcolo "
                                                      "(.ods)"));
        }
        read = workbooks::readOds(*zip, table, watch, &reason);
    } else {
        return refuse(failure, QStringLiteral("\u00E8 un archivio compresso che non contiene un foglio di calcolo "
                                              ".xlsx o .ods"));
    }
    if (!read)
        return refuse(failure, reason);
    return table;
}

std::optional<cell_table::Table> read(const QString& path, Failure* failure, cell_table::Watch* watch)
{
    QFile file(path);
    QString reason;
    if (!file_safety::openRegular(file, QIODevice::ReadOnly, &reason))
        return refuse(failure, QStringLiteral("il file non si pu\u00F2 leggere (%1)").arg(reason));
    // The limit is shown in megabytes: 256 × 1024 × 1024 divided by 1024 × 1024 gives 256.
    if (file.size() > kMaxFileSize)
        return refuse(failure, QStringLiteral("il file \u00E8 troppo grande per essere importato (pi\u00F9 di %1 MB)")
                                   .arg(kMaxFileSize / (1024 * 1024)));
    // A regular file's size is known: the check above bounds what is read.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refuse(failure, QStringLiteral("il file non si pu\u00F2 leggere (%1)").arg(file.errorString()));
    // Tested again on the bytes read, since the file may have grown after its size was taken.
    if (bytes.size() > kMaxFileSize)
        return refuse(failure, QStringLiteral("il file \u00E8 troppo grande per essere importato (pi\u00F9 di %1 MB)")
                                   .arg(kMaxFileSize / (1024 * 1024)));
    return fromBytes(bytes, failure, watch);
}

QString refusal(const QString& path, const Failure& failure)
{
    QString reason = failure.reason;
    if (failure.line > 0)
        reason = QStringLiteral("riga %1: %2").arg(failure.line).arg(reason);
    // Only the file's name, not its folder, is shown, and the sentence ends with a period after
    // the reason.
    return QStringLiteral("Il file \"%1\" non si pu\u00F2 importare: %2.").arg(QFileInfo(path).fileName(), reason);
}

} // namespace import_file
