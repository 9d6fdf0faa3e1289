#pragma once

#include "1-platform/MessageBox.h"

#include <QString>

class QObject;

// The maker's pages as the information windows and the main window show them.
namespace InfoLinks {
// The local page of the web panels; links: the maker's site, and "help:" for
// the help window.
QString noticePage(bool online);
// Opens the maker's site, or offline shows the notice with the given caption.
void openMakerSite(QObject* parent, const QString& offlineCaption = kProgramCaption);
} // namespace InfoLinks
