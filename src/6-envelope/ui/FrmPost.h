#pragma once

#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/SenderProfiles.h"
#include "6-envelope/Envelope.h"
#include "6-envelope/EnvelopeContents.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PrintChoice.h"

#include <QDialog>
#include <QImage>

class DropDownList;
class FitScrollArea;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QToolBar;
class ZuziZozoInput;

// "打印…": the envelope form. The picture of the chosen envelope type with the
// input controls laid over it by the type's layout; print, save, and the
// windows around them.
class FrmPost : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPost(QWidget* parent = nullptr);
    ~FrmPost() override;

    // The working layout of the chosen type (mRsPageSet / mRsFieldSet).
    LayoutWorkingCopy& layout() { return m_layout; }
    void SetControlInfo(const QString& mode);
    void LoadLayout(const QString& mode);
    // The first-use tips choice, for every type at once.
    void SetChkTips();
    void SetChkTips1();

    bool closedOnLoad() const { return m_closedOnLoad; }
    QWidget* pictureBox() const;

    // Toolbar commands.
    void newEnvelope();
    void saveEnvelope();
    void printEnvelope();
    void previewEnvelope();
    void printSettings();
    // The type's envelope picture, as the form shows it.
    QImage envelopePicture() const;
    // The envelope as the form holds it now, and what it prints with the
    // working layout.
    Envelope envelope() const;
    EnvelopeContents contents() const;

    // A recipient chosen in the recipient list: its texts go into the
    // recipient fields as they are, without looking anything up.
    void pickRecipient(const QString& name, const QString& organisation, const QString& address,
                       const QString& postalCode, const QString& phone = QString());

Q_SIGNALS:
    // Requests for windows of other parts of the program; whoever opened the
    // form answers them (the Navigator), each returning when its window closed.
    void printSettingsRequested();
    void previewRequested();
    void recipientPickRequested();
    void senderProfilesRequested();
    void historyRequested();
    void helpRequested();
    void guideRequested();

protected:
    void changeEvent(QEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString typeName() const; // the chosen entry's type
    // The address book's search columns stay in memory while the form is open.
    RecipientTextIndex::InUse m_searchColumns;
    // Asks about a postal code that does not fit the address before action
    // ("保存", "打印"); false when the operator goes back to it.
    bool confirmPostalCode(const QString& action);
    void buildControls();
    void fillTypeList();
    void fillRecipientLists();
    void typeChosen(int index);
    void fillRecipientFrom(const QString& value, bool byOrganisation);
    void refillDropDown(DropDownList* list, bool (*read)(QStringList*, QString*, int));
    QStringList suggest(const QString& typed, bool byOrganisation);
    void organisationChosen(int index);
    void addressChosen(int index);
    void organisationDropDown();
    void addressDropDown();
    void organisationEnter(bool* consumed);
    void addressEnter(bool* consumed);
    static QString noMatchText(const QString& typed);
    // After 没有找到: name, phone, address and postal code of the previous recipient go.
    void clearRecipientBesidesOrganisation();
    // Fills the recipient fields from the one match, or from the one the
    // operator chooses among several; false when the operator cancelled.
    bool showMatch(const QList<RecipientLookup::Match>& found);
    // The same for the FIDs a search found: only the rows shown are read.
    // With `rest` (a first touch that answered with the first matches) the
    // chooser opens even for one and gets every match once rest can tell.
    bool showFound(const QList<int>& fids, const std::function<bool(QList<int>*)>& rest = nullptr);
    // A first touch that found nothing yet: Enter is answered again once
    // the columns are read, if the operator left the text as it was.
    void enterWhenRead(DropDownList* list, const QString& typed, void (FrmPost::*enter)(bool*));
    void fitWindowToPicture();
    void keepTextBoxesApart();
    void placeButtons();
    void focusOrganisation();
    void setTipsChoice(const QString& value);
    // The recipient as typed; closing asks first while it differs from the
    // one last saved or printed (or the empty one of a new envelope).
    QStringList recipientTexts() const;
    void markClean();
    bool hasUnsavedRecipient() const;

    LayoutWorkingCopy m_layout;
    QList<SenderProfiles::FormType> m_types; // the type list's entries
    QToolBar* m_toolBar;
    QLabel* m_picBox;
    FitScrollArea* m_picScroll;
    QWidget* m_bottom;
    QPushButton* m_command2;
    QPushButton* m_command3;
    QTextBrowser* m_picAd;
    DropDownList* m_selBank;
    DropDownList* m_clientName;
    DropDownList* m_clientAdd;
    QLineEdit* m_txtClientName;
    QLineEdit* m_txtSelfName;
    QLineEdit* m_txtChuBankAdd;
    QLineEdit* m_txtQinJi;
    QLineEdit* m_txtShou;
    QLineEdit* m_txtClientPhone;
    QLineEdit* m_txtClientAdd;
    QPushButton* m_command4;
    ZuziZozoInput* m_input1;
    ZuziZozoInput* m_input2;
    bool m_closedOnLoad = false;
    bool m_filling = false;
    QStringList m_cleanRecipient;
};
