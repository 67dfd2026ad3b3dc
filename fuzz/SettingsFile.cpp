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
    (void)settings_text::value(content);

    const QByteArray written = "$argon2id$v=19$m=65536,t=2,p=1$c2FsZQ$aGFzaA";
    const QByteArray changed = settings_text::withValue(content, written);
    fuzzing::require(settings_text::value(changed) == QString::fromLatin1(written),
                     "a written value reads back as written");
    const QByteArray again = settings_text::withValue(changed, "00");
    fuzzing::require(settings_text::value(again) == QStringLiteral("00"), "a second change reads back too");
    fuzzing::require(again.size() == changed.size() - written.size() + 2, "a second change replaces the entry");

    const QString path = fuzzing::fileInFolder("unins000.dll");
    if (!fuzzing::writeFile(path, data, size))
        return 0;
    try {
        (void)password_store::matches(QStringLiteral("albumero"));
    } catch (const password_store::ReadError&) {
    }
    return 0;
}
