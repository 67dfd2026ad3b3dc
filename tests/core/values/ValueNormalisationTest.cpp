#include "core/values/ValueNormalisation.h"

#include "support/TestRegistry.h"

#include <QtTest>

class ValueNormalisationTest : public QObject
{
    Q_OBJECT

private slots:
    void normalises_data();
    void normalises();
    void normalAmountsStandAsTheyAre();
};

void ValueNormalisationTest::normalises_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // What the collector can type into the value box (digits and commas).
    QTest::newRow("empty") << ""
                           << "0,00";
    QTest::newRow("whole") << "12"
                           << "12,00";
    QTest::newRow("one decimal") << "12,5"
                                 << "12,50";
    QTest::newRow("two decimals") << "12,50"
                                  << "12,50";
    QTest::newRow("leading zeros") << "0012,3"
                                   << "12,30";
    QTest::newRow("third decimal rounds up") << "3,456"
                                             << "3,46";
    QTest::newRow("third decimal rounds down") << "3,454"
                                               << "3,45";
    QTest::newRow("carry into units") << "0,999"
                                      << "1,00";
    QTest::newRow("rounds to zero") << "0,004"
                                    << "0,00";
    QTest::newRow("half exact in binary goes up") << "0,125"
                                                  << "0,13";
    QTest::newRow("half read just below stays") << "2,675"
                                                << "2,67";
    QTest::newRow("leading comma") << ",5"
                                   << "0,50";
    QTest::newRow("trailing comma") << "5,"
                                    << "5,00";
    QTest::newRow("lone comma") << ","
                                << "0,00";
    QTest::newRow("several commas") << "1,2,3"
                                    << "0,00";
    QTest::newRow("twelve nines") << "999999999999"
                                  << "999999999999,00";
    QTest::newRow("zero") << "0"
                          << "0,00";

    // The product and the sum are taken in extended precision: in plain double arithmetic
    // 1.115 * 100 would become exactly 111.5 and round up to 1,12.
    QTest::newRow("extended precision product") << "1,115"
                                                << "1,11";
    QTest::newRow("twelve digits with decimals") << "99999999,995"
                                                 << "100000000,00";

    // Blanks and control characters at both ends are removed before reading.
    QTest::newRow("only blanks") << " \t\r\n"
                                 << "0,00";
    QTest::newRow("surrounding blanks") << "  7,1\t"
                                        << "7,10";

    // Text that can reach the box only by pasting.
    QTest::newRow("full stop") << "12.5"
                               << "0,00";
    QTest::newRow("letters") << "abc"
                             << "0,00";
    QTest::newRow("inner blank") << "1 2"
                                 << "0,00";
    QTest::newRow("plus sign") << "+3"
                               << "3,00";
    QTest::newRow("sign alone") << "-"
                                << "0,00";
    QTest::newRow("exponent") << "1,5E2"
                              << "150,00";
    QTest::newRow("negative exponent") << "25e-1"
                                       << "2,50";
    QTest::newRow("exponent without digits") << "5e"
                                             << "0,00";
    QTest::newRow("exponent alone") << "e5"
                                    << "0,00";
    QTest::newRow("too large for a double") << "1e400"
                                            << "0,00";
    QTest::newRow("needs an exponent to be written") << "1e20"
                                                     << "0,00";
    QTest::newRow("negative rounds halves upwards") << "-1,5"
                                                    << "-1,50";
    QTest::newRow("negative third decimal") << "-3,456"
                                            << "-3,46";
    QTest::newRow("negative to zero, no minus") << "-0,004"
                                                << "0,00";
}

void ValueNormalisationTest::normalises()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(normaliseValue(typed), expected);
}

// An amount already written as normalisation writes it comes back unchanged, and the same as
// when it is read and written again (the same amount with a third decimal of 0): from 0,00 up
// past the most digits kept as they stand, and down to amounts with a sign or a leading zero,
// which are read.
void ValueNormalisationTest::normalAmountsStandAsTheyAre()
{
    QStringList amounts;
    for (qint64 cents = 0; cents <= 100100; ++cents)
        amounts << QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    for (qint64 whole = 1; whole < 1'000'000'000'000'000; whole = whole * 10 + 9) {
        for (const char* cents : {"00", "01", "45", "50", "99"})
            amounts << QStringLiteral("%1,%2").arg(whole).arg(QLatin1String(cents));
    }
    for (const QString& amount : std::as_const(amounts)) {
        const QString read = normaliseValue(amount + QLatin1Char('0'));
        if (amount.size() <= 16)
            QCOMPARE(read, amount);
        QCOMPARE(normaliseValue(amount), read);
    }
    QCOMPARE(normaliseValue(QStringLiteral("+12,50")), QStringLiteral("12,50"));
    QCOMPARE(normaliseValue(QStringLiteral("012,50")), QStringLiteral("12,50"));
    QCOMPARE(normaliseValue(QStringLiteral("00,50")), QStringLiteral("0,50"));
    QCOMPARE(normaliseValue(QStringLiteral("-0,00")), QStringLiteral("0,00"));
    QCOMPARE(normaliseValue(QStringLiteral("-12,50")), QStringLiteral("-12,50"));
}

ALBUMERO_TEST(ValueNormalisationTest)
#include "ValueNormalisationTest.moc"
