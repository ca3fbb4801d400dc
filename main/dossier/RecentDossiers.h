#pragma once
// The recently opened dossiers, most recent first, each with the moment it was opened; kept in
// "mru.ini" of the configuration folder.
#include <QDateTime>
#include <QList>
#include <QString>

namespace zelvane::dossier {

struct TRecentEntry {
  QString Path;
  QDateTime Opened;
};

class TRecentDossiers {
public:
  static constexpr int kCapacity = 30;

  // `iniName` bare: in the configuration folder.
  explicit TRecentDossiers(QString iniName = QStringLiteral("mru.ini"));

  // Reads the file; when it does not exist yet, the older list of the main INI file is taken in
  // once and the file written.
  void Load();
  // One rewrite of the file; false when it could not be written.
  bool Save() const;

  const QList<TRecentEntry>& Entries() const { return FEntries; }
  // To the top with its opening time; the same path is never listed twice; at most kCapacity.
  void Add(const QString& path, const QDateTime& opened = QDateTime::currentDateTime());
  void Remove(const QString& path);
  // Entries whose file no longer exists are dropped; the number dropped.
  int RemoveMissing();

private:
  QString FIniName;
  QList<TRecentEntry> FEntries;
};

// The list of the program (the main window's recent menu and the start window).
TRecentDossiers& RecentDossiers();

// One row of the start window's recent list.
struct TRecentRow {
  QString Dossier;
  QString Consultant;
  QDateTime Opened;
  QString Path;
  QString Type;
  bool Model = false;
};

// What the "Dossier" column shows: a model dossier's name in the interface language (its file keeps
// its name), any other dossier's name as it stands.
QString RecentRowCaption(const TRecentRow& row);

// The rows of the start window: the three model dossiers of the program folder first, without a
// date, then the recent ".zt7" entries newest first (model dossiers found in the list are removed
// from it, vanished files too). Changes the list and saves it when it changed.
QList<TRecentRow> StartWindowRows(TRecentDossiers& recent, const QString& programFolder);

} // namespace zelvane::dossier
