#include "core/export/WorkbookExport.h"
#include "core/archive/SaveRules.h"
#include "core/export/ExportGridModel.h"
#include "core/formats/CardImport.h"
#include "core/formats/ImportFile.h"
#include "core/formats/ZipContainer.h"
#include "support/ExportFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace export_fixtures;
using workbook_export::Format;
using Cards = std::vector<card::CardRecord>;

namespace {

// The three cards of the .xls fixture and one whose texts a spreadsheet or the workbook
// formats would change: formulas (ruling's text cells), an amount below zero, a text that
// spells an Office escape, a note of two lines, a run of blanks, a tab.
Cards exportedCards()
{
    Cards cards = threeCards();
    card::CardRecord odd;
    odd[card::Denominazione] = QStringLiteral("=1+1");
    odd[card::Tipologia] = QStringLiteral("@SOMMA(A1:A3)");
    odd[card::Paese] = QStringLiteral("Italia");
    odd[card::Serie] = QStringLiteral("-");
    odd[card::Disegnatore] = QStringLiteral("+39 02 123");
    odd[card::Anno] = QStringLiteral("1970");
    odd[card::Valore] = QStringLiteral("-5,00");
    odd[card::Catalogo] = QStringLiteral("=HYPERLINK(\"http://x.it\";\"x\")");
    odd[card::Fronte] = QStringLiteral("riga_x000D_ e_x005F_");
    odd[card::Retro] = QStringLiteral("a\tb   c");
    odd[card::Note] = QStringLiteral("Campione del mondo\n1982");
    odd[card::InVendita] = save_rules::forSaleFlag(true);
    cards.push_back(odd);
    return cards;
}

// The cards as an export and an import give them back: attachments are not exported, an
// empty amount and for-sale mark come in as the editor saves them, and the HTML table, a
// document of one line, has a blank for each line break.
Cards cameBack(const Cards& cards, Format format)
{
    Cards out;
    for (card::CardRecord c : cards) {
        for (card::Field f : {card::File01, card::File02, card::File03, card::Desc01, card::Desc02, card::Desc03})
            c[f].clear();
        c[card::Valore] = card_import::amount(c[card::Valore]).value_or(QString());
        c[card::InVendita] = save_rules::forSaleFlag(save_rules::readForSale(c[card::InVendita]).value_or(false));
        if (format == Format::ExcelHtml)
            c[card::Note].replace(u'\n', u' ');
        out.push_back(save_rules::asStored(c));
    }
    return out;
}

// The album of `cards` in a program folder, loaded into the export grid as the window loads it.
struct ExportedAlbum
{
    TestProgramFolder folder;
    ExportGridModel model;
    explicit ExportedAlbum(const Cards& cards)
    {
        const QString archive = folder.file(QStringLiteral("Calciatori.alb"));
        writeArchive(archive, cards);
        model.load(archive);
    }
};

// One line of comma-separated values as Calc writes it with every text quoted: each cell,
// and whether it was quoted (a text) or not (a number).
struct CsvCell
{
    QString text;
    bool quoted = false;
    bool operator==(const CsvCell&) const = default;
};

QList<CsvCell> csvCells(const QString& line)
{
    QList<CsvCell> cells(1);
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                cells.last().text += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cells.last().text += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            cells.last().quoted = true;
        } else if (c == u',') {
            cells.append(CsvCell{});
        } else {
            cells.last().text += c;
        }
    }
    return cells;
}

