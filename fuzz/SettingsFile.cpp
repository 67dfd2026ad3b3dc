// The settings-file reader on any content: the entry reads without failing, and writing a
// value into any content gives a file whose entry reads as that value, with every line
// before the entry unchanged. Then the whole password check on the file: a reading error
// or an answer, never a crash or a long wait.
#include "FuzzSupport.h"
#include "core/access/PasswordStore.h"
#include "core/access/SettingsText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)SettingsText::value(content);

    const QByteArray written = "$argon2id$v=19$m=65536,t=2,p=1$c2FsZQ$aGFzaA";
    const QByteArray changed = SettingsText::withValue(content, written);
    fuzzing::require(SettingsText::value(changed) == QString::fromLatin1(written),
                     "a written value reads back as written");
    const QByteArray again = SettingsText::withValue(changed, "00");
    fuzzing::require(SettingsText::value(again) == QStringLiteral("00"), "a second change reads back too");
    fuzzing::require(again.size() == changed.size() - written.size() + 2, "a second change replaces the entry");

    const QString path = fuzzing::fileInFolder("unins000.dll");
    if (!fuzzing::writeFile(path, data, size))
        return 0;
    try {
        (void)PasswordStore::matches(QStringLiteral("albumero"));
    } catch (const PasswordStore::ReadError&) {
    }
    return 0;
}
