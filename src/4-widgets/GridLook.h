#pragma once

#include <QAbstractItemView>

class QTableView;

// The one look of the program's read-only lists: whole rows selected, no
// editing in place, no wrapping, alternating row colours and fixed row
// heights (quick to show however many rows there are).
void ApplyGridLook(QTableView* view,
                   QAbstractItemView::SelectionMode selection = QAbstractItemView::SingleSelection);
