#include "platform/ini/IniFile.h"
#include "platform/ini/WriteFailureNotice.h"

#include "platform/ini/Folders.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QDateTime>
#include <QDeadlineTimer>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QHash>

#include <sys/stat.h>
#include <time.h>

namespace zelvane::ini {

namespace {

// One parsed line of an INI file; unknown lines are kept verbatim.
struct TLine {
  enum Kind { Other, Section, Key } kind = Other;
  QString raw;
  QString name;  // section or key name, trimmed
  QString value; // key value, trimmed
};

QString StripQuotes(const QString& v) {
  if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
    return v.mid(1, v.size() - 2);
  return v;
}

std::vector<TLine> Parse(const QString& text) {
  std::vector<TLine> lines;
  const QStringList raws = text.split(QLatin1Char('\n'));
  lines.reserve(raws.size());
  for (int i = 0; i < raws.size(); ++i) {
    QString raw = raws[i];
    if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
    if (i == raws.size() - 1 && raw.isEmpty()) break; // trailing newline
    TLine line;
    line.raw = raw;
    const QString t = raw.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.indexOf(QLatin1Char(']')) > 0) {
      line.kind = TLine::Section;
      line.name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
      const int eq = t.indexOf(QLatin1Char('='));
      if (eq > 0) {
        line.kind = TLine::Key;
        line.name = t.left(eq).trimmed();
        line.value = StripQuotes(t.mid(eq + 1).trimmed());
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The settings, the recent dossiers and the password store are the user's alone, whatever mode
// they were found with.
constexpr const char* kOwnerOnlyFiles[] = {"zelvane7.ini", "mru.ini", "secrets.ini"};

bool OwnerOnly(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  // The name first: the folder's comparison looks at the disk, and most reads are of other files.
  if (std::none_of(std::begin(kOwnerOnlyFiles), std::end(kOwnerOnlyFiles),
                   [&name](const char* own) { return name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0; }))
    return false;
  return QDir(info.absolutePath()) == QDir(ConfigFolderPath()); // never a shipped file
}

using TLines = std::vector<TLine>;
using TLinesPtr = std::shared_ptr<const TLines>;

// What identifies one state of a file on disk: an atomic write makes a new file, an edit in place
// changes its time of change.
struct TStamp {
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  timespec Modified{}, Changed{};
  bool operator==(const TStamp& o) const {
    return Dev == o.Dev && Ino == o.Ino && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
           Modified.tv_nsec == o.Modified.tv_nsec && Changed.tv_sec == o.Changed.tv_sec &&
           Changed.tv_nsec == o.Changed.tv_nsec;
  }
};

std::optional<TStamp> StampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return TStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file changed less than a tick of the file system's clock before it was read may change again
// with the same stamp: its content is compared at the next use. File systems that keep whole
// seconds get a wider margin.
bool Racy(const TStamp& stamp) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const qint64 margin = stamp.Modified.tv_nsec != 0 || stamp.Changed.tv_nsec != 0 ? 100'000'000 : 2'000'000'000;
  const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return ns(now) - std::max(ns(stamp.Modified), ns(stamp.Changed)) < margin;
}

// Each file read once per process and kept while its stamp stays.
struct TCached {
  TStamp Stamp;
  bool Racy = false;
  QByteArray Data;
  TLinesPtr Lines;
};

std::mutex gCacheMutex;
QHash<QString, TCached> gCache;
std::atomic<quint64> gDiskReads{0};

// The lines of the file; none when it is absent or not read. A file there but not read (not a
// regular file, too large, closed to the user) sets Unread: such a file is never written over.
TLinesPtr Load(const QString& path, QString* unread = nullptr) {
  static const TLinesPtr none = std::make_shared<const TLines>();
  const std::optional<TStamp> stamp = StampOf(path);
  if (stamp) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    const auto it = gCache.constFind(path);
    if (it != gCache.cend() && it->Stamp == *stamp && !it->Racy) return it->Lines;
  } else if (struct stat st {}; ::lstat(QFile::encodeName(path).constData(), &st) != 0) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.remove(path); // nothing there
    return none;
  }
  if (OwnerOnly(path)) text::RestrictToOwner(path);
  // Stamped before it is read: a change made meanwhile is read at the next use.
  const std::optional<TStamp> read = StampOf(path);
  QByteArray data;
  QString why;
  ++gDiskReads;
  if (!text::ReadRegularFile(path, text::kMaxSettingsFileBytes, data, &why)) {
    if (unread && (QFileInfo::exists(path) || QFileInfo(path).isSymLink())) *unread = why;
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.remove(path);
    return none;
  }
  std::lock_guard<std::mutex> lock(gCacheMutex);
  TCached& cached = gCache[path];
  if (!cached.Lines || cached.Data != data) {
    cached.Data = data;
    cached.Lines = std::make_shared<const TLines>(Parse(text::DecodeText(data)));
  }
  cached.Stamp = read.value_or(TStamp{});
  cached.Racy = !read || Racy(*read);
  return cached.Lines;
}

// What was just written, kept as the file's content, read as a read from disk reads it.
void Remember(const QString& path, const QByteArray& data) {
  const std::optional<TStamp> stamp = StampOf(path);
  std::lock_guard<std::mutex> lock(gCacheMutex);
  if (!stamp) {
    gCache.remove(path);
    return;
  }
  TCached& cached = gCache[path];
  cached.Stamp = *stamp;
  cached.Racy = Racy(*stamp);
  cached.Data = data;
  cached.Lines = std::make_shared<const TLines>(Parse(text::DecodeText(data)));
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index range [first, end) of the lines of a section (after its header); nullopt when absent.
std::optional<std::pair<size_t, size_t>> FindSection(const std::vector<TLine>& lines, const QString& section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == TLine::Section && Same(lines[i].name, section)) {
      size_t end = i + 1;
      while (end < lines.size() && lines[end].kind != TLine::Section) ++end;
      return std::make_pair(i + 1, end);
    }
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<TLine>& lines, const QString& section, const QString& key) {
  const auto range = FindSection(lines, section);
  if (!range) return std::nullopt;
  for (size_t i = range->first; i < range->second; ++i)
    if (lines[i].kind == TLine::Key && Same(lines[i].name, key)) return i;
  return std::nullopt;
}

// Takes the lock of an INI file. A lock without readable owner (a writer killed before it wrote
// its process id) is taken over as soon as it is half a second old, unless a live process still
// holds it (a live writer fills its lock at once); one whose owner is gone is taken over by
// QLockFile itself. Waits for a live writer; a writer hung for 10 s loses the lock.
bool Lock(QLockFile& lock, const QString& lockPath) {
  lock.setStaleLockTime(10000);
  QDeadlineTimer deadline(60000);
  while (!lock.tryLock(20)) {
    if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired()) return false;
    qint64 pid = 0;
    QString host, app;
    if (lock.getLockInfo(&pid, &host, &app)) continue;
    const QDateTime changed = QFileInfo(lockPath).lastModified();
    if (changed.isValid() && changed.msecsTo(QDateTime::currentDateTime()) > 500) lock.removeStaleLockFile();
  }
  return true;
}

std::function<void(const QString&, const QString&)>& WriteFailureNotice() {
  static std::function<void(const QString&, const QString&)> notice;
  return notice;
}

// A write that failed: on stderr each time, to the notice the first time of the run.
void WriteFailed(const QString& path, const QString& why) {
  qWarning("%s: not written (%s)", qPrintable(path), qPrintable(why));
  static std::atomic<bool> told{false};
  if (WriteFailureNotice() && !told.exchange(true)) WriteFailureNotice()(path, why);
}

// Reads, edits and atomically rewrites the file under a lock file. `edit` returns false when
// nothing changed.
bool Modify(const QString& path, const std::function<bool(std::vector<TLine>&)>& edit) {
  // A write of what the file already holds changes nothing: no lock, no rewrite.
  if (const std::optional<TStamp> stamp = StampOf(path)) {
    TLinesPtr known;
    {
      std::lock_guard<std::mutex> lock(gCacheMutex);
      const auto it = gCache.constFind(path);
      if (it != gCache.cend() && it->Stamp == *stamp && !it->Racy) known = it->Lines;
    }
    if (known) {
      TLines copy = *known;
      if (!edit(copy)) return true;
    }
  }
  const QFileInfo info(path);
  QDir().mkpath(info.absolutePath());
  const QString lockPath = path + QStringLiteral(".lock");
  QLockFile lock(lockPath);
  if (!Lock(lock, lockPath)) {
    WriteFailed(path, lock.error() == QLockFile::PermissionError ? text::ErrnoText(EACCES)
                                                                 : QStringLiteral("le verrou %1 ne peut être pris").arg(lockPath));
    return false;
  }
  QString unread;
  std::vector<TLine> lines = *Load(path, &unread);
  if (!unread.isEmpty()) {
    WriteFailed(path, unread);
    return false;
  }
  if (!edit(lines)) return true;
  QString out;
  for (const TLine& l : lines) {
    out += l.raw;
    out += QStringLiteral("\r\n");
  }
  QString why;
  const QByteArray data = out.toUtf8();
  if (text::WriteFileAtomic(path, data, &why,
                            OwnerOnly(path) ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : QFileDevice::Permissions{})) {
    Remember(path, data);
    return true;
  }
  WriteFailed(path, why);
  return false;
}

TLine KeyLine(const QString& key, const QString& value) {
  TLine l;
  l.kind = TLine::Key;
  l.name = key;
  l.value = value;
  l.raw = key + QLatin1Char('=') + value;
  return l;
}

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const TLinesPtr lines = Load(IniPathForRead(FFileName));
  const auto at = FindKey(*lines, section, key);
  return at ? (*lines)[*at].value : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  return ToInteger(ReadString(section, key, QString()), defaultValue);
}

