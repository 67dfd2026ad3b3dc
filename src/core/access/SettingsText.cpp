/*
 * Parses INI text into lines that keep their own line ends, finds the first matching section and
 * the first matching key in it, and rebuilds the text with only that entry's value changed.
 * IniText does one scan in its constructor and records where the entry and section lie; value()
 * and withValue() work only from those indexes. The two free functions build a fresh IniText for
 * each call.
 */
#include "core/access/SettingsText.h"

#include <QList>

namespace settings_text {

namespace {


// Strips every trailing CR and LF, so "a\r\n" and "a\n" both give "a".
QByteArray withoutLineEnd(const QByteArray& line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == '\n' || line.at(end - 1) == '\r'))
        --end;
    return line.left(end);
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    // Only the name from the file is trimmed; the wanted name is compared as given.
    return a.trimmed().compare(b, Qt::CaseInsensitive) == 0;
}

// The settings file as lines, each with its own line end, and where the entry lies.
struct IniText
{
    QList<QByteArray> lines;
    qsizetype entryLine = -1;    // the "Valore=" line
    qsizetype sectionLine = -1;  // the "[Accesso]" line
    qsizetype sectionEnd = -1;   // one past the section's last non-blank line
    QByteArray lineEnd = "\r\n"; // the file's own line end, for lines we add

    QByteArray section;
    QByteArray key;

    IniText(const QByteArray& content, const QByteArray& sectionName, const QByteArray& keyName)
        : section(sectionName), key(keyName)
    {
        qsizetype start = 0;
        while (start < content.size()) {
            // Each line keeps its '\n', and a last line without one keeps no line end: "a\nb"
            // gives "a\n" and "b".
            qsizetype nl = content.indexOf('\n', start);
            const qsizetype end = nl < 0 ? content.size() : nl + 1;
            lines.append(content.mid(start, end - start));
            start = end;
        }
        // Any CRLF in the file keeps CRLF for added lines; only a file with LF alone switches to
        // LF, and an empty one keeps the CRLF default.
        if (!content.contains("\r\n") && content.contains('\n'))
            lineEnd = "\n";

        bool inSection = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray body = withoutLineEnd(lines.at(i)).trimmed();
            if (i == 0 && body.startsWith("\xEF\xBB\xBF"))
                body = body.mid(3).trimmed(); // a UTF-8 mark left by a text editor
            if (body.startsWith('[')) {
                const qsizetype close = body.indexOf(']');
                const bool matching = close > 0 && sameName(body.mid(1, close - 1), section);
                // Tested before the new match is stored, so any bracket line after the wanted
                // section ends the scan, even a second one of the same name.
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
            // Blank lines do not move sectionEnd, so a new key goes right after the last content
            // line, before any blank lines separating sections.
            if (!body.isEmpty())
                sectionEnd = i + 1;
            const qsizetype eq = body.indexOf('=');
            // eq > 0 skips lines that begin with '='; lines that begin with ';' are comments.
            if (eq > 0 && !body.startsWith(';') && sameName(body.left(eq), key)) {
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
        // Quotes are removed only as a pair at both ends: "\"abc\"" gives abc, while "\"abc" stays
        // as it is.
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
            // Keeps everything up to and including '=' (the key's spelling and spacing) and the
            // original line end; the new value goes in unquoted and untrimmed.
            out[entryLine] = body.left(body.indexOf('=') + 1) + value + line.mid(body.size());
        } else {
            // A last line with no line end gets one first, so the new entry does not join it.
            if (!out.isEmpty() && !out.last().endsWith('\n'))
                out.last().append(lineEnd);
            const QByteArray entry = key + '=' + value + lineEnd;
            if (sectionLine >= 0)
                out.insert(sectionEnd, entry);
            else
                out.append('[' + section + ']' + lineEnd + entry);
        }
        return out.join();
    }
};

} // namespace

QString value(const QByteArray& content, const QByteArray& section, const QByteArray& key)
{
    return IniText(content, section, key).value();
}

QByteArray withValue(const QByteArray& content, const QByteArray& value, const QByteArray& section,
                     const QByteArray& key)
{
    return IniText(content, section, key).withValue(value);
}

} // namespace settings_text
