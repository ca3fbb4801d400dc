#pragma once
// The support contacts of the launcher's INI file, read by the launcher and the main program's
// about box: "Support" "Contact1", "Contact2" (e-mail addresses), "SiteWeb". None is set by default.
#include "platform/ini/IniFile.h"

#include <QString>
#include <QUrl>

namespace zelvane::shared {

struct TSupportSettings {
  QString Contact1;
  QString Contact2;
  QString WebSite;
};
TSupportSettings ReadSupportSettings(const ini::TIniFile& ini);
// The "mailto:" address of a contact; empty when the contact is not a plain e-mail address.
QUrl ContactAddress(const QString& contact);
// The web site as an http or https address; empty otherwise.
QUrl WebSiteAddress(const QString& site);

} // namespace zelvane::shared
