#pragma once

#include <functional>

class QWidget;

// The main window's commands whose windows live in other parts of the program.
// Those windows plug their openers in here (each shows its window modally with
// the given owner); a command without an opener does nothing.
struct MainWindowCommands
{
    using Opener = std::function<void(QWidget* owner)>;
    static inline Opener openEnvelopeForm;   // FrmPost
    static inline Opener openSenderProfiles; // FrmBankIDManager
    static inline Opener openRecipientList;  // FrmCorp, maintenance mode
    static inline Opener openHistoryList;    // FrmListPost
};
