/*
 * Tests password_store against a settings file named kSettings inside a TestProgramFolder, which
 * each test creates before it calls the store. matches compares typed text with the Valore entry
 * of the [Accesso] section, which is either a scrambled value or an argon2id hash. Blanks around
 * the text and the case of ASCII letters are ignored. store always writes a fresh salted hash and
 * changes only that entry's line, and storedValue returns the entry as written. A damaged or
 * unreadable file throws ReadError, a failed write throws WriteError, and after a refused or
 * failed write the file is unchanged.
 */
#include "core/access/PasswordStore.h"
#include "core/access/Crypt.h"
#include "support/AppTestKit.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
// The settings file name, used as it stands; it is looked up inside the program folder.
const QString kSettings = QStringLiteral("unins000.dll");

QByteArray scrambled(const QString& plain)
{
    // Scrambled text is hex digits only, so the Latin-1 conversion loses nothing.
    return scrambler::Scramble(plain).toLatin1();
}
} // namespace

class PasswordStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void shippedPasswordInAnyCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lower case") << QStringLiteral("albumero") << true;
        QTest::newRow("capitals") << QStringLiteral("ALBUMERO") << true;
        QTest::newRow("mixed case") << QStringLiteral("AlBuMeRo") << true;
        // Blanks, tabs and line-end characters around the text are removed before the comparison,
        // but a blank inside the text counts, as the "inner blank" row shows.
        QTest::newRow("blanks and controls around") << QStringLiteral(" \t albumero \r\n") << true;
        QTest::newRow("one letter short") << QStringLiteral("albumer") << false;
        QTest::newRow("one letter more") << QStringLiteral("albumeroo") << false;
        QTest::newRow("inner blank") << QStringLiteral("album ero") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void shippedPasswordInAnyCase()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestProgramFolder folder;
        // With the shipped settings in place, the rows expect only "albumero" in some letter case
        // to match.
        QVERIFY(app_test::writeFile(folder.file(kSettings), app_test::shippedSettings()));
        QCOMPARE(password_store::matches(typed), accepted);
    }

    void accentedLettersKeepTheirCase_data()
    {
        QTest::addColumn<bool>("hashed");
        QTest::newRow("scrambled value") << false;
        QTest::newRow("hashed value") << true;
    }

    void accentedLettersKeepTheirCase()
    {
        QFETCH(bool, hashed);
        TestProgramFolder folder;
        // Both branches hold "città" with only its ASCII letters in another case: one is hashed
        // through store (the blanks around it are trimmed) and the other is written as a scrambled
        // value.
        if (hashed) {
            QVERIFY(app_test::writeFile(folder.file(kSettings), "[Accesso]\r\nValore=\r\n"));
            password_store::store(QStringLiteral(" città "));
        } else {
            QVERIFY(app_test::writeFile(folder.file(kSettings), "[Accesso]\r\nValore=" + scrambled("CITTà") + "\r\n"));
        }
        QVERIFY(password_store::matches(QStringLiteral("città")));
        QVERIFY(password_store::matches(QStringLiteral("CITTà")));
        // Only ASCII letters are folded, so "À" does not match the stored "à".
        QVERIFY(!password_store::matches(QStringLiteral("CITTÀ")));
    }

    void missingFileOrEntryIsTheEmptyPassword_data()
    {
        // A null array means no file is written at all. The "empty file" row uses a non-null empty
        // array, so it writes a file of zero bytes.
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("no section") << QByteArray("[Altro]\r\nValore=1B45\r\n");
        QTest::newRow("no key") << QByteArray("[Accesso]\r\nAltro=1B45\r\n");
        QTest::newRow("empty value") << QByteArray("[Accesso]\r\nValore=\r\n");
        QTest::newRow("empty file") << QByteArray("");
        // The length is given explicitly because the literal holds zero bytes, and the array would
        // otherwise end at the first of them.
        QTest::newRow("binary file") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0[Acc\xff\xfe\n=\0\r\x80", 21);
    }

    void missingFileOrEntryIsTheEmptyPassword()
    {
        QFETCH(QByteArray, content);
        TestProgramFolder folder;
        if (!content.isNull())
            QVERIFY(app_test::writeFile(folder.file(kSettings), content));
        // Every case reads as the empty password, and the empty password never matches "albumero".
        QCOMPARE(password_store::storedValue(), QString());
        QVERIFY(!password_store::matches(QStringLiteral("albumero")));
    }

    void entryIsFoundAsIniReadersFindIt_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray v = scrambled("ALBUMERO");
        // The entry is found as INI readers find it: names in any case, blanks around, a UTF-8
        // mark, other sections holding the same key, lower-case digits, a trailing unpaired digit
        // and no final line end.
        QTest::newRow("other case of names") << "[ACCESSO]\r\nvalore=" + v + "\r\n";
        QTest::newRow("blanks around") << "  [Accesso]  \n  Valore =  " + v + "  \n";
        QTest::newRow("among other sections")
            << "[Prima]\nValore=00\n[Accesso]\nAltro=1\nValore=" + v + "\n[Dopo]\nValore=11\n";
        QTest::newRow("UTF-8 mark before the section") << "\xEF\xBB\xBF[Accesso]\r\nValore=" + v + "\r\n";
        QTest::newRow("lower-case digits, odd digit, no final line end") << "[Accesso]\r\nValore=" + v.toLower() + "F";
    }

    void entryIsFoundAsIniReadersFindIt()
    {
        QFETCH(QByteArray, content);
        TestProgramFolder folder;
        QVERIFY(app_test::writeFile(folder.file(kSettings), content));
        QVERIFY(password_store::matches(QStringLiteral("albumero")));
    }

    void damagedValueIsAReadingError_data()
    {
        QTest::addColumn<QByteArray>("value");
        // A value that cannot be read is an error, not a wrong password, whether it is scrambled
        // or hashed.
        QTest::newRow("not hexadecimal") << QByteArray("1B451E66EB423CXY");
        QTest::newRow("damaged hash") << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$rotto");
    }

    void damagedValueIsAReadingError()
    {
        QFETCH(QByteArray, value);
        TestProgramFolder folder;
        QVERIFY(app_test::writeFile(folder.file(kSettings), "[Accesso]\r\nValore=" + value + "\r\n"));
        QVERIFY_THROWS_EXCEPTION(password_store::ReadError, password_store::matches(QStringLiteral("albumero")));
    }

    // The cost of checking a password is written in the hash itself. Only the program's own
    // parameters are taken: any other hash is a wrong password, refused without hashing, so a
    // crafted file cannot hold the password window for hours or take gigabytes. The first row
    // shows that nothing was hashed: its hash is the right password's, made cheaper.
    void hashWithOtherParametersIsRefusedWithoutHashing_data()
    {
        QTest::addColumn<QByteArray>("hash"); // each made for the password ALBUMERO
        QTest::addColumn<bool>("accepted");
        const QByteArray saltAndHash = "$6/nqrk56vt0w1UtnA8jBgQ$0e0r1cyLQNnpPiaSzHYIF9NCHi2YJT0NBLElgP/Udl0";
        QTest::newRow("right password, cheaper parameters") << "$argon2id$v=19$m=8,t=1,p=1" + saltAndHash << false;
        QTest::newRow("four billion passes") << "$argon2id$v=19$m=65536,t=4294967295,p=1" + saltAndHash << false;
        QTest::newRow("four gigabytes") << "$argon2id$v=19$m=4194304,t=2,p=1" + saltAndHash << false;
        QTest::newRow("the program's own parameters")
            << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$xeeXUmIzIZLhUV8el9QQEQ$"
                          "A0yzdEVwgEdgqFJP8BXy3Od4Cfcn6cobiRlnXPviEBY")
            << true;
    }

    void hashWithOtherParametersIsRefusedWithoutHashing()
    {
        QFETCH(QByteArray, hash);
        QFETCH(bool, accepted);
        TestProgramFolder folder;
        QVERIFY(app_test::writeFile(folder.file(kSettings), "[Accesso]\r\nValore=" + hash + "\r\n"));
        // Only the row with the program's own parameters matches; the others fail without an
        // exception.
        QCOMPARE(password_store::matches(QStringLiteral("albumero")), accepted);
    }

    // The settings file is a few short lines; one longer than 64 KiB is damaged, and is never
    // read whole. Changing the password leaves such a file as it was.
    void overlongSettingsFileIsDamaged_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("damaged");
        // Exactly 64 KiB is still read, so the limit is inclusive; one byte more is refused.
        QTest::newRow("64 KiB") << 64 * 1024 << false;
        QTest::newRow("one byte more") << 64 * 1024 + 1 << true;
        QTest::newRow("a line of 1 MiB") << 1024 * 1024 << true;
    }

    void overlongSettingsFileIsDamaged()
    {
        QFETCH(int, size);
        QFETCH(bool, damaged);
        TestProgramFolder folder;
        QByteArray content = app_test::shippedSettings() + "[Note]\r\n";
        // The 8 bytes are "Testo=" plus "\r\n". The filler therefore brings the content to exactly
        // `size` bytes, so the 1 MiB row holds a single line of about 1 MiB.
        content += "Testo=" + QByteArray(size - content.size() - 8, 'x') + "\r\n";
        content += QByteArray(size - content.size(), ';');
        QCOMPARE(content.size(), size);
        QVERIFY(app_test::writeFile(folder.file(kSettings), content));
        if (!damaged) {
            QVERIFY(password_store::matches(QStringLiteral("albumero")));
            return;
        }
        QVERIFY_THROWS_EXCEPTION(password_store::ReadError, password_store::matches(QStringLiteral("albumero")));
        QVERIFY_THROWS_EXCEPTION(password_store::WriteError, password_store::store(QStringLiteral("nuova")));
        // The refused write leaves the file at its old size and leaves no other file next to it.
        QCOMPARE(QFileInfo(folder.file(kSettings)).size(), qint64(size));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{kSettings});
    }

    // A device in place of the file never ends: it is damaged too, and not read for ever.
    void endlessSettingsFileIsDamaged()
    {
        TestProgramFolder folder;
        // The test needs a /dev/zero device and support for symbolic links; without them it is
        // skipped.
        if (!QFileInfo::exists(QStringLiteral("/dev/zero")) ||
            !QFile::link(QStringLiteral("/dev/zero"), folder.file(kSettings)))
            QSKIP("no endless device to link to on this system");
        QVERIFY_THROWS_EXCEPTION(password_store::ReadError, password_store::matches(QStringLiteral("albumero")));
    }

    void unreadableFileIsAReadingError()
    {
        TestProgramFolder folder;
        // A folder where the file should be: it exists but cannot be read as a file.
        QVERIFY(QDir().mkpath(folder.file(kSettings)));
        QVERIFY_THROWS_EXCEPTION(password_store::ReadError, password_store::matches(QStringLiteral("albumero")));
    }

    void storeWritesAHashAndLeavesEveryOtherLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after"); // HASH stands for the written value
        const QByteArray v = scrambled("ALBUMERO");
        // The shipped file ends up holding only the section and the new hashed line.
        QTest::newRow("shipped file") << app_test::shippedSettings() << QByteArray("[Accesso]\r\nValore=HASH\r\n");
        // Only the text after the key's "=" changes. The key keeps its spelling and the blank
        // before "=", the blank after "=" is dropped, the section is found in lower case, and
        // Valore under [Dopo] is untouched.
        QTest::newRow("other sections, keys and comments")
            << "; impostazioni\r\n[Setup]\r\nLingua = "
               "\"it\"\r\nPercorso=C:\\Albumero\\\r\n\r\n[accesso]\r\nAltro=a,b,%c\r\n"
               "valore = " +
                   v + "\r\n\r\n[Dopo]\r\nValore=" + v + "\r\n"
            << QByteArray("; impostazioni\r\n[Setup]\r\nLingua = \"it\"\r\nPercorso=C:\\Albumero\\\r\n\r\n[accesso]\r\n"
                          "Altro=a,b,%c\r\nvalore =HASH\r\n\r\n[Dopo]\r\nValore=" +
                          v + "\r\n");
        // The file's LF line ends are kept.
        QTest::newRow("LF line ends") << "[A]\nX=1\n[Accesso]\nValore=" + v + "\n"
                                      << QByteArray("[A]\nX=1\n[Accesso]\nValore=HASH\n");
        // A missing key is added as the last line of its section, before the blank line that
        // separates it from the next section.
        QTest::newRow("section without the key")
            << QByteArray("[Accesso]\r\nAltro=1\r\n\r\n[Dopo]\r\nY=2\r\n")
            << QByteArray("[Accesso]\r\nAltro=1\r\nValore=HASH\r\n\r\n[Dopo]\r\nY=2\r\n");
        // Without the section, the unfinished last line is ended first, and the section is then
        // appended with the file's LF ends.
        QTest::newRow("no section, no final line end")
            << QByteArray("[Setup]\nLingua=it") << QByteArray("[Setup]\nLingua=it\n[Accesso]\nValore=HASH\n");
    }

    void storeWritesAHashAndLeavesEveryOtherLine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        TestProgramFolder folder;
        QVERIFY(app_test::writeFile(folder.file(kSettings), before));

        password_store::store(QStringLiteral("  Nuova Parola  "));

        const QString value = password_store::storedValue();
        QVERIFY2(value.startsWith(QStringLiteral("$argon2id$")), qPrintable(value));
        QVERIFY(password_store::isHash(value));
        // HASH in the expected bytes is replaced with the value actually stored, since every hash
        // is salted.
        QCOMPARE(app_test::readFile(folder.file(kSettings)), QByteArray(after).replace("HASH", value.toLatin1()));
        // The stored password is the typed text trimmed; it then matches in any ASCII case, with
        // blanks around it, but not without its inner blank.
        QVERIFY(password_store::matches(QStringLiteral("nuova parola")));
        QVERIFY(password_store::matches(QStringLiteral("NUOVA PAROLA ")));
        QVERIFY(!password_store::matches(QStringLiteral("nuovaparola")));
        QVERIFY(!password_store::matches(QStringLiteral("albumero")));
    }

    void sameSecretGivesDifferentHashes()
    {
        TestProgramFolder folder;
        password_store::store(QStringLiteral("segreto"));
        const QString first = password_store::storedValue();
        password_store::store(QStringLiteral("segreto"));
        QVERIFY(password_store::storedValue() != first); // salted
        // The hash does not hold the upper-case password in plain text.
        QVERIFY(!first.contains(QStringLiteral("SEGRETO")));
        QVERIFY(password_store::matches(QStringLiteral("Segreto")));
    }

    void failedWriteLeavesTheFileWhole()
    {
        TestProgramFolder folder;
        const QByteArray before = app_test::shippedSettings();
        QVERIFY(app_test::writeFile(folder.file(kSettings), before));
        {
            // With only 8 bytes of room beyond the old file, the test expects writing the hash to
            // fail. The limit ends with this block, so the checks that follow run without it.
            FileSizeLimit limit(before.size() + 8);
            QVERIFY_THROWS_EXCEPTION(password_store::WriteError, password_store::store(QStringLiteral("nuova")));
        }
        // After the failure the file is byte for byte as before, no other file is left, and the
        // old password still works.
        QCOMPARE(app_test::readFile(folder.file(kSettings)), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{kSettings});
        QVERIFY(password_store::matches(QStringLiteral("albumero")));
    }
};

ALBUMERO_TEST(PasswordStoreTest)
#include "PasswordStoreTest.moc"
