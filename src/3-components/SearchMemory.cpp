#include "3-components/SearchMemory.h"

#include "2-db/Database.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
SearchMemory* inUse = nullptr;
quint64 made = 0;

// A large block (a column, a list of keys) is mapped from the system on its
// own and goes back to it when freed. The GNU C library would otherwise
// raise that threshold to the largest block freed so far: after the first
// window's columns are released, the next ones' blocks of a few megabytes
// are made in its heap, copied there as they grow, and kept by it after
// they are freed (about 20 MB at a million rows, on top of the columns).
void blocksGoBackWhenFreed()
{
#if defined(__GLIBC__)
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 0;
    Q_UNUSED(fixed);
#endif
}
} // namespace

bool SearchMemory::alive(const SearchMemory* memory, quint64 serial)
{
    for (const SearchMemory* m = inUse; m; m = m->m_before)
        if (m == memory && m->m_serial == serial)
            return true;
    return false;
}

SearchMemory::SearchMemory()
    : m_opening(Database::openingCount()), m_serial(++made), m_before(inUse)
{
    blocksGoBackWhenFreed();
    inUse = this;
}

SearchMemory::~SearchMemory()
{
    // Made and released in nested order (a test's folder inside a program's).
    for (SearchMemory** link = &inUse; *link; link = &(*link)->m_before)
        if (*link == this) {
            *link = m_before;
            break;
        }
}

SearchMemory& SearchMemory::current()
{
    if (!inUse)
        qFatal("SearchMemory: no search memory was made at start-up");
    return *inUse;
}

SearchMemory* SearchMemory::ifAny()
{
    return inUse;
}

std::unique_ptr<SearchMemory::Part>& SearchMemory::slotFor(std::type_index part)
{
    // The one place the searches' memory follows the database.
    if (m_opening != Database::openingCount()) {
        releaseAll();
        m_opening = Database::openingCount();
    }
    return m_parts[part];
}

void SearchMemory::release(std::type_index part)
{
    m_parts.erase(part);
}

void SearchMemory::releaseAll()
{
    m_parts.clear();
}

size_t SearchMemory::bytesHeld() const
{
    size_t bytes = 0;
    for (const auto& [type, part] : m_parts)
        if (part)
            bytes += part->bytes();
    return bytes;
}

SearchMemory::Hold::Hold(std::type_index part)
    : m_memory(&current()), m_serial(m_memory->m_serial), m_part(part)
{
    ++m_memory->m_holders[m_part];
}

SearchMemory::Hold::~Hold()
{
    // The memory the hold was taken from may be gone (a test's folder).
    if (!alive(m_memory, m_serial))
        return;
    if (--m_memory->m_holders[m_part] <= 0) {
        m_memory->m_holders.erase(m_part);
        m_memory->release(m_part); // no open window needs it
    }
}
