/*
 * Tests scrambler::Scramble and scrambler::Unscramble. Scrambling turns each character into two
 * upper-case hex digits, gives the same result on every call and reverses exactly, even from
 * lower-case digits. Each `_data` slot fills a table of rows, and the slot of the same name
 * without `_data` fetches one row at a time. Other tests pin a fixed output, check that the key
 * changes with position and that only the low byte of a code counts, and show how odd or non-hex
 * input is handled.
 */
#include "core/access/Crypt.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

class CryptTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QString low, high;
        // The two strings are shifted by one, so together they cover codes 0 to 255, and each code
        // sits at two different positions of the running key.
        for (int c = 0; c < 255; ++c) {
            low.append(QChar(char16_t(c)));
            high.append(QChar(char16_t(c + 1)));
        }
        QTest::newRow("codes 0 to 254") << low;
        QTest::newRow("codes 1 to 255") << high;
        QTest::newRow("255 times FF") << QString(255, QChar(char16_t(0xFF)));
        QTest::newRow("255 zero codes") << QString(255, QChar(char16_t(0)));
        // A fixed seed makes the random rows the same on every run, so a failing row can be run
        // again as it was.
        QRandomGenerator random(2026);
        for (int n : {2, 17, 128, 254}) {
            QString text;
            for (int i = 0; i < n; ++i)
                text.append(QChar(char16_t(random.bounded(256))));
            QTest::addRow("random %d", n) << text;
        }
        // One row per code checks every byte value alone at the first position.
        for (int c = 0; c < 256; ++c)
            QTest::addRow("code %d", c) << QString(1, QChar(char16_t(c)));
    }

    void roundTrip()
    {
        QFETCH(QString, plain);
        const QString scrambled = scrambler::Scramble(plain);
        // Each character gives exactly two digits: four characters give eight, and the empty
        // string gives an empty string.
        QCOMPARE(scrambled.size(), plain.size() * 2);
        static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
        QVERIFY(upperHex.match(scrambled).hasMatch());
        // Scrambling again must give the same digits, so no state is carried from one call to the
        // next.
        QCOMPARE(scrambler::Scramble(plain), scrambled);
        QCOMPARE(scrambler::Unscramble(scrambled), plain);
        QCOMPARE(scrambler::Unscramble(scrambled.toLower()), plain);
    }

    void runningKeyChangesTheOutput()
    {
        // The same character gives different digits at different places.
        const QString s = scrambler::Scramble(QStringLiteral("AAAA"));
        // This fails only when the first three pairs are all equal.
        QVERIFY(s.mid(0, 2) != s.mid(2, 2) || s.mid(2, 2) != s.mid(4, 2));
    }

    void shippedInitialPassword()
    {
        // The settings file supplied with the installation holds this value.
        QCOMPARE(scrambler::Scramble(QStringLiteral("ALBUMERO")), QStringLiteral("1B451E66EB423C48"));
    }

    void codeIsTakenModulo256()
    {
        // U+0141 and U+0041 differ by 0x100, and U+20AC and U+00AC by 0x2000, so each pair has the
        // same low byte and must scramble alike.
        QCOMPARE(scrambler::Scramble(QStringLiteral("\u0141\u20AC")), scrambler::Scramble(QStringLiteral("\u0041\u00AC")));
    }

    void lastUnpairedDigitIsIgnored_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::newRow("hex digit") << QStringLiteral("7");
        QTest::newRow("not a hex digit") << QStringLiteral("G");
    }

    void lastUnpairedDigitIsIgnored()
    {
        QFETCH(QString, extra);
        // The scrambled "Roma" has eight digits; the ninth has no partner and is dropped, whatever
        // it is.
        QCOMPARE(scrambler::Unscramble(scrambler::Scramble(QStringLiteral("Roma")) + extra), QStringLiteral("Roma"));
        QCOMPARE(scrambler::Unscramble(extra), QString());
    }

    void nonHexadecimalPairFails_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("letter past F") << QStringLiteral("1G");
        QTest::newRow("pair in the middle") << QStringLiteral("1B45ZZ66");
        QTest::newRow("blank in a pair") << QStringLiteral("1B 4");
        QTest::newRow("sign") << QStringLiteral("-1");
        QTest::newRow("accented letter") << QStringLiteral("\u00C01");
        QTest::newRow("full-width digit") << QStringLiteral("\uFF11\uFF12");
    }

    void nonHexadecimalPairFails()
    {
        QFETCH(QString, value);
        // Each row has at least one complete pair holding a character that is not one of the ASCII
        // digits 0-9 or A-F; a sign and full-width digits are among them.
        QVERIFY_THROWS_EXCEPTION(scrambler::ConversionError, scrambler::Unscramble(value));
    }
};

ALBUMERO_TEST(CryptTest)
#include "CryptTest.moc"
