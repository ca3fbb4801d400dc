#pragma once
// The search of values across the dossier's books: a number within a tolerance, a text, or the
// error values, by result or by formula text. Each hit keeps its book, sheet and cell.
#include <QString>

#include <functional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

struct TSearchQuery {
  enum class TMode { Number, Text, Error };
  TMode Mode = TMode::Number;
  double Value = 0, Minus = 0, Plus = 0;
  QString Text;
  bool Result = true;   // "&Résultat de la cellule"
  bool Content = false; // "&Contenu de la cellule"
  bool Equal = false;   // "&Egal" (else "&Partiel")
  bool CaseSensitive = false;
  int Limit = 5000;
};

struct TSearchHit {
  int BookIndex = 0, Sheet = 0, Row = 0, Col = 0;
  QString File, Address, Value, Formula;
};

struct TSearchScope {
  int BookIndex = 0;
  std::vector<int> Sheets; // empty: every sheet
};

struct TSearchResult {
  std::vector<TSearchHit> Hits;
  bool LimitExceeded = false; // the hit past the limit is the last one listed
  bool Stopped = false;
};

// `onRow` runs once per row (the window stays responsive) and returns false to stop the search.
TSearchResult SearchValues(const std::vector<TSearchScope>& scopes, const TSearchQuery& query,
                           const std::function<bool()>& onRow = {});

// The limit field: a positive whole number, else 5000.
int SearchLimit(const QString& text);
// A number of the INI or a field, with "." or "," as decimal separator; `fallback` otherwise.
double ReadSearchNumber(const QString& text, double fallback = 0);
// The document window kind of a hit: its book, and the general factors for sheet 3 of the
// decision book.
int HitWindowKind(const TSearchHit& hit);

} // namespace zelvane::analysis
