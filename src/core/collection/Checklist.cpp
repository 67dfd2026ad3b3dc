/*
 * Builds, stores and uses an album's checklist, whose entries keep first-seen order, with a hash
 * from key to index that add keeps in step. Entries come from imported rows or a mapped table
 * (checklistOf) or from the tab-separated side file (readChecklistFile), and go back out through
 * writeChecklistFile. fillOf, numberingOf, groupedText and teamSections turn a checklist, with a
 * Numbering where needed, into an import fill, a proposed numbering line, text grouped by team and
 * the grid's sections. Team order is the order in which teams() first meets them.
 */
#include "core/collection/Checklist.h"

#include "core/formats/ColumnMatch.h"
#include "core/system/WholeFile.h"
#include "core/text/Text.h"

#include <QFileInfo>
#include <QDir>
#include <QSet>

namespace collection {

namespace {

// A field's text in one cell of the side file: tabs and line breaks would end the cell.
QString cell(const QString& text)
{
    // Keeps a value on one cell and one line of the side file: "Inter\tMilan" becomes "Inter
    // Milan" before trimming.
    QString c = text;
    for (QChar& ch : c) {
        if (ch == u'\t' || ch == u'\n' || ch == u'\r')
            ch = u' ';
    }
    return text::trimmed(c);
}

// 20 000 positions of 26 fields at their longest stay below this.
constexpr qint64 kMaxFileBytes = qint64(64) << 20;

} // namespace

bool Checklist::add(ChecklistEntry entry)
{
    // The first entry of a key wins; a later one is refused.
    if (entry.key.isEmpty() || m_index.contains(entry.key))
        return false;
    m_index.insert(entry.key, int(m_entries.size()));
    m_entries.append(std::move(entry));
    return true;
}

QStringList Checklist::teams() const
{
    QStringList teams;
    QSet<QString> seen;
    for (const ChecklistEntry& e : m_entries) {
        // Teams match by exact text, so "Inter" and "inter" are two teams.
        const QString& team = e.values[card::Tipologia];
        if (!team.isEmpty() && !seen.contains(team)) {
            seen.insert(team);
            teams.append(team);
        }
    }
    return teams;
}

QString Checklist::named(const QString& key) const
{
    const ChecklistEntry* e = find(key);
    if (!e || e->values[card::Denominazione].isEmpty())
        return key;
    return key + u' ' + e->values[card::Denominazione];
}

ChecklistReading checklistOf(const std::vector<card::CardRecord>& rows, card::Field positionField,
                             const QList<card::Field>& fields)
{
    ChecklistReading r;
    for (card::Field f : fields) {
        // The position field is left out because its value becomes the key; a field named twice is
        // kept once.
        if (f != positionField && !r.checklist.fields.contains(f))
            r.checklist.fields.append(f);
    }
    for (const card::CardRecord& row : rows) {
        ChecklistEntry entry;
        entry.key = positionKey(QStringView(row[positionField]));
        if (entry.key.isEmpty()) {
            ++r.withoutPosition;
            continue;
        }
        // Only the first row of a position is kept; the list of repeated keys holds each key once
        // and stops at 100.
        if (r.checklist.find(entry.key)) {
            if (r.repeated.size() < 100 && !r.repeated.contains(entry.key))
                r.repeated.append(entry.key);
            continue;
        }
        // Checked before adding, so exactly kMaxChecklistEntries are kept and cut is set only when
        // one more new position follows; rows after it are not counted, not even those without a
        // position.
        if (r.checklist.size() >= kMaxChecklistEntries) {
            r.cut = true;
            break;
        }
        for (card::Field f : std::as_const(r.checklist.fields))
            entry.values[f] = cell(row[f]);
        r.checklist.add(std::move(entry));
    }
    return r;
}

std::optional<ChecklistReading> checklistOf(const cell_table::Table& table, const column_match::Mapping& mapping,
                                            QString* error)
{
    QList<card::Field> fields;
    for (qsizetype c = 0; c < table.columns() && c < mapping.size(); ++c) {
        if (mapping[c] && !fields.contains(*mapping[c]))
            fields.append(*mapping[c]);
    }
    // When both are mapped, Periodo wins over Catalogo.
    const card::Field position = fields.contains(card::Periodo)    ? card::Periodo
                                 : fields.contains(card::Catalogo) ? card::Catalogo
                                                                    : card::Field(-1);
    if (position < 0) {
        if (error)
            *error = QStringLiteral("nessuna colonna d\u00E0 la posizione delle figurine (\"Posizione in album\" o "
                                    "\"Codice figurina\")");
        return std::nullopt;
    }
    std::vector<card::CardRecord> rows;
    rows.reserve(size_t(table.rows.size()));
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        card::CardRecord row;
        // The first column of a field feeds it.
        for (qsizetype c = table.columns() - 1; c >= 0; --c) {
            if (c < mapping.size() && mapping[c])
                row[*mapping[c]] = text::trimmed(table.cell(r, c).toString());
        }
        rows.push_back(std::move(row));
    }
    return checklistOf(rows, position, fields);
}

