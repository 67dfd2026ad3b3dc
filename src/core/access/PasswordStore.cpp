#include "core/access/PasswordStore.h"

#include "core/FileSafety.h"
#include "core/ProgramFolder.h"
#include "core/access/Crypt.h"
#include "core/archive/Text.h"

#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace PasswordStore {

namespace {

const QString kFileName = QStringLiteral("unins000.dll");
const QByteArray kSection = "Accesso";
const QByteArray kKey = "Valore";

QString settingsPath()
{
    return ProgramFolder::file(kFileName);
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray withoutLineEnd(const QByteArray& line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == '\n' || line.at(end - 1) == '\r'))
        --end;
    return line.left(end);
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.trimmed().compare(b, Qt::CaseInsensitive) == 0;
}

// The settings file as lines, each with its own line end, and where the entry lies.
// Section and key names are matched without regard to case, as INI readers do; the first
// matching section and the first matching key in it count.
struct IniText
{
    QList<QByteArray> lines;
    qsizetype entryLine = -1;    // the "Valore=" line
    qsizetype sectionLine = -1;  // the "[Accesso]" line
    qsizetype sectionEnd = -1;   // one past the section's last non-blank line
    QByteArray lineEnd = "\r\n"; // the file's own line end, for lines we add

    explicit IniText(const QByteArray& content)
    {
        qsizetype start = 0;
        while (start < content.size()) {
            qsizetype nl = content.indexOf('\n', start);
            const qsizetype end = nl < 0 ? content.size() : nl + 1;
            lines.append(content.mid(start, end - start));
            start = end;
        }
        if (!content.contains("\r\n") && content.contains('\n'))
            lineEnd = "\n";

        bool inSection = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray body = withoutLineEnd(lines.at(i)).trimmed();
            if (i == 0 && body.startsWith("\xEF\xBB\xBF"))
                body = body.mid(3).trimmed(); // a UTF-8 mark left by a text editor
            if (body.startsWith('[')) {
                const qsizetype close = body.indexOf(']');
                const bool matching = close > 0 && sameName(body.mid(1, close - 1), kSection);
                if (inSection)
                    break; // the section ended without the key
                inSection = matching;
                if (inSection) {
                    sectionLine = i;
                    sectionEnd = i + 1;
                }
                continue;
            }
            if (!inSection)
                continue;
            if (!body.isEmpty())
                sectionEnd = i + 1;
            const qsizetype eq = body.indexOf('=');
            if (eq > 0 && !body.startsWith(';') && sameName(body.left(eq), kKey)) {
                entryLine = i;
                break;
            }
        }
    }

    QString value() const
    {
        if (entryLine < 0)
            return {};
        const QByteArray body = withoutLineEnd(lines.at(entryLine));
        QByteArray v = body.mid(body.indexOf('=') + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return QString::fromLatin1(v);
    }

    QByteArray withValue(const QByteArray& value) const
    {
        QList<QByteArray> out = lines;
        if (entryLine >= 0) {
            const QByteArray& line = lines.at(entryLine);
            const QByteArray body = withoutLineEnd(line);
            out[entryLine] = body.left(body.indexOf('=') + 1) + value + line.mid(body.size());
        } else {
            if (!out.isEmpty() && !out.last().endsWith('\n'))
                out.last().append(lineEnd);
            const QByteArray entry = kKey + '=' + value + lineEnd;
            if (sectionLine >= 0)
                out.insert(sectionEnd, entry);
            else
                out.append('[' + kSection + ']' + lineEnd + entry);
        }
        return out.join();
    }
};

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
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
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

bool isHash(const QString& value)
{
    return value.startsWith(QStringLiteral("$argon2"));
}

QString storedValue()
{
    return IniText(readFile(false)).value();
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
        return text::trimmed(Crypt::Unscramble(value)) == candidate;
    } catch (const Crypt::ConversionError& e) {
        throw ReadError(e.what());
    }
}

void store(const QString& typed)
{
    const QByteArray content = IniText(readFile(true)).withValue(hashOf(normalised(typed)));
    QSaveFile file(settingsPath());
    // Qt's buffered write can report a short write (a full disk, a size limit) as success, so
    // the written size is checked before the new file takes the old one's place; the new file
    // is on the disk before the change is reported.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush() &&
                         file.size() == content.size();
    QString reason = file.errorString();
    if (!written)
        file.cancelWriting();
    if (!written || !FileSafety::commit(file, &reason))
        throw WriteError("Cannot write the settings file " + settingsPath().toStdString() + ": " +
                         reason.toStdString());
}

} // namespace PasswordStore
