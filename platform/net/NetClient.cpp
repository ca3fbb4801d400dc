#include "platform/net/NetClient.h"

#include "platform/text/PlatformTexts.h"

#include <QUrl>
#include <curl/curl.h>
#include <dlfcn.h>
#include <memory>
#include <string.h>
#include <type_traits>

namespace zelvane::net {

namespace {

// A copy of a secret made for the library, overwritten once the request is over.
struct TWipedCopy {
  QByteArray Bytes;
  ~TWipedCopy() { WipeSecret(Bytes); }
};

// libcurl and the libraries it needs are loaded on the first request, not with the program: a
// start that sends nothing maps none of them.
struct TCurlApi {
  decltype(&curl_global_init) GlobalInit = nullptr;
  decltype(&curl_easy_init) EasyInit = nullptr;
  decltype(&curl_easy_setopt) SetOpt = nullptr;
  decltype(&curl_easy_perform) Perform = nullptr;
  decltype(&curl_easy_getinfo) GetInfo = nullptr;
  decltype(&curl_easy_cleanup) Cleanup = nullptr;
  decltype(&curl_easy_strerror) StrError = nullptr;
  decltype(&curl_slist_append) ListAppend = nullptr;
  decltype(&curl_slist_free_all) ListFree = nullptr;
};

// The library's functions, its global set-up done once; null when it cannot be loaded.
const TCurlApi* Curl() {
  static const TCurlApi* const api = []() -> const TCurlApi* {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static TCurlApi a;
    const auto get = [lib](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
      return f != nullptr;
    };
    const bool all = get(a.GlobalInit, "curl_global_init") && get(a.EasyInit, "curl_easy_init") &&
                     get(a.SetOpt, "curl_easy_setopt") && get(a.Perform, "curl_easy_perform") &&
                     get(a.GetInfo, "curl_easy_getinfo") && get(a.Cleanup, "curl_easy_cleanup") &&
                     get(a.StrError, "curl_easy_strerror") && get(a.ListAppend, "curl_slist_append") &&
                     get(a.ListFree, "curl_slist_free_all");
    if (!all) return nullptr;
    a.GlobalInit(CURL_GLOBAL_DEFAULT);
    return &a;
  }();
  return api;
}

struct TCurlDeleter {
  void operator()(CURL* c) const { Curl()->Cleanup(c); }
};
struct TListDeleter {
  void operator()(curl_slist* l) const { Curl()->ListFree(l); }
};
using TCurl = std::unique_ptr<CURL, TCurlDeleter>;
using TList = std::unique_ptr<curl_slist, TListDeleter>;

struct TUpload {
  QByteArray Data;
  qsizetype Pos = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<TUpload*>(user);
  const size_t n = qMin<size_t>(size * count, static_cast<size_t>(up->Data.size() - up->Pos));
  memcpy(buffer, up->Data.constData() + up->Pos, n);
  up->Pos += static_cast<qsizetype>(n);
  return n;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

// An answer body with a size cap: returning less than given makes libcurl stop.
struct TCappedBody {
  QByteArray* Body;
  qint64 Max;
  bool Over = false;
};
size_t WriteCappedBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TCappedBody*>(user);
  if (sink->Body->size() + qint64(size * count) > sink->Max) {
    sink->Over = true;
    return 0;
  }
  sink->Body->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

// A host name or address only: nothing that could change the rest of the URL.
bool IsPlainHost(const QString& host) {
  if (host.isEmpty() || host.size() > 253) return false;
  QUrl u;
  u.setScheme(QStringLiteral("smtp"));
  u.setHost(host, QUrl::StrictMode);
  return u.isValid() && !u.host().isEmpty() && !host.contains(QLatin1Char('@')) && !host.contains(QLatin1Char('/'));
}

QString HostForUrl(const QString& host) { return host.contains(QLatin1Char(':')) ? u'[' + host + u']' : host; }

QString CurlError(CURLcode code, const char* detail) {
  const QString d = QString::fromLocal8Bit(detail);
  return d.isEmpty() ? QString::fromLatin1(Curl()->StrError(code)) : d;
}

} // namespace

QStringList SmtpSecurityChoices() { return {QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS"), QStringLiteral("Aucune")}; }

TSmtpSecurity SmtpSecurityOf(const QString& choice) {
  if (choice == QLatin1String("SSL/TLS")) return TSmtpSecurity::Tls;
  if (choice == QLatin1String("Aucune")) return TSmtpSecurity::None;
  return TSmtpSecurity::StartTls;
}

QString ClearTextMailWarning(const QString& host) {
  return text::PlatformText(9530, "Attention : le serveur de messagerie %1 est choisi sans chiffrement dans les paramètres ; le message et "
                                 "sa pièce jointe partent en clair.").arg(host);
}

TNetResult SendMail(const TSmtpSettings& settings, const TMailMessage& message) {
  TNetResult result;
  if (!IsPlainHost(settings.Host) || settings.Port <= 0 || settings.Port > 65535) {
    result.Error = text::PlatformText(9531, "Serveur de messagerie invalide : %1:%2").arg(settings.Host).arg(settings.Port);
    return result;
  }
  if (!IsPlainAddress(message.From)) {
    result.Error = text::PlatformText(9532, "Adresse d'expéditeur invalide : %1").arg(message.From);
    return result;
  }
  if (message.To.isEmpty()) {
    result.Error = text::PlatformText(9533, "Aucun destinataire");
    return result;
  }
  if (!settings.User.isEmpty() && settings.Security == TSmtpSecurity::None) {
    result.Error = text::PlatformText(9534, "L'identification au serveur de messagerie demande une connexion chiffrée (STARTTLS ou SSL/TLS)");
    return result;
  }
  const TCurlApi* api = Curl();
  TCurl curl(api ? api->EasyInit() : nullptr);
  if (!curl) {
    result.Error = text::PlatformText(9535, "libcurl indisponible");
    return result;
  }
  TList recipients;
  for (const QString& to : message.To + message.Cc) {
    if (!IsPlainAddress(to)) {
      result.Error = text::PlatformText(9536, "Adresse de destinataire invalide : %1").arg(to);
      return result;
    }
    recipients.reset(api->ListAppend(recipients.release(), ('<' + to + '>').toUtf8().constData()));
  }
  const QString scheme = settings.Security == TSmtpSecurity::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
  const QByteArray url = QStringLiteral("%1://%2:%3").arg(scheme, HostForUrl(settings.Host)).arg(settings.Port).toUtf8();
  const QByteArray user = settings.User.toUtf8(), caFile = settings.CaFile.toLocal8Bit();
  TWipedCopy secret{settings.Password.toUtf8()};
  const QByteArray& password = secret.Bytes;
  const QByteArray from = ('<' + message.From + '>').toUtf8();
  TUpload upload{BuildMimeMessage(message)};
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  api->SetOpt(c, CURLOPT_URL, url.constData());
  api->SetOpt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  const long useSsl = settings.Security == TSmtpSecurity::None ? CURLUSESSL_NONE : CURLUSESSL_ALL;
  api->SetOpt(c, CURLOPT_USE_SSL, useSsl);
  api->SetOpt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  api->SetOpt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) api->SetOpt(c, CURLOPT_CAINFO, caFile.constData());
  if (!user.isEmpty()) {
    api->SetOpt(c, CURLOPT_USERNAME, user.constData());
    api->SetOpt(c, CURLOPT_PASSWORD, password.constData());
  }
  api->SetOpt(c, CURLOPT_MAIL_FROM, from.constData());
  api->SetOpt(c, CURLOPT_MAIL_RCPT, recipients.get());
  api->SetOpt(c, CURLOPT_READFUNCTION, ReadUpload);
  api->SetOpt(c, CURLOPT_READDATA, &upload);
  api->SetOpt(c, CURLOPT_UPLOAD, 1L);
  api->SetOpt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(qMax(1, settings.TimeoutSecs)));
  api->SetOpt(c, CURLOPT_TIMEOUT, static_cast<long>(qMax(1, settings.TimeoutSecs)));
  api->SetOpt(c, CURLOPT_NOSIGNAL, 1L);
  api->SetOpt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = api->Perform(c);
  result.Ok = code == CURLE_OK;
  if (!result.Ok) result.Error = CurlError(code, error);
  long answer = 0;
  curl_off_t connected = 0;
  api->GetInfo(c, CURLINFO_RESPONSE_CODE, &answer);
  api->GetInfo(c, CURLINFO_CONNECT_TIME_T, &connected);
  result.Connected = result.Ok || answer > 0 || connected > 0;
  return result;
}

void WipeSecret(QByteArray& bytes) {
  if (!bytes.isEmpty() && bytes.isDetached()) ::explicit_bzero(bytes.data(), std::size_t(bytes.size()));
  bytes.clear();
}

void WipeSecret(QString& text) {
  if (!text.isEmpty() && text.isDetached()) ::explicit_bzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
  text.clear();
}

THttpResponse HttpPost(const THttpRequest& request) {
  THttpResponse response;
  const QUrl url(request.Url, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    response.Error = text::PlatformText(9537, "Adresse invalide : %1").arg(request.Url);
    return response;
  }
  if (request.Proxy && (!IsPlainHost(request.Proxy->Host) || request.Proxy->Port <= 0 || request.Proxy->Port > 65535)) {
    response.Error = text::PlatformText(9538, "Proxy invalide : %1:%2").arg(request.Proxy->Host).arg(request.Proxy->Port);
    return response;
  }
  const TCurlApi* api = Curl();
  TCurl curl(api ? api->EasyInit() : nullptr);
  if (!curl) {
    response.Error = text::PlatformText(9535, "libcurl indisponible");
    return response;
  }
  const QByteArray urlBytes = url.toEncoded();
  const QByteArray proxy = request.Proxy ? QStringLiteral("http://%1:%2").arg(HostForUrl(request.Proxy->Host)).arg(request.Proxy->Port).toUtf8()
                                         : QByteArray("");
  TList headers(api->ListAppend(nullptr, ("Content-Type: " + request.ContentType.simplified()).toUtf8().constData()));
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  api->SetOpt(c, CURLOPT_URL, urlBytes.constData());
  api->SetOpt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  api->SetOpt(c, CURLOPT_PROXY, proxy.constData()); // "" turns the environment's proxy off
  api->SetOpt(c, CURLOPT_POST, 1L);
  api->SetOpt(c, CURLOPT_POSTFIELDS, request.Body.constData());
  api->SetOpt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
  api->SetOpt(c, CURLOPT_HTTPHEADER, headers.get());
  TCappedBody capped{&response.Body, request.MaxResponseBytes};
  if (request.MaxResponseBytes > 0) {
    api->SetOpt(c, CURLOPT_WRITEFUNCTION, WriteCappedBody);
    api->SetOpt(c, CURLOPT_WRITEDATA, &capped);
  } else {
    api->SetOpt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    api->SetOpt(c, CURLOPT_WRITEDATA, &response.Body);
  }
  if (request.TimeoutMs > 0) {
    api->SetOpt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.TimeoutMs));
    api->SetOpt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.TimeoutMs));
  } else {
    api->SetOpt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(qMax(1, request.TimeoutSecs)));
    api->SetOpt(c, CURLOPT_TIMEOUT, static_cast<long>(qMax(1, request.TimeoutSecs)));
  }
  const QByteArray proxyUser = request.Proxy ? request.Proxy->User.toUtf8() : QByteArray();
  TWipedCopy proxySecret{request.Proxy ? request.Proxy->Password.toUtf8() : QByteArray()};
  const QByteArray& proxyPassword = proxySecret.Bytes;
  if (request.Proxy && !proxyUser.isEmpty()) {
    api->SetOpt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
    api->SetOpt(c, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    const unsigned long auth = request.Proxy->Auth == TProxyAuth::Basic    ? CURLAUTH_BASIC
                               : request.Proxy->Auth == TProxyAuth::Digest ? CURLAUTH_DIGEST
                                                                          : CURLAUTH_ANY;
    api->SetOpt(c, CURLOPT_PROXYAUTH, auth);
  }
  // libcurl answers a 407 once with the credentials; no redirection is followed either, so a
  // proxy that keeps refusing ends the request.
  api->SetOpt(c, CURLOPT_FOLLOWLOCATION, 0L);
  api->SetOpt(c, CURLOPT_NOSIGNAL, 1L);
  api->SetOpt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = api->Perform(c);
  api->GetInfo(c, CURLINFO_RESPONSE_CODE, &response.Status);
  response.Ok = code == CURLE_OK && response.Status >= 200 && response.Status < 300;
  if (capped.Over) response.Error = text::PlatformText(9539, "Réponse trop volumineuse (plus de %1 octets)").arg(request.MaxResponseBytes);
  else if (code != CURLE_OK) response.Error = CurlError(code, error);
  else if (response.Status == 407) response.Error = text::PlatformText(9540, "Le proxy refuse l'authentification (réponse HTTP 407)");
  else if (!response.Ok) response.Error = text::PlatformText(9541, "Réponse HTTP %1").arg(response.Status);
  return response;
}

} // namespace zelvane::net
