/*
 * Drives the organisation and address boxes of the envelope form with real key presses, popups and
 * clicks, and checks which fields a lookup fills and which it leaves alone. Before each test
 * function and data row, init opens a new database folder and starts recording message boxes. A
 * test then inserts its recipients and calls openForm, in that order, because the lists already
 * hold their entries when the form has opened. Searches run through pressEnter, typeInto or pick,
 * and a ChooserAnswer must exist before the key press that opens the chooser. The results are read
 * back from the widgets and from the recorded boxes.
 */
#include "4-widgets/DropDownList.h"
#include "4-widgets/ZuziZozoInput.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-envelope/ui/FrmPost.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeView>
#include <QtTest>

// Looking up recipients while an envelope is filled in: the organisation and
// address lists of the envelope form.
class TestFrmPostLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dropDownRestoresTheFullList_data();
    void dropDownRestoresTheFullList();
    void dropDownOnAnEmptyAddressBookKeepsTheText();
    void choosingFillsTheOtherFields_data();
    void choosingFillsTheOtherFields();
    void leavingABoxKeepsWhatWasTyped();
    void aProgrammaticIndexFillsNothing();
    void listsHoldTheFirstValuesOnly();
    void typingOffersMatches_data();
    void typingOffersMatches();
    void onlyAPickedMatchFills();
    void enterWithMatchesOfferedSearches();
    void enterFindsByMnemonicLetters();
    void enterFillsTheRecipientWhoseCodeMatched();
    void enterFindsByOrganisationCode();
    void severalMatchesOfferAChoice();
    void cancellingTheChoiceChangesNothing();
    void enterWithWildcardsMatchesThemPlainly();
    void enterMatchingNothingSaysSo();
    void enterOnBlankTextAsks_data();
    void enterOnBlankTextAsks();
    void enterOnAChosenEntrySearchesNothing();
    void enterFindsAnAddress();
    void enterFindsNoAddress();
    void pickedRecipientFillsTheFields();
    void firstEnterAnswersWithTheFirstRowsAndTheRestOnceRead();

private:
    void addRecipient(const QVariant& name, const QVariant& organisation, const QVariant& address,
                      const QVariant& postalCode);
    void openForm();
    QStringList items(DropDownList* list);
    void pressEnter(DropDownList* list, const QString& typed);
    // The operator picks text from the list's popup.
    void pick(DropDownList* list, const QString& text);
    // Reads the widget at the moment of the call, so it needs a form opened by openForm; before
    // that m_form is null.
    QString name() const { return m_form->findChild<QLineEdit*>("TxtClientName")->text(); }
    QString code() const { return m_form->findChild<ZuziZozoInput*>("ZuziZozoInput1")->text(); }

    // Declared in the order of creation. The form goes first at the end of a test, while the
    // recorder and the database folder it works with still exist.
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<FrmPost> m_form;
    // Both lists belong to the form. openForm sets the pointers, and after cleanup they point to
    // nothing valid until the next openForm.
    DropDownList* m_org = nullptr;
    DropDownList* m_add = nullptr;
};

// Qt Test runs this before each test function and again for each data row, so no row sees the
// recipients of another. If a QVERIFY fails here, the test itself is not run.
void TestFrmPostLookup::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    // This row is in place before any form is made; openForm checks afterwards that the form did
    // not close itself while loading.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnCorp) "
                    "VALUES (1, 'B6号信封', '鹭岛文具')"));
    m_boxes = std::make_unique<RecordingMessageBoxes>();
}

void TestFrmPostLookup::cleanup()
{
    // Reverse order of init: the form may still use the database and the message boxes while it is
    // being destroyed.
    m_form.reset();
    m_boxes.reset();
    m_app.reset();
}

// Takes QVariant so that a test can store NULL, as the standard book does for 王五. The insert goes
// straight to the table, so the mnemonic codes have to be computed here as well; without them a
// search such as "zs" for 张三 would have nothing to match. A failed QVERIFY leaves this helper
// only: the test is marked as failed but its next lines still run.
void TestFrmPostLookup::addRecipient(const QVariant& name, const QVariant& organisation,
                                     const QVariant& address, const QVariant& postalCode)
{
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientNameZJF, "
                    "FClientCorpName, FClientCorpZJF, FClientAdd, FClientYouBian) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {name, GetPYCode(name.toString()), organisation,
                     GetPYCode(organisation.toString()), address, postalCode}));
}

