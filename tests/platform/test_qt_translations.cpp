/*
 * Loads Qt's translations once, before the first test, and then reads the labels off real widgets:
 * a save dialog, a text box's context menu and a message box. If loading fails in initTestCase(),
 * Qt Test runs none of the tests. The message box blocks its caller, so its width and caption are
 * collected by a callback while it is open and checked after it has closed.
 */
#include "1-platform/MessageBox.h"
#include "1-platform/ui/QtBackends.h"
#include "1-platform/ui/QtTranslations.h"
#include "support/ModalDialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

// Qt's own texts read in Chinese once the program has loaded Qt's
// translations at start, and the program's message boxes read whole.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileDialogButtonsAreChinese();
    void textBoxMenuIsChinese();
    void messageBoxLeavesRoomForItsCaption();
};

void TestQtTranslations::initTestCase()
{
    QVERIFY(QtTranslations::install());
}

void TestQtTranslations::fileDialogButtonsAreChinese()
{
    QFileDialog dialog(nullptr, QString(), QDir::tempPath(), QStringLiteral("电子表格(*.xls)"));
    // A native dialog brings the desktop's own texts and has no QDialogButtonBox among its
    // children to search for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    // The accelerator is part of the translated text, so the match includes "(&S)".
    QVERIFY2(texts.contains(QStringLiteral("保存(&S)")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("取消")), qPrintable(texts.join('|')));
}

void TestQtTranslations::textBoxMenuIsChinese()
{
    QLineEdit edit;
    // Qt hands this menu over to the caller, which has to delete it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // An action's text may carry its shortcut after a tab: "复制(&C)\tCtrl+C" is cut to "复制(&C)"
    // before comparing.
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section('\t', 0, 0);
    QVERIFY2(texts.contains(QStringLiteral("撤消(&U)")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("复制(&C)")), qPrintable(texts.join('|')));
}

void TestQtTranslations::messageBoxLeavesRoomForItsCaption()
{
    QtBackends::install();
    int width = 0;
    QString caption;
    // Must be in place before MessageBox::information(), which returns only once the box is
    // closed, here by the callback itself. If the callback doesn't run, width stays 0 and the last
    // check fails.
    WhenModal answer([&](QWidget* box) {
        QVERIFY(box);
        width = box->width();
        caption = box->windowTitle();
        box->close();
    });
    MessageBox::information(nullptr, QStringLiteral("填加成功"));
    QCOMPARE(caption, QString("提示"));
    // A title bar's buttons take about 120 pixels; the caption needs its own room.
    QVERIFY2(width >= 280, qPrintable(QString::number(width)));
}

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
