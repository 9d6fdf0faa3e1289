/*
 * Turns typed corrections into a changed copy of a layout. apply() parses each reading with
 * move(), then shifts page offsets, item positions and box spacing through moved(), which leaves
 * the sums to NudgeFolding. Changes start only once the readings have parsed, so a refused box
 * leaves the copied layout as it was.
 */
#include "6-envelope/CalibrationReadings.h"

#include "6-envelope/NudgeFolding.h"
#include "6-envelope/PrintSetTexts.h"

bool CalibrationReadings::Reading::isEmpty() const
{
    for (const QString& b : box)
        if (!b.trimmed().isEmpty())
            return false;
    return true;
}

QString CalibrationReadings::badInput()
{
    return PrintSetTexts::kBadNudge;
}

double CalibrationReadings::moved(double value, double by)
{
    const auto r = NudgeFolding::fold(NudgeFolding::plainText(by), NudgeFolding::plainText(value),
                                      NudgeFolding::Direction::Add);
    return r.targetText.toDouble();
}

// Opposite boxes are subtracted, so 左移 1.5 with 右移 empty gives x = -1.5. On a refusal x and y stay
// untouched, and bad, if given, names the first offending box in enum order.
bool CalibrationReadings::move(const Reading& reading, double* x, double* y, Box* bad)
{
    double v[4] = {0, 0, 0, 0};
    for (int b = Left; b <= Down; ++b) {
        const QString& text = reading.box[b];
        if (text.trimmed().isEmpty())
            continue;
        if (!NudgeFolding::isNumber(text, &v[b])) {
            if (bad)
                *bad = Box(b);
            return false;
        }
    }
    *x = v[Right] - v[Left];
    *y = v[Down] - v[Up];
    return true;
}

CalibrationReadings::Outcome CalibrationReadings::apply(const PrintLayout& page,
                                                        const QList<LayoutItem>& items,
                                                        const QList<CalibrationSheet::Mark>& marks,
                                                        const Entered& entered)
{
    Outcome out;
    out.page = page;
    out.items = items;
    if (!move(entered.wholePage, &out.pageMoveX, &out.pageMoveY, &out.badBox))
        return out;
    // Every mark's own reading, as a move right and down; unread marks move
    // with the page.
    QList<QPointF> read(marks.size(), QPointF(out.pageMoveX, out.pageMoveY));
    QList<bool> given(marks.size(), false);
    for (auto it = entered.marks.cbegin(); it != entered.marks.cend(); ++it) {
        // Marks skipped here keep the page's move in read.
        if (it.key() < 0 || it.key() >= marks.size() || it.value().isEmpty())
            continue;
        double x = 0, y = 0;
        if (!move(it.value(), &x, &y, &out.badBox)) {
            out.badMark = it.key();
            return out;
        }
        read[it.key()] = {x, y};
        given[it.key()] = true;
    }

    out.page.billLeft = moved(page.billLeft, out.pageMoveX);
    out.page.billTop = moved(page.billTop, out.pageMoveY);
    // First-box readings by item row. A last box finds its partner here only if that came earlier
    // in marks, the order CalibrationSheet::build() gives; without one the spread is zero and the
    // spacing stays.
    QHash<int, QPointF> firstBox;
    for (int m = 0; m < marks.size(); ++m) {
        const CalibrationSheet::Mark& mark = marks.at(m);
        if (mark.itemRow < 0 || mark.itemRow >= items.size())
            continue;
        LayoutItem& item = out.items[mark.itemRow];
        if (mark.kind == CalibrationSheet::MarkKind::LastBox) {
            // The row's spread: a last box read apart from the first means the
            // spacing is off by that much over the boxes between them.
            if (!given[m])
                continue;
            // With six boxes, a first box read at 1 and a last at 1.5 give 0.5 over five gaps, so
            // the pitch grows by 0.1.
            const double spread = read[m].x() - firstBox.value(mark.itemRow, read[m]).x();
            const int gaps = CalibrationSheet::boxCount(item) - 1;
            if (gaps > 0 && spread != 0) {
                item.printPitch = moved(item.printPitch, spread / gaps);
                out.changedRows << mark.itemRow;
            }
            continue;
        }
        firstBox.insert(mark.itemRow, read[m]);
        if (!given[m])
            continue; // the page offset moves it
        // The page offset already carries its share: a page move of 1 and a mark read at 3 shift
        // the item by 2.
        const double dx = read[m].x() - out.pageMoveX, dy = read[m].y() - out.pageMoveY;
        if (dx == 0 && dy == 0)
            continue;
        item.printX = moved(item.printX, dx);
        item.printY = moved(item.printY, dy);
        out.changedRows << mark.itemRow;
    }
    out.valid = true;
    return out;
}
