/*
 * Fills XML request templates, posts them and keeps the parsed answers for look-ups. The calls go
 * in this order: BuildShowcaseRequest, Send, StoreShowcaseAnswer and CheckAvailability, which set
 * the offer fields and FKey; then SetDateCloture with "MMYYYY", BuildServiceRequest, Send and
 * StoreServiceAnswer; and SetDateCloture with "dd/mm/yyyy", which indexes that year into FYear.
 * GetValue turns a history code into an element code through the map loaded from equivalence.xml,
 * then reads it from FYear. FRequest holds the login only between BuildRequest and Send.
 */
#include "main/imports/NembraXml.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/XmlLimits.h"
#include "platform/ini/Folders.h"
#include "platform/ini/Secrets.h"
#include "platform/text/AtomicFile.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstring>
#include <string.h>
#include <utility>

namespace zelvane::imports {

namespace {

const QString kNembra = QStringLiteral("Nembra");
const QString kInternet = QStringLiteral("Internet");

// For example "14" gives "nembra:_14"; every path, look-up and map key here goes through this
// prefix.
QByteArray ElementName(const QString& code) { return "nembra:_" + code.toUtf8(); }

// The node at the path of codes below the document element; empty when one is missing.
pugi::xml_node Path(const pugi::xml_document& document, std::initializer_list<const char*> codes) {
  pugi::xml_node node = document.document_element();
  for (const char* code : codes) {
    if (!node) break;
    node = node.child(ElementName(QLatin1String(code)).constData());
  }
  return node;
}

// A missing node yields an empty string, since pugixml gives "" as the child value of a null node.
QString Text(const pugi::xml_node& node) { return QString::fromUtf8(node.child_value()).trimmed(); }

void SetText(pugi::xml_node parent, const char* code, const QString& value) {
  const QByteArray name = ElementName(QLatin1String(code));
  pugi::xml_node node = parent.child(name.constData());
  if (!node) node = parent.append_child(name.constData());
  QByteArray utf8 = value.toUtf8(); // may be the password: not left behind in freed memory
  node.text().set(utf8.constData());
  net::WipeSecret(utf8);
}

// Zeroes an element's text where the document holds it.
void BlankText(pugi::xml_node parent, const char* code) {
  pugi::xml_node node = parent.child(ElementName(QLatin1String(code)).constData());
  // Zeroes the buffer in place, so the value no longer sits in the document tree; empty or missing
  // text is left alone.
  if (char* text = const_cast<char*>(node.text().get()); text && *text) ::explicit_bzero(text, std::strlen(text));
}

// The document written once into a buffer of its exact size, so that no copy of a request holding
// the login is left in memory that was grown and freed.
QByteArray Save(const pugi::xml_document& document) {
  struct TCounter : pugi::xml_writer {
    qsizetype Size = 0;
    void write(const void*, size_t size) override { Size += qsizetype(size); }
  } counter;
  document.save(counter, "  ", pugi::format_default, pugi::encoding_utf8);
  struct TAppender : pugi::xml_writer {
    QByteArray Bytes;
    void write(const void* data, size_t size) override { Bytes.append(static_cast<const char*>(data), qsizetype(size)); }
  } appender;
  // Both saves use the same indent, flags and encoding, so the count matches the bytes appended
  // and the buffer is never grown.
  appender.Bytes.reserve(counter.Size);
  document.save(appender, "  ", pugi::format_default, pugi::encoding_utf8);
  return appender.Bytes;
}

// Support copies: nembra/ of the user data folder, the user's only.
void WriteSupportCopy(const QString& name, const QByteArray& data) {
  const QString folder = QDir(ini::UserDataFolder()).filePath(QStringLiteral("nembra"));
  QDir().mkpath(folder);
  text::WriteFileAtomic(QDir(folder).filePath(name), data, nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Applied again to the final path, so the copy ends up readable and writable by its owner only.
  QFile::setPermissions(QDir(folder).filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// "dd/mm/yyyy" as "YYYYMMDD".
QString SortableDate(const QString& date) { return date.mid(6, 4) + date.mid(3, 2) + date.left(2); }

} // namespace

// The showcase and service answers are kept apart, so a service exchange leaves the key and
// closing dates of the showcase readable.
struct TNembraXml::TDocs {
  pugi::xml_document Showcase, Service;
};

TNembraSettings TNembraSettings::Read() {
  TNembraSettings s;
  s.Url = shared::ReadIniString(kNembra, QStringLiteral("url"), QString()).trimmed();
  s.UserName = shared::ReadIniString(kNembra, QStringLiteral("username"), QString()).trimmed();
  s.Password = ini::ReadSecret(kNembra, QStringLiteral("password"));
  s.UseWinInet = shared::ReadIniBool(kInternet, QStringLiteral("UseWinInet"), true);
  s.Proxy = shared::ReadIniString(kInternet, QStringLiteral("Proxy"), QString()).trimmed();
  // A value that is not a number gives 0 here; Send then uses port 80.
  s.ProxyPort = shared::ReadIniString(kInternet, QStringLiteral("ProxyPort"), QStringLiteral("80")).toInt();
  s.ProxyUser = shared::ReadIniString(kInternet, QStringLiteral("ProxyUser"), QString());
  s.ProxyPassword = ini::ReadSecret(kInternet, QStringLiteral("ProxyPassword"));
  s.ProxyAuthentication = shared::ReadIniString(kInternet, QStringLiteral("ProxyAuthentication"), QString()).trimmed();
  bool ok = false;
  const int timeout = shared::ReadIniString(kInternet, QStringLiteral("TimeOut"), QStringLiteral("5000")).toInt(&ok);
  // A missing, non-numeric, zero or negative value such as "-1" falls back to 5000.
  s.TimeOut = ok && timeout > 0 ? timeout : 5000;
  s.ClearTextLocal = shared::ReadIniBool(kNembra, QStringLiteral("ClearTextLocal"), false);
  return s;
}

QString TNembraSettings::UrlRefusal() const {
  const QUrl url(Url);
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return QString();
  if (scheme == QLatin1String("http") && ClearTextLocal && url.host() == QLatin1String("127.0.0.1")) return QString();
  return QStringLiteral("L'adresse du service Nembra %1 n'est pas une adresse https:// : le compte et son mot de passe "
                        "n'y sont pas envoyés en clair. Indiquez l'adresse https:// du service dans ZELVANE7.INI.")
      .arg(Url);
}

QString TNembraXml::MissingSettingsMessage() {
  return shared::LanguageText(9259, "Vous devez préalablement renseigner les champs [NEMBRA] URL, UserName ou Password dans ZELVANE7.INI");
}

QString TNembraXml::TemplatePath(const QString& name) {
  // The user's code map wins; the request templates share their names with the support copies of
  // the user data folder, so they always come from the program folder.
  if (name == QLatin1String("equivalence.xml")) {
    const QString user = QDir(ini::UserDataFolder()).filePath(QStringLiteral("nembra/") + name);
    if (QFileInfo::exists(user)) return user;
  }
  return QDir(ini::ProgramFolder()).filePath(QStringLiteral("nembra/") + name);
}

TNembraXml::TNembraXml(const TNembraSettings& settings) : FSettings(settings), FDocs(std::make_unique<TDocs>()) {
  FTransport = [](const net::THttpRequest& request) { return net::HttpPost(request); };
  const QString path = TemplatePath(QStringLiteral("equivalence.xml"));
  QFile f(path);
  pugi::xml_document map;
  // One byte beyond the limit is read, so an oversized file reaches LoadLimitedXml longer than the
  // limit and is refused rather than cut.
  if (!f.open(QIODevice::ReadOnly) || !LoadLimitedXml(map, f.read(kMaxAnswerBytes + 1), kMaxAnswerBytes, kMaxDepth))
    throw EDataSource(shared::LanguageText(9260, "Impossible de lire la table de correspondance Nembra %1").arg(QDir::toNativeSeparators(path)));
  // Each direct child of the section named "nembra:_X" with non-empty text adds X upper-cased as
  // key, its text as value; a repeated name keeps the last one.
  const auto fill = [&](const char* part, QHash<QString, QString>& out) {
    for (pugi::xml_node n = Path(map, {part}).first_child(); n; n = n.next_sibling()) {
      const QString name = QString::fromUtf8(n.name());
      if (name.startsWith(QLatin1String("nembra:_")) && !Text(n).isEmpty()) out.insert(name.mid(8).toUpper(), Text(n));
    }
  };
  fill("ComptesComplets", FFull);
  fill("ComptesConsolides", FConsolidated);
}

TNembraXml::~TNembraXml() {
  // The request, which still holds the login when Send was never called, and both passwords are
  // overwritten before the memory is released.
  net::WipeSecret(FRequest);
  net::WipeSecret(FSettings.Password);
  net::WipeSecret(FSettings.ProxyPassword);
}

QString TNembraXml::ServiceName() const { return QStringLiteral("Service Nembra (%1)").arg(FSettings.Url); }

void TNembraXml::SetDateCloture(const QString& date) {
  // "122023" sets the period of the next service request; any other length is a look-up date and
  // reindexes the current service answer at once.
  if (date.size() == 6) {
    FPeriod = date;
  } else {
    FDate = date;
    IndexYear();
  }
}

void TNembraXml::BuildRequest(const QString& name, bool service) {
  // Nothing of an earlier exchange answers once a new one starts.
  FRequest.clear();
  FAnswer.clear();
  FDocs->Service.reset();
  // A service request keeps the showcase answer, because the key and closing dates
  // CheckAvailability and GetClosingDates use come from it.
  if (!service) FDocs->Showcase.reset();
  FYear.clear();
  FYearFound = false;
  const QString path = TemplatePath(name);
  QFile f(path);
  pugi::xml_document document;
  // The template must have the login node "1" and the company node "2/2" below its root, or
  // nothing is filled.
  if (!f.open(QIODevice::ReadOnly) || !LoadLimitedXml(document, f.read(kMaxAnswerBytes + 1), kMaxAnswerBytes, kMaxDepth) ||
      !Path(document, {"1"}) || !Path(document, {"2", "2"}))
    throw EDataSource(shared::LanguageText(9261, "Modèle de requête Nembra illisible : %1").arg(QDir::toNativeSeparators(path)));
  pugi::xml_node login = Path(document, {"1"});
  pugi::xml_node company = Path(document, {"2", "2"});
  SetText(company, "130000001", FSiren);
  if (service) {
    pugi::xml_node offer = Path(document, {"2", "1"});
    SetText(offer, "26", F26);
    SetText(offer, "27", F27);
    SetText(offer, "28", F28);
    SetText(offer, "31", FKey);
    SetText(company, "190000025", FPeriod);
    SetText(company, "109103000", FDevise);
    // The unit exponent goes as decimal text, for example 3 as "3".
    SetText(company, "109103002", QString::number(FUnite));
  }
  // The support copy never holds the login.
  SetText(login, "14", QString());
  SetText(login, "33", QString());
  // The copy is saved while both login fields are blank; only after that are the real values
  // written in.
  WriteSupportCopy(name, Save(document));
  SetText(login, "14", FSettings.UserName);
  SetText(login, "33", FSettings.Password);
  FRequest = Save(document);
  // The password is zeroed in the tree once FRequest holds it; the user name stays until the
  // document is destroyed at the end of the call.
  BlankText(login, "33");
}

void TNembraXml::BuildShowcaseRequest() { BuildRequest(QStringLiteral("Requete_Vitrine.xml"), false); }
void TNembraXml::BuildServiceRequest() { BuildRequest(QStringLiteral("Requete_Prestation.xml"), true); }

void TNembraXml::Send() {
  FAnswer.clear();
  // Both checks run before FRequest is taken, so nothing is posted without a complete, accepted
  // configuration.
  if (!FSettings.Complete()) throw EDataSource(MissingSettingsMessage());
  if (const QString refusal = FSettings.UrlRefusal(); !refusal.isEmpty()) throw EDataSource(refusal);
  net::THttpRequest request;
  request.Url = FSettings.Url;
  // The body holds the login: sent once, then overwritten, whatever the exchange gives.
  request.Body = std::exchange(FRequest, QByteArray());
  struct TWipeBody {
    net::THttpRequest& Request;
    // Runs on every exit from Send, including a throw from the transport or the answer checks
    // below.
    ~TWipeBody() { net::WipeSecret(Request.Body); }
  } wipeBody{request};
  request.ContentType = QStringLiteral("text/xml");
  request.TimeoutMs = FSettings.TimeOut;
  request.MaxResponseBytes = kMaxAnswerBytes;
  if (!FSettings.Proxy.isEmpty()) {
    net::THttpProxy proxy;
    proxy.Host = FSettings.Proxy;
    // One transport for both settings: the port of the second one, 80 when none.
    proxy.Port = FSettings.ProxyPort > 0 ? FSettings.ProxyPort : 80;
    proxy.User = FSettings.ProxyUser;
    proxy.Password = FSettings.ProxyPassword;
    // Any other value leaves proxy.Auth at the default of THttpProxy.
    if (FSettings.ProxyAuthentication.compare(QLatin1String("Digest"), Qt::CaseInsensitive) == 0) proxy.Auth = net::TProxyAuth::Digest;
    else if (FSettings.ProxyAuthentication.compare(QLatin1String("Basic"), Qt::CaseInsensitive) == 0) proxy.Auth = net::TProxyAuth::Basic;
    request.Proxy = proxy;
  }
  const net::THttpResponse response = FTransport(request);
  if (!response.Ok) throw EDataSource(ServiceName() + QStringLiteral(" : ") + response.Error);
  if (response.Body.trimmed().isEmpty()) throw EDataSource(shared::LanguageText(9262, "%1 : réponse vide").arg(ServiceName()));
  // Cleared at the start and set only here, so a failed exchange leaves no answer for StoreAnswer
  // to read.
  FAnswer = response.Body;
}

void TNembraXml::StoreAnswer(const QString& name, bool service) {
  pugi::xml_document& document = service ? FDocs->Service : FDocs->Showcase;
  document.reset();
  FYear.clear();
  FYearFound = false;
  const TXmlLoad loaded = LoadLimitedXml(document, FAnswer, kMaxAnswerBytes, kMaxDepth);
  // A document that loads but lacks the company node "2/2" is refused too; it falls through to the
  // last branch, "réponse sans données d'entreprise".
  if (!loaded || !Path(document, {"2", "2"})) {
    document.reset();
    QString cause = shared::LanguageText(9263, "réponse illisible");
    if (loaded.Fault == TXmlFault::TooLarge) cause = shared::LanguageText(9264, "réponse trop volumineuse");
    else if (loaded.Fault == TXmlFault::TooDeep) cause = shared::LanguageText(9265, "réponse imbriquée trop profondément");
    else if (loaded.Fault == TXmlFault::DeclaresEntities) cause = shared::LanguageText(9266, "réponse refusée, son DOCTYPE déclare des entités");
    else if (loaded.Fault == TXmlFault::Unreadable) cause += QStringLiteral(" (%1)").arg(loaded.Detail);
    else cause = shared::LanguageText(9267, "réponse sans données d'entreprise");
    throw EDataSource(ServiceName() + QStringLiteral(" : ") + cause);
  }
  // The support copy is written only for an answer that passed the checks above.
  WriteSupportCopy(name, FAnswer);
  // A showcase store leaves FYear empty; only a service answer can hold the year looked up.
  if (service) IndexYear();
}

void TNembraXml::StoreShowcaseAnswer() { StoreAnswer(QStringLiteral("Reponse_Vitrine.xml"), false); }
void TNembraXml::StoreServiceAnswer() { StoreAnswer(QStringLiteral("Reponse_Prestation.xml"), true); }

void TNembraXml::CheckAvailability() {
  F26.clear(), F27.clear(), F28.clear(), F29.clear(), FKey.clear(), FLabel.clear();
  bool offers = false;
  // Every child of "2/2" with a state element is an offer; the first one not "DISPONIBLE" throws,
  // and the values of a later offer overwrite those of an earlier one.
  for (pugi::xml_node offer = Path(FDocs->Showcase, {"2", "2"}).first_child(); offer; offer = offer.next_sibling()) {
    const pugi::xml_node state = offer.child("nembra:_109104002");
    if (!state) continue;
    offers = true;
    if (Text(state) != QLatin1String("DISPONIBLE"))
      throw EDataSource(shared::LanguageText(9268, "L'entreprise dont le SIREN est %1 n'est pas disponible").arg(FSiren));
    F26 = Text(offer.child("nembra:_120000026"));
    F27 = Text(offer.child("nembra:_120000027"));
    F28 = Text(offer.child("nembra:_120000028"));
    F29 = Text(offer.child("nembra:_120000029"));
    FKey = Text(offer.child("nembra:_120000031"));
  }
  if (!offers) throw EDataSource(shared::LanguageText(9235, "%1 (service Nembra)").arg(TDataObj::UnknownCompany(FSiren)));
  FLabel = F29;
}

QStringList TNembraXml::GetClosingDates(const QString& key) const {
  QStringList dates;
  if (key.isEmpty()) return dates;
  // The child node is the key's last digit plus one, then "00": "2000" gives "100", "2001" gives
  // "200", and a last character that is not a digit gives "100".
  const QString child = QString::number(key.right(1).toInt() + 1) + QStringLiteral("00");
  const pugi::xml_node list = Path(FDocs->Showcase, {"2", "2"}).child(ElementName(key).constData()).child(ElementName(child).constData());
  for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling())
    if (const QString date = Text(n.child("nembra:_103000021")); !date.isEmpty()) dates << date;
  return dates;
}

QString TNembraXml::GetIdentityElement(const QString& code) const {
  return Text(Path(FDocs->Service, {"2", "2", "80010000"}).child(ElementName(code).constData()));
}

QString TNembraXml::GetCompanyName() const { return Text(Path(FDocs->Service, {"2", "2", "80000000", "130000300"})); }

bool TNembraXml::Simplified() const {
  const pugi::xml_node years = Path(FDocs->Service, {"2", "2", "80550000", "80550100"});
  // The answer counts as simplified when that element sits under the years node itself or under
  // any one of its children.
  if (years.child("nembra:_80450000")) return true;
  for (pugi::xml_node y = years.first_child(); y; y = y.next_sibling())
    if (y.child("nembra:_80450000")) return true;
  return false;
}

// The values of the year whose closing date was set last, by element code: the look-ups are then
// one hash access each.
void TNembraXml::IndexYear() {
  FYear.clear();
  FYearFound = false;
  // Only a ten-character "dd/mm/yyyy" date indexes; the six-character period leaves FYear empty
  // and HasYear false.
  if (FDate.size() != 10) return;
  // Key "2001" reads the consolidated years; any other key, empty included, reads the other
  // branch.
  const bool consolidated = FKey == QLatin1String("2001");
  const pugi::xml_node years = consolidated ? Path(FDocs->Service, {"2", "2", "80560000", "80560100"})
                                            : Path(FDocs->Service, {"2", "2", "80550000", "80550100"});
  const QString wanted = SortableDate(FDate);
  for (pugi::xml_node y = years.first_child(); y; y = y.next_sibling()) {
    if (Text(y.child("nembra:_103000021")) != wanted) continue;
    FYearFound = true;
    for (pugi::xml_node v = y.first_child(); v; v = v.next_sibling()) {
      const QString name = QString::fromUtf8(v.name());
      if (name.startsWith(QLatin1String("nembra:_"))) FYear.insert(name.mid(8).toUpper(), Text(v));
    }
    // Only the first year whose closing date matches is indexed.
    return;
  }
}

QString TNembraXml::GetValue(const QString& code) const {
  // Only keys "2000" and "2001" have a map; with any other key, empty included, every value is
  // empty.
  const QHash<QString, QString>* map = FKey == QLatin1String("2000")   ? &FFull
                                       : FKey == QLatin1String("2001") ? &FConsolidated
                                                                       : nullptr;
  if (!map) return QString();
  const auto element = map->constFind(code.trimmed().toUpper());
  if (element == map->constEnd()) return QString();
  // The element code is upper-cased because FYear's keys are; an element absent from the year
  // gives an empty string.
  return FYear.value(element->toUpper());
}

} // namespace zelvane::imports