std::shared_ptr<const card_import::Fill> fillOf(const Checklist& checklist)
{
    // A null pointer rather than an empty fill tells the caller there is nothing to fill.
    if (checklist.isEmpty())
        return {};
    auto fill = std::make_shared<card_import::Fill>();
    fill->reserve(checklist.size());
    for (const ChecklistEntry& e : checklist.entries())
        fill->insert(e.key, e.values);
    return fill;
}

QString numberingOf(const Checklist& checklist)
{
    QStringList keys;
    keys.reserve(checklist.size());
    for (const ChecklistEntry& e : checklist.entries())
        keys.append(e.key);
    // The keys are joined as "1, 2, X1" and handed to the numbering parser; when it refuses them
    // the proposal is empty.
    const std::optional<Numbering> numbering = Numbering::parse(keys.join(QStringLiteral(", ")));
    return numbering ? numbering->text() : QString();
}

QString groupedText(const Numbering& numbering, const Checklist& checklist, const QList<Counted>& positions)
{
    QHash<QString, QStringList> byTeam;
    QList<Counted> others;
    for (const Counted& c : positions) {
        // c.index must be a valid index of the numbering.
        const QString& key = numbering.at(c.index).key;
        const ChecklistEntry* e = checklist.find(key);
        // A position with no entry or no team goes to "Altre", written compactly rather than named
        // with its player.
        if (!e || e->values[card::Tipologia].isEmpty()) {
            others.append(c);
            continue;
        }
        QString item = checklist.named(key);
        if (c.count > 1)
            item += QStringLiteral(" x%1").arg(c.count);
        byTeam[e->values[card::Tipologia]].append(item);
    }
    QStringList lines;
    // Walking teams() rather than the hash keeps the checklist's order of teams.
    for (const QString& team : checklist.teams()) {
        const auto it = byTeam.constFind(team);
        if (it != byTeam.constEnd())
            lines.append(team + QStringLiteral(": ") + it->join(QStringLiteral(", ")));
    }
    if (!others.isEmpty())
        lines.append(QStringLiteral("Altre: ") + compactText(numbering, others));
    return lines.join(u'\n');
}

