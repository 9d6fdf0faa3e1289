#pragma once

#include "6-addressbook/Recipient.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class RecipientGridRows;

// "收信人信息录入": adds a recipient to the address book or edits one, then
// writes the stored values into the list window's grid.
class FrmCorpInput : public QDialog
{
    Q_OBJECT
public:
    explicit FrmCorpInput(RecipientGridRows* rows, QWidget* parent = nullptr);

    // Empties the ten boxes and sets add mode.
    void prepareForAdding();
    // Fills the boxes from a grid row (ten texts in grid column order) and
    // sets edit mode. The stored codes overwrite the recomputed ones.
    void prepareForEditing(const QStringList& gridTexts);
    bool isAddMode() const;

    // The two save buttons; true when the recipient was stored.
    bool save(bool thenAddAnother);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLineEdit*> entryBoxes() const;
    Recipient typed() const;
    void clearBoxes();
    void setAddMode(bool add);
    QLineEdit* box(const char* name);

    RecipientGridRows* m_rows;
    QLineEdit* m_clientId;
    QLineEdit* m_formOfAddress;
    QLineEdit* m_name;
    QLineEdit* m_nameCode;
    QLineEdit* m_organisation;
    QLineEdit* m_organisationCode;
    QLineEdit* m_address;
    QLineEdit* m_phone;
    QLineEdit* m_postalCode;
    QLineEdit* m_fid;
    Recipient m_loaded; // the row as read, for the check that no one changed it since
    QPushButton* m_okAgain;
    QPushButton* m_ok;
    QPushButton* m_close;
};
