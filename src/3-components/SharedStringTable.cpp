/*
 * Stores equal texts once and writes them as an SST record followed by its EXTSST index. add()
 * numbers distinct texts in order of arrival and write() puts them out in that same order, so the
 * indexes already handed out match the file. What does not fit in one record goes on in CONTINUE
 * records.
 */
#include "3-components/SharedStringTable.h"

#include "3-components/BiffStream.h"

#include <algorithm>

namespace {
constexpr quint16 RecordSst = 0x00FC;
constexpr quint16 RecordContinue = 0x003C;
constexpr quint16 RecordExtSst = 0x00FF;

// Texts of Latin-1 characters only are stored one byte per character.
bool fitsCompressed(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}
} // namespace

void SharedStringTable::reserve(qsizetype texts)
{
    m_index.reserve(texts);
    m_strings.reserve(size_t(texts));
}

quint32 SharedStringTable::add(QStringView text)
{
    // Repeats count too: adding a, b, a makes a total of 3 with 2 stored texts.
    ++m_total;
    const auto it = m_index.constFind(text);
    if (it != m_index.constEnd())
        return it.value();
    const quint32 index = quint32(m_strings.size());
    // A QString's characters stay where they are when the vector moves it.
    m_strings.push_back(text.toString());
    // The key views the stored copy, since the caller's text may be gone by the next lookup.
    m_index.insert(QStringView(m_strings.back()), index);
    return index;
}

void SharedStringTable::write(BiffStream& out) const
{
    const quint32 unique = uniqueCount();
    // EXTSST: the position of every n-th string, in at most 128 buckets.
    const quint32 perBucket = std::max<quint32>(8, unique / 128 + 1);
    struct Bucket
    {
        quint32 streamPos;
        quint16 recordOffset;
    };
    std::vector<Bucket> buckets;

    out.beginRecord(RecordSst);
    out.u32(m_total);
    out.u32(unique);
    for (quint32 i = 0; i < unique; ++i) {
        const QStringView text = m_strings[i];
        const bool compressed = fitsCompressed(text);
        const int unitBytes = compressed ? 1 : 2;
        // The header (length and flags) and the first character stay together.
        const int firstChar =
            text.isEmpty() ? 0 : unitBytes * (text.front().isHighSurrogate() ? 2 : 1);
        if (BiffStream::MaxPayload - out.payloadSize() < 3 + firstChar) {
            out.endRecord();
            out.beginRecord(RecordContinue);
        }
        // Taken after a possible record change, so the bucket points at the record that really
        // holds the text's header. With 2000 unique texts perBucket is 16, which gives 125
        // buckets.
        if (i % perBucket == 0)
            buckets.push_back({quint32(out.size()), quint16(out.size() - out.recordStart())});
        out.u16(quint16(text.size()));
        out.u8(compressed ? 0x00 : 0x01);
        qsizetype done = 0;
        while (true) {
            const qsizetype room = (BiffStream::MaxPayload - out.payloadSize()) / unitBytes;
            qsizetype n = std::min(room, text.size() - done);
            // A surrogate pair is not split between records: its first half waits for the next
            // one.
            if (done + n < text.size() && n > 0 && text[done + n - 1].isHighSurrogate())
                --n;
            out.units(text.mid(done, n), compressed);
            done += n;
            if (done >= text.size())
                break;
            out.endRecord();
            out.beginRecord(RecordContinue);
            // The rest of a text starts with the flags byte again, but its length is not repeated.
            out.u8(compressed ? 0x00 : 0x01);
        }
    }
    out.endRecord();

    out.beginRecord(RecordExtSst);
    out.u16(quint16(perBucket));
    for (const Bucket& b : buckets) {
        out.u32(b.streamPos);
        out.u16(b.recordOffset);
        out.u16(0);
    }
    out.endRecord();
}
