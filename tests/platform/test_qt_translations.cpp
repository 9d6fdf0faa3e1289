#include "platform/ui/QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

// Qt's own texts read in Chinese once the program has loaded Qt's
// translations at start.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileDialogButtonsAreChinese();
    void textBoxMenuIsChinese();
};

void TestQtTranslations::initTestCase()
{
    QVERIFY(QtTranslations::install());
}

void TestQtTranslations::fileDialogButtonsAreChinese()
{
    QFileDialog dialog(nullptr, QString(), QDir::tempPath(), QStringLiteral("电子表格(*.xls)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    QVERIFY2(texts.contains(QStringLiteral("保存(&S)")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("取消")), qPrintable(texts.join('|')));
}

void TestQtTranslations::textBoxMenuIsChinese()
{
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section('\t', 0, 0);
    QVERIFY2(texts.contains(QStringLiteral("撤消(&U)")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("复制(&C)")), qPrintable(texts.join('|')));
}

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
