#pragma once
// The library of named comments ("CommentairesZelvane.xml" in the configuration folder): entries
// with a unique name ("Id"), a display order ("Ref") and an RTF text ("Texte"). Every change is
// written at once, atomically; a damaged file is kept as ".bak" before the first write.
#include <QString>
#include <QStringList>

#include <vector>

namespace zelvane::analysis {

class TCommentLibrary {
public:
  struct TEntry {
    QString Id;
    int Ref = -1;
    QString Text;
  };

  static QString DefaultPath();
  explicit TCommentLibrary(QString path = DefaultPath());

  // Missing: empty. Damaged: empty, with `error` naming the file (the file is set aside before the
  // first write).
  bool Load(QString* error);
  // Names in display order.
  QStringList Names() const;
  QString Text(const QString& id) const;

  // "Nouveau": refused with the dialog's messages for an empty or existing (exact) name.
  bool Add(const QString& id, const QString& rtf, QString* error);
  bool SetText(const QString& id, const QString& rtf, QString* error);
  bool Remove(const QString& id, QString* error);
  // Refused like "Nouveau"; written at once.
  bool Rename(const QString& from, const QString& to, QString* error);
  // One place up (-1) or down (+1); the order is renumbered and written even at an end.
  bool Move(const QString& id, int step, QString* error);

  const std::vector<TEntry>& Entries() const { return FEntries; } // creation order

private:
  bool Write(QString* error);
  void Renumber();
  int IndexOf(const QString& id) const;
  std::vector<int> Order() const;

  QString FPath;
  std::vector<TEntry> FEntries;
  bool FDamaged = false;
};

} // namespace zelvane::analysis
