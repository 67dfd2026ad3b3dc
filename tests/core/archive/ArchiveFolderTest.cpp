#include "core/archive/ArchiveFolder.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

class ArchiveFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void nameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Calciatori 1970" << true;
        QTest::newRow("accents and a leading dot") << QString::fromUtf8(".Élite àè") << true;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("DEL") << QString("a") + QChar(127) << false;
        QTest::newRow("C1 control") << QString("a") + QChar(0x85) << false;
        QTest::newRow("degree sign") << QString::fromUtf8("n°1") << false;
        QTest::newRow("c cedilla") << QString::fromUtf8("Françoise") << false;
    }

    void nameRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(archive_folder::isSafeName(name), safe);
    }

    // An existing archive, in whatever letter case, is never emptied by a creation.
    void creationNeverEmptiesAnArchive()
    {
        TestProgramFolder folder;
        const QString existing = folder.file(QStringLiteral("Coppa.alb"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(3555, 'x'));
        }
        QVERIFY(archive_folder::nameTaken(folder.path(), QStringLiteral("COPPA.ALB")));
        QString error;
        QVERIFY(!archive_folder::createEmpty(existing, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Impossibile creare il file")) && error.contains("Coppa.alb"),
                 qPrintable(error));
        QCOMPARE(QFile(existing).size(), 3555);

        QVERIFY(archive_folder::createEmpty(folder.file(QStringLiteral("Nuovo.alb")), &error));
        QCOMPARE(QFile(folder.file(QStringLiteral("Nuovo.alb"))).size(), 0);
        QVERIFY(archive_folder::remove(folder.file(QStringLiteral("Nuovo.alb"))));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("Nuovo.alb"))));
    }
};

ALBUMERO_TEST(ArchiveFolderTest)
#include "ArchiveFolderTest.moc"
