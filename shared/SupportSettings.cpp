#include "shared/SupportSettings.h"

#include "platform/net/MailMessage.h"

namespace zelvane::shared {

TSupportSettings ReadSupportSettings(const ini::TIniFile& ini) {
  const QString section = QStringLiteral("Support");
  return {ini.ReadString(section, QStringLiteral("Contact1"), QString()).trimmed(),
          ini.ReadString(section, QStringLiteral("Contact2"), QString()).trimmed(),
          ini.ReadString(section, QStringLiteral("SiteWeb"), QString()).trimmed()};
}

QUrl ContactAddress(const QString& contact) {
  if (!net::IsPlainAddress(contact)) return QUrl();
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(contact);
  return url;
}

QUrl WebSiteAddress(const QString& site) {
  const QUrl url(site, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return QUrl();
  if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return QUrl();
  return url;
}

} // namespace zelvane::shared
