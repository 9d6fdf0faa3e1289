#pragma once

#include "addressbook/RecipientLookup.h"

#include <QDialog>

class QTreeWidget;

// "选择收信人": the recipients that one lookup found, each with name,
// organisation and address, for the operator to choose the one meant.
class RecipientChooser : public QDialog
{
    Q_OBJECT
public:
    RecipientChooser(const QList<RecipientLookup::Match>& matches, QWidget* parent = nullptr);

    // Index of the chosen recipient, or -1 when the operator cancelled.
    static int choose(const QList<RecipientLookup::Match>& matches, QWidget* parent);
    int chosen() const;

private:
    QTreeWidget* m_list;
};
