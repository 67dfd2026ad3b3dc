#include "core/system/LargeMemory.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace large_memory {

void reserve(QByteArray& bytes, qsizetype capacity)
{
    bytes.reserve(capacity);
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Only the whole large pages inside the room can be given; the ends stay small pages.
    constexpr quintptr kLargePage = quintptr(2) << 20;
    const quintptr begin = quintptr(bytes.constData());
    const quintptr from = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const quintptr to = (begin + quintptr(bytes.capacity())) & ~(kLargePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace large_memory
