#pragma once

#include <QByteArray>

namespace large_memory {

// Reserves room for `capacity` bytes in `bytes` and, where the system offers it, asks for the
// room to be backed by large pages (2 MB on x86-64 Linux) as it is first written. Filling
// tens of megabytes then takes one page fault per large page instead of one per 4 KB page,
// which on a virtual machine is most of the time the lists and the export spend. Room never
// written takes no memory. Only a request: where it is refused nothing changes.
void reserve(QByteArray& bytes, qsizetype capacity);

} // namespace large_memory
