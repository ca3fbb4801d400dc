#pragma once
// What the treasury parameters dialog shows and writes: the construction mode, the sensitivity
// figures and the items taken into account (treasury parameters), and the display of the treasury
// window (dossier parameters).
#include <QString>

#include <array>

namespace zelvane::analysis {

// A box of the page "Prises en charge", in screen order.
struct TTreasuryItem {
  const char* Name;
  const char* Code;
  int CaptionId;
};
constexpr int kTreasuryItemCount = 22;
const std::array<TTreasuryItem, kTreasuryItemCount>& TreasuryItems();
// The screen positions of the items in the order OK writes them.
const std::array<int, kTreasuryItemCount>& TreasuryItemWriteOrder();

struct TTreasuryParams {
  bool NewActivity = false;    // 60000010100
  bool Normative = true;       // 60000010200: 1 normative, 2 at the twelfth month
  bool StocksOnPurchases = false; // 60000011200: 2 purchases, 1 sales
  int RampUpDelay = 0;         // 60000010300, months 0..48
  int FirstMonthRate = 0;      // 60000010400, percent 0..100
  int AbsorptionDelay = 0;     // 60000010500, months 0..48
  int GrowthRate = 0;          // 60000010600, percent 0..1000
  int StartMonth = 0;          // 60000010700 - 1, 0..11
  std::array<bool, kTreasuryItemCount> Items{};
  // Display (dossier parameters)
  int FactorIndex = 0;         // 10010005240 - 1, 0..12
  int MonthColumns = 12;       // 10010005250, 1..36
  bool Automatic = true;       // 10010005260
};

TTreasuryParams ReadTreasuryParams();
// OK: the treasury parameters in their order, then the three display parameters.
void WriteTreasuryParams(const TTreasuryParams& params);

// The display page, written as it changes.
void SetTreasuryFactor(int index);
void SetTreasuryAutomatic(bool automatic);
void SetTreasuryMonthColumns(int columns);

// The entries of the factor list: the text of "aucun", then the twelve factors.
std::array<QString, 13> TreasuryFactorTexts(const QString& none);

} // namespace zelvane::analysis
