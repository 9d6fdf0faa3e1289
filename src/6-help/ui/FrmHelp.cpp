/*
 * Shows the help topics as coloured links beside a small notice page and opens the page of the
 * topic that is clicked. The constructor builds one link per entry of HelpTopics::all() and
 * connects it to openTopic(), which hands over to the static showTopic(); that one needs only a
 * parent widget, so it also works without this window. Links to the maker's site go through
 * InfoLinks instead. paintEvent() draws the white background and the faded badge behind the child
 * widgets.
 */
#include "6-help/ui/FrmHelp.h"

#include "1-platform/MessageBox.h"
#include "4-widgets/LinkLabel.h"
#include "4-widgets/ProgramPictures.h"
#include "4-widgets/ScreenFit.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/CommonVar.h"
#include "6-help/HelpTopics.h"
#include "6-help/ui/HelpWindow.h"
#include "6-help/ui/InfoLinks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Colours go by position in the topic list, counted from 0: 0 and 3 are magenta, 1 and 4 green, 5
// brown, and the rest, such as 2, blue. Reordering the topics therefore moves the colours to other
// captions.
QColor topicColour(int index)
{
    switch (index) {
    case 0:
    case 3:
        return QColor(255, 0, 255);
    case 1:
    case 4:
        return QColor(0, 192, 0);
    case 5:
        return QColor(192, 64, 0);
    default:
        return QColor(0, 0, 255);
    }
}
} // namespace

FrmHelp::FrmHelp(QWidget* parent) : QDialog(parent), m_skin(new CaptionSkin(this))
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("软件操作教程"));
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("请点击下面相应的标题查看相应教程！"), this);
    heading->setObjectName(QStringLiteral("LblTitle"));
    heading->setFont(QFont(QStringLiteral("宋体"), 18, QFont::Bold));
    QPalette red = heading->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(red);
    heading->setWordWrap(true); // on a narrow screen

    // The topics scroll only on a screen too small for the window (a 1366x768
    // screen at 200 %); the button that ends the help stays in sight below.
    auto* topicList = new QWidget;
    auto* topics = new QVBoxLayout(topicList);
    topics->setContentsMargins(0, 0, 0, 0);
    topics->addWidget(heading);
    topics->addSpacing(12);
    const QList<HelpTopics::Topic> list = HelpTopics::all();
    for (int i = 0; i < list.size(); ++i) {
        const HelpTopics::Topic topic = list[i];
        auto* label = new LinkLabel(topic.caption, topicList);
        label->setObjectName(topic.label);
        label->setFont(QFont(QStringLiteral("宋体"), i == 5 ? 14.25 : 15, QFont::Bold));
        label->setRestColour(topicColour(i));
        label->setRestUnderlined(true);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // The page is copied into the lambda because topic ends with this pass of the loop, long
        // before a click.
        connect(label, &LinkLabel::clicked, this, [this, page = topic.page] { openTopic(page); });
        topics->addWidget(label);
        topics->addSpacing(6);
    }
    topics->addStretch();
    auto* topicScroll = new FitScrollArea(topicList, this);
    topicScroll->setObjectName(QStringLiteral("ScrollTopics"));
    // The faded badge the window paints shows through.
    topicScroll->viewport()->setAutoFillBackground(false);
    topicList->setAutoFillBackground(false);
    auto* left = new QVBoxLayout;
    left->addWidget(topicScroll, 1);

    // The picture link opens the maker's site.
    auto* siteLink = new LinkLabel(QString(), this);
    siteLink->setObjectName(QStringLiteral("ImgSite"));
    siteLink->setPixmap(QPixmap::fromImage(ProgramPictures::envelopeBadge({72, 56})));
    siteLink->setToolTip(QStringLiteral("访问官方网站"));
    connect(siteLink, &LinkLabel::clicked, this,
            [this] { InfoLinks::openMakerSite(this, HelpTopics::kCaption); });

    auto* exit = new QPushButton(QStringLiteral("退出帮助"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(siteLink);
    bottom->addStretch();
    bottom->addWidget(exit);
    left->addLayout(bottom);

    auto* web = new QTextBrowser(this);
    web->setObjectName(QStringLiteral("WebBrowser1"));
    // With link opening off, the browser does not navigate by itself; a click arrives only as
    // anchorClicked. Links with the help scheme do nothing there, since the topics are already on
    // view in this window.
    web->setOpenLinks(false);
    web->setFixedWidth(251);
    // The connection flag is read once here, so the notice keeps its wording while the window is
    // open.
    web->setHtml(InfoLinks::noticePage(CommonVar::CommonSettings().FIsConnectNet));
    connect(web, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() != QLatin1String("help"))
            InfoLinks::openMakerSite(this, HelpTopics::kCaption);
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 20, 12, 16);
    layout->addLayout(left, 1);
    layout->addWidget(web);

    ApplyWindowLook(this, m_skin);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    PaintStandardGrey(exit);

    FitWindowToScreen(this, topicScroll);
    ResizeWithinScreen(this, {860, 520});
}

void FrmHelp::openTopic(const QString& page)
{
    showTopic(this, page);
}

void FrmHelp::showTopic(QWidget* parent, const QString& page)
{
    // OwnWindow is tested first and shows the page in the help window. Otherwise an error gives an
    // error box, and a result that is neither an error nor ok gives an information box. Plain
    // success shows nothing more.
    const HelpTopics::OpenResult result = HelpTopics::OpenHelpTopic(page);
    if (result.outcome == HelpTopics::OpenResult::Outcome::OwnWindow)
        HelpWindow::showPage(parent, page);
    else if (result.isError())
        MessageBox::error(parent, result.message, HelpTopics::kCaption);
    else if (!result.ok())
        MessageBox::information(parent, result.message, HelpTopics::kCaption);
}

void FrmHelp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The fill comes before the opacity change, so only the badge is faint. The 251 is the fixed
    // width of the notice browser, which keeps the badge to its left: at 860 by 520, a 260 by 200
    // badge lands at x = 860 - 251 - 260 - 20 = 329 and y = 520 - 200 - 40 = 280.
    p.fillRect(rect(), Qt::white);
    p.setOpacity(0.18);
    const QImage badge = ProgramPictures::envelopeBadge({260, 200});
    p.drawImage(QPoint(width() - 251 - badge.width() - 20, height() - badge.height() - 40), badge);
}