// The standard address book of these tests.
void TestFrmPostLookup::openForm()
{
    m_form = std::make_unique<FrmPost>();
    QVERIFY(!m_form->closedOnLoad());
    m_form->show();
    // The focus checks and key presses that follow need an active window; without one,
    // QApplication::focusWidget() is null.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_org = m_form->findChild<DropDownList*>("CmbClientName");
    m_add = m_form->findChild<DropDownList*>("CmbClientAdd");
    // Stops here if a box was renamed, before a null pointer is used.
    QVERIFY(m_org && m_add);
    // Drops whatever was recorded while loading, so that a later check for "no boxes" covers just
    // the steps of the test.
    m_boxes->clear();
}

// Returns a copy of the entries in their order, so a test can take one before a search and compare
// it with the list afterwards.
QStringList TestFrmPostLookup::items(DropDownList* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Puts the whole text in at once and then presses Enter in the line edit. Setting text this way is
// not an edit by the user, so QLineEdit sends no textEdited; tests that need the matches offered
// during typing use typeInto instead.
void TestFrmPostLookup::pressEnter(DropDownList* list, const QString& typed)
{
    list->setFocus();
    list->setEditText(typed);
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
}

void TestFrmPostLookup::pick(DropDownList* list, const QString& text)
{
    list->setFocus();
    // The popup has to open before the row is looked up, since opening it puts the full list back
    // and an index found earlier could then stand for another entry.
    list->showPopup();
    const int index = list->findText(text);
    // findText gives -1 when the entry is missing; the message then names the entry looked for.
    QVERIFY2(index >= 0, qPrintable(text));
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(list->model()->index(index, 0));
    // Return in the open list is a choice by the operator and fills the other fields. Setting the
    // index in code would not do so, as aProgrammaticIndexFillsNothing shows.
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!view->isVisible());
}

namespace {
// Answers the chooser of several matching recipients if it opens: picks row
// (or cancels for -1) and records the rows it offered.
struct ChooserAnswer
{
    // One entry per row in the order shown: name, organisation, address. Stays empty if the
    // chooser does not open.
    QList<QStringList> offered;
    // Comes after offered because its callback writes there. The callback keeps a pointer to this
    // object, so the object must stay in place until the search is over.
    IfModalOpens modal;
    explicit ChooserAnswer(int row)
        : modal(QStringLiteral("RecipientChooser"), [this, row](QDialog* chooser) {
              auto* list = chooser->findChild<QTreeView*>("LstMatches");
              const QAbstractItemModel* rows = list->model();
              // The rows are copied before any key is pressed, because the key press closes the
              // chooser and its model may go with it.
              for (int i = 0; i < rows->rowCount(); ++i)
                  offered << QStringList{rows->index(i, 0).data().toString(),
                                         rows->index(i, 1).data().toString(),
                                         rows->index(i, 2).data().toString()};
              if (row < 0) {
                  QTest::keyClick(list, Qt::Key_Escape);
                  return;
              }
              // Return confirms the current row, so the row has to be made current first; row 1 is
              // the second match.
              list->setCurrentIndex(rows->index(row, 0));
              QTest::keyClick(list, Qt::Key_Return);
          })
    {
    }
    bool opened() const { return modal.opened; }
};

// Types text into the box key by key, as a keyboard or an input method does
// (QTest::keyClicks takes Latin-1 only).
void typeInto(DropDownList* list, const QString& text)
{
    // Goes through UTF-16 units one at a time, which is enough for the texts here, as each of
    // their characters is a single unit.
    for (const QChar c : text) {
        // The key code is 0 and the character travels in the event's text, which is how QLineEdit
        // gets what it inserts. The edit counts as the user's, so the matches are looked up again
        // after every character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // Sent straight to the line edit, so that a popup opened by an earlier character does not
        // receive the next one.
        QApplication::sendEvent(list->lineEdit(), &press);
    }
}

// The focus may be reported on the list or on the line edit inside it, so both count. With no
// focused widget the answer is false.
bool hasFocus(DropDownList* list)
{
    const QWidget* w = QApplication::focusWidget();
    return w && (w == list || w == list->lineEdit());
}

// The rows are passed to a callback because addRecipient is a private member that a free function
// cannot call. The book covers the awkward cases: an organisation shared by two people, a
// recipient without organisation or postal code, and texts with the SQL characters %, _ and '.
void addStandardBook(const std::function<void(QVariant, QVariant, QVariant, QVariant)>& add)
{
    add("张三", "鹭岛科技有限公司", "厦门市思明区湖滨南路1号", "361000");
    add("李四", "鹭岛科技有限公司", "厦门市湖里区2号", "361001");
    add("王五", QVariant(), "北京市海淀区3号", QVariant());
    // This organisation and the next both begin with "50", so "50" finds two, while "50%" finds
    // one if the percent sign is taken literally. The address carries a quote.
    add("赵六", "50%_折扣店", "上海市O'Brien路4号", "200000");
    add("钱七", "50元店", "上海市浦东5号", "200001");
}
} // namespace

