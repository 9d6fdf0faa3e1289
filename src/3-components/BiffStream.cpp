/*
 * Appends little-endian records to one byte buffer. beginRecord() writes the type and a zero
 * length, further calls append payload, and endRecord() puts the real length into the header.
 * Records don't nest: each must be ended before the next begins.
 */
#include "3-components/BiffStream.h"

#include <QtEndian>

void BiffStream::beginRecord(quint16 type)
{
    Q_ASSERT(m_recordStart < 0);
    m_recordStart = m_bytes.size();
    u16(type);
    u16(0);
}

void BiffStream::endRecord()
{
    Q_ASSERT(m_recordStart >= 0);
    const int length = payloadSize();
    Q_ASSERT(length <= MaxPayload);
    // Offset 2 skips the type. The four header bytes don't count: a record of 14 bytes stores 10.
    qToLittleEndian<quint16>(quint16(length), m_bytes.data() + m_recordStart + 2);
    m_recordStart = -1;
}

void BiffStream::emptyRecord(quint16 type)
{
    beginRecord(type);
    endRecord();
}

void BiffStream::u16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    m_bytes.append(b, 2);
}

void BiffStream::u32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_bytes.append(b, 4);
}

void BiffStream::units(QStringView text, bool compressed)
{
    const qsizetype at = m_bytes.size();
    // Only the low byte is kept, so compressed text must have no code unit above 0xFF.
    if (compressed) {
        m_bytes.resize(at + text.size());
        char* out = m_bytes.data() + at;
        for (QChar c : text)
            *out++ = char(c.unicode());
    } else {
        m_bytes.resize(at + 2 * text.size());
        char* out = m_bytes.data() + at;
        for (QChar c : text) {
            qToLittleEndian<quint16>(c.unicode(), out);
            out += 2;
        }
    }
}

void BiffStream::shortString(QStringView text)
{
    // The 8-bit length counts code units, not bytes, hence the cut at 255.
    text = text.left(255);
    u8(quint8(text.size()));
    u8(0x01); // UTF-16
    units(text, false);
}

void BiffStream::patchU32(qsizetype at, quint32 v)
{
    qToLittleEndian(v, m_bytes.data() + at);
}
