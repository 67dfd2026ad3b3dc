#pragma once

#include "core/archive/CardRecord.h"
#include "core/archive/Cp1252.h"
#include "core/lists/SummaryLine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// Which cards the search and for-sale lists hold, decided on the stored record so that
// only the fields a rule needs are decoded.
namespace card_search {

constexpr int kCriteriaCount = 10;

// The fields searched by the ten criterion boxes, in the order of the boxes.
const std::array<card::Field, kCriteriaCount>& criterionFields();

// A text to look for in one field.
struct Typed
{
    card::Field field;
    QString text;
};

// The criteria of one search. A box whose text is blank after trimming takes no part; any
// other box is a criterion that matches when its text exactly as typed (leading and
// trailing blanks included) occurs in the field, only A-Z folded onto a-z on both sides.
// A card is found when every criterion matches; with no criterion every card is found.
class Criteria
{
public:
    // The texts of the ten boxes, in the order of criterionFields().
    explicit Criteria(const std::array<QString, kCriteriaCount>& typed);
    // Texts for any fields (the command line also searches fields the window has no box for).
    explicit Criteria(const QList<Typed>& typed);
    int count() const { return int(m_active.size()); } // the non-blank criteria
    bool matches(const char* record) const;

private:
    // Compiled once to Windows-1252 bytes and matched on the stored field: a criterion with
    // a character the code page cannot hold matches no card.
    struct Criterion
    {
        card::Field field;
        cp1252::Pattern pattern;
    };
    std::vector<Criterion> m_active;
};

// The for-sale list holds every card whose flag, trimmed, is not exactly "No": cards flagged
// "Sì" and also those with an empty or any other flag.
bool listedForSale(const char* record);

// Reads the archive in file order and appends the summary line of every card `accept`
// keeps; only those cards' lines are made. Throws ArchiveError on any failure; the lines
// added before it stay in `lines`.
void collectLines(const QString& archivePath, const std::function<bool(const char* record)>& accept,
                  summary::LineList& lines);

} // namespace card_search