QList<TeamSection> teamSections(const Numbering& numbering, const Checklist& checklist)
{
    QList<TeamSection> sections;
    QHash<QString, int> sectionOf;
    for (const QString& team : checklist.teams()) {
        sectionOf.insert(team, int(sections.size()));
        sections.append({team, {}});
    }
    TeamSection others{QStringLiteral("Altre"), {}};
    for (const ChecklistEntry& e : checklist.entries()) {
        // Positions the numbering lacks (index below zero) are dropped; within a team, entries
        // keep the checklist's order.
        const int index = numbering.indexOf(e.key);
        if (index >= 0 && !e.values[card::Tipologia].isEmpty())
            sections[sectionOf.value(e.values[card::Tipologia])].positions.append(index);
    }
    // "Altre" walks the numbering itself, so it is in grid order and also holds positions the
    // checklist lacks.
    for (int i = 0; i < numbering.size(); ++i) {
        const ChecklistEntry* e = checklist.find(numbering.at(i).key);
        if (!e || e->values[card::Tipologia].isEmpty())
            others.positions.append(i);
    }
    // A team all of whose positions lie outside the numbering gets no section.
    sections.removeIf([](const TeamSection& s) { return s.positions.isEmpty(); });
    if (!others.positions.isEmpty())
        sections.append(others);
    return sections;
}

QString checklistFilePath(const QString& archivePath)
{
    const QFileInfo info(archivePath);
    // completeBaseName drops only the last suffix: "/a/liga.old.alb" gives "/a/liga.old.elenco".
    return info.dir().filePath(info.completeBaseName() + kChecklistSuffix);
}

NumberingRead readChecklistFile(const QString& archivePath, Checklist& checklist, QString* error)
{
    // Cleared first, so a missing or failed read leaves an empty checklist, never the previous
    // one.
    checklist = Checklist();
    QString content;
    const NumberingRead read =
        readUtf8File(checklistFilePath(archivePath), kMaxFileBytes,
                     QStringLiteral("\u00E8 pi\u00F9 grande di quanto un elenco possa essere"), content, error);
    if (read != NumberingRead::Read)
        return read;
    const QStringList lines = content.split(u'\n');
    // The header names the columns; a column of no known field is passed over, and the first
    // column is the position whatever it is called.
    const QStringList header = lines.value(0).split(u'\t');
    QList<card::Field> columns;
    for (qsizetype i = 1; i < header.size(); ++i) {
        const column_match::Choice f = column_match::fieldFor(header[i]);
        // A header name of no known field, of Periodo, or of a field already taken maps to -1 and
        // its cells are skipped; header column i pairs with columns[i-1].
        columns.append(f && *f != card::Periodo && !checklist.fields.contains(*f) ? *f : card::Field(-1));
        if (columns.last() >= 0)
            checklist.fields.append(columns.last());
    }
    // Reading stops at kMaxChecklistEntries entries; lines with an empty or repeated key, such as
    // the empty line after a final newline, are refused by add.
    for (qsizetype l = 1; l < lines.size() && checklist.size() < kMaxChecklistEntries; ++l) {
        const QStringList cells = lines[l].split(u'\t');
        ChecklistEntry entry;
        entry.key = positionKey(QStringView(cells[0]));
        // Cells beyond the header's columns are ignored.
        for (qsizetype i = 1; i < cells.size() && i <= columns.size(); ++i) {
            if (columns[i - 1] >= 0)
                entry.values[columns[i - 1]] = text::trimmed(cells[i]);
        }
        checklist.add(std::move(entry));
    }
    return NumberingRead::Read;
}

bool writeChecklistFile(const QString& archivePath, const Checklist& checklist, QString* error)
{
    const QString path = checklistFilePath(archivePath);
    // An empty checklist removes the side file instead of writing a file of the header alone.
    if (checklist.isEmpty())
        return whole_file::remove(path, error);
    // The first column is always named as Periodo, even for a Catalogo checklist; reading takes
    // the first column as the position whatever its name.
    QStringList header{column_match::fieldName(card::Periodo)};
    for (card::Field f : checklist.fields)
        header.append(column_match::fieldName(f));
    QString text = header.join(u'\t') + u'\n';
    for (const ChecklistEntry& e : checklist.entries()) {
        QStringList cells{e.key};
        for (card::Field f : checklist.fields)
            cells.append(cell(e.values[f]));
        text += cells.join(u'\t') + u'\n';
    }
    return whole_file::write(path, text.toUtf8(), error);
}

} // namespace collection
