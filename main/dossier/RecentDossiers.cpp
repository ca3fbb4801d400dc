/*
 * Keeps the recent-dossier list in its own INI file and builds the start window's rows from it.
 * Load reads the Count and the File/Opened slots; when that file does not exist yet, it takes in
 * the older list of the main INI file once and writes the new file. Add, Remove and RemoveMissing
 * change only the list in memory, so a caller must call Save to keep a change. StartWindowRows
 * prunes the list, saves it when it changed, and puts the model dossiers above the dated rows.
 */
#include "main/dossier/RecentDossiers.h"

#include "main/dossier/DossierOpen.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace zelvane::dossier {

namespace {
const QString kSection = QStringLiteral("ZELVANE");
const QString kOlderSection = QStringLiteral("ZelvaneHistPrev.OvcMenuMRU1.Items");

// Paths match after QDir::cleanPath, so "C:/a/../b.zt7" and "C:/b.zt7" are one entry; case is
// kept, so two spellings that differ only in case stay two entries.
bool SamePath(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }
} // namespace

TRecentDossiers::TRecentDossiers(QString iniName) : FIniName(std::move(iniName)) {}

void TRecentDossiers::Load() {
  FEntries.clear();
  const ini::TIniFile file(FIniName);
  // The test is on the file that Save writes, so the older list is taken in only until that file
  // exists, and the Save at the end of this branch creates it.
  if (!QFileInfo::exists(ini::IniPathForWrite(FIniName))) {
    const ini::TIniFile main(shared::kZelvaneIni);
    const QStringList keys = main.ReadSection(kOlderSection);
    // Index 0 of the older section's keys is skipped; from index 1 on, each non-empty path is
    // taken once, up to kCapacity, dated by the file's last modification time.
    for (int i = 1; i < keys.size(); ++i) {
      const QString path = main.ReadString(kOlderSection, keys[i], QString());
      if (!path.isEmpty() && FEntries.size() < kCapacity &&
          std::none_of(FEntries.begin(), FEntries.end(), [&](const TRecentEntry& e) { return SamePath(e.Path, path); }))
        FEntries.append({path, QFileInfo(path).lastModified()});
    }
    Save();
    return;
  }
  // Count is clamped to 0..kCapacity, so a Count of 99 reads only File0 to File29; empty slots are
  // skipped, and an Opened text that does not parse gives an invalid date.
  const int count = std::clamp(file.ReadInteger(kSection, QStringLiteral("Count"), 0), 0, kCapacity);
  for (int i = 0; i < count; ++i) {
    const QString path = file.ReadString(kSection, QStringLiteral("File%1").arg(i), QString());
    if (path.isEmpty()) continue;
    const QDateTime opened = QDateTime::fromString(file.ReadString(kSection, QStringLiteral("Opened%1").arg(i), QString()), Qt::ISODate);
    FEntries.append({path, opened});
  }
}

bool TRecentDossiers::Save() const {
  QList<ini::TIniValue> values{{kSection, QStringLiteral("Count"), QString::number(FEntries.size())}};
  // Every slot up to kCapacity is written, the unused ones blank, so a list that shrank from 5
  // entries to 3 leaves no File3 or File4 behind.
  for (int i = 0; i < kCapacity; ++i) {
    const bool used = i < FEntries.size();
    values.append({kSection, QStringLiteral("File%1").arg(i), used ? FEntries[i].Path : QString()});
    values.append({kSection, QStringLiteral("Opened%1").arg(i), used ? FEntries[i].Opened.toString(Qt::ISODate) : QString()});
  }
  return ini::TIniFile(FIniName).WriteStrings(values);
}

void TRecentDossiers::Add(const QString& path, const QDateTime& opened) {
  // Removing first moves a path already listed to the top instead of listing it twice; the trim
  // then drops the oldest entries.
  Remove(path);
  FEntries.prepend({path, opened});
  while (FEntries.size() > kCapacity) FEntries.removeLast();
}

void TRecentDossiers::Remove(const QString& path) {
  FEntries.removeIf([&](const TRecentEntry& e) { return SamePath(e.Path, path); });
}

int TRecentDossiers::RemoveMissing() {
  // The returned count of dropped entries tells StartWindowRows whether the list needs saving.
  return int(FEntries.removeIf([](const TRecentEntry& e) { return !QFileInfo::exists(e.Path); }));
}

TRecentDossiers& RecentDossiers() {
  static TRecentDossiers list;
  return list;
}

QString RecentRowCaption(const TRecentRow& row) {
  if (!row.Model) return row.Dossier;
  const QString file = QFileInfo(row.Path).fileName();
  // A model is recognised by its file name alone, ignoring case; the model at index i takes
  // language text 8661 + i, with its base name as the default.
  const QStringList& models = ModelDossierFileNames();
  for (int i = 0; i < models.size(); ++i)
    if (file.compare(models[i], Qt::CaseInsensitive) == 0)
      return shared::LanguageText(8661 + i, QFileInfo(models[i]).completeBaseName());
  return row.Dossier;
}

QList<TRecentRow> StartWindowRows(TRecentDossiers& recent, const QString& programFolder) {
  static const char* const modelBases[] = {"historique reel normal vide", "historique reel simplifie vide",
                                           "HISTORIQUE RAPPORT ANNUEL IFRS VIDE"};
  bool changed = recent.RemoveMissing() > 0;
  QList<TRecentRow> rows;
  // The loop runs over a copy because recent.Remove changes the list inside it; entries whose
  // suffix is not ZT7 stay in the list but get no row.
  for (const TRecentEntry& e : QList<TRecentEntry>(recent.Entries())) {
    const QFileInfo info(e.Path);
    if (info.suffix().toUpper() != QLatin1String("ZT7")) continue;
    const QString base = info.completeBaseName();
    // An entry whose base name contains a model base, ignoring case, is dropped from the list,
    // since the models are shown on their own at the top.
    if (std::any_of(std::begin(modelBases), std::end(modelBases),
                    [&](const char* m) { return base.contains(QLatin1String(m), Qt::CaseInsensitive); })) {
      recent.Remove(e.Path);
      changed = true;
      continue;
    }
    rows.append({base, QString(), e.Opened, e.Path, QStringLiteral("ZELVANE 7"), false});
  }
  if (changed) recent.Save();
  // Newest first; the sort is stable, so entries with equal times keep their list order.
  std::stable_sort(rows.begin(), rows.end(), [](const TRecentRow& a, const TRecentRow& b) { return a.Opened > b.Opened; });
  // The models head the list undated: nobody opened them, the wizard copies them.
  const QString folder = QDir(programFolder).filePath(QStringLiteral("dossiers ZELVANE"));
  // Prepending from index 2 down to 0 leaves the models in the order 0, 1, 2 above the sorted
  // rows.
  for (int i = 2; i >= 0; --i) {
    const QString file = ModelDossierFileNames()[i];
    rows.prepend({QFileInfo(file).completeBaseName(), QString(), QDateTime(), QDir(folder).filePath(file), QStringLiteral("ZELVANE 7"), true});
  }
  return rows;
}

} // namespace zelvane::dossier
