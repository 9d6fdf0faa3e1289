/*
 * Works modal windows from timers, because exec() holds up the calling test while its nested event
 * loop still delivers timeouts. The named variants poll every 5 ms; WhenModal fires once. Each
 * must therefore be set up before the call that opens the window.
 */
#include "support/ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>
#include <memory>

void whenModal(const QString& name, std::function<void(QDialog*)> work)
{
    auto* timer = new QTimer;
    // The lambda holds its captures as constants, so the count lives behind a shared pointer.
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && modal->objectName() == name && modal->isVisible()) {
            // Stopped before the work runs, since work that enters another event loop would
            // otherwise be called again.
            timer->stop();
            timer->deleteLater();
            work(modal);
            if (modal->isVisible())
                modal->reject();
            return;
        }
        // 2000 polls at 5 ms give the window roughly ten seconds.
        if (++*tries > 2000) {
            timer->stop();
            timer->deleteLater();
            QFAIL(qPrintable(QStringLiteral("window %1 never opened").arg(name)));
        }
    });
    timer->start();
}

WhenModal::WhenModal(std::function<void(QWidget* modal)> work)
{
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [work] { work(QApplication::activeModalWidget()); });
    timer.start(0);
}

IfModalOpens::IfModalOpens(const QString& name, std::function<void(QDialog*)> work)
{
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this, name, work] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || modal->objectName() != name || !modal->isVisible())
            return;
        timer.stop();
        opened = true;
        work(modal);
        if (modal->isVisible())
            modal->reject();
    });
    timer.start();
}
