#pragma once
// A forecast bench for the model tests: a dossier with a history, the generated forecasts typed
// into it, and the invariants every settled forecast keeps (the forecast, its monthly schedule,
// the treasury plan and the annual tables tie out to the cent).
#include "models/tests/ModelDossier.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace zelvane::model::test {

inline constexpr double kCent = 0.005;
// A generated input left empty.
inline const double kEmpty = std::nan("");

// Row lookups of the books by code, kept once found.
class TCodes {
public:
  explicit TCodes(TDossier& d) : D(d) {}
  int Row(TWorkbook& book, const char* sheet, const char* code) {
    const std::string key = book.Name().toStdString() + "|" + sheet + "|" + code;
    auto it = Rows.find(key);
    if (it != Rows.end()) return it->second;
    const int r = TDossier::RowOfCode(D.Sheet(book, sheet), QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error("no row " + key);
    return Rows[key] = r;
  }
  // Forecast column 1 to 3.
  double Forecast(const char* sheet, const char* code, int column) {
    return D.Sheet(*D.Forecast, sheet).Number(Row(*D.Forecast, sheet, code), 2 * column + 1);
  }
  void SetForecast(const char* sheet, const char* code, int column, double v) {
    D.Sheet(*D.Forecast, sheet).SetNumber(Row(*D.Forecast, sheet, code), 2 * column + 1, v);
  }
  void ClearForecast(const char* sheet, const char* code, int column) {
    D.Sheet(*D.Forecast, sheet).SetValue(Row(*D.Forecast, sheet, code), 2 * column + 1, TValue());
  }
  // The schedule of forecast column 1 to 3, month 1 to 12.
  double Schedule(const char* code, int column, int month) {
    return D.Sheet(*D.Forecast, "\u00c9ch\u00e9ancier").Number(Row(*D.Forecast, "\u00c9ch\u00e9ancier", code), 2 + 12 * (column - 1) + month);
  }
  // The treasury plan, month 1 to 36.
  double Plan(const char* code, int month) { return D.Treasury->Sheet(1).Number(Row(*D.Treasury, "Tr\u00e9sorerie", code), 8 + month); }
  void SetPlan(const char* code, int month, double v) {
    D.Treasury->Sheet(1).SetNumber(Row(*D.Treasury, "Tr\u00e9sorerie", code), 8 + month, v);
  }
  double Annual(const char* code, int period) { return D.Annual->Sheet(1).Number(Row(*D.Annual, "Comptes annuels", code), 2 + 2 * period); }
  double AnnualData(const char* code, int period) { return D.Sheet(*D.Annual, "Donn\u00e9es").Number(Row(*D.Annual, "Donn\u00e9es", code), 2 + 2 * period); }
  void SetParam(const char* code, const QString& text) {
    D.Sheet(*D.Admin, "Param sav").SetText(Row(*D.Admin, "Param sav", code), 3, text);
  }

private:
  TDossier& D;
  std::map<std::string, int> Rows;
};

// What one generated forecast types.
struct TForecastCase {
  std::uint32_t Seed = 0;
  int Mode = 0; // 0 the three-year plan, 1 to 3 the scenario the plan shows
  std::map<std::pair<int, std::string>, double> Components, Factors; // (column, code) -> value
  std::map<std::pair<int, int>, double> SalesSeason, VariableSeason; // (year, month) -> share
  std::map<std::pair<std::string, int>, double> Flows;                // (plan row, month) -> amount
  std::map<std::string, double> Treasury;                             // treasury parameter row -> value
  std::map<std::string, QString> Params;                              // dossier parameter -> text
  std::map<std::pair<int, int>, double> Adjustments; // (seasonality sheet column, plan month) -> amount
};

// The adjustment columns of the seasonality sheet other than the turnover and variable charges:
// stocks (14), then customer advances (15) to shareholders' current accounts (30).
inline const int kAdjustmentColumns[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

inline const char* const kFlowCodes[] = {"45100", "45200", "45300", "46100", "46200", "46300"};

// Random but valid inputs: credit terms 0 to 180 days, VAT 0, 5.5, 10 or 20 %, seasonality,
// investments and loans in any month, loans of any periodicity, dividends, losses and profits.
inline TForecastCase Generate(std::uint32_t seed) {
  std::mt19937 g(seed);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
  auto cents = [](double v) { return std::round(v * 100) / 100; };
  TForecastCase c;
  c.Seed = seed;
  c.Mode = pick(0, 3);
  const double vats[] = {0, 0.055, 0.1, 0.2};
  const double periods[] = {12, 4, 1};
  for (int k = 1; k <= 3; ++k) {
    auto comp = [&](const char* code, double v) { c.Components[{k, code}] = v; };
    auto fact = [&](const char* code, double v) { c.Factors[{k, code}] = v; };
    comp("110100", pick(0, 3) == 0 ? 0 : pick(500, 20000));
    comp("110200", cents(uni(20, 300)));
    comp("110700", pick(0, 2) == 0 ? cents(uni(0, 1)) : 0);
    comp("110800", cents(uni(0, 0.3)));
    comp("110900", cents(uni(0, 0.4)));
    comp("111000", cents(uni(0, 0.08)));
    comp("111100", cents(uni(0, 0.1)));
    comp("120100", pick(0, 1) ? pick(100, 3000) : 0);
    comp("120200", cents(uni(50, 500)));
    comp("120900", cents(uni(0, 0.5)));
    fact("710100", pick(0, 400000));
    fact("710150", pick(0, 2) == 0 ? cents(uni(0, 1)) : 0);
    fact("710200", pick(0, 40000));
    fact("710300", pick(0, 3) == 0 ? pick(0, 20000) : 0);
    fact("710400", pick(0, 3) == 0 ? pick(0, 5000) : 0);
    fact("720100", pick(0, 25));
    fact("720200", pick(20000, 50000));
    fact("720300", cents(uni(0.2, 0.5)));
    fact("730100", pick(0, 1) ? pick(1000, 300000) : 0);
    fact("730200", pick(1, 10));
    fact("730300", pick(0, 80000));
    fact("730400", pick(1, 12));
    fact("740100", pick(0, 1) ? pick(10000, 400000) : 0);
    fact("740200", cents(uni(0, 0.12) * 100) / 100);
    fact("740300", pick(1, 10));
    fact("740400", pick(0, 30000));
    fact("740500", pick(0, 10000));
    fact("740600", cents(uni(0, 0.15) * 100) / 100);
    fact("740800", pick(1, 12));
    fact("740900", periods[pick(0, 2)]);
    fact("741000", periods[pick(0, 2)]);
    fact("750100", pick(0, 4) == 0 ? 15 * pick(0, 12) : pick(0, 180));
    fact("750200", pick(0, 4) == 0 ? 15 * pick(0, 12) : pick(0, 180));
    fact("750300", pick(0, 90));
    fact("750400", vats[pick(0, 3)]);
    fact("750500", pick(0, 3) == 0 ? pick(0, 3) : 1);
    fact("760100", pick(0, 1) ? pick(0, 100000) : 0);
    fact("760150", pick(1, 12));
    // Pay withholdings, the dividends' natural-person share, the corporation-tax calendar.
    fact("720400", pick(0, 2) == 0 ? cents(uni(0, 0.35)) : 0.22);
    fact("760160", pick(0, 2) == 0 ? cents(uni(0, 1)) : 1);
    fact("760210", pick(1, 3));
    fact("760220", pick(1, 12));
    fact("760230", pick(0, 2) == 0 ? pick(0, 60000) : 3000);
    // The opening tax and social liabilities: left empty (the history's split), typed, or typed
    // wrong (negative, or more than the liabilities) so that the defaults stand.
    const int split = pick(0, 3);
    for (const char* code : {"810100", "810200", "810300"})
      fact(code, split == 0 ? kEmpty : split == 3 && pick(0, 1) ? -pick(1, 5000) : pick(0, 30000));
  }
  for (int y = 1; y <= 3; ++y)
    for (auto* season : {&c.SalesSeason, &c.VariableSeason})
      if (pick(0, 1)) {
        double w[12], total = 0;
        for (double& x : w) total += (x = uni(0.2, 2));
        for (int m = 1; m <= 12; ++m) (*season)[{y, m}] = w[m - 1] / total;
      }
  // Commercial ramp-up (start month, delay before the first sales, first-month productivity, months
  // to reach the normal activity, growth after it) and inflation of the forecast columns.
  if (pick(0, 2) == 0) {
    c.Treasury["16000"] = pick(1, 12);
    c.Treasury["12000"] = pick(0, 6);
    c.Treasury["13000"] = cents(uni(0, 1));
    c.Treasury["14000"] = pick(0, 12);
    c.Treasury["15000"] = cents(uni(-0.1, 0.3));
  } else {
    c.Treasury = {{"16000", 1}, {"12000", 0}, {"13000", 1}, {"14000", 0}, {"15000", 0}};
  }
  // Annual balances: normative (1) for a third of the cases, at the twelfth month (2) for the rest;
  // chosen by the seed so that the other inputs stay those of the cases before this choice.
  c.Treasury["11000"] = seed % 3 == 0 ? 1 : 2;
  for (int k = 0; k < 3; ++k) {
    const bool on = pick(0, 2) == 0;
    c.Params[std::to_string(10010005150 + 10 * k)] = on ? "1" : "0";
    c.Params[std::to_string(10010005210 + 10 * k)] = QString::number(on ? cents(uni(0, 0.1)) : 0);
  }
  const int shownMonths = c.Mode == 0 ? 36 : 12;
  for (const char* code : kFlowCodes)
    if (pick(0, 2) == 0) c.Flows[{code, pick(1, shownMonths)}] = pick(1000, 50000);
  if (pick(0, 1))
    for (int n = pick(1, 4); n > 0; --n)
      c.Adjustments[{kAdjustmentColumns[pick(0, 16)], pick(1, shownMonths)}] = pick(-20000, 30000);
  return c;
}

// The adjustments a case types, for the failure message.
inline std::string Adjustments(const TForecastCase& c) {
  std::ostringstream out;
  for (const auto& [key, v] : c.Adjustments) out << " [column " << key.first << ", month " << key.second << ": " << v << "]";
  return out.str();
}

// One dossier kept for every case: the history of the company, then each case's inputs over
// those of the case before (every generated input is typed, the others left as they are).
// What the forecast opens on.
enum class TOpening {
  Normal,      // two years of a normal history
  Simplified,  // two years of a simplified history
  None,        // a new company: every opening balance 0
  Typed,       // the opening balance sheet typed in the general factors, over a normal history
  NewActivity  // a new activity over a normal history: the history is not its past
};

class TForecastBench {
public:
  // History: two history years of a company (else a new company, every opening balance 0).
  explicit TForecastBench(bool history = true) : TForecastBench(history ? TOpening::Normal : TOpening::None) {}
  explicit TForecastBench(TOpening opening)
      : D(opening == TOpening::Simplified ? "histo-s.ztw" : "histo.ztw", true, false), Codes(D) {
    if (opening == TOpening::None) return;
    if (opening == TOpening::Simplified) {
      // Two balanced years of a small company on the simplified forms.
      const std::pair<const char*, double> boxes[] = {
          {"028", 500000}, {"030", 200000}, {"050", 80000}, {"068", 200000}, {"072", 30000}, {"084", 60000},
          {"120", 100000}, {"136", 48000},  {"156", 250000}, {"166", 150000}, {"172", 122000}, {"214", 800000},
          {"234", 200000}, {"242", 250000}, {"250", 150000}, {"252", 60000},  {"254", 30000},  {"306", 62000}};
      for (const auto& [box, v] : boxes) {
        D.SetBox(box, 1, v * 0.95);
        D.SetBox(box, 2, v);
      }
      return;
    }
    if (opening == TOpening::Typed) {
      // Cash is what balances the typed opening balance sheet (here 60,000).
      Codes.SetParam("10010004340", QStringLiteral("2"));
      const std::pair<const char*, double> typed[] = {{"820100", 400000}, {"820200", 150000}, {"820300", 70000},
                                                      {"820400", 20000},  {"820500", 210000}, {"820600", 10000},
                                                      {"820700", 160000}, {"820800", 20000}};
      for (int column = 1; column <= 3; ++column)
        for (const auto& [code, v] : typed) Codes.SetForecast("Fact g\u00e9n\u00e9raux", code, column, v);
    }
    if (opening == TOpening::NewActivity)
      D.Sheet(*D.Treasury, "Param tr\u00e9sor").SetNumber(Codes.Row(*D.Treasury, "Param tr\u00e9sor", "10000"), 3, 1);
    // Two history years of an industrial company.
    const std::pair<const char*, double> boxes[] = {
        {"FF", 800000}, {"FI", 200000}, {"FU", 300000}, {"FW", 150000}, {"FX", 20000}, {"FY", 250000},
        {"FZ", 100000}, {"GA", 60000}, {"GR", 12000}, {"HK", 30000}, {"AN", 50000}, {"AP", 300000},
        {"AQ", 120000}, {"AR", 400000}, {"AS", 250000}, {"BL", 80000}, {"BX", 200000}, {"CF", 146000},
        {"DA", 100000}, {"DG", 200000}, {"DI", 96000}, {"DU", 250000}, {"DV", 10000}, {"DX", 90000},
        {"DY", 60000}};
    for (const auto& [box, v] : boxes) {
      D.SetBox(box, 1, v * 0.95);
      D.SetBox(box, 2, v);
    }
  }
  void Apply(const TForecastCase& c, bool settle) {
    Codes.SetParam("10010001200", QString::number(c.Mode));
    for (const auto& [code, text] : c.Params) Codes.SetParam(code.c_str(), text);
    TSheet& treasury = D.Sheet(*D.Treasury, "Param tr\u00e9sor");
    for (const auto& [code, v] : c.Treasury) treasury.SetNumber(Codes.Row(*D.Treasury, "Param tr\u00e9sor", code.c_str()), 3, v);
    for (const auto& [key, v] : c.Components) Codes.SetForecast("Composantes", key.second.c_str(), key.first, v);
    for (const auto& [key, v] : c.Factors)
      if (std::isnan(v)) Codes.ClearForecast("Fact g\u00e9n\u00e9raux", key.second.c_str(), key.first);
      else Codes.SetForecast("Fact g\u00e9n\u00e9raux", key.second.c_str(), key.first, v);
    TSheet& season = D.Sheet(*D.Treasury, "Saisonnalit\u00e9");
    for (int y = 1; y <= 3; ++y)
      for (int m = 1; m <= 12; ++m) {
        auto share = [&](const std::map<std::pair<int, int>, double>& s) {
          auto it = s.find({y, m});
          return it == s.end() ? 1.0 / 12 : it->second;
        };
        season.SetNumber(15 * y + m - 1, 3, share(c.SalesSeason));
        season.SetNumber(15 * y + m - 1, 7, share(c.VariableSeason));
        for (int column : kAdjustmentColumns) {
          auto it = c.Adjustments.find({column, 12 * (y - 1) + m});
          season.SetNumber(15 * y + m - 1, column, it == c.Adjustments.end() ? 0 : it->second);
        }
      }
    for (const char* code : kFlowCodes)
      for (int m = 1; m <= 36; ++m) Codes.SetPlan(code, m, 0);
    for (const auto& [key, v] : c.Flows) Codes.SetPlan(key.first.c_str(), key.second, v);
    // The ties hold in every recalculation pass: the overdraft copy of the pass before is an input
    // both sides read. Some cases are settled as the shell settles them.
    if (settle) D.Settle(false);
    else D.Space.RecalcAll();
  }
  TDossier D;
  TCodes Codes;
};

// The invariants of one settled forecast; the first one that fails, with the first month and
// row where the two sides part, or an empty text. Normative: the annual balances the case chose
// (1 normative, 2 at the twelfth month, 0 not said).
inline std::string CheckInvariants(TForecastBench& b, int mode, int normative = 0) {
  TCodes& k = b.Codes;
  std::ostringstream out;
  auto differs = [](double a, double c) { return std::fabs(a - c) > kCent; };
  auto fail = [&](int column, const std::string& what, double a, double c) {
    out << "column " << column << ": " << what << ": " << std::fixed << a << " against " << c;
    return out.str();
  };
  // The columns the plan shows, and the plan year of each.
  std::vector<std::pair<int, int>> shown;
  if (mode == 0)
    for (int y = 1; y <= 3; ++y) shown.push_back({y, y});
  else
    shown.push_back({mode, 1});
  const bool normativeBalances = k.Schedule("5085", 1, 1) == 1;
  if (normative != 0 && normativeBalances != (normative == 1))
    return fail(1, "annual balances of the schedule (5085) against the treasury parameter", k.Schedule("5085", 1, 1), normative);
  for (int column = 1; column <= 3; ++column) {
    if (differs(k.Forecast("R\u00e9sultats", "901000", column), 0))
      return fail(column, "total assets - total liabilities (901000)", k.Forecast("R\u00e9sultats", "442000", column),
                  k.Forecast("R\u00e9sultats", "456000", column));
    // Receipts, supplier payments and VAT over the year against the balances they leave.
    auto sum = [&](const char* code) {
      double s = 0;
      for (int m = 1; m <= 12; ++m) s += k.Schedule(code, column, m);
      return s;
    };
    // Normative balances: the close holds the year's amounts including VAT x credit days / 360 and
    // the extra credit typed; month 12 collects or pays the rest. Else nothing is adjusted.
    if (normativeBalances) {
      const double receivables = sum("10100") * k.Schedule("4000", column, 1) / 360 + sum("5640");
      if (differs(k.Forecast("R\u00e9sultats", "435000", column), receivables))
        return fail(column, "closing receivables against sales incl. VAT x days / 360 + extra credit", k.Forecast("R\u00e9sultats", "435000", column), receivables);
      const double debts = sum("20120") * k.Schedule("4300", column, 1) / 360 + sum("5660");
      if (differs(k.Forecast("R\u00e9sultats", "449000", column), debts))
        return fail(column, "closing supplier debts against purchases on credit incl. VAT x days / 360 + extra credit", k.Forecast("R\u00e9sultats", "449000", column), debts);
    } else if (differs(sum("10260"), 0) || differs(sum("20260"), 0)) {
      return fail(column, "adjustments to normative balances at the twelfth month", sum("10260"), sum("20260"));
    }
    const double receipts = sum("10200") + sum("10260"), sales = sum("10100");
    if (differs(receipts, k.Schedule("4600", column, 1) + sales - k.Forecast("R\u00e9sultats", "435000", column)))
      return fail(column, "receipts against opening receivables + sales incl. VAT - closing receivables", receipts,
                  k.Schedule("4600", column, 1) + sales - k.Forecast("R\u00e9sultats", "435000", column));
    const double payments = sum("20200") + sum("20260"), purchases = sum("20100");
    if (differs(payments, k.Schedule("4700", column, 1) + purchases - k.Forecast("R\u00e9sultats", "449000", column)))
      return fail(column, "supplier payments against opening debts + purchases incl. VAT - closing debts", payments,
                  k.Schedule("4700", column, 1) + purchases - k.Forecast("R\u00e9sultats", "449000", column));
    const double vatPaid = sum("30600"), vatDue = sum("30500");
    const double vatOpen = column > 1 && mode == 0 ? k.Schedule("30700", column - 1, 12) : k.Schedule("5061", column, 1);
    if (differs(vatPaid, vatOpen + vatDue - k.Schedule("30700", column, 12)))
      return fail(column, "VAT paid against opening VAT due + returns - VAT due at the close", vatPaid,
                  vatOpen + vatDue - k.Schedule("30700", column, 12));
    const double collected = sum("30100") - sum("30200");
    const double creditOpen = column > 1 && mode == 0 ? k.Schedule("30400", column - 1, 12) : 0;
    if (differs(vatDue - (k.Schedule("30400", column, 12) - creditOpen), collected))
      return fail(column, "VAT returns against collected - deductible", vatDue - (k.Schedule("30400", column, 12) - creditOpen), collected);
    // Loans: opening + drawdowns - principal repaid = closing; interest is the schedule's.
    const double principal = sum("51900") + sum("52900") + sum("53900") + sum("54300");
    const double debts = k.Forecast("R\u00e9sultats", "446000", column) - k.Forecast("R\u00e9sultats", "447000", column);
    const double opening = k.Forecast("R\u00e9sultats", "5600", column);
    const double accrued = sum("51810") + sum("52810") + sum("53810") - sum("51800") - sum("52800") - sum("53800");
    const double flows = sum("50100") - principal - sum("56400") + sum("5760") + accrued;
    if (differs(opening + flows, debts)) return fail(column, "opening debts + drawdowns - principal + interest accrued unpaid against closing financial debts", opening + flows, debts);
    const double interest = sum("51810") + sum("52810") + sum("53810") + sum("54200") + sum("54400");
    if (differs(interest, k.Forecast("R\u00e9sultats", "419500", column)))
      return fail(column, "interest of the schedule against the income statement (419500)", interest, k.Forecast("R\u00e9sultats", "419500", column));
    // The schedule's own month 12 and the balance sheet's net treasury.
    if (differs(k.Schedule("60300", column, 12), k.Forecast("R\u00e9sultats", "716000", column))) {
      return fail(column, "schedule month 12 net treasury (60300) against the balance sheet (716000)", k.Schedule("60300", column, 12),
                  k.Forecast("R\u00e9sultats", "716000", column));
    }
  }
  // The tax and social debts month by month: VAT, social charges with the pay withholdings and
  // corporation tax each stand at their opening plus what the months charge less what they pay;
  // instalments fall only in their months and above the threshold, the balance in its month; the
  // dividends' withholding is paid the month after. Schedule columns 4 and 5 go on from the
  // scenario the plan shows.
  std::vector<int> columns{1, 2, 3};
  if (mode != 0) columns.insert(columns.end(), {4, 5});
  for (int column : columns) {
    const bool chained = k.Schedule("2300", column, 1) == 1;
    const int before = column == 4 ? mode : column - 1;
    double vat = chained ? k.Schedule("30700", before, 12) : k.Schedule("5061", column, 1);
    double social = chained ? k.Schedule("40310", before, 12) : k.Schedule("5062", column, 1);
    double tax = chained ? k.Schedule("40900", before, 12) : k.Schedule("5063", column, 1);
    double withheld = chained ? k.Schedule("55205", before, 12) : 0;
    if (!chained) {
      const double split = k.Schedule("5061", column, 1) + k.Schedule("5062", column, 1) + k.Schedule("5063", column, 1);
      if (k.Schedule("5061", column, 1) < 0 || k.Schedule("5062", column, 1) < 0 || k.Schedule("5063", column, 1) < 0 ||
          split > std::max(0.0, k.Schedule("5060", column, 1)) + kCent)
        return fail(column, "opening VAT, social and tax split against the opening tax and social liabilities", split, k.Schedule("5060", column, 1));
    }
    const double first = k.Schedule("5071", column, 1), balanceMonth = k.Schedule("5072", column, 1);
    const double base = k.Schedule("5070", column, 1), threshold = k.Schedule("5073", column, 1);
    for (int m = 1; m <= 12; ++m) {
      const std::string at = "month " + std::to_string(m) + ": ";
      vat += k.Schedule("30500", column, m) - k.Schedule("30600", column, m);
      if (differs(vat, k.Schedule("30700", column, m))) return fail(column, at + "VAT due: opening + returns - paid", vat, k.Schedule("30700", column, m));
      social += k.Schedule("40220", column, m) - k.Schedule("40300", column, m);
      if (differs(social, k.Schedule("40310", column, m)))
        return fail(column, at + "social debts: opening + charges and withholdings - paid", social, k.Schedule("40310", column, m));
      const double instalment = k.Schedule("40700", column, m), balance = k.Schedule("40800", column, m);
      tax += (m == 12 ? k.Schedule("5080", column, m) : 0) - instalment - balance - k.Schedule("5720", column, m);
      if (differs(tax, k.Schedule("40900", column, m))) return fail(column, at + "tax due: opening + tax - instalments - balance", tax, k.Schedule("40900", column, m));
      const bool due = m >= first && (m - first) / 3 == std::floor((m - first) / 3) && base >= threshold;
      if (differs(instalment, due ? std::max(0.0, base) / 4 : 0)) return fail(column, at + "instalment", instalment, due ? base / 4 : 0);
      if (m != balanceMonth && differs(balance, 0)) return fail(column, at + "tax balance outside its month", balance, 0);
      const double gross = k.Schedule("40100", column, m);
      if (differs(k.Schedule("40110", column, m) + k.Schedule("40210", column, m), gross))
        return fail(column, at + "net pay + withholdings against gross pay", k.Schedule("40110", column, m) + k.Schedule("40210", column, m), gross);
      if (differs(k.Schedule("55210", column, m), withheld)) return fail(column, at + "dividend withholding paid against last month's", k.Schedule("55210", column, m), withheld);
      withheld = k.Schedule("55205", column, m);
    }
    if (column <= 3) {
      const double sheet = social + k.Schedule("30700", column, 12) + std::max(0.0, tax) + withheld;
      if (differs(k.Forecast("R\u00e9sultats", "450000", column), sheet))
        return fail(column, "tax and social debts of the balance sheet against the schedule's at month 12", k.Forecast("R\u00e9sultats", "450000", column), sheet);
    }
  }
  // The plan follows the schedule month by month, and month 12 of each shown year meets the
  // balance sheet.
  const std::pair<const char*, const char*> pairs[] = {
      {"11000", "10100"}, {"12000", "10200"}, {"12500", "10260"}, {"21000", "20100"}, {"22000", "20200"},
      {"22500", "20260"}, {"26200", "30600"},
      {"61000", "10300"}, {"62000", "20300"}, {"54000", "60300"}, {"23000", "40110"}, {"24000", "40300"},
      {"27000", "40600"}, {"44000", "55200"}, {"44500", "55210"}};
  for (const auto& [column, year] : shown) {
    for (int m = 1; m <= 12; ++m)
      for (const auto& [plan, schedule] : pairs) {
        const double a = k.Plan(plan, 12 * (year - 1) + m), c = k.Schedule(schedule, column, m);
        if (differs(a, c)) return fail(column, "month " + std::to_string(m) + " plan row " + plan + " against schedule row " + schedule, a, c);
      }
    if (mode != 0)
      // Months 13 to 36 go on from the scenario's year: nothing drawn or bought again, and each
      // year's receipts and supplier payments move the receivables and debts they leave.
      for (int y = 2; y <= 3; ++y) {
        double receipts = 0, sales = 0, payments = 0, purchases = 0;
        for (int m = 12 * (y - 1) + 1; m <= 12 * y; ++m) {
          if (differs(k.Plan("41000", m), 0) || differs(k.Plan("43000", m), 0))
            return fail(column, "month " + std::to_string(m) + ": a loan drawn or an investment bought again", k.Plan("41000", m), k.Plan("43000", m));
          receipts += k.Plan("12000", m) + k.Plan("12500", m), sales += k.Plan("11000", m);
          payments += k.Plan("22000", m) + k.Plan("22500", m), purchases += k.Plan("21000", m);
        }
        const double opening = k.Plan("61000", 12 * (y - 1)), closing = k.Plan("61000", 12 * y);
        if (differs(receipts, opening + sales - closing))
          return fail(column, "plan year " + std::to_string(y) + " receipts against its receivables", receipts, opening + sales - closing);
        const double owed = k.Plan("62000", 12 * (y - 1)), owing = k.Plan("62000", 12 * y);
        if (differs(payments, owed + purchases - owing))
          return fail(column, "plan year " + std::to_string(y) + " supplier payments against its debts", payments, owed + purchases - owing);
      }
    const double closing = k.Plan("54000", 12 * year), sheet = k.Forecast("R\u00e9sultats", "716000", column);
    if (differs(closing, sheet)) return fail(column, "plan month " + std::to_string(12 * year) + " net treasury against the balance sheet", closing, sheet);
  }
  // Annual tables: funding table and cash-flow table of the forecast periods; borrowings and
  // repayments gross, as the forecast makes them.
  for (int period = 4; period <= 6; ++period) {
    if (differs(k.Annual("705000", period), k.Forecast("R\u00e9sultats", "6697", period - 3)))
      return fail(period - 3, "funding table new debts (705000) against the forecast's borrowings", k.Annual("705000", period),
                  k.Forecast("R\u00e9sultats", "6697", period - 3));
    if (differs(k.Annual("710000", period), k.Forecast("R\u00e9sultats", "6698", period - 3)))
      return fail(period - 3, "funding table repayments (710000) against the forecast's repayments", k.Annual("710000", period),
                  k.Forecast("R\u00e9sultats", "6698", period - 3));
    if (differs(k.Annual("717000", period), 0)) return fail(period - 3, "funding table row 717000", k.Annual("717000", period), 0);
    if (differs(k.Annual("812000", period) + k.Annual("811000", period), k.Annual("813000", period)))
      return fail(period - 3, "cash-flow table opening + change against closing", k.Annual("812000", period) + k.Annual("811000", period),
                  k.Annual("813000", period));
    if (differs(k.Annual("813000", period), k.Annual("607000", period)))
      return fail(period - 3, "cash-flow table closing against the balance sheet's net treasury", k.Annual("813000", period), k.Annual("607000", period));
    // The changes are the differences of the functional balance sheets shown beside each other
    // (the period before: Données 3100), but after a typed opening balance sheet, which is the base.
    if (k.AnnualData("3500", period) == 1) continue;
    const int before = int(k.AnnualData("3100", period));
    auto change = [&](const char* code) { return k.Annual(code, period) - (before == 0 ? 0 : k.Annual(code, before)); };
    const std::pair<const char*, const char*> changes[] = {
        {"713000", "603000"}, {"714000", "604000"}, {"715000", "605000"}, {"716000", "607000"}};
    for (const auto& [line, balance] : changes)
      if (differs(k.Annual(line, period), change(balance)))
        return fail(period - 3, std::string("funding table ") + line + " against the change in " + balance + " since period " + std::to_string(before),
                    k.Annual(line, period), change(balance));
    if (differs(k.Annual("802000", period), -change("606000")))
      return fail(period - 3, "cash-flow table change in requirement (802000) against the balance sheets'", k.Annual("802000", period), -change("606000"));
  }
  return {};
}

} // namespace zelvane::model::test
