#pragma once

#include <QString>
#include <stdexcept>

// The access password, kept in the settings file "unins000.dll" of the program folder:
// an INI text whose entry [Accesso] Valore holds it. The program reads and writes that one
// entry and leaves every other line of the file byte for byte as it was.
//
// The entry holds either a scrambled hexadecimal value (the form the installation ships the
// initial password in, read through Crypt) or an Argon2id hash string, which is what a
// password the collector sets is stored as. A missing file or entry is the empty password.
namespace password_store {

// The settings file could not be read, or its scrambled value is not hexadecimal.
class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The settings file could not be written; the stored password is unchanged.
class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The form a password is kept and compared in: the ASCII letters a-z turned into capitals,
// blanks and control characters removed at both ends; every other character as typed.
QString normalised(const QString& typed);

// True when the typed text, normalised, is the stored password. Throws ReadError.
bool matches(const QString& typed);

// Replaces the stored password with the typed text, normalised, as an Argon2id hash.
// The file is replaced in one step, so a failure leaves it whole. Throws WriteError.
void store(const QString& typed);

// The raw text of the entry, empty when the file or the entry is missing. Throws ReadError.
QString storedValue();

// The settings file of the program folder.
QString settingsPath();

// True when a stored value is an Argon2id hash string rather than a scrambled value.
bool isHash(const QString& value);

} // namespace password_store
