/*
 * Rewrites the character maps in a PDF so that radicals map to the ordinary ideographs they stand
 * for, which changes what text extraction yields. Each uncompressed map is rewritten line by line,
 * and every change is noted as an edit at its position in the original bytes. New lengths shift
 * what follows, so stream lengths, cross-reference offsets and the startxref value become edits
 * too. Only then are all edits applied and the file replaced.
 */
#include "3-components/PdfTextLayer.h"

#include "3-components/EquivalentIdeographs.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <utility>

namespace PdfTextLayer {

namespace {
// "<2F24>" → "<5927>"; other tokens (several characters, source codes) as they are.
QByteArray ideographToken(const QByteArray& token, bool* changed)
{
    // Six bytes are the brackets and four hex digits, one UTF-16 unit. The flag is only ever set
    // to true, so callers start it at false and can share it between tokens.
    if (token.size() != 6 || !token.startsWith('<') || !token.endsWith('>'))
        return token;
    bool ok = false;
    const uint unit = token.mid(1, 4).toUInt(&ok, 16);
    const char32_t ideograph = ok ? EquivalentIdeographs::of(char32_t(unit)) : 0;
    if (ideograph == 0)
        return token;
    *changed = true;
    QByteArray hex;
    const QString text = QString::fromUcs4(&ideograph, 1);
    // An ideograph above U+FFFF is written as a surrogate pair, eight hex digits, as these maps
    // hold UTF-16.
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return '<' + hex + '>';
}

QList<QByteArray> tokens(const QByteArray& line)
{
    QByteArray spaced = line;
    // Brackets may touch their neighbours, as in "[<0041>", so they are spaced out to become
    // tokens of their own.
    spaced.replace('[', " [ ").replace(']', " ] ");
    QList<QByteArray> list = spaced.simplified().split(' ');
    list.removeAll(QByteArray());
    return list;
}

// One line of a bfrange: "<lo> <hi> <first>" or "<lo> <hi> [<d1> … <dn>]".
QByteArray rangeLine(const QByteArray& line, bool* changed)
{
    const QList<QByteArray> t = tokens(line);
    if (t.size() < 3)
        return line;
    QList<QByteArray> targets;
    if (t[2] == "[") {
        // Leaves out the two codes and "[" in front and "]" at the end: six tokens give two
        // targets.
        targets = t.mid(3, t.size() - 4);
    } else {
        // Consecutive targets: written out one by one when any is a radical.
        bool ok1 = false, ok2 = false, ok3 = false;
        // Expects four-digit codes; "<01>" would leave its ">" in the number, fail to convert and
        // keep the line as it is.
        const uint lo = t[0].mid(1, 4).toUInt(&ok1, 16), hi = t[1].mid(1, 4).toUInt(&ok2, 16);
        const uint first = t[2].size() == 6 ? t[2].mid(1, 4).toUInt(&ok3, 16) : 0;
        if (!ok1 || !ok2 || !ok3 || hi < lo || first + (hi - lo) > 0xFFFF)
            return line;
        // "<0003> <0005> <2F23>" becomes the targets 2F23, 2F24 and 2F25, as replaced ideographs
        // need no longer be consecutive.
        for (uint k = 0; k <= hi - lo; ++k)
            targets << '<' + QByteArray::number(first + k, 16).rightJustified(4, '0').toUpper() +
                           '>';
    }
    bool any = false;
    for (QByteArray& target : targets)
        target = ideographToken(target, &any);
    if (!any)
        return line;
    *changed = true;
    return t[0] + ' ' + t[1] + " [" + targets.join(' ') + " ]";
}

// One line of a bfchar: "<src> <dst>".
QByteArray charLine(const QByteArray& line, bool* changed)
{
    const QList<QByteArray> t = tokens(line);
    // Only a single pair on a line is handled; other lines stay as they are.
    if (t.size() != 2)
        return line;
    bool any = false;
    const QByteArray target = ideographToken(t[1], &any);
    if (!any)
        return line;
    *changed = true;
    return t[0] + ' ' + target;
}

// Replaces length bytes at a position in the original file; pdf stays untouched while edits are
// collected.
struct Edit
{
    qsizetype at, length;
    QByteArray with;
};

// Adds up the growth of the edits that start before offset. Replacing 3 bytes at 100 by 4 moves
// offset 500 to 501 and leaves 50 alone.
qsizetype shifted(qsizetype offset, const QList<Edit>& edits)
{
    qsizetype delta = 0;
    for (const Edit& e : edits)
        if (e.at < offset)
            delta += e.with.size() - e.length;
    return offset + delta;
}
} // namespace

QByteArray rewriteCMap(const QByteArray& cmap, bool* changed)
{
    bool any = false;
    enum class In
    {
        Nothing,
        Ranges,
        Chars
    } in = In::Nothing;
    QList<QByteArray> lines = cmap.split('\n');
    for (QByteArray& line : lines) {
        const QByteArray word = line.trimmed();
        // The opening line also carries a count, as in "2 beginbfrange", so only its end is
        // compared.
        if (word.endsWith("beginbfrange"))
            in = In::Ranges;
        else if (word.endsWith("beginbfchar"))
            in = In::Chars;
        else if (word == "endbfrange" || word == "endbfchar")
            in = In::Nothing;
        else if (in == In::Ranges)
            line = rangeLine(line, &any);
        else if (in == In::Chars)
            line = charLine(line, &any);
    }
    if (changed)
        *changed = any;
    return any ? lines.join('\n') : cmap;
}

bool readRadicalsAsIdeographs(const QString& pdfFile, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(pdfFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    QByteArray pdf = in.readAll();
    in.close();

    // The one cross-reference table, found through startxref.
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return fail(QStringLiteral("no startxref"));
    bool ok = false;
    const qsizetype xref =
        pdf.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    // The offset must lead to the word "xref" before startxref, so files with a cross-reference
    // stream are refused.
    if (!ok || xref <= 0 || xref >= start || !pdf.mid(xref).startsWith("xref"))
        return fail(QStringLiteral("no cross-reference table"));

    QList<Edit> edits;
    for (qsizetype at = pdf.indexOf("begincmap"); at >= 0 && at < xref;
         at = pdf.indexOf("begincmap", at + 1)) {
        const qsizetype stream = pdf.lastIndexOf("stream\n", at);
        const qsizetype length = pdf.lastIndexOf("/Length ", stream);
        const qsizetype object = pdf.lastIndexOf(" obj", stream);
        if (stream < 0 || length < object || pdf.mid(object, stream - object).contains("/Filter"))
            continue; // compressed, or not a stream of its own: left as it is
        // Skips the eight characters of "/Length "; the digits after it are replaced when the map
        // changes size.
        const qsizetype digits = length + 8;
        qsizetype end = digits;
        while (end < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf.at(end))))
            ++end;
        const qsizetype size = pdf.mid(digits, end - digits).toLongLong(&ok);
        const qsizetype data = stream + 7;
        if (!ok || data + size > xref)
            return fail(QStringLiteral("bad stream length"));
        bool changed = false;
        const QByteArray map = rewriteCMap(pdf.mid(data, size), &changed);
        if (!changed)
            continue;
        // The length and the data change together, or a reader would cut the stream short or run
        // past it.
        edits << Edit{digits, end - digits, QByteArray::number(map.size())}
              << Edit{data, size, map};
        at = data + size;
    }
    // Nothing to replace: the file is not written at all.
    if (edits.isEmpty())
        return true;

