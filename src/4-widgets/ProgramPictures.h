#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

// The program's own pictures, drawn when needed instead of shipped as files.
namespace ProgramPictures {
// The login window's picture: a panel on the key colour (pure red), which the
// window's shape leaves out.
inline const QColor kLoginKeyColour{255, 0, 0};
QImage loginPanel(const QSize& size);
// The main window's background.
QImage mainBackground(const QSize& size);
// A toolbar picture for one of the main window's toolbar keys.
QIcon toolbarIcon(const QString& key);
// A small envelope picture for the information windows.
QImage envelopeBadge(const QSize& size);
// The program's icon for its windows, drawn like the desktop entries' icon.
QIcon programIcon();
} // namespace ProgramPictures
