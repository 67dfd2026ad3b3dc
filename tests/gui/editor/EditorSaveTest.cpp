/*
 * Drives the card editor through its save button and checks the outcome in three places: the
 * notices raised, the bytes of the archive file, and the photo files written beside it. Each test
 * builds a fresh EditorFixture, checks that it is active, fills the sheet, clicks cmdSalva and
 * compares. The slots cover the order in which required fields are checked, appending after the
 * last whole record, rewriting one record in place, normalising the amount being typed, and
 * failures to write photos or to open the archive. Data-driven slots pair a _data method, which
 * declares columns and rows, with the test of the same name that fetches them.
 */
#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include <QDir>

namespace {
// Text of the information notice expected when a save appends a new card; kRewritten is the one
// expected when the save overwrites the card already shown.
const QString kInserted = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
const QString kRewritten =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// Builds the notice expected after a successful save, of information kind with OK and Cancel
// buttons, so tests can compare whole notice lists rather than texts alone.
notices::Notice info(const QString& text)
{
    return {notices::Kind::Information, notices::Buttons::OkCancel, text};
}

// Copies each sheet field of r into its edit box, indexing fields 0 to kSheetFieldCount-1, so
// values set on the record reach the editor exactly as given, blanks and padding included.
void fillSheet(EditorFixture& f, const card::CardRecord& r)
{
    for (int i = 0; i < card::kSheetFieldCount; ++i)
        f.box(card::Field(i))->setText(r.values[i]);
}

// Reads a whole file for byte-for-byte comparison; a file that cannot be opened gives an empty
// array instead of failing the test here.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Qt Test class whose private slots run as test functions; each slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class EditorSaveTest : public QObject
{
    Q_OBJECT

private slots:
    // The five required fields are checked in order; the first empty one (blanks count as
    // empty) gets its warning and the focus, and the archive file is not even created.
    void requiredFieldsInOrder_data()
    {
        // The focus column holds the object name of the box expected to get focus, which is the
        // stem with a txt prefix.
        QTest::addColumn<QStringList>("empty"); // stems of the boxes left empty
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focus");
        // Shared start of every warning; each row appends the phrase for the first empty field in
        // the order Denominazione, Tipologia, Paese, Anno, Catalogo.
        const QString a = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare ");
        // All five fields are empty, yet only the first, Denominazione, is reported.
        QTest::newRow("everything empty")
            << QStringList{"Denominazione", "Tipologia", "Paese", "Anno", "Catalogo"} << a + "il nome del giocatore."
            << "txtDenominazione";
        QTest::newRow("name and team empty")
            << QStringList{"Denominazione", "Tipologia"} << a + "il nome del giocatore."
            << "txtDenominazione";
        // Tipologia and Catalogo are both empty; Tipologia is reported because it comes first, so
        // one click raises one warning.
        QTest::newRow("team") << QStringList{"Tipologia", "Catalogo"} << a + "la squadra del giocatore."
                              << "txtTipologia";
        QTest::newRow("nationality") << QStringList{"Paese", "Anno"} << a + "la nazionalit\u00E0 del giocatore."
                                     << "txtPaese";
        QTest::newRow("year") << QStringList{"Anno"} << a + "l'anno di uscita della figurina."
                              << "txtAnno";
        QTest::newRow("card code") << QStringList{"Catalogo"} << a + "il codice identificativo della figurina."
                                   << "txtCatalogo";
    }
    void requiredFieldsInOrder()
    {
        QFETCH(QStringList, empty);
        QFETCH(QString, warning);
        QFETCH(QString, focus);
        EditorFixture f;
        QVERIFY(f.active());
        card::CardRecord r = fixtures::card(1);
        // Fields at odd indices get spaces and a tab and fields at even indices get the empty
        // string, so both forms must be treated as empty.
        for (int i = 0; i < card::kSheetFieldCount; ++i)
            if (empty.contains(QLatin1String(card::fields()[i].stem)))
                r.values[i] = i % 2 ? QStringLiteral("  \t ") : QString(); // blanks count as empty
        fillSheet(f, r);

        f.click("cmdSalva");
        // Only the warning is expected, with no information notice after it, because nothing was
        // written.
        QCOMPARE(f.notices.take(),
                 QList<notices::Notice>({{notices::Kind::Warning, notices::Buttons::OkCancel, warning}}));
        QCOMPARE(QApplication::focusWidget(), f.find(focus));
        // Validation runs before any file is touched: neither the archive nor the photo folder
        // exists afterwards, and no position is shown.
        QVERIFY(!QFile::exists(f.archive));
        QVERIFY(!QFile::exists(photo_files::folder()));
        QCOMPARE(f.position(), QString());
    }

    // New sheet on an empty archive: card 1, 3555 bytes, both photo files; saving again
    // rewrites it in place.
    void appendThenRewrite()
    {
        EditorFixture f;
        QVERIFY(f.active());
        card::CardRecord r = fixtures::card(1);
        // The padded team checks trimming, and the note with a letter outside ASCII checks how
        // such a letter is stored.
        r[card::Tipologia] = QStringLiteral("  Juventus  ");
        r[card::Note] = QStringLiteral("\u00E8 rara");
        fillSheet(f, r);
        f.forSale()->setChecked(true);
        // Attachment index 1 lands in File02 and Desc02, and the padded filename is stored
        // trimmed, as the decoding below shows.
        f.editor.setAttachment(1, QStringLiteral(" doc.pdf "), QStringLiteral("Certificato"));

        f.click("cmdSalva");
        QCOMPARE(f.notices.take(), QList<notices::Notice>({info(kInserted)}));
        QCOMPARE(f.position(), QStringLiteral("1"));
        const QByteArray bytes = f.archiveBytes();
        // The archive held no cards, so after the append it holds exactly one record of
        // kRecordSize bytes.
        QCOMPARE(bytes.size(), card::kRecordSize);
        const int team = card::info(card::Tipologia).offset;
        // The nine bytes read from the team field's offset show the value stored without its
        // padding.
        QCOMPARE(bytes.mid(team, 9), QByteArray("\x08Juventus"));
        // The three bytes of the for-sale field differ between checked and unchecked; the rewrite
        // below checks the unchecked form.
        QCOMPARE(bytes.mid(card::info(card::InVendita).offset, 3), QByteArray("\x02\x53\xEC"));
        QCOMPARE(bytes.mid(card::info(card::Note).offset, 2), QByteArray("\x06\xE8"));
        QCOMPARE(card::decodeRecordField(bytes.constData(), card::File02), QStringLiteral("doc.pdf"));
        QCOMPARE(card::decodeRecordField(bytes.constData(), card::Desc02), QStringLiteral("Certificato"));
        // The sheet stays as it was; a card saved without photos has the placeholders.
        QCOMPARE(f.text(card::Tipologia), QStringLiteral("  Juventus  "));
        // No photo was set, so both files written for position 1 hold the 366x260 placeholder
        // images.
        const auto photos = photo_files::load(f.archiveName, QStringLiteral("1"));
        QCOMPARE(photos.front.image().size(), QSize(366, 260));
        QCOMPARE(photos.back.image().size(), QSize(366, 260));

        // Unchecking and saving again overwrites record 1: the notice is kRewritten, the position
        // stays 1 and the file does not grow.
        f.forSale()->setChecked(false);
        f.click("cmdSalva");
        QCOMPARE(f.notices.take(), QList<notices::Notice>({info(kRewritten)}));
        QCOMPARE(f.position(), QStringLiteral("1"));
        const QByteArray again = f.archiveBytes();
        QCOMPARE(again.size(), card::kRecordSize);
        QCOMPARE(again.mid(card::info(card::InVendita).offset, 3), QByteArray("\x02\x4E\x6F"));
    }

    void appendGoesAfterTheLastWholeRecord_data()
    {
        QTest::addColumn<int>("cards");
        // For example, 3 cards and 100 stray bytes put the new card at position 4, and the file
        // must end up exactly 4 records long, so the stray bytes are overwritten rather than kept
        // after it.
        QTest::addColumn<int>("tail"); // bytes of an incomplete record after them
        QTest::addColumn<int>("position");
        QTest::newRow("7 cards") << 7 << 0 << 8;
        QTest::newRow("3 cards and 100 stray bytes") << 3 << 100 << 4;
    }
    void appendGoesAfterTheLastWholeRecord()
    {
        QFETCH(int, cards);
        QFETCH(int, tail);
        QFETCH(int, position);
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(cards);
        // The stray bytes are appended straight to the file, after the whole records written by
        // writeCards.
        if (tail) {
            QFile file(f.archive);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray(tail, 'x'));
        }
        const QByteArray before = f.archiveBytes();
        fillSheet(f, fixtures::card(1)); // equal to card 1: no duplicate check
        f.click("cmdSalva");
        QCOMPARE(f.notices.take(), QList<notices::Notice>({info(kInserted)}));
        QCOMPARE(f.position(), QString::number(position));
        const QByteArray after = f.archiveBytes();
        QCOMPARE(after.size(), position * card::kRecordSize);
        // Whole records already present must keep their bytes.
        QCOMPARE(after.left(cards * card::kRecordSize), before.left(cards * card::kRecordSize));
        // Reading from the new record's start to the end of the file must match record 1, which
        // also shows that nothing follows the new record.
        QCOMPARE(after.mid((position - 1) * card::kRecordSize), after.left(card::kRecordSize));
        // The photo files are named after the new position.
        QVERIFY(QFile::exists(photo_files::frontPath(f.archiveName, QString::number(position))));
        QVERIFY(QFile::exists(photo_files::backPath(f.archiveName, QString::number(position))));
    }

