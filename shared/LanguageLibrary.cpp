#include "shared/LanguageLibrary.h"

#include "platform/ini/Folders.h"
#include "platform/text/PlatformTexts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace zelvane::shared {

QString TLanguageLibrary::LibraryName(int languageIndex) {
  switch (languageIndex) {
  case 1: return QStringLiteral("LangFR");
  case 2: return QStringLiteral("LangEN");
  case 3: return QStringLiteral("LangDE");
  default: return QString();
  }
}

QString TLanguageLibrary::LibraryPath(const QString& folder, int languageIndex) {
  const QString name = LibraryName(languageIndex);
  if (name.isEmpty()) return QString();
  const QString path = ini::FindFileNoCase(folder, name + QStringLiteral(".lng"));
  return QFileInfo::exists(path) ? path : QString();
}

QHash<int, QString> TLanguageLibrary::Parse(const QByteArray& content) {
  QHash<int, QString> texts;
  const QString all = QString::fromUtf8(content);
  qsizetype start = 0;
  while (start <= all.size()) {
    qsizetype end = all.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = all.size();
    QStringView line = QStringView(all).mid(start, end - start);
    start = end + 1;
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    bool ok = false;
    const int id = line.left(eq).trimmed().toInt(&ok);
    if (!ok) continue;
    if (texts.contains(id)) continue;
    const QStringView raw = line.mid(eq + 1);
    if (!raw.contains(u'\\')) {
      texts.insert(id, raw.toString());
      continue;
    }
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
      const QChar c = raw[i];
      if (c == u'\\' && i + 1 < raw.size()) {
        const QChar n = raw[++i];
        if (n == u'r') text += u'\r';
        else if (n == u'n') text += u'\n';
        else if (n == u't') text += u'\t';
        else if (n == u'\\') text += u'\\';
        else { text += c; text += n; }
      } else {
        text += c;
      }
    }
    texts.insert(id, text);
  }
  return texts;
}

TLanguageLibrary::TFileStamp TLanguageLibrary::StampOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return {path};
  return {path, info.size(), info.lastModified().toMSecsSinceEpoch(), info.metadataChangeTime().toMSecsSinceEpoch()};
}

bool TLanguageLibrary::Load(const QString& path) {
  // The interface is reloaded in the language it already has at every start: the texts stand. A
  // file written in the last seconds is read again (a rewrite may keep its size and times).
  const TFileStamp stamp = path.isEmpty() ? TFileStamp{} : StampOf(path);
  const qint64 settled = QDateTime::currentMSecsSinceEpoch() - 2000;
  if (FLoaded && stamp.Size >= 0 && stamp == FStamp && stamp.Modified < settled && stamp.Changed < settled) return true;
  Free();
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
  FTexts = Parse(f.readAll());
  FStamp = stamp;
  FLoaded = true;
  return true;
}

bool TLanguageLibrary::LoadIndex(const QString& folder, int languageIndex) {
  const QString path = LibraryPath(folder, languageIndex);
  if (path.isEmpty()) {
    Free();
    return false;
  }
  return Load(path);
}

void TLanguageLibrary::Free() {
  FTexts.clear();
  FStamp = {};
  FLoaded = false;
}

std::optional<QString> TLanguageLibrary::Find(int id) const {
  const auto it = FTexts.constFind(id);
  if (it == FTexts.constEnd()) return std::nullopt;
  return it->left(kMaxTextLength);
}

QString TLanguageLibrary::Text(int id, const QString& fallback) const {
  const auto t = Find(id);
  return t ? *t : fallback;
}

namespace {
TLanguageLibrary& MainLibrary() {
  static TLanguageLibrary library;
  return library;
}
int gLanguageIndex = 1;
int gLibraryIndex = 0;
} // namespace

int LanguageIndex() { return gLanguageIndex; }
void SetLanguageIndex(int index) { gLanguageIndex = index; }

bool LoadLanguageLibrary(int languageIndex) {
  gLanguageIndex = gLibraryIndex = languageIndex;
  // The platform libraries' messages speak the library's language too.
  text::SetTextSource([](int id, const QString& french) { return LanguageText(id, french); });
  return MainLibrary().LoadIndex(ini::ProgramFolder(), languageIndex);
}

int LibraryLanguageIndex() { return gLibraryIndex ? gLibraryIndex : gLanguageIndex; }

void FreeLanguageLibrary() {
  MainLibrary().Free();
  gLibraryIndex = 0;
}

QString LoadLanguageString(int id) { return MainLibrary().Text(id, kNotTranslated); }

QString LanguageText(int id, const QString& french) {
  const QString text = MainLibrary().Text(id, QString());
  return text.isEmpty() ? french : text;
}

} // namespace zelvane::shared