// The lambda captures this, so the macro works inside member functions of the test class only.
#define STANDARD_BOOK()                                                                            \
    addStandardBook(                                                                               \
        [this](QVariant a, QVariant b, QVariant c, QVariant d) { addRecipient(a, b, c, d); })

void TestFrmPostLookup::dropDownRestoresTheFullList_data()
{
    QTest::addColumn<bool>("organisation");
    QTest::newRow("organisations") << true;
    QTest::newRow("addresses") << false;
}

void TestFrmPostLookup::dropDownRestoresTheFullList()
{
    QFETCH(bool, organisation);
    STANDARD_BOOK();
    openForm();
    DropDownList* list = organisation ? m_org : m_add;
    // A search comes first, so the popup is opened on a list that has already been used for one.
    // "zs" finds 张三 by his letters, "浦东" finds 钱七 by a part of the address.
    pressEnter(list, organisation ? "zs" : "浦东");
    list->setFocus(); // as a click on the arrow gives it
    list->setEditText("typed 'text");
    list->showPopup();
    list->hidePopup();
    // Duplicates appear once and the order follows the character codes. Five recipients give four
    // organisations: 鹭岛科技有限公司 is listed once for two people, the missing organisation of 王五
    // becomes the empty entry at the top, and "50%" comes before "50元" because % has the lower
    // code.
    const QStringList expected =
        organisation ? QStringList{"", "50%_折扣店", "50元店", "鹭岛科技有限公司"}
                     : QStringList{"上海市O'Brien路4号", "上海市浦东5号", "北京市海淀区3号",
                                   "厦门市思明区湖滨南路1号", "厦门市湖里区2号"};
    QCOMPARE(items(list), expected);
    // Filling the list again must not replace the text in the box, quote included.
    QCOMPARE(list->currentText(), QString("typed 'text"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::dropDownOnAnEmptyAddressBookKeepsTheText()
{
    openForm();
    for (DropDownList* list : {m_org, m_add}) {
        list->setEditText("鹭岛");
        list->showPopup();
        list->hidePopup();
        // With no recipients the popup opens on an empty list, and the typed text still has to
        // survive it.
        QCOMPARE(list->count(), 0);
        QCOMPARE(list->currentText(), QString("鹭岛"));
    }
    QVERIFY(m_boxes->shown.isEmpty());
}

// The column "other" is the expected text of the box that was not used: the address when an
// organisation is picked, the organisation when an address is picked.
void TestFrmPostLookup::choosingFillsTheOtherFields_data()
{
    QTest::addColumn<bool>("organisation");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    // Several recipients share the organisation: the operator chooses one.
    QTest::newRow("shared organisation") << true << "鹭岛科技有限公司"
                                         << "厦门市湖里区2号"
                                         << "李四"
                                         << "361001";
    // The missing organisation of 王五 is a real entry that can be picked. His missing postal code
    // must empty the field rather than leave the old 999999 standing.
    QTest::newRow("empty organisation") << true << ""
                                        << "北京市海淀区3号"
                                        << "王五"
                                        << "";
    QTest::newRow("wildcards") << true << "50%_折扣店"
                               << "上海市O'Brien路4号"
                               << "赵六"
                               << "200000";
    QTest::newRow("address") << false << "厦门市思明区湖滨南路1号"
                             << "鹭岛科技有限公司"
                             << "张三"
                             << "361000";
    QTest::newRow("address without organisation or code") << false << "北京市海淀区3号"
                                                          << ""
                                                          << "王五"
                                                          << "";
}

void TestFrmPostLookup::choosingFillsTheOtherFields()
{
    QFETCH(bool, organisation);
    QFETCH(QString, entry);
    QFETCH(QString, other);
    QFETCH(QString, name);
    QFETCH(QString, code);
    STANDARD_BOOK();
    openForm();
    DropDownList* list = organisation ? m_org : m_add;
    DropDownList* otherList = organisation ? m_add : m_org;
    // Start from other values, so that every field is seen to be written.
    m_form->pickRecipient("某人", "某单位", "某地址", "999999");
    // Armed for every row, although just one row makes the chooser open.
    ChooserAnswer answer(1); // the second of 张三, 李四
    pick(list, entry);
    // One organisation has two recipients, 张三 and 李四, and needs the question; the other entries
    // lead to a single recipient and fill the fields directly.
    QCOMPARE(answer.opened(), entry == "鹭岛科技有限公司");
    QCOMPARE(list->currentText(), entry);
    QCOMPARE(otherList->currentText(), other);
    QCOMPARE(this->name(), name);
    QCOMPARE(this->code(), code);
    QVERIFY(m_boxes->shown.isEmpty());
}

// Moving the focus through the boxes must not start a lookup that overwrites what the operator
// typed or picked. Two cases are walked through: a name typed over a picked recipient, and a
// recipient whose organisation has two people.
void TestFrmPostLookup::leavingABoxKeepsWhatWasTyped()
{
    STANDARD_BOOK();
    openForm();
    auto* name = m_form->findChild<QLineEdit*>("TxtClientName");
    // A pick from the list, then the name typed over and the boxes visited.
    pick(m_org, "50%_折扣店");
    QCOMPARE(this->name(), QString("赵六"));
    name->setFocus();
    // With the whole name selected, the insert replaces 赵六 instead of adding to it.
    name->selectAll();
    name->insert("孙八"); // as typed through an input method
    // Each click takes the focus out of the previous box, so every box is both entered and left.
    for (QWidget* w : QList<QWidget*>{m_add->lineEdit(), m_org->lineEdit(), name})
        QTest::mouseClick(w, Qt::LeftButton);
    QCOMPARE(this->name(), QString("孙八"));
    QCOMPARE(m_add->currentText(), QString("上海市O'Brien路4号"));

    // A recipient from the recipient list, one of two at the organisation.
    m_form->pickRecipient("张三", "鹭岛科技有限公司", "厦门市思明区湖滨南路1号", "361000");
    // A lookup on leaving the organisation box would match 张三 and 李四 alike. The name and address
    // must remain those of 张三, and no box may ask.
    for (QWidget* w : QList<QWidget*>{m_org->lineEdit(), name, m_add->lineEdit(), name})
        QTest::mouseClick(w, Qt::LeftButton);
    QCOMPARE(this->name(), QString("张三"));
    QCOMPARE(m_add->currentText(), QString("厦门市思明区湖滨南路1号"));
    QCOMPARE(code(), QString("361000"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::aProgrammaticIndexFillsNothing()
{
    STANDARD_BOOK();
    openForm();
    m_form->pickRecipient("某人", "某单位", "某地址", "999999");
    // The code moves the index here and no operator is involved, so the name and postal code of
    // the earlier pickRecipient stay.
    m_org->setCurrentIndex(m_org->findText("50元店"));
    m_add->setCurrentIndex(0);
    QCOMPARE(name(), QString("某人"));
    QCOMPARE(code(), QString("999999"));
}

// Inserts 100 recipients more than a list holds. The check for 0500 at the last place fixes the
// limit at 500, so the rows run from 0001 to 0600. The numbers are padded to four digits to make
// text order the same as number order; unpadded, 10 would sort before 2.
void TestFrmPostLookup::listsHoldTheFirstValuesOnly()
{
    // More organisations than a list holds: the first ones in order, and
    // the later ones are still offered when typed.
    QVERIFY(execSql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                    "WHERE i < ?) INSERT INTO Qel_ZuziZozoClientList (FClientName, "
                    "FClientCorpName, FClientAdd) SELECT '某人', printf('单位%04d', i), "
                    "printf('地址%04d', i) FROM n",
                    {RecipientLookup::kListLimit + 100}));
    openForm();
    for (DropDownList* list : {m_org, m_add}) {
        QCOMPARE(list->count(), RecipientLookup::kListLimit);
        QVERIFY(list->itemText(0).endsWith("0001"));
        QVERIFY(list->itemText(RecipientLookup::kListLimit - 1).endsWith("0500"));
        // Opening the popup reads the list again and must stop at the same limit.
        list->showPopup();
        list->hidePopup();
        QCOMPARE(list->count(), RecipientLookup::kListLimit);
    }
    m_org->setFocus();
    typeInto(m_org, "单位0");
    // All 600 organisations begin with "单位0", so the offer is cut at its own limit and starts with
    // the first in order.
    QCOMPARE(m_org->suggestions().size(), RecipientLookup::kSuggestionLimit);
    QCOMPARE(m_org->suggestions().first(), QString("单位0001"));
    // The box now holds "单位06". The numbers end at 0600, so this is the one match, and it lies
    // beyond the 500 entries of the list: the offers come from the address book and not from the
    // list.
    typeInto(m_org, "6");
    QCOMPARE(m_org->suggestions(), QStringList{"单位0600"});
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::typingOffersMatches_data()
{
    QTest::addColumn<bool>("organisation");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("two organisations") << true << "50" << QStringList{"50%_折扣店", "50元店"};
    QTest::newRow("wildcards are plain") << true << "50%" << QStringList{"50%_折扣店"};
    // As a wildcard the sign would match every organisation; taken as a plain character it begins
    // none.
    QTest::newRow("a wildcard alone") << true << "%" << QStringList{};
    QTest::newRow("shared organisation once") << true << "鹭岛" << QStringList{"鹭岛科技有限公司"};
    // The word stands in the middle of 鹭岛科技有限公司. Offers match the beginning of a text, while Enter
    // also finds text inside it.
    QTest::newRow("only the beginning") << true << "科技" << QStringList{};
    QTest::newRow("addresses") << false << "上海市"
                               << QStringList{"上海市O'Brien路4号", "上海市浦东5号"};
    QTest::newRow("quote") << false << "上海市O'" << QStringList{"上海市O'Brien路4号"};
}

void TestFrmPostLookup::typingOffersMatches()
{
    QFETCH(bool, organisation);
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    STANDARD_BOOK();
    openForm();
    DropDownList* list = organisation ? m_org : m_add;
    list->setFocus();
    typeInto(list, typed);
    QCOMPARE(list->suggestions(), offered);
    // The popup shows exactly when there is something to offer; an empty one must not hang below
    // the box.
    QCOMPARE(list->suggestionCompleter()->popup()->isVisible(), !offered.isEmpty());
    // The text is not completed in place: a box that finished "50" to a full name would search for
    // something the operator never typed.
    QCOMPARE(list->currentText(), typed);
    QCOMPARE(name(), QString()); // typing fills nothing
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::onlyAPickedMatchFills()
{
    STANDARD_BOOK();
    openForm();
    m_form->pickRecipient("某人", "某单位", "某地址", "999999");
    m_org->setFocus();
    // Emptied first, since typeInto adds to what is there and would search for "某单位50".
    m_org->setEditText(QString());
    typeInto(m_org, "50");
    QAbstractItemView* popup = m_org->suggestionCompleter()->popup();
    QVERIFY(popup->isVisible());
    // Moving through the matches and leaving the box chooses nothing.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Escape);
    auto* nameBox = m_form->findChild<QLineEdit*>("TxtClientName");
    QTest::mouseClick(nameBox, Qt::LeftButton);
    QTest::mouseClick(m_add->lineEdit(), Qt::LeftButton);
    // Gives the event loop a moment, so that a fill arriving late would still be seen by the
    // checks below.
    QTest::qWait(20);
    QCOMPARE(name(), QString("某人"));
    QCOMPARE(code(), QString("999999"));

    // The operator's pick of the second match fills its recipient.
    m_org->setFocus();
    m_org->setEditText(QString());
    typeInto(m_org, "50");
    QVERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    // The first Down highlights 50%_折扣店, the second 50元店, whose recipient is 钱七.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    // Waits for the name, as the fill may arrive through the event loop after the key press; the
    // other fields are read after it.
    QTRY_COMPARE(name(), QString("钱七"));
    QCOMPARE(m_org->currentText(), QString("50元店"));
    QCOMPARE(m_add->currentText(), QString("上海市浦东5号"));
    QCOMPARE(code(), QString("200001"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::enterWithMatchesOfferedSearches()
{
    STANDARD_BOOK();
    openForm();
    m_org->setFocus();
    typeInto(m_org, "50");
    QAbstractItemView* popup = m_org->suggestionCompleter()->popup();
    QVERIFY(popup->isVisible());
    ChooserAnswer answer(0);
    // The key goes to the popup, which has the keyboard while it is open, and must still reach the
    // search for "50".
    QTest::keyClick(popup, Qt::Key_Return); // no match highlighted: Enter searches
    QVERIFY(answer.opened());
    QCOMPARE(answer.offered.size(), 2);
    QCOMPARE(name(), QString("赵六"));
    QVERIFY(!popup->isVisible());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::enterFindsByMnemonicLetters()
{
    STANDARD_BOOK();
    openForm();
    const QStringList before = items(m_org);
    // The letters belong to 张三 alone, so the fields are filled without a question although his
    // organisation has a second recipient.
    pressEnter(m_org, "zs");
    QCOMPARE(m_org->currentText(), QString("鹭岛科技有限公司"));
    QCOMPARE(m_add->currentText(), QString("厦门市思明区湖滨南路1号"));
    QCOMPARE(name(), QString("张三"));
    QCOMPARE(code(), QString("361000"));
    // A search fills the boxes and leaves the entries of the list as they were.
    QCOMPARE(items(m_org), before);
    QVERIFY(!hasFocus(m_org));
    QVERIFY(m_boxes->shown.isEmpty());

    // Part of a code is enough and the case does not matter. The single match 王五 has neither
    // organisation nor postal code, so the values of 张三 must be cleared.
    pressEnter(m_org, "W");
    QCOMPARE(m_org->currentText(), QString());
    QCOMPARE(m_add->currentText(), QString("北京市海淀区3号"));
    QCOMPARE(name(), QString("王五"));
    QCOMPARE(code(), QString());
}

void TestFrmPostLookup::enterFillsTheRecipientWhoseCodeMatched()
{
    // Two recipients at one organisation: the letters of the first fill the first.
    addRecipient("章三", "北京大学", "北京市海淀区颐和园路5号", "100871");
    // Both recipients share the organisation and its letters, so filling by organisation would
    // always give the first. "ww" has to reach the second.
    addRecipient("王五", "北京大学", "北京市海淀区燕园6号", "100872");
    openForm();
    pressEnter(m_org, "zs");
    QCOMPARE(name(), QString("章三"));
    QCOMPARE(m_org->currentText(), QString("北京大学"));
    QCOMPARE(m_add->currentText(), QString("北京市海淀区颐和园路5号"));
    QCOMPARE(code(), QString("100871"));
    pressEnter(m_org, "ww");
    QCOMPARE(name(), QString("王五"));
    QCOMPARE(code(), QString("100872"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::enterFindsByOrganisationCode()
{
    addRecipient("章三", "北京大学", "北京市海淀区颐和园路5号", "100871");
    addRecipient("李四", "厦门大学", "厦门市思明南路422号", "361005");
    openForm();
    pressEnter(m_org, "bjdx");
    QCOMPARE(m_org->currentText(), QString("北京大学"));
    QCOMPARE(name(), QString("章三"));
    QCOMPARE(code(), QString("100871"));
    // Capital letters find the same codes as small ones, and the search replaces the recipient
    // already filled in.
    pressEnter(m_org, "XMDX");
    QCOMPARE(name(), QString("李四"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::severalMatchesOfferAChoice()
{
    addRecipient("章三", "北京大学", "北京市海淀区颐和园路5号", "100871");
    addRecipient("王五", "北京大学", "北京市海淀区燕园6号", "100872");
    addRecipient("张三", "厦门大学", "厦门市思明南路422号", "361005");
    openForm();
    {
        // The braces end the life of this answer before the next search arms its own.
        ChooserAnswer answer(1);
        pressEnter(m_org, "bjdx");
        QVERIFY(answer.opened());
        QCOMPARE(answer.offered,
                 (QList<QStringList>{{"章三", "北京大学", "北京市海淀区颐和园路5号"},
                                     {"王五", "北京大学", "北京市海淀区燕园6号"}}));
    }
    QCOMPARE(name(), QString("王五"));
    QCOMPARE(m_add->currentText(), QString("北京市海淀区燕园6号"));
    QCOMPARE(code(), QString("100872"));
    QVERIFY(!hasFocus(m_org));
    {
        // Two names with the same letters: both are offered.
        ChooserAnswer answer(0);
        // 章三 and 张三 both have the letters zs, though they belong to different organisations.
        pressEnter(m_org, "zs");
        QCOMPARE(answer.offered.size(), 2);
        QCOMPARE(answer.offered[0][0], QString("章三"));
        QCOMPARE(answer.offered[1][0], QString("张三"));
    }
    QCOMPARE(name(), QString("章三"));
    {
        ChooserAnswer answer(1);
        // Both addresses contain 海淀区 in the middle. The address box offers the same chooser, and
        // its pick fills the organisation as well.
        pressEnter(m_add, "海淀区");
        QCOMPARE(answer.offered.size(), 2);
    }
    QCOMPARE(name(), QString("王五"));
    QCOMPARE(m_org->currentText(), QString("北京大学"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::cancellingTheChoiceChangesNothing()
{
    addRecipient("章三", "北京大学", "北京市海淀区颐和园路5号", "100871");
    addRecipient("王五", "北京大学", "北京市海淀区燕园6号", "100872");
    openForm();
    // Puts known values into the fields first, so that any change by the cancelled search would
    // show.
    m_form->pickRecipient("某人", "", "某地址", "123456");
    ChooserAnswer answer(-1);
    // Both recipients match 北京. After the cancel the typed text stays in the box and the other
    // fields keep the values set above.
    pressEnter(m_org, "北京");
    QVERIFY(answer.opened());
    QCOMPARE(m_org->currentText(), QString("北京"));
    QCOMPARE(m_add->currentText(), QString("某地址"));
    QCOMPARE(name(), QString("某人"));
    QCOMPARE(code(), QString("123456"));
    // The form's focus (it takes it back when it is active again).
    QVERIFY(m_form->focusWidget() == m_org || m_form->focusWidget() == m_org->lineEdit());
}

void TestFrmPostLookup::enterWithWildcardsMatchesThemPlainly()
{
    STANDARD_BOOK();
    openForm();
    // As wildcards, "50%_" would fit 50元店 too and call for a choice. Read literally it fits one
    // organisation, and 赵六 is filled in directly.
    pressEnter(m_org, "50%_");
    QCOMPARE(m_org->currentText(), QString("50%_折扣店"));
    QCOMPARE(name(), QString("赵六"));
    // The quote must reach the search as a character and not end a piece of SQL.
    pressEnter(m_add, "O'B");
    QCOMPARE(m_add->currentText(), QString("上海市O'Brien路4号"));
    QCOMPARE(m_org->currentText(), QString("50%_折扣店"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::enterMatchingNothingSaysSo()
{
    STANDARD_BOOK();
    openForm();
    m_form->pickRecipient("某人", "", "某地址", "123456");
    const QStringList before = items(m_org);
    // The text has wildcard characters in it, and the message has to show them unchanged.
    pressEnter(m_org, "无此单位_%");
    QCOMPARE(m_boxes->texts(), QStringList{"没有找到与“无此单位_%”相符的收信人。"});
    QCOMPARE(m_boxes->last().caption, QString("提示"));
    QCOMPARE(items(m_org), before);
    QCOMPARE(m_org->currentText(), QString("无此单位_%"));
    // The previous recipient's boxes go: never an envelope to two people.
    QCOMPARE(m_add->currentText(), QString());
    QCOMPARE(name(), QString());
    QCOMPARE(code(), QString());
    QCOMPARE(m_form->findChild<QLineEdit*>("TxtClientPhone")->text(), QString());
    QVERIFY(hasFocus(m_org)); // to correct the text
}

void TestFrmPostLookup::enterOnBlankTextAsks_data()
{
    QTest::addColumn<bool>("organisation");
    QTest::addColumn<QString>("message");
    QTest::newRow("organisation") << true << "请先选择或查找收信人姓名!";
    QTest::newRow("address") << false << "请先选择或查找地址!";
}

void TestFrmPostLookup::enterOnBlankTextAsks()
{
    QFETCH(bool, organisation);
    QFETCH(QString, message);
    STANDARD_BOOK();
    openForm();
    DropDownList* list = organisation ? m_org : m_add;
    // Three spaces count as no text: the form asks for an entry and does not search for spaces.
    pressEnter(list, "   ");
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->last().caption, QString("提示"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Information);
    QVERIFY(hasFocus(list));
}

void TestFrmPostLookup::enterOnAChosenEntrySearchesNothing()
{
    STANDARD_BOOK();
    openForm();
    pick(m_org, "50元店");
    QCOMPARE(name(), QString("钱七"));
    const QStringList before = items(m_org);
    // Presses the key directly, because pressEnter would set the text again and the entry would no
    // longer be as the pick left it.
    QTest::keyClick(m_org->lineEdit(), Qt::Key_Return);
    QCOMPARE(items(m_org), before);
    QCOMPARE(name(), QString("钱七"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPostLookup::enterFindsAnAddress()
{
    STANDARD_BOOK();
    openForm();
    // The word stands inside the address. One recipient has it, so no chooser opens even though
    // the organisation is shared.
    pressEnter(m_add, "湖滨");
    QCOMPARE(m_add->currentText(), QString("厦门市思明区湖滨南路1号"));
    QCOMPARE(m_org->currentText(), QString("鹭岛科技有限公司"));
    QCOMPARE(name(), QString("张三"));
    QCOMPARE(code(), QString("361000"));
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(!hasFocus(m_add));
}

void TestFrmPostLookup::enterFindsNoAddress()
{
    STANDARD_BOOK();
    openForm();
    const QStringList before = items(m_add);
    pressEnter(m_add, "广州");
    // The address box has its own message, which does not repeat the typed text as the
    // organisation box does.
    QCOMPARE(m_boxes->texts(), QStringList{"没有搜索到地址信息，请您添加地址信息后再进行此操作！"});
    QCOMPARE(m_boxes->last().caption, QString("提示"));
    QCOMPARE(items(m_add), before);
    QCOMPARE(m_add->currentText(), QString("广州"));
}

void TestFrmPostLookup::pickedRecipientFillsTheFields()
{
    STANDARD_BOOK();
    openForm();
    const QStringList before = items(m_org);
    m_form->pickRecipient("张三", "鹭岛科技有限公司", "厦门市思明区湖滨南路1号", "361000");
    QCOMPARE(name(), QString("张三"));
    QCOMPARE(m_org->currentText(), QString("鹭岛科技有限公司"));
    QCOMPARE(m_add->currentText(), QString("厦门市思明区湖滨南路1号"));
    QCOMPARE(code(), QString("361000"));
    QCOMPARE(items(m_org), before);
}

// The first Enter after the columns were dropped (an import replaced rows)
// looks along the table for a short while only: its first matches come at
// once, the rest, or the answer "none", once the columns are read.
void TestFrmPostLookup::firstEnterAnswersWithTheFirstRowsAndTheRestOnceRead()
{
    // Far apart: the first rows looked at hold only the first of them.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FID, FClientName, FClientNameZJF, "
                    "FClientCorpName, FClientAdd) VALUES "
                    "(1, '张三', 'ZS', '鹭岛科技', '厦门市1号'), "
                    "(90000, '张四', 'ZS', '鹭岛文具', '厦门市2号')"));
    RecipientTextIndex::setScanBudget(0); // one slice of rows at a time
    // The budget is static and outlives the form, so it is put back to 20 even when a failed check
    // leaves the function early; otherwise it would carry over into later tests.
    const auto restoreBudget = qScopeGuard([] { RecipientTextIndex::setScanBudget(20); });
    openForm();
    struct Case
    {
        QString typed;
        bool chooser; // else the one match fills the fields
        int matches;  // in the chooser once the columns are read
        int pick;
        QString name;
    };
    // "张" finds the first at once and the second once read. "三" has one
    // match, but found in the first rows only it is not known to be the
    // only one: the chooser opens for it. "四" finds nothing in the first
    // rows and is answered once the columns are in; three characters are
    // answered whole by the contains-index.
    const Case cases[] = {
        {"张", true, 2, 1, "张四"},
        {"三", true, 1, 0, "张三"},
        {"四", false, 1, 0, "张四"},
        {"鹭岛文", false, 1, 0, "张四"},
    };
    for (const Case& c : cases) {
        // Drops the columns before each case. Without this the first case would leave them read,
        // and the others would no longer test the first Enter.
        RecipientTextIndex::recipientsReplaced();
        bool opened = false;
        IfModalOpens chooser("RecipientChooser", [&](QDialog* d) {
            opened = true;
            auto* list = d->findChild<QTreeView*>("LstMatches");
            // Runs the event loop while the chooser is open, which lets the rest of the table be
            // read and added to its rows. For "张" it waits until the one row has become two.
            QTRY_COMPARE(list->model()->rowCount(), c.matches); // every match once read
            list->setCurrentIndex(list->model()->index(c.pick, 0));
            QTest::keyClick(list, Qt::Key_Return);
        });
        // Empties the fields so that no name is left from the case before: the last two cases both
        // expect 张四, and an old one would pass the check.
        m_form->pickRecipient("", "", "", "");
        pressEnter(m_org, c.typed);
        QTRY_COMPARE(name(), c.name);
        // Compared after the name has arrived, when the case is decided.
        QCOMPARE(opened, c.chooser);
    }
    RecipientTextIndex::recipientsReplaced();
    pressEnter(m_org, "鑫");
    // Right after Enter the first rows hold no match, which proves nothing about the others, so
    // the message may come only when the whole table has been read.
    QVERIFY(m_boxes->texts().isEmpty()); // not yet known
    QTRY_COMPARE(m_boxes->texts(), QStringList{"没有找到与“鑫”相符的收信人。"});
}

// Supplies main with a QApplication. The moc file is included below because the class with
// Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestFrmPostLookup)
#include "test_frmpost_lookup.moc"
