#pragma once

// What the envelope form's controls are, as far as placing and printing them
// is concerned.
enum class ControlKind
{
    TextBox,
    DropDown,        // its height is its own
    Label,           // fixed size, prints its caption
    SelfSizingLabel, // sizes itself to its text, prints its caption
    CheckBox,        // prints "√" when ticked
    PostalCode,      // digit boxes
    Other            // placed on screen, prints nothing
};