    // Shown card 2, team changed: only record 2 and the photo files of position 2 change.
    void rewriteTouchesOnlyThatCard()
    {
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(3);
        // Every card starts with a red front and a blue back, so any photo file that gets
        // rewritten can be recognised.
        for (int p = 1; p <= 3; ++p)
            f.writePhotos(p, Qt::red, Qt::blue);
        const QByteArray before = f.archiveBytes();
        // Reads the front or back photo file of position p as raw bytes.
        auto photo = [&](int p, bool front) {
            const QString pos = QString::number(p);
            return fileBytes(front ? photo_files::frontPath(f.archiveName, pos)
                                   : photo_files::backPath(f.archiveName, pos));
        };
        const QByteArray front1 = photo(1, true), back1 = photo(1, false), front3 = photo(3, true),
                         back3 = photo(3, false);

        // From a new sheet, cmdPrimo then cmdAvanti shows card 2.
        f.click("cmdPrimo");
        f.click("cmdAvanti");
        f.box(card::Tipologia)->setText(QStringLiteral("Torino"));
        // A 200x100 green front replaces the loaded one, while the back is left as it was loaded.
        f.editor.setFrontPhoto(EditorFixture::filled(Qt::green, {200, 100}));
        f.click("cmdSalva");
        QCOMPARE(f.notices.take(), QList<notices::Notice>({info(kRewritten)}));
        QCOMPARE(f.position(), QStringLiteral("2"));

        const QByteArray after = f.archiveBytes();
        QCOMPARE(after.size(), before.size());
        const int r = card::kRecordSize;
        // Records 1 and 3 keep their bytes, and record 2 must equal card 2 encoded with only the
        // team changed.
        QCOMPARE(after.left(r), before.left(r));
        QCOMPARE(after.mid(2 * r), before.mid(2 * r));
        card::CardRecord expected = fixtures::card(2);
        expected[card::Tipologia] = QStringLiteral("Torino");
        QCOMPARE(after.mid(r, r), card::encodeRecord(expected));

        // The photo files of positions 1 and 3 stay byte-identical.
        QCOMPARE(photo(1, true), front1);
        QCOMPARE(photo(1, false), back1);
        QCOMPARE(photo(3, true), front3);
        QCOMPARE(photo(3, false), back3);
        const auto written = photo_files::load(f.archiveName, QStringLiteral("2"));
        QCOMPARE(written.front.image().size(), QSize(200, 100)); // full size, not the panel's
        QVERIFY(EditorFixture::looksLike(written.front.image(), Qt::green));
        // The back file of position 2 still shows the blue picture it was loaded with.
        QVERIFY(EditorFixture::looksLike(written.back.image(), Qt::blue));
    }

