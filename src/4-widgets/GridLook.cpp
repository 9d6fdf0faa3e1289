/*
 * Applies the shared settings to a list view once; later changes to the view are not followed.
 */
#include "4-widgets/GridLook.h"

#include <QHeaderView>
#include <QTableView>

void ApplyGridLook(QTableView* view, QAbstractItemView::SelectionMode selection)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(selection);
    view->setWordWrap(false);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Taken from the font at this moment: a 16 pixel font height gives 24 pixel rows.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setHighlightSections(false);
}
