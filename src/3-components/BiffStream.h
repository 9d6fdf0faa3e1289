#pragma once

#include <QByteArray>
#include <QStringView>

// Writes BIFF8 records (type, length, payload; little-endian) one after the
// other into a workbook stream held in memory.
class BiffStream
{
public:
    // The most payload one record may carry; longer data goes on in CONTINUE
    // records.
    static constexpr int MaxPayload = 8224;

    void beginRecord(quint16 type);
    // Fills in the length of the record begun last.
    void endRecord();
    // A record with no payload, or one built from the helpers in one go.
    void emptyRecord(quint16 type);

    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    // UTF-16LE code units, or their low bytes when `compressed`.
    void units(QStringView text, bool compressed);
    // A short string as sheet and font names carry it: 8-bit length, flags,
    // UTF-16LE characters.
    void shortString(QStringView text);

    void patchU32(qsizetype at, quint32 v);

    qsizetype size() const { return m_bytes.size(); }
    // How far the open record's payload has come.
    int payloadSize() const { return int(m_bytes.size() - m_recordStart - 4); }
    // Where the open record starts, header included.
    qsizetype recordStart() const { return m_recordStart; }
    const QByteArray& bytes() const { return m_bytes; }
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }

private:
    QByteArray m_bytes;
    qsizetype m_recordStart = -1;
};
