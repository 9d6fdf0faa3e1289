/*
 * Keeps the current step and derives all three captions from it on each change, so none is left
 * over from the step before.
 */
#include "4-widgets/AddEditButtons.h"

#include <QPushButton>

AddEditButtons::AddEditButtons(QPushButton* add, QPushButton* edit, QPushButton* close)
    : m_add(add), m_edit(edit), m_close(close)
{
}

void AddEditButtons::setMode(Mode mode)
{
    m_mode = mode;
    m_add->setText(mode == Mode::Adding ? kSave : kAdd);
    m_edit->setText(mode == Mode::Editing ? kSave : kEdit);
    m_close->setText(mode == Mode::Adding ? kCancel : kClose);
}
