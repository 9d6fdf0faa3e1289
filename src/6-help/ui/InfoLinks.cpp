/*
 * Builds the small notice page of the web panels and opens the maker's site. Both functions take
 * the address from AppSettings; noticePage() escapes it for HTML, while openMakerSite() passes it
 * on unescaped as a QUrl.
 */
#include "6-help/ui/InfoLinks.h"

#include "1-platform/AppSettings.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ui/SettingsNotices.h"

namespace InfoLinks {

QString noticePage(bool online)
{
    const QString site = AppSettings::makerSiteUrl().toHtmlEscaped();
    QString html =
        QStringLiteral("<html><body style='font-family:宋体; font-size:10pt; color:#1e3c78'>"
                       "<h3 style='color:#b41e1e'>鹭岚信封打印</h3>"
                       "<p>填写信封、打印信封、保存历史信封，一次设置，长期使用。</p>"
                       "<p><a href='help:topics'>查看软件操作教程</a></p>");
    // Both variants carry the site link; only the wording depends on online.
    if (online)
        html +=
            QStringLiteral("<p>更多说明和新版本请访问<a href='%1'>官方网站</a>。</p>").arg(site);
    else
        html += QStringLiteral("<p>您的电脑当前没有联上互联网。联网后可访问"
                               "<a href='%1'>官方网站</a>了解新版本。</p>")
                    .arg(site);
    html += QStringLiteral("</body></html>");
    return html;
}

void openMakerSite(QObject* parent, const QString& offlineCaption)
{
    SettingsNotices::openWebPage(parent, QUrl(AppSettings::makerSiteUrl()), offlineCaption);
}

} // namespace InfoLinks
