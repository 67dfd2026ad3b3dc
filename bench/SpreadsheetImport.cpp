// The spreadsheet import without a window, on 100 000 generated cards: reading the file and
// checking every row as it will be stored (what the import window shows as its preview and
// its list of errors), from our own CSV, from an .xlsx workbook with inline strings or shared
// strings and from an .ods spreadsheet; then appending the cards to an album in one piece,
// to the disk.
#include "BenchData.h"
#include "core/archive/CardArchive.h"
#include "core/collection/AlreadyHeld.h"
#include "core/formats/CardCsv.h"
#include "core/formats/CardImport.h"
#include "core/formats/ColumnMatch.h"
#include "core/formats/ImportFile.h"
#include "core/formats/XmlPart.h"
#include "core/formats/XmlScanner.h"
#include "core/formats/ZipContainer.h"
#include "core/system/FileSafety.h"

#include "support/HostileFiles.h"
#include "support/ZipFixtures.h"
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <benchmark/benchmark.h>
#include <expat.h>

namespace {

QString csvOf(int cards)
{
    const QString path = QDir(bench_data::folder()).filePath(QStringLiteral("Importa_%1.csv").arg(cards));
    if (QFileInfo::exists(path))
        return path;
    QString text = card_csv::headerLine();
    for (int i = 1; i <= cards; ++i)
        text += card_csv::cardLine(bench_data::makeCard(i));
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

void writeZip(const QString& path, const QList<zip_fixtures::Part>& parts)
{
    QFile file(path);
    const QByteArray bytes = zip_fixtures::zipOf(parts);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

QByteArray escaped(const QString& s)
{
    return s.toHtmlEscaped().toUtf8();
}

QByteArray columnName(int c)
{
    QByteArray name;
    for (++c; c > 0; c = (c - 1) / 26)
        name.prepend(char('A' + (c - 1) % 26));
    return name;
}

// A workbook as spreadsheet programs write one: the sheet in its own part, the year a number,
// every text an inline string or, as Excel and LibreOffice write them, an index into the
// workbook's shared strings.
QString xlsxOf(int cards, bool shared)
{
    const QString path = QDir(bench_data::folder())
                             .filePath(QStringLiteral("Importa_%1%2.xlsx").arg(cards).arg(shared ? "_condivisi" : ""));
    if (QFileInfo::exists(path))
        return path;
    QHash<QString, int> index;
    QByteArray strings;
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
                       "spreadsheetml/2006/main\"><sheetData>";
    const QList<card_csv::Column>& columns = card_csv::columns();
    const auto row = [&](int r, const std::function<QString(card::Field)>& text) {
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < columns.size(); ++c) {
            const QString t = text(columns[c].field);
            if (t.isEmpty())
                continue;
            const QByteArray ref = columnName(c) + QByteArray::number(r);
            if (columns[c].field == card::Anno) {
                sheet += "<c r=\"" + ref + "\"><v>" + t.toUtf8() + "</v></c>";
            } else if (shared) {
                auto it = index.constFind(t);
                if (it == index.constEnd()) {
                    it = index.insert(t, int(index.size()));
                    strings += "<si><t>" + escaped(t) + "</t></si>";
                }
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(*it) + "</v></c>";
            } else {
                sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + escaped(t) + "</t></is></c>";
            }
        }
        sheet += "</row>";
    };
    row(1, [&](card::Field f) { return column_match::fieldName(f); });
    for (int i = 1; i <= cards; ++i) {
        const card::CardRecord r = bench_data::makeCard(i);
        row(i + 1, [&](card::Field f) { return r[f]; });
    }
    sheet += "</sheetData></worksheet>";
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
        "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
        "name=\"Carte\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/></Relationships>";
    const QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                           "spreadsheetml/2006/main\">" +
                           strings + "</sst>";
    writeZip(path, {{"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/worksheets/sheet1.xml", sheet},
                    {"xl/sharedStrings.xml", sst}});
    return path;
}

// A spreadsheet as LibreOffice writes one: every cell of a row spelled out, the blank ones
// empty, the texts in paragraphs, the year a number.
QString odsOf(int cards)
{
    const QString path = QDir(bench_data::folder()).filePath(QStringLiteral("Importa_%1.ods").arg(cards));
    if (QFileInfo::exists(path))
        return path;
    QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"Carte\">";
    const QList<card_csv::Column>& columns = card_csv::columns();
    const auto row = [&](const std::function<QString(card::Field)>& text) {
        content += "<table:table-row>";
        for (const card_csv::Column& column : columns) {
            const QString t = text(column.field);
            if (t.isEmpty())
                content += "<table:table-cell/>";
            else if (column.field == card::Anno)
                content += "<table:table-cell office:value-type=\"float\" office:value=\"" + t.toUtf8() +
                           "\"><text:p>" + t.toUtf8() + "</text:p></table:table-cell>";
            else
                content += "<table:table-cell office:value-type=\"string\"><text:p>" + escaped(t) +
                           "</text:p></table:table-cell>";
        }
        content += "</table:table-row>";
    };
    row([&](card::Field f) { return column_match::fieldName(f); });
    for (int i = 1; i <= cards; ++i) {
        const card::CardRecord r = bench_data::makeCard(i);
        row([&](card::Field f) { return r[f]; });
    }
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";
    writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true}, {"content.xml", content}});
    return path;
}

