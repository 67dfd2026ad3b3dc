#pragma once

#include <QString>

class QWidget;

// "Annulla l'ultima operazione": the windows that made a change of many cards offer to take it
// back while it is the album's last one in this session.
namespace undo_last {

// Whether the album has an operation to take back.
bool available(const QString& archivePath);

// Asks (naming the operation, its time, its cards, and any card saved since; Enter answers No)
// and, on Sì, puts back the copy taken before it, after a copy of the present state. True when
// the album was put back.
bool offer(QWidget* parent, const QString& archivePath);

} // namespace undo_last
