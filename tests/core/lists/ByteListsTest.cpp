#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/archive/CardArchive.h"
#include "core/archive/Cp1252.h"
#include "core/lists/CardSearch.h"
#include "core/lists/SummaryLine.h"
#include "core/text/Text.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

// The search, the for-sale rule, the list order and the find in list work on the stored bytes.
// Each is checked here against the same rule said on decoded texts, on records whose fields
// hold every byte value: blanks and control bytes at both ends, letters of both cases, accented
// letters, the euro sign, the five bytes the code page leaves unassigned, and length bytes
// above the field's capacity.
namespace {

// A stored record with random bytes drawn mostly from a small alphabet, so that criteria,
// lines and finds meet often.
QByteArray randomRecord(QRandomGenerator& random)
{
    static constexpr char kAlphabet[] = "aAbBzZ  \t\x01-9\xE8\xC8\x80\x81\x9D\xEC\xFF";
    static const QByteArray alphabet(kAlphabet, sizeof kAlphabet - 1);
    QByteArray record(card::kRecordSize, '\0');
    for (const card::FieldInfo& f : card::fields()) {
        const int length = random.bounded(f.capacity + 3); // sometimes above the capacity
        record[f.offset] = char(length);
        for (int i = 1; i <= f.capacity; ++i) {
            const bool any = random.bounded(10) == 0;
            record[f.offset + i] = any ? char(random.bounded(256)) : alphabet.at(random.bounded(alphabet.size()));
        }
        // Short fields most of the time, so that lines differ late and share prefixes.
        if (random.bounded(3) == 0)
            record[f.offset] = char(random.bounded(4));
    }
    if (random.bounded(3) == 0)
        record.replace(card::info(card::InVendita).offset, 3, QByteArray(random.bounded(2) ? "\x02No" : "\x03No", 3));
    return record;
}

// The same 400 records for every test.
const QList<QByteArray>& pool()
{
    static const QList<QByteArray> records = [] {
        QRandomGenerator random(7);
        QList<QByteArray> out;
        for (int n = 0; n < 400; ++n)
            out.append(randomRecord(random));
        return out;
    }();
    return records;
}

QString referenceLower(const QString& s)
{
    return text::lowerAZ(s);
}

} // namespace

class ByteListsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyByteReadsAsOneCharacterOfItsOwn()
    {
        QStringDecoder decoder("windows-1252");
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString decoded = decoder.decode(all);
        QCOMPARE(decoded.size(), 256);
        QCOMPARE(cp1252::decode(all), decoded);
        QSet<QChar> seen(decoded.cbegin(), decoded.cend());
        QCOMPARE(seen.size(), 256);
        QByteArray back;
        QVERIFY(cp1252::encodeExact(decoded, back));
        QCOMPARE(back, all);
        // Every byte read is written back as itself by the text converter: the export copies
        // stored bytes as they are.
        for (int b = 0; b < 256; ++b)
            QCOMPARE(card::toWindows1252(decoded.mid(b, 1)).at(0), char(b));
        QVERIFY(!cp1252::encodeExact(QStringLiteral("caf\u00e9 \u0100"), back));
        QVERIFY(!cp1252::encodeExact(QString::fromUtf8("\xF0\x9F\x98\x80"), back));
    }

    void fieldBytesDecodeToTheDecodedField()
    {
        for (const QByteArray& record : pool()) {
            for (int f = 0; f < card::kFieldCount; ++f)
                QCOMPARE(cp1252::decode(cp1252::fieldBytes(record.constData(), card::Field(f))),
                         card::decodeRecordField(record.constData(), card::Field(f)));
            QCOMPARE(summary::renderLine(record.constData()),
                     summary::renderLine(card::decodeRecord(record.constData())));
        }
    }

    void criteriaMatchAsOnTheDecodedFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letter") << QStringLiteral("a");
        QTest::newRow("capital folds") << QStringLiteral("AB");
        QTest::newRow("leading blank is part of it") << QStringLiteral(" a");
        QTest::newRow("accented keeps its case") << QStringLiteral("\u00c8");
        QTest::newRow("accented small") << QStringLiteral("\u00e8a");
        QTest::newRow("euro sign") << QStringLiteral("\u20ac");
        QTest::newRow("unassigned byte") << QStringLiteral("\u0081");
        QTest::newRow("outside the code page") << QStringLiteral("a\u0100");
        QTest::newRow("outside the BMP") << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("digits and dash") << QStringLiteral("-9");
        QTest::newRow("tab inside") << QStringLiteral("a\tb");
    }

    void criteriaMatchAsOnTheDecodedFields()
    {
        QFETCH(QString, typed);
        for (int box = 0; box < card_search::kCriteriaCount; ++box) {
            std::array<QString, card_search::kCriteriaCount> boxes;
            boxes[box] = typed;
            if (box % 2)
                boxes[(box + 3) % card_search::kCriteriaCount] = QStringLiteral("z");
            const card_search::Criteria criteria(boxes);
            for (const QByteArray& record : pool()) {
                bool expected = true;
                for (int i = 0; i < card_search::kCriteriaCount; ++i) {
                    if (text::trimmed(boxes[i]).isEmpty())
                        continue;
                    const QString field =
                        card::decodeRecordField(record.constData(), card_search::criterionFields()[i]);
                    // A criterion is looked for as it would have been stored.
                    expected = expected && referenceLower(field).contains(referenceLower(cp1252::holdable(boxes[i])));
                }
                QCOMPARE(criteria.matches(record.constData()), expected);
            }
        }
    }

    void forSaleRuleAsOnTheDecodedFlag()
    {
        for (const QByteArray& record : pool()) {
            QCOMPARE(card_search::listedForSale(record.constData()),
                     card::decodeRecordField(record.constData(), card::InVendita) != card::forSaleNo());
        }
    }

    void sortedLinesAsTheTextOrder_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("cards");
        QTest::newRow("few") << 1 << 5;
        QTest::newRow("many with equal and case-twin lines") << 2 << 2000;
    }

    void sortedLinesAsTheTextOrder()
    {
        QFETCH(int, seed);
        QFETCH(int, cards);
        QRandomGenerator random(seed);
        summary::LineList lines;
        QStringList texts;
        QList<QByteArray> records;
        const auto add = [&](const QByteArray& record) {
            lines.appendFromRecord(record.constData());
            texts.append(summary::renderLine(record.constData()));
        };
        const auto sortBoth = [&] {
            QCOMPARE(lines.toStringList(), texts);
            lines.sort();
            summary::sortLines(texts);
            QCOMPARE(lines.toStringList(), texts);
        };
        for (int n = 0; n < cards; ++n) {
            QByteArray record = pool().at(random.bounded(pool().size()));
            if (n > 0 && random.bounded(4) == 0) {
                // A twin of an earlier card: the same line, or one that differs in the case of a letter.
                record = records.at(random.bounded(records.size()));
                const int at = 1 + random.bounded(3);
                const char c = record.at(at);
                if (random.bounded(2) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                    record[at] = char(c ^ 0x20);
            }
            records.append(record);
            add(record);
        }
        sortBoth();

        // Lines added to a sorted list come after it, and a second sort orders them all.
        for (int n = 0; n < 3; ++n)
            add(records.at(random.bounded(records.size())));
        sortBoth();
    }

    void findInListAsOnTheTexts()
    {
        summary::LineList lines;
        for (int n = 0; n < 40; ++n)
            lines.appendFromRecord(pool().at(n).constData());
        lines.sort();
        const QStringList texts = lines.toStringList();
        const QStringList finds = {QStringLiteral("a"),      QStringLiteral("A"),  QStringLiteral("a"),
                                   QStringLiteral("\u00e8"), QStringLiteral(""),   QStringLiteral("Squadra: a"),
                                   QStringLiteral("\u0100"), QStringLiteral("zz"), QStringLiteral("zz")};
        int byBytes = -1;
        int byText = -1;
        QString lastBytes;
        QString lastText;
        for (const QString& t : finds) {
            byBytes = summary::findInList(lines, byBytes, t, lastBytes);
            byText = summary::findInList(texts, byText, t, lastText);
            QCOMPARE(byBytes, byText);
            QCOMPARE(lastBytes, lastText);
        }
    }

    // A large archive is read in two halves at once: the lines still come in file order, with
    // the halves' boundary anywhere in it.
    void listsInFileOrderWhateverTheArchiveSize_data()
    {
        QTest::addColumn<int>("cards");
        QTest::newRow("read at once") << 300;
        QTest::newRow("read in two halves, odd count") << 8193;
    }

    void listsInFileOrderWhateverTheArchiveSize()
    {
        QFETCH(int, cards);
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Grande.alb"));
        QStringList all;
        QStringList forSale;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QRandomGenerator random(3);
            for (int n = 0; n < cards; ++n) {
                const QByteArray record = pool().at(random.bounded(pool().size()));
                QCOMPARE(file.write(record), qint64(card::kRecordSize));
                all.append(summary::renderLine(record.constData()));
                if (card_search::listedForSale(record.constData()))
                    forSale.append(all.last());
            }
        }
        summary::LineList lines;
        card_search::collectLines(
            path, [](const char*) { return true; }, lines);
        QCOMPARE(lines.toStringList(), all);
        lines.clear();
        card_search::collectLines(path, card_search::listedForSale, lines);
        QCOMPARE(lines.toStringList(), forSale);
    }

    void aLineOutsideTheCodePageFindsNoCard()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Prova.alb"));
        {
            CardArchive archive(path);
            archive.append(fixtures::card(1));
            archive.close();
        }
        int found = 0;
        const QString line = summary::renderLine(fixtures::card(1));
        summary::findCardsOfLine(path, line, [&](const card::CardRecord&, int) { ++found; });
        QCOMPARE(found, 1);
        summary::findCardsOfLine(path, line + QStringLiteral("\u0100"), [&](const card::CardRecord&, int) { ++found; });
        QCOMPARE(found, 1);
    }
};

ALBUMERO_TEST(ByteListsTest)
#include "ByteListsTest.moc"
