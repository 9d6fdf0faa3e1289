#pragma once

#include "6-addressbook/RecipientLookup.h"

#include <QDialog>
#include <QList>

class QAbstractItemModel;
class QTreeView;

// "选择收信人": the recipients that one lookup found, each with name,
// organisation and address, for the operator to choose the one meant. The
// list holds the matches' FIDs and reads only the rows it shows.
class RecipientChooser : public QDialog
{
    Q_OBJECT
public:
    explicit RecipientChooser(const QList<int>& fids, QWidget* parent = nullptr);
    // Matches already read: nothing more is read.
    explicit RecipientChooser(const QList<RecipientLookup::Match>& matches,
                              QWidget* parent = nullptr);

    // Index in fids (or matches) of the chosen recipient, or -1 when the
    // operator cancelled.
    static int choose(const QList<int>& fids, QWidget* parent);
    static int choose(const QList<RecipientLookup::Match>& matches, QWidget* parent);
    int chosen() const;
    // Every match, once a search that answered with the first ones has the
    // rest: `all` begins with the rows shown (FIDs choosers only).
    void showAll(const QList<int>& all);
    // The FID of the chosen row, or -1 (FIDs choosers only).
    int chosenFid() const;

private:
    RecipientChooser(QAbstractItemModel* rows, QWidget* parent);

    QTreeView* m_list;
};