int TIniFile::ToInteger(const QString& s, int defaultValue) {
  bool ok = false;
  int v = s.trimmed().toInt(&ok);
  if (!ok && s.trimmed().startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) v = s.trimmed().mid(2).toInt(&ok, 16);
  return ok ? v : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

namespace {

// Sets one key in the parsed lines; false when it already held the value.
bool SetKey(std::vector<TLine>& lines, const QString& section, const QString& key, const QString& value) {
  QString clean = value;
  clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (const auto at = FindKey(lines, section, key)) {
    if (lines[*at].value == clean && lines[*at].raw.trimmed() == lines[*at].name + QLatin1Char('=') + clean) return false;
    lines[*at] = KeyLine(lines[*at].name, clean);
    return true;
  }
  if (const auto range = FindSection(lines, section)) {
    size_t pos = range->second;
    while (pos > range->first && lines[pos - 1].raw.trimmed().isEmpty()) --pos;
    lines.insert(lines.begin() + static_cast<long>(pos), KeyLine(key, clean));
    return true;
  }
  if (!lines.empty() && !lines.back().raw.trimmed().isEmpty()) lines.push_back(TLine{});
  TLine header;
  header.kind = TLine::Section;
  header.name = section;
  header.raw = QLatin1Char('[') + section + QLatin1Char(']');
  lines.push_back(header);
  lines.push_back(KeyLine(key, clean));
  return true;
}

} // namespace

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (section.trimmed().isEmpty() || key.trimmed().isEmpty()) return false;
  return Modify(IniPathForWrite(FFileName),
                [&](std::vector<TLine>& lines) { return SetKey(lines, section, key, value); });
}

