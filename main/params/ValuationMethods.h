#pragma once
// The valuation methods of the sheet "ChoixMéthodes", one list for the whole program: read from the
// valuation book by the recalculation and the dossier load, stored in the dossier by the save.
#include <QString>
#include <utility>
#include <vector>

namespace zelvane::params {

struct TMethObj {
  int Row = 0;
  bool Retained = false;
  QString Name;
  bool ChangedByUser = false; // fixed by the user: a read from the book no longer overwrites it
  QString Preconisation;      // the recommendation stored with a method the user fixed
  bool Working = false;       // the retained state while the method update steps
};

// The valuation methods keyed by row code, in the order they were added.
class TMethodList {
public:
  TMethObj* Find(const QString& key);
  TMethObj* FindByName(const QString& name);
  void Add(const QString& key, const TMethObj& method);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::vector<std::pair<QString, TMethObj>>& Items() const { return FItems; }
  std::vector<std::pair<QString, TMethObj>>& Items() { return FItems; }

private:
  std::vector<std::pair<QString, TMethObj>> FItems;
};

TMethodList& ValuationMethods();

// Every method row of "ChoixMéthodes" after the row coded "62000-2000" whose column 11 is not
// empty: added when new, updated unless the user fixed it. Nothing without the valuation book.
void LoadValuationMethods();
// After a dossier is read: a method whose choice stands against its recommendation was saved so by
// its user; it is kept as the user fixed it (with that recommendation) instead of offered again.
void KeepSavedChoices();

} // namespace zelvane::params
