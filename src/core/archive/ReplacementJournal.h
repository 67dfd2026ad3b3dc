#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

// The journal that makes a replacement of an album's files whole or absent: a restore from a
// copy, or an album brought in from a collection file. Every new file is first written whole
// into a staging folder beside the album; then the journal, "<album file>.ripristino", names
// each file that takes an old one's place and each old file that goes. Once the journal is on
// the disk (the commit point) the replacement is certain: the steps are repeatable, so the
// next opening of the album finishes one that a kill or a power cut interrupted. Before it,
// the album is untouched and the staging folder is only left over.
namespace replacement_journal {

// One step: the staged file renamed over the target, or, with no staged file, the target
// removed. Paths are relative to the album's folder, with '/' between names.
struct Step
{
    QString staged;
    QString target;
    bool operator==(const Step&) const = default;
};

QString journalPath(const QString& archivePath);

// A new staging folder beside the album, "<album file>.ripristino-<token>", created empty;
// empty when it cannot be made (`error` says why).
QString newStagingFolder(const QString& archivePath, QString* error);

// Removes the staging folders of the album that no journal names (replacements stopped
// before their commit point).
void discardLeftovers(const QString& archivePath);

bool exists(const QString& archivePath);

// Writes the journal whole and on the disk: the commit point. `stagingFolder` (relative to the
// album's folder) is removed once the steps are done. False with the reason in Italian.
bool write(const QString& archivePath, const QString& stagingFolder, const QList<Step>& steps, QString* error);

// Does the steps of the album's journal, in order, each only when still to be done, then
// removes the journal and the staging folder. True when there was no journal or it is done;
// false when a step was refused (the journal stays for the next opening; `error` says why).
// A file in the journal's place that this program did not write is left alone.
bool finish(const QString& archivePath, QString* error = nullptr);

// A seam for tests: every step of a replacement (a file staged, the journal written, a file
// renamed or removed) is counted, and when the count reaches `step` the work stops there by
// throwing Stopped, leaving the files as a kill at that moment would (0: never).
struct Stopped : std::runtime_error
{
    Stopped() : std::runtime_error("stopped for testing") {}
};
void setStopAfterStepForTesting(int step);
int stepsTakenForTesting();
void stepDone();

} // namespace replacement_journal
