#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__) && !defined(QEL_PORTABLE_SCAN)
#include <emmintrin.h>
#define QEL_SCAN_SSE2 1
#endif

// Where `needle` (length > 0, no 0 in it) occurs in `text`, from `from` on:
// the position, or `size` when nowhere. Units are bytes or UTF-16 units.
// The plain scan runs everywhere; on x86 the SSE2 one compares the first and
// last units of the needle 16 bytes at a time (every x86-64 processor has
// SSE2). QEL_PORTABLE_SCAN (a CMake option) makes the plain one the scan the
// program uses; the tests run both.
namespace SubstringScan {

template <typename Unit>
size_t plainFind(const Unit* text, size_t size, size_t from, const Unit* needle, size_t length)
{
    const Unit first = needle[0];
    const Unit last = needle[length - 1];
    for (size_t pos = from; pos + length <= size; ++pos)
        if (text[pos] == first && text[pos + length - 1] == last &&
            std::memcmp(text + pos, needle, length * sizeof(Unit)) == 0)
            return pos;
    return size;
}

#ifdef QEL_SCAN_SSE2
template <typename Unit>
size_t sse2Find(const Unit* text, size_t size, size_t from, const Unit* needle, size_t length)
{
    constexpr size_t lanes = 16 / sizeof(Unit);
    const size_t tail = length - 1;
    const __m128i first =
        sizeof(Unit) == 1 ? _mm_set1_epi8(char(needle[0])) : _mm_set1_epi16(short(needle[0]));
    const __m128i last =
        sizeof(Unit) == 1 ? _mm_set1_epi8(char(needle[tail])) : _mm_set1_epi16(short(needle[tail]));
    const size_t restBytes = (length > 2 ? length - 2 : 0) * sizeof(Unit);
    size_t pos = from;
    for (; pos + tail + lanes <= size; pos += lanes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos + tail));
        const __m128i both =
            sizeof(Unit) == 1 ? _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))
                              : _mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, last));
        unsigned mask = unsigned(_mm_movemask_epi8(both));
        if (sizeof(Unit) == 2)
            mask &= 0x5555;
        while (mask != 0) {
            const size_t at = pos + size_t(__builtin_ctz(mask)) / sizeof(Unit);
            if (restBytes == 0 || std::memcmp(text + at + 1, needle + 1, restBytes) == 0)
                return at;
            mask &= mask - 1;
        }
    }
    return plainFind(text, size, pos, needle, length);
}
#endif

// The scan the program uses.
template <typename Unit>
size_t find(const Unit* text, size_t size, size_t from, const Unit* needle, size_t length)
{
#ifdef QEL_SCAN_SSE2
    return sse2Find(text, size, from, needle, length);
#else
    return plainFind(text, size, from, needle, length);
#endif
}

} // namespace SubstringScan
