/*
 * Converts between TTreasuryParams and the stored values behind it. The activity settings and the
 * 22 item flags are treasury parameters in the treasury book; the factor, the automatic mode and
 * the month columns are dossier parameters. Flags, percentages, a 1-based month and a 1-based
 * factor index are adjusted on the way in each direction. TreasuryItems ties each box name to its
 * parameter code, and TreasuryItemWriteOrder gives the order in which the items are written.
 */
#include "main/analysis/TreasuryParamsModel.h"

#include "main/analysis/TreasuryParams.h"
#include "main/params/DossierParams.h"

#include <algorithm>
#include <cmath>

namespace zelvane::analysis {

namespace {
// These three codes are dossier parameters, read and written through params rather than the
// treasury book.
const QString kFactor = QStringLiteral("10010005240");
const QString kMonthColumns = QStringLiteral("10010005250");
const QString kAutomatic = QStringLiteral("10010005260");

QString Code(const char* code) { return QString::fromLatin1(code); }
} // namespace

const std::array<TTreasuryItem, kTreasuryItemCount>& TreasuryItems() {
  // Each entry holds a box name, a treasury parameter code and a number that this file never
  // reads.
  static const std::array<TTreasuryItem, kTreasuryItemCount> items{{
      {"ckSaisoVentes", "60000010800", 2218},
      {"ckAjustCA", "60000010900", 2219},
      {"ckAjustAvancesClients", "60000011010", 2220},
      {"ckAjustCreditsClients", "60000011020", 2221},
      {"ckAjustChargesFixesComptant", "60000011110", 2222},
      {"ckAjustChargesFixesCredit", "60000011120", 2223},
      {"ckSaisoChargesVariables", "60000011000", 2224},
      {"ckAjustChargesVariables", "60000011100", 2235},
      {"ckAjustAvancesFournisseurs", "60000011310", 2225},
      {"ckAjustCreditsFournisseurs", "60000011320", 2226},
      {"ckSaisoStocks", "60000011300", 2227},
      {"ckAjustStocks", "60000011400", 2228},
      {"ckAjustCreancesExploitation", "60000011500", 2229},
      {"ckAjustDettesExploitation", "60000011600", 2230},
      {"ckAjustChargesProduitsDivers", "60000011800", 2231},
      {"ckAjustFraisFinanciers", "60000011700", 2232},
      {"ckAjustChargesProduitsException", "60000011900", 2233},
      {"ckAjustImpotSocietes", "60000012100", 2234},
      {"ckAjustDistributionsDividendes", "60000012200", 2238},
      {"ckAjustCreancesDiversHorsExploit", "60000012300", 2239},
      {"ckAjustDettesDiversesHorsExploit", "60000012400", 2236},
      {"ckAjustComptesCourants", "60000012500", 2237},
  }};
  return items;
}

const std::array<int, kTreasuryItemCount>& TreasuryItemWriteOrder() {
  // Items 20 and 21 are written before 18 and 19; every other item goes in table order.
  static const std::array<int, kTreasuryItemCount> order{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                         11, 12, 13, 14, 15, 16, 17, 20, 21, 18, 19};
  return order;
}

TTreasuryParams ReadTreasuryParams() {
  TTreasuryParams p;
  p.NewActivity = GetTreasuryParamInt(QStringLiteral("60000010100")) != 0;
  // Only 1 means normative, and WriteTreasuryParams stores 2 for the other case. StocksOnPurchases
  // is stored the same way, as 2 or 1.
  p.Normative = GetTreasuryParamInt(QStringLiteral("60000010200")) == 1;
  p.StocksOnPurchases = GetTreasuryParamInt(QStringLiteral("60000011200")) == 2;
  p.RampUpDelay = GetTreasuryParamInt(QStringLiteral("60000010300"));
  // The rate is stored as a fraction: 0.125 becomes 12.5, which rounds to 12 (halves go to even).
  p.FirstMonthRate = int(std::nearbyint(GetTreasuryParamFloat(QStringLiteral("60000010400")) * 100));
  p.AbsorptionDelay = GetTreasuryParamInt(QStringLiteral("60000010500"));
  p.GrowthRate = int(std::nearbyint(GetTreasuryParamFloat(QStringLiteral("60000010600")) * 100));
  // Stored 1-based and kept 0-based: a stored 1 gives 0.
  p.StartMonth = GetTreasuryParamInt(QStringLiteral("60000010700")) - 1;
  for (std::size_t i = 0; i < TreasuryItems().size(); ++i) p.Items[i] = GetTreasuryParamInt(Code(TreasuryItems()[i].Code)) != 0;
  // The factor index is also kept 0-based, so a stored 1 gives index 0.
  p.FactorIndex = params::GetParamInt(kFactor) - 1;
  p.Automatic = params::GetParamInt(kAutomatic) != 0;
  p.MonthColumns = params::GetParamInt(kMonthColumns);
  return p;
}

void WriteTreasuryParams(const TTreasuryParams& p) {
  SetTreasuryParamFloat(QStringLiteral("60000010100"), p.NewActivity ? 1 : 0);
  // False is stored as 2, not 0, to match the == 1 test on read.
  SetTreasuryParamFloat(QStringLiteral("60000010200"), p.Normative ? 1 : 2);
  SetTreasuryParamFloat(QStringLiteral("60000011200"), p.StocksOnPurchases ? 2 : 1);
  SetTreasuryParamFloat(QStringLiteral("60000010300"), p.RampUpDelay);
  SetTreasuryParamFloat(QStringLiteral("60000010500"), p.AbsorptionDelay);
  // The percentages go back to fractions: 12 gives 0.12.
  SetTreasuryParamFloat(QStringLiteral("60000010600"), p.GrowthRate / 100.0);
  SetTreasuryParamFloat(QStringLiteral("60000010400"), p.FirstMonthRate / 100.0);
  SetTreasuryParamFloat(QStringLiteral("60000010700"), p.StartMonth + 1);
  for (int i : TreasuryItemWriteOrder())
    SetTreasuryParamFloat(Code(TreasuryItems()[std::size_t(i)].Code), p.Items[std::size_t(i)] ? 1.0 : 0.0);
  params::SetParamValue(kFactor, QString::number(p.FactorIndex + 1));
  params::SetParamValue(kMonthColumns, QString::number(p.MonthColumns));
  params::SetParamValue(kAutomatic, p.Automatic ? QStringLiteral("1") : QStringLiteral("0"));
}

void SetTreasuryFactor(int index) { params::SetParamValue(kFactor, QString::number(index + 1)); }

void SetTreasuryAutomatic(bool automatic) {
  params::SetParamValue(kAutomatic, automatic ? QStringLiteral("1") : QStringLiteral("0"));
}

void SetTreasuryMonthColumns(int columns) {
  // Choosing a column count turns the automatic mode off first.
  params::SetParamValue(kAutomatic, QStringLiteral("0"));
  params::SetParamValue(kMonthColumns, QString::number(columns));
}

std::array<QString, 13> TreasuryFactorTexts(const QString& none) {
  // Index 0 is `none`. Indexes 1..6 divide by 10 up to 1 000 000 and 7..12 multiply by the same
  // powers, with spaces aligning the numbers.
  return {none,
          QStringLiteral("/             10"),
          QStringLiteral("/           100"),
          QStringLiteral("/        1 000"),
          QStringLiteral("/     10  000"),
          QStringLiteral("/    100 000"),
          QStringLiteral("/ 1 000 000"),
          QStringLiteral("x             10"),
          QStringLiteral("x           100"),
          QStringLiteral("x        1 000"),
          QStringLiteral("x     10  000"),
          QStringLiteral("x    100 000"),
          QStringLiteral("x 1 000 000")};
}

} // namespace zelvane::analysis