// The second argument: 1 the rows are checked while the file is read, as the import window
// and the command line check them (card_import::EarlyCheck); 0 all of them after it is read.
void previewOf(benchmark::State& state, const QString& path)
{
    const bool early = state.range(1) == 1;
    for (auto _ : state) {
        import_file::Failure failure;
        cell_table::Watch watch;
        card_import::EarlyCheck check([](const cell_table::Table& table) {
            return card_import::EarlyCheck::Setup{column_match::match(table.header), {}, {}, {}};
        });
        if (early)
            check.attach(watch);
        const std::optional<cell_table::Table> table = import_file::read(path, &failure, &watch);
        if (!table) {
            state.SkipWithError(qPrintable(failure.reason));
            break;
        }
        const card_import::Plan plan =
            card_import::build(*table, column_match::match(table->header), {}, {}, {}, &check);
        // Every row is read; the generated cards without a team (one in fifty) are rows in error.
        if (plan.rows.size() != size_t(state.range(0)) || plan.rowsInError != state.range(0) / 50)
            state.SkipWithError("rows missing");
        // The preview's rows as they will be stored.
        for (size_t i = 0; i < std::min<size_t>(100, plan.rows.size()); ++i) {
            if (plan.rows[i].card >= 0)
                benchmark::DoNotOptimize(card_import::cardOf(*table, plan, plan.rows[i]));
        }
    }
}

void BM_ReadAndPreview_Csv(benchmark::State& state)
{
    previewOf(state, csvOf(int(state.range(0))));
}
BENCHMARK(BM_ReadAndPreview_Csv)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void BM_ReadAndPreview_Xlsx(benchmark::State& state)
{
    previewOf(state, xlsxOf(int(state.range(0)), false));
}
BENCHMARK(BM_ReadAndPreview_Xlsx)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void BM_ReadAndPreview_XlsxSharedStrings(benchmark::State& state)
{
    previewOf(state, xlsxOf(int(state.range(0)), true));
}
BENCHMARK(BM_ReadAndPreview_XlsxSharedStrings)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void BM_ReadAndPreview_Ods(benchmark::State& state)
{
    previewOf(state, odsOf(int(state.range(0))));
}
BENCHMARK(BM_ReadAndPreview_Ods)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// The reading alone, without the rows checked: the second argument is the file's kind
// (0 the .xlsx with inline strings, 1 with shared strings, 2 the .ods).
void BM_ReadOnly(benchmark::State& state)
{
    const int cards = int(state.range(0));
    const QString path = state.range(1) == 2 ? odsOf(cards) : xlsxOf(cards, state.range(1) == 1);
    for (auto _ : state) {
        import_file::Failure failure;
        if (!import_file::read(path, &failure)) {
            state.SkipWithError(qPrintable(failure.reason));
            break;
        }
    }
}
BENCHMARK(BM_ReadOnly)->Args({100000, 0})->Args({100000, 1})->Args({100000, 2})->Unit(benchmark::kMillisecond);

