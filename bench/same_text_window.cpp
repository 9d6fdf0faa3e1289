// The honest baseline of the start-up benchmark: a Qt Widgets program, linked
// with Qt alone, showing the welcome window's texts in the same faces (the
// program's font substitutes for 宋体). Drawing Chinese text loads fonts that
// an empty window never does; only what the program adds beyond that is its
// own start-up cost. Prints "first-window-shown" once the window is exposed
// and painted, as the program does under QEL_REPORT_FIRST_WINDOW.
#include "1-platform/FontSubstitutes.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {
class ExposeReporter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed())
            QTimer::singleShot(0, [] { // after the expose has painted the window
                std::fputs("first-window-shown\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        return false;
    }
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FontSubstitutes::install();
    ExposeReporter reporter;
    if (qEnvironmentVariableIsSet("QEL_REPORT_FIRST_WINDOW"))
        app.installEventFilter(&reporter);
    QDialog window;
    window.setWindowTitle(QStringLiteral("欢迎使用鹭岚信封打印软件免费版"));
    auto* picture = new QLabel(&window);
    QPixmap badge(140, 110);
    badge.fill(Qt::darkRed);
    picture->setPixmap(badge);
    auto* frame = new QGroupBox(QStringLiteral("软件说明"), &window);
    auto* notice = new QLabel(frame);
    notice->setWordWrap(true);
    notice->setText(QStringLiteral(
        "本软件为免费版，可以在普通打印机上直接打印B6、C4、C5、C6、DL、ZL等标准信封。"
        "首次使用请先在“寄信人信息”里建立所用信封类型的档案，再在填写信封时调好打印位置；"
        "收信人可以预先录入通讯录，填写信封时用汉字或拼音助记码即可调出。"));
    (new QVBoxLayout(frame))->addWidget(notice);
    auto* site = new QLabel(QStringLiteral(">>点击浏览官方网站"), &window);
    site->setFont(QFont(QStringLiteral("宋体"), 12));
    auto* enter = new QLabel(QStringLiteral(">>点击此处进入软件"), &window);
    enter->setFont(QFont(QStringLiteral("宋体"), 24));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(frame);
    layout->addWidget(site, 0, Qt::AlignRight);
    layout->addWidget(enter);
    window.resize(560, 460);
    window.show();
    return app.exec();
}
