#pragma once
// The pristine content of the input cells of one workbook part, keyed by book, sheet, column code
// and row code, with its file form (".raz": UTF-8 XML, root "zelvane-raz" with a format version).
#include <QHash>
#include <QString>
#include <memory>

namespace zelvane::dossier {

struct TDictData {
  QString DisplayText;
  QString Content; // "=" + the formula in code form, or the entry
  bool operator==(const TDictData&) const = default;
};

class TRazDict {
public:
  static constexpr int kFormatVersion = 1;

  void Clear();
  // The first capture of a key is kept.
  void Add(const QString& key, const TDictData& data);
  const TDictData* Find(const QString& key) const;
  int Count() const;
  const QHash<QString, TDictData>& Entries() const;
  void Swap(TRazDict& other);

  // Replaces the entries by the file's; false with a message naming the file (entries unchanged).
  // The whole file is read and checked here; its entries are made when first asked for.
  bool LoadFromFile(const QString& path, QString& error);
  // Writes the entries, sorted by key, through a temporary file renamed over `path`.
  bool SaveToFile(const QString& path, QString& error) const;

private:
  struct TRead; // a file read and checked, its entries not made yet
  // The entries of the file read, made now.
  void Settle() const;

  mutable QHash<QString, TDictData> FEntries;
  mutable std::shared_ptr<const TRead> FRead;
};

} // namespace zelvane::dossier
