#pragma once

#include <QString>
#include <QTimer>
#include <functional>

class QDialog;
class QWidget;

// The ways a test answers a modal window from inside its exec().

// Works the modal window `name` once it is open, then closes it if the work
// left it open. Polls, so it also waits for a window that opens after other
// modal ones have closed; fails the test when the window never opens.
void whenModal(const QString& name, std::function<void(QDialog*)> work);

// Runs work with whatever window is modal once the next modal loop (or event
// processing) starts (nullptr when none is). The timer goes with the scope, so
// it never fires into a later test.
struct WhenModal
{
    QTimer timer;
    explicit WhenModal(std::function<void(QWidget* modal)> work);
};

// Works the modal window `name` if it opens while this is in scope, then closes
// it if the work left it open; `opened` tells whether it did (for a test that
// checks whether the window opens at all).
struct IfModalOpens
{
    QTimer timer;
    bool opened = false;
    IfModalOpens(const QString& name, std::function<void(QDialog*)> work);
};