// The sheet of the .xlsx with inline strings (123 MB of XML) read from memory, its elements
// counted: the second argument is the reader, 0 expat with namespaces, 1 the scanner that reads
// workbook parts.
void BM_SheetXml(benchmark::State& state)
{
    QFile file(xlsxOf(int(state.range(0)), false));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    QString error;
    const std::unique_ptr<ZipContainer> zip = ZipContainer::open(file.readAll(), &error);
    QByteArray xml;
    if (!zip || !zip->readPieces(
                    QStringLiteral("xl/worksheets/sheet1.xml"),
                    [&](QByteArrayView piece, qint64) {
                        xml.append(piece);
                        return true;
                    },
                    &error))
        std::abort();
    struct Count
    {
        qint64 elements = 0;
        qint64 characters = 0;
        static void start(void* self, const char*, const char**) { ++static_cast<Count*>(self)->elements; }
        static void end(void*, const char*) {}
        static void open(void* self, const char*, const char*, const char**) { ++static_cast<Count*>(self)->elements; }
        static void close(void*, const char*, const char*) {}
        static void text(void* self, const char*, int length) { static_cast<Count*>(self)->characters += length; }
    } count;
    constexpr qsizetype piece = ZipContainer::kPieceSize;
    for (auto _ : state) {
        count = Count{};
        bool read = true;
        if (state.range(1) == 0) {
            XML_Parser parser = XML_ParserCreateNS(nullptr, XmlPart::kSeparator);
            XML_SetUserData(parser, &count);
            XML_SetElementHandler(parser, Count::start, Count::end);
            XML_SetCharacterDataHandler(parser, Count::text);
            for (qsizetype at = 0; read && at < xml.size(); at += piece) {
                const qsizetype size = std::min(piece, xml.size() - at);
                read = XML_Parse(parser, xml.constData() + at, int(size), at + size == xml.size()) == XML_STATUS_OK;
            }
            XML_ParserFree(parser);
        } else {
            XmlScanner scanner(XmlPart::kSeparator, &count, Count::open, Count::close, Count::text);
            for (qsizetype at = 0; read && at < xml.size(); at += piece) {
                const qsizetype size = std::min(piece, xml.size() - at);
                const XmlScanner::Outcome outcome =
                    scanner.feed(xml.constData() + at, size_t(size), at + size == xml.size());
                read = outcome == XmlScanner::Outcome::Going || outcome == XmlScanner::Outcome::Finished;
            }
        }
        if (!read) {
            state.SkipWithError("the sheet was not read");
            break;
        }
    }
    state.counters["elements"] = double(count.elements);
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_SheetXml)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// What the import window shows first: the reading stopped as soon as the first 100 rows are
// read, and those rows checked as they will be stored.
void firstRowsOf(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        cell_table::Watch watch;
        std::optional<cell_table::Table> first;
        watch.firstRows = 100;
        watch.onFirstRows = [&](cell_table::Table&& rows) {
            first = std::move(rows);
            watch.stop = true;
        };
        import_file::Failure failure;
        benchmark::DoNotOptimize(import_file::read(path, &failure, &watch));
        if (!first) {
            state.SkipWithError("no first rows");
            break;
        }
        const card_import::Plan plan = card_import::build(*first, column_match::match(first->header));
        for (const card_import::Outcome& outcome : plan.rows) {
            if (outcome.card >= 0)
                benchmark::DoNotOptimize(card_import::cardOf(*first, plan, outcome));
        }
    }
}

void BM_FirstRows_Csv(benchmark::State& state)
{
    firstRowsOf(state, csvOf(int(state.range(0))));
}
BENCHMARK(BM_FirstRows_Csv)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FirstRows_Xlsx(benchmark::State& state)
{
    firstRowsOf(state, xlsxOf(int(state.range(0)), true));
}
BENCHMARK(BM_FirstRows_Xlsx)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FirstRows_Ods(benchmark::State& state)
{
    firstRowsOf(state, odsOf(int(state.range(0))));
}
BENCHMARK(BM_FirstRows_Ods)->Arg(100000)->Unit(benchmark::kMillisecond);

