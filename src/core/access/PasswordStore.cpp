#include "core/access/PasswordStore.h"

#include "core/access/Crypt.h"
#include "core/access/SettingsText.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "core/system/WholeFile.h"
#include "core/text/Text.h"

#include <QFile>

#include <sodium.h>

namespace password_store {

namespace {

const QString kFileName = QStringLiteral("unins000.dll");

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The settings file holds a few short lines. A file longer than this is not one the program
// or the installation wrote, and reading it whole could take the program's memory and time.
constexpr qint64 kLargestSettingsFile = 64 * 1024;

QByteArray readFile(bool forWriting)
{
    QFile file(settingsPath());
    if (!file.exists())
        return {};
    auto fail = [&](const QString& reason) {
        const std::string message =
            "Cannot read the settings file " + settingsPath().toStdString() + ": " + reason.toStdString();
        if (forWriting)
            throw WriteError(message);
        throw ReadError(message);
    };
    // Opened without waiting, and only a regular file: a FIFO or a device in its place would
    // hold the login for ever; it counts as a damaged file instead.
    QString reason;
    if (!file_safety::openRegular(file, QIODevice::ReadOnly, &reason))
        fail(reason);
    // Read one byte past the limit, so a longer file (or a device that never ends) is known
    // without reading it all.
    const QByteArray content = file.read(kLargestSettingsFile + 1);
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    if (content.size() > kLargestSettingsFile)
        fail(QStringLiteral("longer than %1 bytes: not a settings file").arg(kLargestSettingsFile));
    return content;
}

QByteArray hashOf(const QString& password)
{
    if (!sodiumReady())
        throw WriteError("The password hashing library could not be initialised");
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // These two parameters are the only ones matches() accepts.
    if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw WriteError("The password could not be hashed (out of memory)");
    return QByteArray(hash);
}

} // namespace

QString normalised(const QString& typed)
{
    return text::trimmed(text::upperAZ(typed));
}

QString settingsPath()
{
    return program_folder::file(kFileName);
}

bool isHash(const QString& value)
{
    return value.startsWith(QStringLiteral("$argon2"));
}

QString storedValue()
{
    return settings_text::value(readFile(false));
}

bool matches(const QString& typed)
{
    const QString value = storedValue();
    const QString candidate = normalised(typed);
    if (isHash(value)) {
        if (!sodiumReady())
            throw ReadError("The password hashing library could not be initialised");
        const QByteArray hash = value.toLatin1();
        // A string libsodium cannot parse is a damaged entry, not a wrong password.
        const int otherCost = crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                             crypto_pwhash_MEMLIMIT_INTERACTIVE);
        if (otherCost < 0)
            throw ReadError("The stored password hash is damaged");
        // The cost of checking a password is read from the hash itself, so a hash the program
        // did not write could hold the program for hours or take gigabytes (t=4294967295,
        // m=4194304). The program writes its own parameters only: any other hash is refused
        // as a wrong password, at once and without hashing.
        if (otherCost > 0)
            return false;
        const QByteArray utf8 = candidate.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                        static_cast<unsigned long long>(utf8.size())) == 0;
    }
    try {
        return text::trimmed(scrambler::Unscramble(value)) == candidate;
    } catch (const scrambler::ConversionError& e) {
        throw ReadError(e.what());
    }
}

void store(const QString& typed)
{
    const QByteArray content = settings_text::withValue(readFile(true), hashOf(normalised(typed)));
    // Whole or not at all, on the disk before the change is reported; a link in place of the
    // settings file is refused (the new password would go to its target).
    QString reason;
    if (!whole_file::write(settingsPath(), content, &reason))
        throw WriteError("Cannot write the settings file " + settingsPath().toStdString() + ": " +
                         reason.toStdString());
}

} // namespace password_store
