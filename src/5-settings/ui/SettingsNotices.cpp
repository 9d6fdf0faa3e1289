/*
 * Puts message boxes around two CommonVar calls: the outcome of a settings load picks the kind of
 * box, and the online state recorded at start decides whether a page is opened.
 */
#include "5-settings/ui/SettingsNotices.h"

#include "1-platform/Desktop.h"
#include "1-platform/MessageBox.h"

namespace SettingsNotices {

bool reloadCommonSettings(QObject* parent)
{
    const CommonVar::LoadResult loaded = CommonVar::LoadCommonSettings();
    switch (loaded.outcome) {
    case CommonVar::LoadOutcome::Loaded:
        return true;
    case CommonVar::LoadOutcome::NoSettingsRow:
        MessageBox::information(parent, loaded.message);
        return false;
    case CommonVar::LoadOutcome::Failed:
        MessageBox::error(parent, loaded.message);
        return false;
    }
    // Reached only by a value outside the enumeration; it counts as not loaded.
    return false;
}

bool openWebPage(QObject* parent, const QUrl& url, const QString& offlineCaption)
{
    // Tests the stored flag, so a connection gained or lost since then changes nothing here.
    if (!CommonVar::OnlineAtStart()) {
        MessageBox::information(parent, CommonVar::kOfflineMessage, offlineCaption);
        return false;
    }
    Desktop::openUrl(url.toString());
    return true;
}

} // namespace SettingsNotices