// The logical lines of a CSV file: a quoted cell may hold a line break.
QStringList csvLines(const QString& text)
{
    QStringList lines;
    QString line;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == u'"')
            inQuotes = !inQuotes;
        if (c == u'\n' && !inQuotes) {
            lines.append(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(Format)

// The export as an .xlsx and an .ods workbook: read back by LibreOffice Calc and by the
// program's own import, with amounts as numbers, texts kept as text, and columns as wide as
// their texts.
class WorkbookExportTest : public QObject
{
    Q_OBJECT

private slots:
    void formats_data()
    {
        QTest::addColumn<Format>("format");
        QTest::newRow("xlsx") << Format::Xlsx;
        QTest::newRow("ods") << Format::Ods;
    }

    // Calc opens the workbook as its own and saves it as CSV, every text quoted: the headers,
    // the amounts as numbers shown with two decimals, the date of birth, the year and the
    // texts that would be formulas as texts, accents, the escaped characters, the blanks and
    // the line breaks as they were.
    void opensInLibreOfficeCalc_data() { formats_data(); }
    void opensInLibreOfficeCalc()
    {
        QFETCH(Format, format);
        const QString office = calcProgram();
        if (office.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the export is not opened in a spreadsheet program here "
                  "(apt-get install libreoffice-calc)");
        ExportedAlbum album(exportedCards());
        const QString path = workbook_export::filePath(format);
        QString error;
        QVERIFY2(workbook_export::writeFile(path, format, album.model, &error), qPrintable(error));

        QTemporaryDir work;
        QString said;
        // Comma, double quote, UTF-8, from the first line, standard language, every text
        // quoted, cell contents as shown.
        QFile csv(saveAsCsvWithCalc(office, path, QStringLiteral("44,34,76,1,,1033,true,true,true"), work, &said));
        QVERIFY2(csv.open(QIODevice::ReadOnly),
                 qPrintable(QStringLiteral("no CSV written; LibreOffice said: ") + said));
        const QStringList lines = csvLines(QString::fromUtf8(csv.readAll()));
        QCOMPARE(lines.size(), 5);

        QList<CsvCell> header;
        for (const QString& h : exportedHeaders())
            header.append({h, true});
        QCOMPARE(csvCells(lines[0]), header);

        const auto text = [](const QString& t) { return CsvCell{t, true}; };
        const CsvCell none{QString(), false};
        const QList<CsvCell> rivera = csvCells(lines[1]);
        QCOMPARE(rivera.size(), 21);
        QCOMPARE(rivera[0], text("Giovanni Rivera"));
        QCOMPARE(rivera[3], text("18/08/1943"));
        QCOMPARE(rivera[4], text("10"));
        QCOMPARE(rivera[7], text("1970"));
        QCOMPARE(rivera[8], (CsvCell{"12.50", false}));
        QCOMPARE(rivera[19], text("Firma & dedica"));
        QCOMPARE(rivera[20], text(QStringLiteral("S\u00EC")));

        const QList<CsvCell> zoff = csvCells(lines[2]);
        QCOMPARE(zoff[8], none);
        QCOMPARE(zoff[10], text(QStringLiteral("Pi\u00F9 che buona")));
        QCOMPARE(zoff[19], text("Valore < 5 euro > 2"));
        QCOMPARE(csvCells(lines[3])[13], text("Pagina  7"));

        const QList<CsvCell> odd = csvCells(lines[4]);
        QCOMPARE(odd[0], text("=1+1"));
        QCOMPARE(odd[1], text("@SOMMA(A1:A3)"));
        QCOMPARE(odd[3], text("-"));
        QCOMPARE(odd[4], text("+39 02 123"));
        QCOMPARE(odd[8], (CsvCell{"-5.00", false}));
        QCOMPARE(odd[12], text("=HYPERLINK(\"http://x.it\";\"x\")"));
        QCOMPARE(odd[14].text, QStringLiteral("a\tb   c"));
        QVERIFY(odd[14].quoted);
        QCOMPARE(odd[19], text("Campione del mondo\n1982"));
    }

    // Export and import give the album's cards back, through the file on the disk, in each of
    // the three formats; the workbooks even keep a note's line break.
    void roundTrip_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("kind");
        QTest::newRow("xls, the HTML table") << Format::ExcelHtml << "HTML";
        QTest::newRow("xlsx") << Format::Xlsx << "XLSX";
        QTest::newRow("ods") << Format::Ods << "ODS";
    }
    void roundTrip()
    {
        QFETCH(Format, format);
        QFETCH(QString, kind);
        const Cards cards = exportedCards();
        ExportedAlbum album(cards);
        const QString path = workbook_export::filePath(format);
        QVERIFY(workbook_export::writeFile(path, format, album.model));

        const card_import::FileImport imported = card_import::importPath(path);
        QCOMPARE(cell_table::kindName(imported.kind), kind);
        QCOMPARE(imported.plan.errors.size(), 0);
        QCOMPARE(imported.plan.unknownColumns, QStringList());
        QCOMPARE(imported.cards.size(), cards.size());
        const Cards expected = cameBack(cards, format);
        for (size_t i = 0; i < expected.size(); ++i)
            for (int f = 0; f < card::kFieldCount; ++f)
                QCOMPARE(imported.cards[i].values[f], expected[i].values[f]);
    }

    // Each column is as wide as its longest line, the header's included: a note of 200
    // characters is kept to a bound, a column of short texts to its header.
    void columnsFitTheirTexts_data() { formats_data(); }
    void columnsFitTheirTexts()
    {
        QFETCH(Format, format);
        Cards cards = threeCards();
        cards[0][card::Fronte] = QStringLiteral("Figurina della raccolta Calciatori Panini 1970-71 (40)");
        cards[1][card::Note] = QString(200, u'x');
        ExportedAlbum album(cards);
        const std::optional<QByteArray> bytes =
            format == Format::Xlsx ? workbook_export::xlsx(album.model) : workbook_export::ods(album.model);
        QVERIFY(bytes);
        QString error;
        const std::unique_ptr<ZipContainer> zip = ZipContainer::open(*bytes, &error);
        QVERIFY2(zip, qPrintable(error));

        QList<double> widths;
        if (format == Format::Xlsx) {
            const QString sheet = QString::fromUtf8(*zip->read(QStringLiteral("xl/worksheets/sheet1.xml"), &error));
            const QRegularExpression col(QStringLiteral("<col [^>]*width=\"([0-9.]+)\""));
            for (const QRegularExpressionMatch& m : col.globalMatch(sheet))
                widths.append(m.captured(1).toDouble());
        } else {
            // The media type first and stored as it is, where programs look for it.
            QCOMPARE(bytes->mid(30, 8), QByteArray("mimetype"));
            QCOMPARE(bytes->mid(8, 2), QByteArray(2, '\0'));
            QVERIFY(bytes->left(120).contains("application/vnd.oasis.opendocument.spreadsheet"));
            const QString content = QString::fromUtf8(*zip->read(QStringLiteral("content.xml"), &error));
            const QRegularExpression col(QStringLiteral("column-width=\"([0-9.]+)cm\""));
            for (const QRegularExpressionMatch& m : col.globalMatch(content))
                widths.append(m.captured(1).toDouble());
        }
        QCOMPARE(widths.size(), 21);
        const auto column = [&](const char* header) { return widths[exportedHeaders().indexOf(header)]; };
        // Widths grow with the characters: the header "In vendita" (10) is wider than "Sì",
        // the description (54) wider than its header (20), the note held to the bound.
        QVERIFY(column("Descrizione figurina") > 2 * column("In vendita"));
        QVERIFY(column("Note") > column("Descrizione figurina"));
        QVERIFY(column("Note") < 1.2 * column("Descrizione figurina"));
        QVERIFY(column("Nome giocatore") > column("Squadra"));
    }
};
ALBUMERO_TEST(WorkbookExportTest)

#include "WorkbookExportTest.moc"