    // The table's offsets move with the edits before them.
    const qsizetype table = pdf.indexOf('\n', xref + 4) + 1;
    const QList<QByteArray> head = pdf.mid(table, 32).split('\n').value(0).split(' ');
    const int count = head.value(1).toInt(&ok);
    const qsizetype entries = pdf.indexOf('\n', table) + 1;
    // The head holds the first object number and the count. Each entry takes 20 bytes, and all
    // must fit before startxref, which keeps the reads below within the data.
    if (!ok || head.size() != 2 || entries + qsizetype(count) * 20 > start)
        return fail(QStringLiteral("unexpected cross-reference table"));
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = entries + qsizetype(i) * 20;
        // An entry is a ten-digit offset, a space, a five-digit generation, a space and the type
        // at position 17; free entries have no offset to move.
        if (pdf.at(entry + 17) != 'n')
            continue;
        const qsizetype offset = pdf.mid(entry, 10).toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("unexpected cross-reference entry"));
        // Padded to the same ten digits, so these edits add no growth to later calls of shifted.
        edits << Edit{entry, 10,
                      QByteArray::number(shifted(offset, edits)).rightJustified(10, '0')};
    }
    const qsizetype xrefValue = pdf.indexOf(QByteArray::number(xref), start);
    edits << Edit{xrefValue, QByteArray::number(xref).size(),
                  QByteArray::number(shifted(xref, edits))};

    // Applied from the end, so each edit's position still holds.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
    for (const Edit& e : std::as_const(edits))
        pdf.replace(e.at, e.length, e.with);

    // QSaveFile replaces the original only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile out(pdfFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit())
        return fail(out.errorString());
    return true;
}

} // namespace PdfTextLayer
