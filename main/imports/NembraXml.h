#pragma once
// The Nembra company-accounts web service: a showcase exchange (is the company available, which
// accounts, which closing dates) and a service exchange (identity and accounts of one year), each
// an XML request filled from a template of nembra/ and posted over HTTP. Requests and answers stay
// in memory; support copies go to nembra/ of the user data folder without user name or password.
#include "main/imports/DataObj.h"
#include "platform/net/NetClient.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zelvane::imports {

struct TNembraSettings {
  QString Url, UserName, Password;
  bool UseWinInet = true;
  QString Proxy, ProxyUser, ProxyPassword, ProxyAuthentication;
  int ProxyPort = 80;
  int TimeOut = 5000; // milliseconds, every request
  // "ClearTextLocal" of section "Nembra": an http:// address is accepted for a test service on
  // 127.0.0.1 only; otherwise the service must be reached over https://.
  bool ClearTextLocal = false;

  // Sections "Nembra" and "Internet"; the passwords from the secret store.
  static TNembraSettings Read();
  bool Complete() const { return !Url.isEmpty() && !UserName.isEmpty() && !Password.isEmpty(); }
  // Why the account may not be sent to Url (not https://); empty when it may.
  QString UrlRefusal() const;
};

class TNembraXml {
public:
  static constexpr qint64 kMaxAnswerBytes = 64ll << 20;
  static constexpr int kMaxDepth = 32;

  // Loads equivalence.xml (EDataSource when it cannot be read).
  explicit TNembraXml(const TNembraSettings& settings);
  ~TNembraXml();
  TNembraXml(const TNembraXml&) = delete;
  TNembraXml& operator=(const TNembraXml&) = delete;

  static QString MissingSettingsMessage();
  // A file of nembra/ of the program folder; for the code map, the user data folder's copy wins.
  static QString TemplatePath(const QString& name);

  void SetSiren(const QString& siren) { FSiren = siren; }
  // "MMYYYY" for the next service request, or "dd/mm/yyyy" for the value look-ups.
  void SetDateCloture(const QString& date);
  void SetDevise(const QString& currency) { FDevise = currency; }
  void SetUnite(int exponent) { FUnite = exponent; }

  void BuildShowcaseRequest();
  void BuildServiceRequest();
  // Posts the request; EDataSource naming the service and the cause when no sound answer came.
  void Send();
  void StoreShowcaseAnswer();
  void StoreServiceAnswer();
  // EDataSource when the company has no offer or one that is not available.
  void CheckAvailability();

  QString GetExercicesKey() const { return FKey; }
  QString GetAccountsLabel() const { return FLabel; }
  // Closing dates "dd/mm/yyyy" of the showcase answer under the key's node.
  QStringList GetClosingDates(const QString& key) const;
  QString GetIdentityElement(const QString& code) const;
  QString GetCompanyName() const;
  bool Simplified() const;
  // True when the service answer holds the year of the closing date set last.
  bool HasYear() const { return FYearFound; }
  // Key "2000" full accounts, "2001" consolidated; empty when not mapped or absent.
  QString GetValue(const QString& code) const;

  const QByteArray& Request() const { return FRequest; }
  const QByteArray& Answer() const { return FAnswer; }

  // Tests: replaces the transport.
  using TTransport = std::function<net::THttpResponse(const net::THttpRequest&)>;
  void SetTransport(TTransport transport) { FTransport = std::move(transport); }

private:
  struct TDocs;
  void BuildRequest(const QString& name, bool service);
  void StoreAnswer(const QString& name, bool service);
  void IndexYear();
  QString ServiceName() const;

  TNembraSettings FSettings;
  std::unique_ptr<TDocs> FDocs;
  TTransport FTransport;
  QByteArray FRequest, FAnswer;
  QString FSiren, FDevise = QStringLiteral("EUR"), FPeriod, FDate;
  int FUnite = 0;
  QString F26, F27, F28, F29, FKey, FLabel;
  QHash<QString, QString> FFull, FConsolidated; // history code -> element code (upper case)
  QHash<QString, QString> FYear;                // element code -> value of the chosen year
  bool FYearFound = false;
};

} // namespace zelvane::imports
