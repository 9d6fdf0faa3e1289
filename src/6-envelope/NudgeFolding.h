#pragma once

#include <QString>

// Folding a nudge box ("左移 5 毫米") into the distance it moves: the box's
// amount is added to or subtracted from the target's number, and the target
// is rewritten as plain decimal text. A folded box empties, so leaving it
// again (Tab through it, focus moving away) never moves the target twice.
class NudgeFolding
{
public:
    enum class Direction
    {
        Subtract,
        Add
    };

    struct Result
    {
        bool valid = false; // false: the nudge text is not a number, nothing folded
        QString nudgeText;  // what the nudge box shows afterwards: "" once folded
        QString targetText; // the target's new text (unchanged when not valid)
    };

    static Result fold(const QString& nudgeText, const QString& targetText, Direction direction);

    // A whole number or decimal in plain ASCII, optionally signed, optionally
    // with an exponent; blanks around it are allowed.
    static bool isNumber(const QString& text, double* value = nullptr);
    // The leading numeric part of a text, 0 when there is none ("12abc" is 12).
    static double leadingNumber(const QString& text);
    // Plain decimal text with up to 15 significant digits: 9.5, 0.3, -3, 1000.
    static QString plainText(double value);
};