// A column matched anew by hand: every row of a table already read checked again, and the
// preview's rows made.
void BM_Replan(benchmark::State& state)
{
    import_file::Failure failure;
    const std::optional<cell_table::Table> table = import_file::read(csvOf(int(state.range(0))), &failure);
    for (auto _ : state) {
        const card_import::Plan plan = card_import::build(*table, column_match::match(table->header));
        for (size_t i = 0; i < std::min<size_t>(100, plan.rows.size()); ++i) {
            if (plan.rows[i].card >= 0)
                benchmark::DoNotOptimize(card_import::cardOf(*table, plan, plan.rows[i]));
        }
    }
}
BENCHMARK(BM_Replan)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the import window does once the whole workbook is read, on its own thread: the plan
// taken from the rows checked while reading, then the rows whose card an album of 100 000
// cards (the same generated ones) already holds, each step timed apart (counters, ms).
void BM_AfterReading(benchmark::State& state)
{
    import_file::Failure failure;
    cell_table::Watch watch;
    card_import::EarlyCheck check([](const cell_table::Table& table) {
        return card_import::EarlyCheck::Setup{column_match::match(table.header), {}, {}, {}};
    });
    check.attach(watch);
    const std::optional<cell_table::Table> table =
        import_file::read(xlsxOf(int(state.range(0)), true), &failure, &watch);
    if (!table) {
        state.SkipWithError(qPrintable(failure.reason));
        return;
    }
    const QString album = bench_data::archive(int(state.range(0)));
    std::vector<double> planMs, heldMs, rowsMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const card_import::Plan plan =
            card_import::build(*table, column_match::match(table->header), {}, {}, {}, &check);
        planMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const collection::HeldCards held = collection::heldCards(album);
        heldMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const std::vector<int> rows = collection::alreadyHeld(*table, plan, held);
        rowsMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (rows.empty())
            state.SkipWithError("no row found in the album");
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["plan_ms"] = median(planMs);
    state.counters["held_ms"] = median(heldMs);
    state.counters["rows_ms"] = median(rowsMs);
}
BENCHMARK(BM_AfterReading)->Arg(100000)->Unit(benchmark::kMillisecond);

// Making the cards of a plan and appending them to an album of 1 000 cards under its lock,
// on the disk when it returns: what "Importa" does once the file is read.
void BM_Import(benchmark::State& state)
{
    import_file::Failure failure;
    const std::optional<cell_table::Table> table = import_file::read(csvOf(int(state.range(0))), &failure);
    const card_import::Plan plan = card_import::build(*table, column_match::match(table->header));
    const QString album = QDir(bench_data::folder()).filePath(QStringLiteral("Importa.alb"));
    for (auto _ : state) {
        state.PauseTiming();
        bench_data::writeArchive(album, 1000);
        state.ResumeTiming();
        CardArchive archive(album, CardArchive::Mode::ForWriting);
        archive.appendAll(card_import::cards(*table, plan));
        archive.close();
    }
    QFile::remove(album);
}
BENCHMARK(BM_Import)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Small files made to cost much, each read to its refusal (or its end): the argument picks
// the file. Their sizes are those an attacker tried on the import.
void BM_HostileFile(benchmark::State& state)
{
    static const char* const names[] = {"cella_250MB.xlsx", "attributo_250MB.xlsx", "commento_250MB.xlsx",
                                        "spazi.ods",        "50M_testi.xlsx",       "4_6M_voci.zip",
                                        "riga_200MB.csv",   "riga_ripetuta.ods"};
    const int kind = int(state.range(0));
    const QString path = QDir(bench_data::folder()).filePath(QStringLiteral("Ostile_%1").arg(names[kind]));
    if (!QFileInfo::exists(path)) {
        constexpr qsizetype MB = 1000 * 1000;
        const QByteArray bytes = kind == 0   ? hostile_files::xlsxWithOneHugeCell(250 * MB)
                                 : kind == 1 ? hostile_files::xlsxWithOneHugeToken(250 * MB, false)
                                 : kind == 2 ? hostile_files::xlsxWithOneHugeToken(250 * MB, true)
                                 : kind == 3 ? hostile_files::odsOfRepeatedSpaces(600000)
                                 : kind == 4 ? hostile_files::xlsxOfEmptySharedStrings(50 * MB)
                                 : kind == 5 ? hostile_files::zipOfManyEntries(4600000)
                                 : kind == 6 ? hostile_files::csvOfOneLine(200 * MB)
                                             : hostile_files::odsRepeatingOneRow(1048575);
        QFile file(path);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    state.SetLabel(QStringLiteral("%1, %2 KB").arg(names[kind]).arg(QFileInfo(path).size() / 1024).toStdString());
    for (auto _ : state) {
        import_file::Failure failure;
        benchmark::DoNotOptimize(import_file::read(path, &failure));
    }
}
BENCHMARK(BM_HostileFile)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
