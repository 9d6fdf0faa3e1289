#pragma once

#include <QString>

// What the print engine reads of a postal-code input: its digit boxes and the
// members for printing the code as one run.
struct PostalCodeContent
{
    QString boxes;       // one character per box, leftmost first (blank: empty box)
    double money = 0;    // Money: the whole code as a number
    QString moneyBZ;     // MoneyBZ: prefix printed before a one-run code
    int moneyBZLeft = 0; // MoneyBZLeft: pixels of the prefix within the input
    int moneyLeft = 0;   // MoneyLeft: pixels of the first digit box within the input

    // A code typed from the last box on: it fills the rightmost boxes.
    static PostalCodeContent fromCode(const QString& code, int boxCount);

    int boxCount() const { return int(boxes.size()); } // MoneyNum
    // The character in box k, 0 the leftmost; empty outside the boxes.
    QString box(int k) const { return k >= 0 && k < boxCount() ? boxes.mid(k, 1) : QString(); }
};
