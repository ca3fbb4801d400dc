/*
 * Runs the company-load commands over a host interface and the vendor library. Run checks the
 * stored remote setting and the library, may open a web log-in page, asks the host to load, and
 * after the European load may show the identity card. The other commands wrap Run or call the host
 * directly, and the SIREN box is checked before the number goes to the host.
 */
#include "main/imports/CompanyCommands.h"

#include "platform/ini/IniFile.h"
#include "platform/ini/Secrets.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QRegularExpression>

namespace zelvane::imports {

namespace {

// Undoes a temporary state on every way out.
template <typename F>
struct TFinally {
  // The destructor runs this callable, so it executes whenever the enclosing scope ends, including
  // by exception.
  F Action;
  ~TFinally() { Action(); }
};
template <typename F>
TFinally(F) -> TFinally<F>;

QString MissingLibrary(const QString& product) {
  return shared::LanguageText(9741, "Vous devez auparavant installer %1 sur votre ordinateur, en cochant par ailleurs "
                                    "l'installation de la fonction \"addin\" de %1.")
      .arg(product);
}

} // namespace

QUrl TCompanyCommands::LoginPage(const QString& base, const QString& user, const QString& password) {
  if (base.trimmed().isEmpty()) return QUrl();
  // The credentials are percent-encoded so that they cannot change the address.
  const auto encode = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
  QString b = base.trimmed();
  while (b.endsWith(QLatin1Char('/'))) b.chop(1);
  const QUrl url(b + QStringLiteral("/cgi/template.dll?product=8&user=") + encode(user) + QStringLiteral("&pw=") +
                     encode(password),
                 QUrl::StrictMode);
  // Strict parsing rejects malformed text, and an address with no scheme also gives an empty URL,
  // which Run treats as no page.
  return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

void TCompanyCommands::Run(int remoteTag, bool european) {
  FHost.ApplyHistoryLayout(european);
  ini::TIniFile korva(shared::kKorvaIni);
  // When the stored remote flag differs from the requested tag, the new value is only saved and
  // the user is told to restart; nothing loads on this call.
  if (korva.ReadInteger(QStringLiteral("api"), QStringLiteral("remote"), 0) != remoteTag) {
    korva.WriteInteger(QStringLiteral("api"), QStringLiteral("remote"), remoteTag);
    FHost.ShowMessage(shared::LanguageText(9742, "Votre demande est bien prise en compte. Vous devez à présent quitter ZELVANE et "
                                                 "le relancer pour que votre demande soit opérationnelle."));
    return;
  }
  if (!FLibrary.Loaded()) {
    FHost.ShowMessage(MissingLibrary(european ? QStringLiteral("BRISANT") : QStringLiteral("Korva")));
    return;
  }
  // The log-in page is opened only when "IP" of "Internet" is exactly "1".
  if (shared::ReadIniString(QStringLiteral("Internet"), QStringLiteral("IP"), QStringLiteral("0")) == QLatin1String("1")) {
    const QUrl page = LoginPage(shared::ReadIniString(QStringLiteral("Internet"), QStringLiteral("Adresse"), QString()),
                                shared::ReadIniString(QStringLiteral("Internet"), QStringLiteral("User"), QString()),
                                ini::ReadSecret(QStringLiteral("Internet"), QStringLiteral("Password")));
    if (!page.isEmpty()) FHost.OpenPage(page);
  }
  FHost.Load(european, false, true);
  // The identity card follows only the European load, when the preference allows it and the host
  // reports a confirmed selection.
  if (european && shared::ReadIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), true) &&
      FHost.MainTag() != 0)
    FHost.ShowIdentityCard();
}

void TCompanyCommands::LoadKorvaByName() {
  FHost.SetRemoteAccess(false);
  // Remote access is off during Run and is set back to on when this scope ends, even if Run
  // throws.
  TFinally on{[this] { FHost.SetRemoteAccess(true); }};
  Run(0, false);
}

void TCompanyCommands::LoadKorvaByAllCriteria() {
  FHost.ApplyHistoryLayout(false);
  if (!FLibrary.Loaded()) {
    FHost.ShowMessage(MissingLibrary(QStringLiteral("Korva")));
    return;
  }
  FHost.Load(false, false, false);
}

void TCompanyCommands::SirenEntered(const QString& text) {
  static const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
  // The pattern is anchored, so it accepts exactly nine ASCII digits and nothing else: "12345678"
  // and "123 456 789" are refused. Nine digits always fit in qint64.
  if (!nineDigits.match(text).hasMatch()) {
    FHost.ShowMessage(shared::LanguageText(9743, "le SIREN doti fait exactement 9 chiffres"));
    return;
  }
  FHost.RequestSirenLoad(text.toLongLong());
}

} // namespace zelvane::imports
