/*
 * Builds a modal dialog that lists numbered hints about filling in an envelope, one wrapped label
 * per hint, with a close button below. The constructor takes the texts from the static hints(), so
 * adding or moving an entry there changes the number, colour and object name of the labels without
 * any other edit.
 */
#include "6-help/ui/FrmGuide.h"

#include "4-widgets/WindowLook.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmGuide::FrmGuide(QWidget* parent) : QDialog(parent), m_skin(new CaptionSkin(this))
{
    setObjectName(QStringLiteral("FrmGuide"));
    setWindowTitle(QStringLiteral("信封填写快速操作指南"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    const QStringList list = hints();
    for (int i = 0; i < list.size(); ++i) {
        auto* label = new QLabel(QString::number(i + 1) + QStringLiteral("、") + list[i], this);
        label->setObjectName(QStringLiteral("LblHint%1").arg(i + 1));
        label->setWordWrap(true);
        label->setFont(QFont(QStringLiteral("宋体"), 11));
        // Odd and even hints alternate: i = 0 gives hint 1 in red, i = 1 gives hint 2 in dark
        // green. The colour goes into a copy of the label's palette and takes effect only through
        // setPalette.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, i % 2 == 0 ? QColor(Qt::red) : QColor(0, 64, 0));
        label->setPalette(pal);
        layout->addWidget(label);
    }
    auto* close = new QPushButton(QStringLiteral("关  闭"), this);
    close->setObjectName(QStringLiteral("CmdClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);

    ApplyWindowLook(this, m_skin);
    PaintStandardGrey(close);
    ResizeWithinScreen(this, {620, 480});
}

QStringList FrmGuide::hints()
{
    return {
        QStringLiteral("邮政编码请在邮编栏的最后一格里连续输入，数字会自动排入各格。"),
        QStringLiteral("有多种信封类型时，请先选好本次要用的信封类型，再填写内容。"),
        QStringLiteral("打印位置是按信封类型分别保存的：调好一种信封后，请先选择下一种信封类型，"
                       "再调整它的位置。"),
        QStringLiteral("邮编下面第一个下拉框是收信人地址，第二个是收信人单位，都可以预先在收信人"
                       "信息里录入；输入任意汉字或助记字母后按回车即可调出相符的收信人，多输入"
                       "几个连续的字可以缩小范围，地址的查找方法相同。"),
        QStringLiteral("收信人姓名填写在信封中间；调出收信人单位时姓名会一并填好。"),
        QStringLiteral("寄信人信息在信封下方，只要在寄信人信息里录入一次，以后会自动填好。"),
        QStringLiteral(
            "第一次使用时，请先在打印位置设置里调好各项的位置，以后打印就不用再设置了。"),
    };
}
