/*
 * Triggers the Fill envelope command from the toolbar and from the menu and checks that the
 * envelope form comes up modally, owned by the main window and set to the sender's envelope type.
 * The form runs its own event loop, so a probe set up beforehand notes what it sees and closes the
 * form. The comparisons follow once the command has returned.
 */
#include "5-settings/CommonVar.h"
#include "6-envelope/ui/FrmPost.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QtTest>

// The main window's Fill envelope command, wired as the program wires it,
// opens the envelope form modally over the main window.
class TestFillEnvelope : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensTheEnvelopeForm_data();
    void opensTheEnvelopeForm();
};

void TestFillEnvelope::opensTheEnvelopeForm_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("toolbar") << "ToolBarPrintExpress";
    QTest::newRow("menu") << "MenuPrintPost";
}

void TestFillEnvelope::opensTheEnvelopeForm()
{
    QFETCH(QString, command);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    RecordingMessageBoxes boxes;
    // The profile belongs to type 5, which is why the form is expected to open on the DL envelope.
    QVERIFY(addSenderProfile(5, "鹭岛文具厂", "厦门市思明区", "361000"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    CommonVar::LoadCommonSettings();
    Navigator navigator;
    FrmMain main(navigator);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Filled by the probe, since the form can no longer be asked afterwards. If no form appears,
    // the fields stay empty and the comparisons fail.
    struct Seen
    {
        QString name, caption, type;
        QWidget* owner = nullptr;
        bool modal = false;
    } seen;
    WhenModal probe([&seen](QWidget* modal) { // fires inside the form's modal loop
        auto* form = qobject_cast<FrmPost*>(modal);
        if (!form)
            return;
        seen = {form->objectName(), form->windowTitle(),
                form->findChild<QComboBox*>(QStringLiteral("CmbSelBank"))->currentText(),
                form->parentWidget(), form->isModal()};
        // Ends the modal loop; without it trigger() below would not return.
        form->findChild<QAction*>(QStringLiteral("ToolBarClose"))->trigger();
    });
    QAction* action = main.findChild<QAction*>(command);
    QVERIFY(action);
    action->trigger();

    QCOMPARE(seen.name, QString("FrmPost"));
    QCOMPARE(seen.caption, QString("打印DL号信封"));
    QCOMPARE(seen.type, QString("DL号信封"));
    QCOMPARE(seen.owner, &main);
    QVERIFY(seen.modal);
    QCOMPARE(boxes.texts(), QStringList());
    QVERIFY(main.isVisible());
}

QTEST_MAIN(TestFillEnvelope)
#include "test_fill_envelope.moc"