bool TIniFile::WriteStrings(const QList<TIniValue>& values) {
  for (const TIniValue& v : values)
    if (v.Section.trimmed().isEmpty() || v.Key.trimmed().isEmpty()) return false;
  return Modify(IniPathForWrite(FFileName), [&](std::vector<TLine>& lines) {
    bool changed = false;
    for (const TIniValue& v : values) changed = SetKey(lines, v.Section, v.Key, v.Value) || changed;
    return changed;
  });
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSections() const {
  QStringList out;
  const TLinesPtr lines = Load(IniPathForRead(FFileName));
  for (const TLine& l : *lines)
    if (l.kind == TLine::Section && !out.contains(l.name, Qt::CaseInsensitive)) out << l.name;
  return out;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  const TLinesPtr held = Load(IniPathForRead(FFileName));
  const TLines& lines = *held;
  QStringList out;
  const auto range = FindSection(lines, section);
  if (!range) return out;
  for (size_t i = range->first; i < range->second; ++i)
    if (lines[i].kind == TLine::Key && !out.contains(lines[i].name, Qt::CaseInsensitive)) out << lines[i].name;
  return out;
}

QList<TIniValue> TIniFile::ReadSectionValues(const QString& section) const {
  const TLinesPtr held = Load(IniPathForRead(FFileName));
  const TLines& lines = *held;
  QList<TIniValue> out;
  QStringList seen;
  const auto range = FindSection(lines, section);
  if (!range) return out;
  for (size_t i = range->first; i < range->second; ++i)
    if (lines[i].kind == TLine::Key && !seen.contains(lines[i].name, Qt::CaseInsensitive)) {
      seen << lines[i].name;
      out.append({section, lines[i].name, lines[i].value});
    }
  return out;
}

bool TIniFile::SectionExists(const QString& section) const {
  return FindSection(*Load(IniPathForRead(FFileName)), section).has_value();
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return FindKey(*Load(IniPathForRead(FFileName)), section, key).has_value();
}

bool TIniFile::DeleteKey(const QString& section, const QString& key) {
  const QString path = IniPathForWrite(FFileName);
  if (!QFileInfo::exists(path)) return true;
  return Modify(path, [&](std::vector<TLine>& lines) {
    bool changed = false;
    while (const auto at = FindKey(lines, section, key)) {
      lines.erase(lines.begin() + static_cast<long>(*at));
      changed = true;
    }
    return changed;
  });
}

bool TIniFile::EraseSection(const QString& section) {
  const QString path = IniPathForWrite(FFileName);
  if (!QFileInfo::exists(path)) return true;
  return Modify(path, [&](std::vector<TLine>& lines) {
    bool changed = false;
    while (const auto range = FindSection(lines, section)) {
      lines.erase(lines.begin() + static_cast<long>(range->first) - 1, lines.begin() + static_cast<long>(range->second));
      changed = true;
    }
    return changed;
  });
}

quint64 IniFileReads() { return gDiskReads.load(); }

void SetWriteFailureNotice(std::function<void(const QString& path, const QString& why)> notice) {
  WriteFailureNotice() = std::move(notice);
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName) {
  return TIniFile(fileName).ReadString(section, key, defaultValue);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName) {
  return TIniFile(fileName).WriteString(section, key, value);
}

} // namespace zelvane::ini
