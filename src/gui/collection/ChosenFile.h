#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// The files the collection window's pages write where the collector chose: the saved lists
// and charts.
namespace chosen_file {

// Writes the file whole or not at all; the album itself is never written over, however the
// path reaches it. On failure warns over `window` with `notice` (what was not saved, ending in
// a full stop) and the reason.
void write(QWidget* window, const QString& path, const QByteArray& bytes, const QString& archivePath,
           const QString& notice);

// The notice of a print that cannot be started.
QString printFailed();

} // namespace chosen_file