    // The value being typed is normalised by leaving its box before the sheet is read; a
    // normalised amount longer than the field keeps its first 12 characters in the record.
    void valueBeingTypedIsNormalisedFirst_data()
    {
        // typed is what is entered, shown is the box text after leaving it, and stored is what the
        // record holds.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("decimals completed") << "12,5"
                                            << "12,50"
                                            << "12,50";
        // The box shows 999999999999,00, which is 15 characters; the record keeps the first 12, so
        // only the digits remain.
        QTest::newRow("twelve digits") << "999999999999"
                                       << "999999999999,00"
                                       << "999999999999";
    }
    void valueBeingTypedIsNormalisedFirst()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        EditorFixture f;
        QVERIFY(f.active());
        fillSheet(f, fixtures::card(1));
        QLineEdit* value = f.box(card::Valore);
        // Focus stays in the value box while typing, so it is the save click that makes it leave
        // the box.
        value->setFocus();
        value->clear();
        QTest::keyClicks(value, typed);
        f.click("cmdSalva");
        QCOMPARE(f.notices.take(), QList<notices::Notice>({info(kInserted)}));
        QCOMPARE(value->text(), shown);
        QCOMPARE(card::decodeRecordField(f.archiveBytes().constData(), card::Valore), stored);

        // A new sheet again takes no more than 12 typed characters.
        f.click("cmdNuovo");
        value->setFocus();
        value->clear();
        // Thirteen characters are typed and the last one is dropped by the box itself.
        QTest::keyClicks(value, QStringLiteral("1234567890123"));
        QCOMPARE(value->text(), QStringLiteral("123456789012"));
    }

    // Photo files that cannot be written: the record stays saved, the panels keep their
    // pictures, a warning names the files, and the saving notice still follows.
    void photoWriteFailureIsReported()
    {
        EditorFixture f;
        QVERIFY(f.active());
        {
            // A plain file with the name Foto_Figurine sits in the fixture folder where the photo
            // folder would be, so neither photo can be written.
            QFile blocker(f.folder.file(QStringLiteral("Foto_Figurine")));
            QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        }
        fillSheet(f, fixtures::card(1));
        // Only the front is set, so the back panel must still hold its placeholder after the
        // failure.
        const QImage front = EditorFixture::filled(Qt::green);
        f.editor.setFrontPhoto(front);

        f.click("cmdSalva");
        // The warning names both files after the archive, the side and position 1, and names the
        // Foto_Figurine folder.
        const QString warning = QStringLiteral("Attenzione: le foto del fronte e del retro non sono state salvate "
                                               "nei file \"Calciatori 1970_Foto_A_1.jpg\" e "
                                               "\"Calciatori 1970_Foto_B_1.jpg\".\n\nAccertarsi di possedere i "
                                               "privilegi di scrittura nella cartella Foto_Figurine.");
        // The warning comes first and the insertion notice still follows it, in that order.
        QCOMPARE(
            f.notices.take(),
            QList<notices::Notice>({{notices::Kind::Warning, notices::Buttons::OkCancel, warning}, info(kInserted)}));
        // The record is written despite the photo failure.
        QCOMPARE(f.archiveBytes().size(), card::kRecordSize);
        QCOMPARE(f.position(), QStringLiteral("1"));
        QCOMPARE(f.editor.frontPhoto(), front);
        QCOMPARE(f.editor.backPhoto(), f.backPlaceholder());
    }

    void photoWriteFailureOfOneSide()
    {
        EditorFixture f;
        QVERIFY(f.active());
        // A folder at the back photo's path makes only that file fail, so the warning uses the
        // singular form and the front file is still written.
        QVERIFY(QDir().mkpath(photo_files::backPath(f.archiveName, QStringLiteral("1")))); // a folder in the way
        fillSheet(f, fixtures::card(1));
        f.click("cmdSalva");
        const QString warning =
            QStringLiteral("Attenzione: la foto del retro non \u00E8 stata salvata nel file "
                           "\"Calciatori 1970_Foto_B_1.jpg\".\n\nAccertarsi di possedere i privilegi di scrittura "
                           "nella cartella Foto_Figurine.");
        QCOMPARE(
            f.notices.take(),
            QList<notices::Notice>({{notices::Kind::Warning, notices::Buttons::OkCancel, warning}, info(kInserted)}));
        QVERIFY(QFile::exists(photo_files::frontPath(f.archiveName, QStringLiteral("1"))));
    }

    void accessFailureWritesNothing()
    {
        EditorFixture f;
        QVERIFY(f.active());
        const QString blocked = f.folder.file(QStringLiteral("Bloccato.alb"));
        // A folder with the archive's file name cannot be opened as an archive, which leads to the
        // access-failure error.
        QVERIFY(QDir().mkpath(blocked));
        f.editor.setArchive(blocked, QStringLiteral("Bloccato"));
        fillSheet(f, fixtures::card(1));
        f.click("cmdSalva");
        // Only the error notice appears: there is no insertion notice, no position, and no photo
        // file under that archive name.
        QCOMPARE(f.notices.take(), QList<notices::Notice>({{notices::Kind::Error, notices::Buttons::OkCancel,
                                                            notices::accessFailureText()}}));
        QCOMPARE(f.position(), QString());
        QVERIFY(!QFile::exists(photo_files::frontPath(QStringLiteral("Bloccato"), QStringLiteral("1"))));
    }
};

// The .moc include that follows is needed because this Q_OBJECT class is declared in a .cpp file.
ALBUMERO_TEST(EditorSaveTest)
#include "EditorSaveTest.moc"
