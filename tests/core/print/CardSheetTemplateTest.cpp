#include "support/SheetPages.h"
#include "support/TestRegistry.h"

#include "core/print/CardSheetTemplate.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace sheet_pages;

// A different text for each of the twenty boxes, with blanks and square brackets, short
// enough for the narrowest box.
std::array<QString, card::kSheetFieldCount> distinctValues()
{
    std::array<QString, card::kSheetFieldCount> v;
    v[card::Denominazione] = QStringLiteral("Mario [Rossi]");
    v[card::Tipologia] = QStringLiteral("Squadra Alfa");
    v[card::Paese] = QStringLiteral("Italia");
    v[card::Serie] = QStringLiteral("01/02/1980");
    v[card::Fronte] = QStringLiteral("Figurina [DATE] con bordo");
    v[card::Anno] = QStringLiteral("1990");
    v[card::Valore] = QStringLiteral("12,50");
    v[card::Dimensioni] = QStringLiteral("5 x 7 cm");
    v[card::Carta] = QStringLiteral("Ottima");
    v[card::Rarita] = QStringLiteral("Rara");
    v[card::Disegnatore] = QStringLiteral("10");
    v[card::Sicurezza] = QStringLiteral("Attaccante");
    v[card::Catalogo] = QStringLiteral("A-17");
    v[card::Periodo] = QStringLiteral("Pagina 3");
    v[card::Retro] = QStringLiteral("Statistiche stagione");
    v[card::Provenienza] = QStringLiteral("Mercatino");
    v[card::Data] = QStringLiteral("03/04/2020");
    v[card::Stato] = QStringLiteral("Buono");
    v[card::Luogo] = QStringLiteral("Scatola 2");
    v[card::Note] = QStringLiteral("Nessuna nota");
    return v;
}

QImage solid(const QSize& size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// Fills a template and prints it to `pdf`.
void printTo(const QString& pdf, const CardSheetValues& values)
{
    Sheet sheet;
    sheet.fill(values);
    QPdfWriter writer(pdf);
    QVERIFY(sheet.print(writer));
}

// A page rendered at 254 dots per inch: ten pixels per millimetre. `atMm` converts a point in
// millimetres inside the margins to its pixel.
constexpr int kDpi = 254;
QPoint atMm(double x, double y)
{
    return QPoint(qRound((x + Sheet::kMargin) * 10), qRound((y + Sheet::kMargin) * 10));
}

// Walks a row (y fixed) or a column (x fixed) from `from` to `to` (millimetres inside the
// margins, either direction) in steps of one pixel; the first place where `test` holds, in
// millimetres, or -100 when there is none. With `centre`, the middle of the run found there.
double scan(const QImage& page, bool alongRow, double fixed, double from, double to, bool (*test)(QRgb),
            bool centre = false)
{
    const int a = qRound((from + Sheet::kMargin) * 10);
    const int b = qRound((to + Sheet::kMargin) * 10);
    const int f = qRound((fixed + Sheet::kMargin) * 10);
    const int step = a <= b ? 1 : -1;
    const auto hit = [&](int i) { return test(alongRow ? page.pixel(i, f) : page.pixel(f, i)); };
    for (int i = a; i != b + step; i += step) {
        if (!hit(i))
            continue;
        int end = i;
        while (centre && end + step != b + step && hit(end + step))
            end += step;
        return (i + end) / 2.0 / 10.0 - Sheet::kMargin;
    }
    return -100;
}

} // namespace

class CardSheetTemplateTest : public QObject
{
    Q_OBJECT

private slots:
    // Every caption stands in its header bar and every value in its value box; the archive
    // name over the title band and the player's name in it; square brackets as typed.
    void printsEveryCaptionAndValueInItsBlock()
    {
        card::CardRecord record;
        const auto values = distinctValues();
        for (int f = 0; f < card::kSheetFieldCount; ++f)
            record.values[f] = values[f];
        // Not part of the sheet: they must not be printed.
        record[card::InVendita] = card::forSaleYes();
        record[card::File01] = QStringLiteral("allegato_segreto.pdf");
        record[card::Desc01] = QStringLiteral("Ricevuta acquisto");
        record[card::File03] = QStringLiteral("scansione_retro.jpg");

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("scheda.pdf"));
        printTo(pdf, CardSheetValues::of(record, QStringLiteral("Calciatori [1970]"), solid({40, 30}, Qt::red)));
        if (!pdf::haveTools({QStringLiteral("pdftotext")}))
            QSKIP("pdftotext (poppler-utils) is not installed: the sheet's text is not checked");

