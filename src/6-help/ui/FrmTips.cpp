/*
 * Shows a welcome window with a picture, a notice, a link to the maker's site and a line that
 * enters the program. The labels have no click handling of their own: the dialog installs itself
 * as their event filter, and eventFilter() turns mouse events into calls of highlight() or into an
 * action. highlight() sets the whole colour state from one argument, so the labels, the frame and
 * both underlines must exist before its first call.
 */
#include "6-help/ui/FrmTips.h"

#include "4-widgets/ProgramPictures.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/ProgramVersion.h"
#include "6-help/ui/InfoLinks.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
void setColour(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

// A plain QFrame serves as a coloured bar 2 pixels high: autoFillBackground makes it paint its
// Window colour, which a child widget otherwise does not do. The caller places it in a layout and
// decides when it shows.
QFrame* underline(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFixedHeight(2);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, Qt::red);
    line->setPalette(pal);
    return line;
}
} // namespace

FrmTips::FrmTips(QWidget* parent) : QDialog(parent), m_skin(new CaptionSkin(this))
{
    setObjectName(QStringLiteral("FrmTips"));
    setWindowTitle(ProgramVersion::kProductTitle);
    setModal(true);
    // Without tracking, mouse moves arrive only while a button is held down.
    setMouseTracking(true);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setPixmap(QPixmap::fromImage(ProgramPictures::envelopeBadge({140, 110})));
    m_picture->setCursor(Qt::PointingHandCursor);

    m_noticeFrame = new QGroupBox(QStringLiteral("软件说明"), this);
    m_noticeFrame->setObjectName(QStringLiteral("FrameNotice"));
    m_notice = new QLabel(m_noticeFrame);
    m_notice->setObjectName(QStringLiteral("LblNotice"));
    m_notice->setWordWrap(true);
    auto* frameLayout = new QVBoxLayout(m_noticeFrame);
    frameLayout->addWidget(m_notice);

    m_site = new QLabel(QStringLiteral(">>点击浏览官方网站"), this);
    m_site->setObjectName(QStringLiteral("Label8"));
    m_site->setCursor(Qt::PointingHandCursor);
    m_site->setFont(QFont(QStringLiteral("宋体"), 12));
    m_siteLine = underline(this, "Line1");

    m_enter = new QLabel(QStringLiteral(">>点击此处进入软件"), this);
    m_enter->setObjectName(QStringLiteral("Label10"));
    m_enter->setAlignment(Qt::AlignCenter);
    m_enter->setCursor(Qt::PointingHandCursor);
    m_enter->setFont(QFont(QStringLiteral("宋体"), 24));
    m_enterLine = underline(this, "Line2");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_noticeFrame);
    layout->addWidget(m_site, 0, Qt::AlignRight);
    layout->addWidget(m_siteLine);
    layout->addSpacing(10);
    layout->addWidget(m_enter);
    layout->addWidget(m_enterLine);

    // Loading.
    ApplyWindowLook(this, m_skin);
    m_notice->setText(QStringLiteral(
        "本软件为免费版，可以在普通打印机上直接打印B6、C4、C5、C6、DL、ZL等标准信封。"
        "首次使用请先在“寄信人信息”里建立所用信封类型的档案，再在填写信封时调好打印位置；"
        "收信人可以预先录入通讯录，填写信封时用汉字或拼音助记码即可调出。"));
    PaintStandardGrey(m_noticeFrame);
    m_siteLine->hide();
    m_enterLine->hide();
    // Runs after ApplyWindowLook, so the blue set here is the last text colour these widgets
    // receive during construction.
    highlight(nullptr);

    // The frame and the label inside it are both watched, because the label gets the mouse events
    // over its own area.
    for (QWidget* w : {static_cast<QWidget*>(m_site), static_cast<QWidget*>(m_enter),
                       static_cast<QWidget*>(m_picture), static_cast<QWidget*>(m_noticeFrame),
                       static_cast<QWidget*>(m_notice)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    ResizeWithinScreen(this, {560, 460});
}

// At most one group is hot, and the others are reset in the same call, so no earlier state has to
// be remembered. With hot == m_site the site text turns red and its underline appears, while the
// other texts go blue. nullptr matches no widget and turns everything off.
void FrmTips::highlight(QObject* hot)
{
    const bool site = hot == m_site;
    const bool enter = hot == m_enter;
    const bool notice = hot == m_noticeFrame || hot == m_notice;
    setColour(m_site, site ? Qt::red : Qt::blue);
    setColour(m_enter, enter ? Qt::red : Qt::blue);
    setColour(m_noticeFrame, notice ? Qt::red : Qt::blue);
    setColour(m_notice, notice ? Qt::red : Qt::blue);
    m_siteLine->setVisible(site);
    m_enterLine->setVisible(enter);
}

// Only a left button release acts: on m_enter it detaches the skin and then accepts the dialog, on
// m_site or m_picture it opens the site and leaves this window open. Those cases return true,
// which ends the event here; the others still go on to the base class. The picture is clickable
// but has no highlight, hence the nullptr.
bool FrmTips::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        highlight(watched == m_picture ? nullptr : watched);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (watched == m_enter) {
                m_skin->detach();
                accept();
                return true;
            }
            if (watched == m_site || watched == m_picture) {
                InfoLinks::openMakerSite(this);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmTips::mouseMoveEvent(QMouseEvent* event)
{
    highlight(nullptr);
    QDialog::mouseMoveEvent(event);
}
