#pragma once

class QWidget;

// A text box keeps at most its maximum length (32,767 characters unless set
// otherwise) and drops the rest of a longer paste without a word. Every text
// box of window that the operator fills up to that length says so, so that a
// shortened text is not saved as if it were whole.
void WarnWhenTextIsCut(QWidget* window);
