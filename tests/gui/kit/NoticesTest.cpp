#include "gui/kit/Notices.h"
#include "support/TestRegistry.h"
#include "support/gui/Guards.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

// The real message boxes the notices seam builds, as the collector sees them.
class NoticesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own buttons speak Italian, whatever the system's language.
    void buttonsReadItalian_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("question") << int(Notices::Buttons::YesNo) << QStringList{"No", "S\u00EC"};
        QTest::newRow("report") << int(Notices::Buttons::OkCancel) << QStringList{"Annulla", "OK"};
        QTest::newRow("plain") << int(Notices::Buttons::Ok) << QStringList{"OK"};
    }
    void buttonsReadItalian()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QStringList seen;
        onModal<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                seen << b->text().remove(u'&');
            box->buttons().first()->click();
        });
        Notices::show(nullptr, Notices::Kind::Confirmation, Notices::Buttons(buttons), QStringLiteral("Si conferma?"));
        seen.sort();
        QCOMPARE(seen, texts);
    }
};

ALBUMERO_TEST(NoticesTest)
#include "NoticesTest.moc"
