#pragma once

#include "5-settings/CommonVar.h"

#include <QString>
#include <QUrl>

class QObject;

// What the windows tell the operator about the shared settings.
namespace SettingsNotices {

// Reloads CommonVar's settings; a missing settings row or a read failure is
// shown, and the previous values stay.
bool reloadCommonSettings(QObject* parent);

// Opens a web page when the last start found the computer online; otherwise
// shows the offline notice with the given caption. False when offline.
bool openWebPage(QObject* parent, const QUrl& url,
                 const QString& offlineCaption = CommonVar::kOfflineCaption);

} // namespace SettingsNotices
