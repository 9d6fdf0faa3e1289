/*
 * Builds a fixed-size modal dialog around one picture, with the window number choosing the
 * picture, title and captions. The constructor does all the setup in one pass, and overText
 * supplies each coloured caption. After that the only live path is eventFilter, which watches the
 * picture label and turns a mouse press there into close().
 */
#include "6-envelope/ui/FrmPrintSetShow.h"

#include "4-widgets/WindowLook.h"
#include "6-envelope/ui/PrintSetPictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// The label is owned by parent, so callers only place it in a layout and never delete it.
QLabel* overText(const QString& text, const QColor& colour, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(bold);
    f.setPointSizeF(10.5);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

FrmPrintSetShow::FrmPrintSetShow(int which, QWidget* parent) : QDialog(parent)
{
    // Clamped before first use, so the object name, picture and texts agree: 0 gives window 1 and
    // 7 gives window 3.
    which = qBound(1, which, 3);
    setObjectName(QStringLiteral("FrmPrintSetShow%1").arg(which));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setPixmap(PrintSetPictures::illustration(which));
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->installEventFilter(this);

    if (which == 1) {
        setWindowTitle(QStringLiteral("方向示意图"));
        // Created without a parent; addLayout below hands it to the dialog's layout.
        auto* top = new QHBoxLayout;
        top->addWidget(overText(QStringLiteral("纵向进纸时票据的左边（存根）        先进入打印机"),
                                Qt::red, true, this));
        top->addWidget(
            overText(QStringLiteral("横向进纸时票据的上边     先进入打印机"), Qt::red, true, this));
        layout->addLayout(top);
        layout->addWidget(m_picture);
        layout->addWidget(overText(
            QStringLiteral(
                "以支票为例的打印方向放置示意图，请根据您使用的票据按示意图类似方法放置！"),
            Qt::blue, false, this));
    } else {
        setWindowTitle(
            which == 2
                ? QStringLiteral("票据整体偏移调整设置示意图(请仔细阅读其中说明并参照其进行调整)")
                : QStringLiteral("票据上各打印内容打印位置调整设置示意图("
                                 "请仔细阅读其中说明并参照其进行调整)"));
        layout->addWidget(m_picture);
        layout->addWidget(
            overText(QStringLiteral("调整后要实际打印看调试结果 "), Qt::blue, true, this));
    }
    ApplyWindowLook(this, new CaptionSkin(this));
    // Comes last because sizeHint must count every row; anything added later would have to fit
    // into this frozen size.
    setFixedSize(sizeHint());
}

bool FrmPrintSetShow::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button counts. Returning true keeps the press from reaching the label, while other
    // events take the normal route.
    if (watched == m_picture && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