        const QList<pdf::Word> words = pdf::words(pdf);
        QVERIFY(!words.isEmpty());
        QCOMPARE(pdf::wordsIn(words, pagePoints(Sheet::object(QStringLiteral("txtNome")).mm)),
                 QStringLiteral("Calciatori [1970]"));
        QCOMPARE(pdf::wordsIn(words, pagePoints(Sheet::object(QStringLiteral("shpTitolo")).mm)),
                 QStringLiteral("Mario [Rossi]"));
        for (const Sheet::Block& b : Sheet::blocks()) {
            QCOMPARE(pdf::wordsIn(words, pagePoints(headerBar(b))), QString::fromUtf8(b.caption));
            QCOMPARE(pdf::wordsIn(words, pagePoints(valueBox(b))), values[b.field]);
        }
        const QString all = pdf::allWords(words);
        for (const QString& absent : {QStringLiteral("S\u00EC"), QStringLiteral("allegato_segreto"),
                                      QStringLiteral("Ricevuta"), QStringLiteral("scansione_retro")})
            QVERIFY2(!all.contains(absent), qPrintable(absent));
    }

    // The editor's cleared sheet: the archive name, an empty title, "0,00" as the value and
    // eighteen empty value boxes.
    void newCardPrintsTheArchiveNameAndZeroValue()
    {
        card::CardRecord cleared;
        cleared[card::Valore] = QStringLiteral("0,00");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("nuova.pdf"));
        printTo(pdf, CardSheetValues::of(cleared, QStringLiteral("Album Mondiali"), solid({30, 40}, Qt::gray)));
        if (!pdf::haveTools({QStringLiteral("pdftotext")}))
            QSKIP("pdftotext (poppler-utils) is not installed: the sheet's text is not checked");

        const QList<pdf::Word> words = pdf::words(pdf);
        QCOMPARE(pdf::wordsIn(words, pagePoints(Sheet::object(QStringLiteral("txtNome")).mm)),
                 QStringLiteral("Album Mondiali"));
        QCOMPARE(pdf::wordsIn(words, pagePoints(Sheet::object(QStringLiteral("shpTitolo")).mm)), QString());
        int empty = 0;
        for (const Sheet::Block& b : Sheet::blocks()) {
            const QString value = pdf::wordsIn(words, pagePoints(valueBox(b)));
            if (b.field == card::Valore)
                QCOMPARE(value, QStringLiteral("0,00"));
            else if (value.isEmpty())
                ++empty;
        }
        QCOMPARE(empty, 18);
        // Nothing of the design texts is left.
        QVERIFY(!pdf::allWords(words).contains(QStringLiteral("NOME ARCHIVIO")));
        QVERIFY(!pdf::allWords(words).contains(QStringLiteral("Nome giocatore")));
    }

    // Texts lose their blanks and control characters at both ends and nothing else.
    void fillTrimsTheEndsOnly()
    {
        CardSheetValues values;
        values.archiveName = QStringLiteral(" \tArchivio  ");
        values.fields[card::Tipologia] = QStringLiteral("\r\n  Squadra   Beta \x01");
        values.fields[card::Valore] = QStringLiteral("1.234,5");
        Sheet sheet;
        sheet.fill(values);
        QCOMPARE(sheet.text(QStringLiteral("txtNome")), QStringLiteral("Archivio"));
        QCOMPARE(sheet.text(QStringLiteral("txtTipologia")), QStringLiteral("Squadra   Beta"));
        QCOMPARE(sheet.text(QStringLiteral("txtValore")), QStringLiteral("1.234,5"));
        QCOMPARE(sheet.text(QStringLiteral("txtDenominazione")), QString());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sheet.setText(QStringLiteral("txtInVendita"), {}));
    }

    // The title band and two value boxes stand where the template puts them, to a fraction of
    // a millimetre, on the rendered page.
    void objectsStandAtTheirMillimetres()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("posizioni.pdf"));
        CardSheetValues values;
        values.fields[card::Denominazione] = QStringLiteral("X");
        printTo(pdf, values);
        if (!pdf::haveTools({QStringLiteral("pdftoppm")}))
            QSKIP("pdftoppm (poppler-utils) is not installed: the rendered page is not checked");
        const QImage page = pdf::pageImage(pdf, kDpi);
        QVERIFY(qAbs(page.width() - 2100) <= 1 && qAbs(page.height() - 2970) <= 1);

        // The outlines are a pixel at 96 per inch (0.26 mm) wide, centred on the edges.
        const double tol = 0.25;
        const auto near = [&](double found, double expected, const char* what) {
            return qAbs(found - expected) < tol ||
                   (qWarning("%s at %.2f mm, expected %.2f mm", what, found, expected), false);
        };
        // shpTitolo: 1, 5, 188 x 8, royal blue. Its ends on a row through the band, its top and
        // bottom on a column left of the (centred, short) title.
        QVERIFY(near(scan(page, true, 9, -5, 20, isRoyalBlue), 1, "title band left"));
        QVERIFY(near(scan(page, true, 9, 195, 180, isRoyalBlue), 189, "title band right"));
        QVERIFY(near(scan(page, false, 6, 1, 10, isRoyalBlue), 5, "title band top"));
        QVERIFY(near(scan(page, false, 6, 17, 10, isRoyalBlue), 13, "title band bottom"));

        // Two value boxes, black outlines: SQUADRA's (1, 144, 93 x 6) and VALORE ECONOMICO's
        // (47, 186, 47 x 6).
        for (const QRectF& box : {QRectF(1, 144, 93, 6), QRectF(47, 186, 47, 6)}) {
            const double midY = box.center().y();
            const double x = box.left() + 0.5; // left of any value
            QVERIFY(near(scan(page, true, midY, box.left() - 1.5, box.left() + 1.5, isDark, true), box.left(), "left"));
            QVERIFY(
                near(scan(page, true, midY, box.right() - 1.5, box.right() + 1.5, isDark, true), box.right(), "right"));
            QVERIFY(near(scan(page, false, x, box.top() - 0.15, box.top() + 1.5, isDark, true), box.top(), "top"));
            QVERIFY(near(scan(page, false, x, box.bottom() - 1.5, box.bottom() + 1.5, isDark, true), box.bottom(),
                         "bottom"));
        }
    }

    // A text longer than its box stays on one line and is cut at the box's edge: nothing of
    // it reaches the 2 mm gap to the next box.
    void longTextIsCutAtTheBoxEdge()
    {
        CardSheetValues values;
        values.fields[card::Serie] = QString(200, QLatin1Char('W'));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lungo.pdf"));
        printTo(pdf, values);
        if (!pdf::haveTools({QStringLiteral("pdftoppm")}))
            QSKIP("pdftoppm (poppler-utils) is not installed: the rendered page is not checked");
        const QImage page = pdf::pageImage(pdf, kDpi);
        // DATA NASCITA's value box: 1, 158, 47 x 6; its memo 2, 159.4, 45 x 4.
        int inked = 0;
        for (double y = 159.6; y < 163.2; y += 0.1) {
            if (isDark(page.pixel(atMm(46.5, y))))
                ++inked;
            for (double x = 48.3; x < 49.8; x += 0.1)
                QVERIFY2(isWhite(page.pixel(atMm(x, y))), qPrintable(QStringLiteral("%1 %2").arg(x).arg(y)));
        }
        QVERIFY2(inked > 0, "the text runs up to the edge");
    }

    // The photo fills the box in one direction and is centred in the other, on white; a small
    // photo is enlarged.
    void photoIsFittedAndCentred_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QPointF>>("red");
        QTest::addColumn<QList<QPointF>>("white");
        // The box: 1, 16, 188 x 121; its centre 95, 76.5.
        // 4:1 -> 188 x 47 from y 53 to 100.
        QTest::newRow("wide") << QSize(400, 100) << QList<QPointF>{{2, 54}, {188, 99}, {95, 76.5}}
                              << QList<QPointF>{{95, 52}, {95, 101}, {3, 18}};
        // 1:4 -> 30.25 x 121 from x 79.9 to 110.1.
        QTest::newRow("tall") << QSize(100, 400) << QList<QPointF>{{81, 17}, {109, 136}}
                              << QList<QPointF>{{78.5, 76.5}, {111.5, 76.5}, {3, 76.5}};
        // 2 x 1 pixels enlarged to 188 x 94, from y 29.5 to 123.5.
        QTest::newRow("small") << QSize(2, 1) << QList<QPointF>{{2, 31}, {188, 122}}
                               << QList<QPointF>{{95, 28}, {95, 125}};
    }

    void photoIsFittedAndCentred()
    {
        QFETCH(QSize, size);
        QFETCH(QList<QPointF>, red);
        QFETCH(QList<QPointF>, white);
        CardSheetValues values;
        values.frontPhoto = solid(size, Qt::red);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("foto.pdf"));
        printTo(pdf, values);
        if (!pdf::haveTools({QStringLiteral("pdftoppm")}))
            QSKIP("pdftoppm (poppler-utils) is not installed: the rendered page is not checked");
        const QImage page = pdf::pageImage(pdf, kDpi);
        for (const QPointF& p : red)
            QVERIFY2(isRed(page.pixel(atMm(p.x(), p.y()))),
                     qPrintable(QStringLiteral("red at %1 %2").arg(p.x()).arg(p.y())));
        for (const QPointF& p : white)
            QVERIFY2(isWhite(page.pixel(atMm(p.x(), p.y()))),
                     qPrintable(QStringLiteral("white at %1 %2").arg(p.x()).arg(p.y())));
    }

    // A photo with more pixels than the box holds at the template's resolution is reduced
    // band by band, in any pixel format, to exactly the fitted size, with no seam: every row
    // keeps the colour of its half.
    void largePhotoIsReducedInAnyFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("RGB32 (colour JPEG)") << int(QImage::Format_RGB32) << QSize(4000, 3000);
        QTest::newRow("Grayscale8 (grey JPEG)") << int(QImage::Format_Grayscale8) << QSize(3001, 4003);
        QTest::newRow("RGB888") << int(QImage::Format_RGB888) << QSize(5000, 1000);
        QTest::newRow("ARGB32 (with alpha)") << int(QImage::Format_ARGB32) << QSize(2500, 2500);
        QTest::newRow("Indexed8") << int(QImage::Format_Indexed8) << QSize(3000, 3000);
    }

    void largePhotoIsReducedInAnyFormat()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QImage photo(size, QImage::Format_RGB32);
        {
            QPainter p(&photo);
            p.fillRect(0, 0, size.width(), size.height() / 2, Qt::white);
            p.fillRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2, Qt::black);
        }
        photo = photo.convertToFormat(QImage::Format(format));
        const QImage reduced = Sheet::reducedPhoto(photo, Sheet::kPhotoDpi);
        const QSizeF fitted = Sheet::fittedPhotoRect(size).size() * Sheet::kPhotoDpi / 25.4;
        QCOMPARE(reduced.size(), QSize(qRound(fitted.width()), qRound(fitted.height())));
        const int h = reduced.height();
        for (int y = 0; y < h; ++y) {
            if (qAbs(y - h / 2) <= 2)
                continue; // the edge between the halves is blended
            const int grey = qGray(reduced.pixel(reduced.width() / 2, y));
            QVERIFY2(y < h / 2 ? grey > 250 : grey < 5, qPrintable(QStringLiteral("row %1: %2").arg(y).arg(grey)));
        }
        // A photo that already fits is kept as it is, without a copy.
        const QImage small = solid({200, 100}, Qt::red);
        QCOMPARE(Sheet::reducedPhoto(small, Sheet::kPhotoDpi).cacheKey(), small.cacheKey());
    }

    // A 12000 x 9000 photo prints: the template keeps it at its own resolution, and the page
    // shows it in the box.
    void veryLargePhotoPrints()
    {
        QImage photo(12000, 9000, QImage::Format_RGB32);
        QVERIFY(!photo.isNull());
        photo.fill(Qt::red);
        CardSheetValues values;
        values.frontPhoto = photo;
        Sheet sheet;
        sheet.fill(values);
        QCOMPARE(sheet.photo().size(), QSize(1906, 1429)); // 161.3 x 121 mm at 300 per inch
        photo = QImage();
        values.frontPhoto = QImage();

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grande.pdf"));
        {
            QPdfWriter writer(pdf);
            QVERIFY(sheet.print(writer));
        }
        QVERIFY(QFileInfo(pdf).size() > 0);
        if (!pdf::haveTools({QStringLiteral("pdftoppm")}))
            QSKIP("pdftoppm (poppler-utils) is not installed: the rendered page is not checked");
        const QImage page = pdf::pageImage(pdf, 100);
        QVERIFY(!page.isNull());
        const auto at = [&](double x, double y) {
            return page.pixel(qRound((x + 10) * 100 / 25.4), qRound((y + 10) * 100 / 25.4));
        };
        QVERIFY(isRed(at(95, 76.5)));
        QVERIFY(isRed(at(16, 17))); // 4:3 fills the height: 161.3 mm wide from x 14.3
        QVERIFY(isWhite(at(12, 76.5)));
    }
};

ALBUMERO_TEST(CardSheetTemplateTest)
#include "CardSheetTemplateTest.moc"
