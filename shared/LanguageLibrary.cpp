#include "shared/LanguageLibrary.h"

#include "platform/ini/Folders.h"
#include "platform/text/PlatformTexts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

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

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Part of the file decoded as the whole file is: a byte order mark is dropped at its start only.
QString Decoded(QByteArrayView bytes, bool fileStart) {
  constexpr QByteArrayView kMark("\xEF\xBB\xBF");
  if (fileStart || !bytes.startsWith(kMark)) return QString::fromUtf8(bytes);
  return QChar(0xFEFF) + Decoded(bytes.sliced(kMark.size()), false);
}

// The identifier before a line's "=": digits between spaces read here; anything else as text.
std::optional<int> LineId(QByteArrayView key, bool fileStart) {
  QByteArrayView digits = key;
  while (!digits.isEmpty() && IsAsciiSpace(digits.front())) digits = digits.sliced(1);
  while (!digits.isEmpty() && IsAsciiSpace(digits.back())) digits.chop(1);
  if (!digits.isEmpty() && digits.size() <= 9 &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int id = 0;
    for (const char c : digits) id = id * 10 + (c - '0');
    return id;
  }
  bool ok = false;
  const int id = Decoded(key, fileStart).trimmed().toInt(&ok);
  return ok ? std::optional<int>(id) : std::nullopt;
}

// "\r", "\n", "\t" and "\\" decoded; any other backslash kept with what follows it.
QByteArray Unescaped(QByteArrayView raw) {
  QByteArray text;
  text.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\\' && i + 1 < raw.size()) {
      const char n = raw[++i];
      if (n == 'r') text += '\r';
      else if (n == 'n') text += '\n';
      else if (n == 't') text += '\t';
      else if (n == '\\') text += '\\';
      else {
        text += c;
        text += n;
      }
    } else {
      text += c;
    }
  }
  return text;
}

} // namespace

TLanguageLibrary::TTexts TLanguageLibrary::Parse(const QByteArray& content) {
  TTexts texts;
  texts.FContent = content;
  const char* const all = content.constData();
  const qsizetype size = content.size();
  std::vector<TTexts::TEntry>& entries = texts.FEntries;
  entries.reserve(std::size_t(std::count(content.begin(), content.end(), '\n') + 1));
  bool sorted = true;
  for (qsizetype start = 0; start <= size;) {
    const char* const found = static_cast<const char*>(std::memchr(all + start, '\n', std::size_t(size - start)));
    const qsizetype end = found ? found - all : size;
    QByteArrayView line(all + start, end - start);
    const qsizetype lineStart = start;
    start = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.front() == '#') continue;
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) continue;
    const std::optional<int> id = LineId(line.first(eq), lineStart == 0);
    if (!id) continue;
    const QByteArrayView raw = line.sliced(eq + 1);
    if (!entries.empty() && *id <= entries.back().Id) sorted = false;
    entries.push_back({*id, raw.contains('\\'), lineStart + eq + 1, raw.size()});
  }
  // The first line of an identifier wins.
  if (!sorted) {
    std::stable_sort(entries.begin(), entries.end(), [](const TTexts::TEntry& a, const TTexts::TEntry& b) { return a.Id < b.Id; });
    entries.erase(std::unique(entries.begin(), entries.end(), [](const TTexts::TEntry& a, const TTexts::TEntry& b) { return a.Id == b.Id; }),
                  entries.end());
  }
  return texts;
}

std::optional<QString> TLanguageLibrary::TTexts::Find(int id) const {
  const auto it = std::lower_bound(FEntries.begin(), FEntries.end(), id, [](const TEntry& e, int wanted) { return e.Id < wanted; });
  if (it == FEntries.end() || it->Id != id) return std::nullopt;
  const QByteArrayView raw(FContent.constData() + it->Begin, it->Length);
  return it->Escaped ? Decoded(Unescaped(raw), false) : Decoded(raw, false);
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
  FTexts = {};
  FStamp = {};
  FLoaded = false;
}

std::optional<QString> TLanguageLibrary::Find(int id) const {
  std::optional<QString> text = FTexts.Find(id);
  if (text) text->truncate(kMaxTextLength);
  return text;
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
bool gLoadFailed = false; // the last load found no library
} // namespace

int LanguageIndex() { return gLanguageIndex; }
void SetLanguageIndex(int index) { gLanguageIndex = index; }

bool LoadLanguageLibrary(int languageIndex) {
  gLanguageIndex = gLibraryIndex = languageIndex;
  // The platform libraries' messages speak the library's language too.
  text::SetTextSource([](int id, const QString& french) { return LanguageText(id, french); });
  const bool loaded = MainLibrary().LoadIndex(ini::ProgramFolder(), languageIndex);
  // Without the French library the built-in texts, which are its own, stand in.
  gLoadFailed = !loaded && languageIndex != 1;
  return loaded;
}

bool LanguageLibraryMissing() { return gLoadFailed; }

int LibraryLanguageIndex() { return gLibraryIndex ? gLibraryIndex : gLanguageIndex; }

void FreeLanguageLibrary() {
  MainLibrary().Free();
  gLibraryIndex = 0;
  gLoadFailed = false;
}

QString LoadLanguageString(int id) { return MainLibrary().Text(id, kNotTranslated); }

QString LanguageText(int id, const QString& french) {
  const QString text = MainLibrary().Text(id, QString());
  // The interface's library could not be loaded: every text says so.
  if (text.isEmpty() && gLoadFailed) return kNotTranslated;
  return text.isEmpty() ? french : text;
}

} // namespace zelvane::shared
