/*
 * Builds a modal about dialog with picture, version, description, slogan, licence summary, a link
 * to the maker's site and an OK button. The constructor does all the work: it creates the widgets,
 * places them in a grid and fills in the version and description texts near the end. Afterwards
 * the link leaves the dialog open, while OK accepts it.
 */
#include "6-help/ui/frmAbout.h"

#include "1-platform/ProgramLicense.h"
#include "4-widgets/LinkLabel.h"
#include "4-widgets/ProgramPictures.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/ProgramVersion.h"
#include "6-help/ui/InfoLinks.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent), m_skin(new CaptionSkin(this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于精简免费版 "));
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    picture->setPixmap(QPixmap::fromImage(ProgramPictures::envelopeBadge({96, 76})));

    auto* version = new QLabel(this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setFont(QFont(QStringLiteral("宋体"), 12, QFont::Bold));

    auto* description = new QLabel(this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);

    auto* slogan = new QLabel(QStringLiteral("我们的努力使您的工作变得简单！"), this);
    slogan->setObjectName(QStringLiteral("lblSlogan"));
    slogan->setFont(QFont(QStringLiteral("宋体"), 14.25));
    QPalette red = slogan->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    slogan->setPalette(red);

    auto* license = new QLabel(ProgramLicense::kSummary, this);
    license->setObjectName(QStringLiteral("lblLicense"));
    license->setWordWrap(true);

    auto* link = new LinkLabel(QStringLiteral("访问官方网站"), this);
    link->setObjectName(QStringLiteral("lblWebSite"));
    connect(link, &LinkLabel::clicked, this, [this] { InfoLinks::openMakerSite(this); });

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button it also answers Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    // The picture spans rows 0 to 2 of column 0, beside version, description and slogan. The
    // licence text follows in row 3, and row 4 holds the link on the left and the button on the
    // right.
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(description, 1, 1);
    layout->addWidget(slogan, 2, 1);
    layout->addWidget(license, 3, 1);
    layout->addWidget(link, 4, 0, 1, 1);
    layout->addWidget(ok, 4, 1, Qt::AlignRight);

    // Loading.
    ApplyWindowLook(this, m_skin);
    // Title, the letter V and the short version are joined without spaces; a short version of 1.2
    // would end the line in V1.2.
    version->setText(ProgramVersion::kProductTitle + QStringLiteral("V") +
                     ProgramVersion::shortText());
    description->setText(QStringLiteral(
        "本软件用于在普通办公打印机上填写和打印标准中式信封（B6、C4、C5、C6、DL、ZL），"
        "可保存收信人通讯录、寄信人档案和历史信封。"));
    PaintStandardGrey(ok);
    resize(520, 290);
}
