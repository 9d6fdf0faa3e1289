/*
 * Shows a fixed-size modal dialog that sets the old envelope sizes beside the new ones. Positions
 * are kept in twips and turned into pixels when the labels are placed and the frame is drawn. The
 * constructor puts the labels on one table widget, which paints the lines from frameLinesTwips()
 * around them, then wraps the table in a scroll area with the button beneath. Label tops and frame
 * lines are separate lists of numbers, so moving a row means changing both.
 */
#include "6-envelope/ui/FrmPostDZB.h"

#include "3-components/Distance.h"
#include "4-widgets/ScreenFit.h"
#include "4-widgets/WindowLook.h"

#include <QLabel>
#include <QLineF>
#include <QPainter>
#include <QPushButton>

namespace {
using Distance::kTwipsPerPixel;

// Rounds to the nearest whole pixel, as widget geometry takes integers.
int px(double twips)
{
    return qRound(Distance::twipsToPixels(twips));
}

// Places a label 360 twips from the left and 5040 wide, so it ends at 5400, inside the frame's
// right edge at 5520. An invalid colour, the default, leaves the label's palette as it is.
QLabel* label(QWidget* parent, const char* name, const QString& text, int topTwips,
              const QColor& colour = QColor(), int heightTwips = 300)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    if (colour.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    l->setGeometry(px(360), px(topTwips), px(5040), px(heightTwips));
    return l;
}
// The table of sizes with its frame: what scrolls on a screen too small for
// the window.
class SizeTable : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Divides as floating point, without the rounding px() does for the labels.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        for (const QLineF& l : FrmPostDZB::frameLinesTwips())
            p.drawLine(QLineF(l.p1() / kTwipsPerPixel, l.p2() / kTwipsPerPixel));
    }
};
} // namespace

FrmPostDZB::FrmPostDZB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPostDZB"));
    setWindowTitle(QStringLiteral("各类信封规格对照"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* table = new SizeTable;
    table->setObjectName(QStringLiteral("SizeTable"));

    const QColor highlight = palette().color(QPalette::Highlight);
    QLabel* title = label(table, "Label1", QStringLiteral("各类标准信封规格对照"), 180);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label(table, "Label2", QStringLiteral(" 旧标准                         新标准"), 700,
          highlight);
    const QStringList rows{QStringLiteral("三号信封…………………… B6号信封（176*125毫米）"),
                           QStringLiteral("九号信封…………………… C4号信封（324*229毫米）"),
                           QStringLiteral("七号信封…………………… C5号信封（229*162毫米）"),
                           QStringLiteral("                         C6号信封（162*114毫米）"),
                           QStringLiteral("五号信封…………………… DL号信封（220*110毫米）"),
                           QStringLiteral("六号信封…………………… ZL号信封（230*120毫米）")};
    // One top per entry of rows, each between two frame lines: the first label spans 1160 to 1460,
    // between the lines at 1080 and 1520.
    const int tops[] = {1160, 1590, 2000, 2400, 2810, 3220};
    for (int i = 0; i < rows.size(); ++i)
        label(table, QStringLiteral("Label%1").arg(i + 3).toLatin1().constData(), rows[i], tops[i]);
    QLabel* note = label(table, "Label9",
                         QStringLiteral("注：如果打印旧的信封时，请选择新标准中对应的型号信封，打印"
                                        "新的信封，则直接对应新标准中的信封类型。"),
                         3700, Qt::red, 700);
    // Must come before heightForWidth(), which counts wrapped lines only with word wrap on.
    note->setWordWrap(true);
    // The note takes as many lines as its font needs; the button and the
    // window move down when it needs more than the design's two.
    note->resize(note->width(), qMax(note->height(), note->heightForWidth(note->width())));
    table->setFixedSize(px(6000), note->geometry().bottom() + 12);

    // The table scrolls only on a screen smaller than the window (a 1366x768
    // screen at 200 %); the button stays in sight below it.
    auto* scroll = new FitScrollArea(table, this);
    scroll->setObjectName(QStringLiteral("ScrollTable"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // its right edge is margin

    auto* ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName(QStringLiteral("CmdOk"));
    const QSize button(px(1400), qMax(px(420), ok->sizeHint().height()));
    // Height needed under the visible table: the gap down to the button's design position, the
    // button and a 24 pixel margin. If px(4560) is 304, a 400 pixel table and a 28 pixel button
    // give 0 + 28 + 24 = 52, so a room of 352 shows 300 pixels of table.
    const int below = qMax(px(4560), table->height()) - table->height() + button.height() + 24;
    const int shown = qMin(table->height(), WindowRoom(this).height() - below);
    scroll->setGeometry(0, 0, px(6000), shown);
    ok->setGeometry(px(2300), qMax(px(4560), table->height()) - table->height() + shown,
                    button.width(), button.height());
    // The design height is a minimum while the whole table shows; once it scrolls, the window ends
    // 24 pixels below the button to save room.
    setFixedSize(px(6000),
                 qMax(shown == table->height() ? px(5475) : 0, ok->geometry().bottom() + 24));
    PaintStandardGrey(ok);
    // close() ends a QDialog through reject(), so the button gives the same result as the
    // caption's close button.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    ApplyWindowLook(this, new CaptionSkin(this));
}

QList<QLineF> FrmPostDZB::frameLinesTwips()
{
    // Seven bands: the heading from 550 to 1080, then six size rows, the last ending at 3600.
    const double left = 240, top = 550, right = 5520, bottom = 3600;
    QList<QLineF> lines{{left, top, right, top},
                        {right, top, right, bottom},
                        {right, bottom, left, bottom},
                        {left, bottom, left, top}};
    for (double y : {1080, 1520, 1920, 2330, 2730, 3140})
        lines << QLineF(left, y, right, y);
    return lines;
}
