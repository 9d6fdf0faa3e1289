#pragma once

#include "1-platform/MessageBox.h"

#include <QString>

// One filled envelope as the envelope form shows it, texts exactly as typed.
struct EnvelopeFields
{
    QString postType;    // CmbSelBank
    QString clientCorp;  // CmbClientName
    QString clientName;  // TxtClientName
    QString clientCode;  // ZuziZozoInput1
    QString clientAdd;   // CmbClientAdd
    QString clientPhone; // TxtClientPhone
    QString ownCorp;     // TxtSelfName
    QString ownCode;     // ZuziZozoInput2
    QString ownAdd;      // TxtChuBankAdd
    QString shouQi;      // TxtShou
};

// Stores a filled envelope in the history (Qel_ZuziZozoSave).
namespace EnvelopeSaver {

struct Outcome
{
    bool saved = false;
    MessageShown message; // what to tell the operator
};

// Checks the recipient's name and address, finds the type id by name and the
// logged-in operator, and inserts one row dated today. Nothing is stored when
// any step fails.
Outcome save(const EnvelopeFields& fields);

// 系统设置 › 打印后自动保存信封: every envelope printed from the form is
// saved as 保存信封 saves it. Off unless the operator turns it on.
bool autoSaveAfterPrinting();
void setAutoSaveAfterPrinting(bool on);

// A postal code as stored: empty when it is empty or its digits read as 0.
QString storedCode(const QString& code);

} // namespace EnvelopeSaver
