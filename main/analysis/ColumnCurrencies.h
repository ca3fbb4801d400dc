#pragma once
// The currencies, scales and inflation of the six value columns as the currency dialog shows them:
// read from the dossier parameters, changed on screen, stored in ten steps by "Appliquer".
#include <QString>
#include <QStringList>

#include <array>

namespace zelvane::app {
class TCurrencyList;
}

namespace zelvane::analysis {

inline constexpr int kCurrencyColumns = 6;

// Scale exponent (-6..6, +k divides by 10^k) to the index of the scale lists (0 "aucun", 1..6
// divide, 7..12 multiply) and back; anything else gives 0.
int ScaleIndexOf(int exponent);
int ScaleExponentOf(int index);
// The 13 texts of the scale lists.
const QStringList& ScaleTexts();

// `CurrencyTag`: column in the low 16 bits, list index in the high ones.
inline int CurrencyTag(int column, int index) { return column + 65536 * index; }
inline int TagColumn(int tag) { return tag & 0xFFFF; }
inline int TagIndex(int tag) { return tag >> 16; }

struct TColumnCurrencies {
  std::array<int, kCurrencyColumns> EntryTag{}, ResultTag{};     // CurrencyTag of the buttons
  std::array<int, kCurrencyColumns> EntryScale{}, ResultScale{}; // scale list indexes
  std::array<bool, kCurrencyColumns> Active{};
  std::array<bool, kCurrencyColumns> InflationOn{};
  std::array<double, kCurrencyColumns> Inflation{}; // percent, columns 4 to 6
  bool Invert = false;
  bool operator==(const TColumnCurrencies&) const = default;
};

// The headings of the six columns (history dates, then scenario titles or forecast years).
std::array<QString, kCurrencyColumns> ColumnHeadings();
// Reads the dossier parameters; a parameter that is not a number reads as 0.
TColumnCurrencies LoadColumnCurrencies();
// Stores in ten steps (modified mark, currencies of each column, Activer, inversion, scales,
// inflation); the caller recalculates.
void StoreColumnCurrencies(const TColumnCurrencies& state);

// "Libelle\rSymbole" of the list entry the tag names; "?" when it names none.
QString CurrencyButtonCaption(const app::TCurrencyList& list, int tag);
// The flag picture of the tag's entry: min(20, Code); 20 when it names none.
int CurrencyFlag(const app::TCurrencyList& list, int tag);
// The rate text of a column (0-based `column`), "?" for the rate when a currency is unknown or an
// amount is 0.
QString RateText(const app::TCurrencyList& list, const TColumnCurrencies& state, int column);

// Propagation from the source column (1..6) over columns `first`..`last` (either order) of a row.
enum class TCurrencyRow { Entry, Result, Active, Inflation };
void Propagate(TColumnCurrencies& state, TCurrencyRow row, int source, int first, int last);

} // namespace zelvane::analysis
