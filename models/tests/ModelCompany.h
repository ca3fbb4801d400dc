#pragma once
// The company of the model tests: Ateliers Morvan SARL's accounts typed into a dossier's history, a
// book opened alone, and the hand-worked forecast year on top of the company's history year.
#include "models/tests/ModelDossier.h"

#include <QString>
#include <gtest/gtest.h>
#include <map>

namespace zelvane::model::test {

// Ateliers Morvan SARL, a small manufacturer (amounts in euros). Year 1 in history column 1,
// the same company ten per cent larger in column 2.
inline const std::map<QString, double> kNormal = {
    {"FF", 800000}, {"FI", 200000}, {"FM", 10000}, {"FP", 5000}, {"FQ", 1000}, {"FU", 300000}, {"FV", -5000},
    {"FW", 150000}, {"FX", 20000}, {"FY", 250000}, {"FZ", 100000}, {"GA", 60000}, {"GC", 4000}, {"GE", 2000},
    {"GL", 1000}, {"GR", 12000}, {"HB", 8000}, {"HF", 6000}, {"HK", 30000},
    {"AN", 50000}, {"AP", 300000}, {"AQ", 120000}, {"AR", 400000}, {"AS", 250000}, {"AT", 60000}, {"AU", 30000},
    {"BF", 10000}, {"BL", 80000}, {"BR", 60000}, {"BS", 4000}, {"BX", 200000}, {"BY", 6000}, {"BZ", 30000},
    {"CD", 20000}, {"CF", 50000}, {"CH", 5000},
    {"DA", 100000}, {"DD", 10000}, {"DG", 200000}, {"DH", 4000}, {"DI", 96000}, {"DP", 15000}, {"DU", 250000},
    {"EH", 30000}, {"DV", 10000}, {"DX", 90000}, {"DY", 60000}, {"DZ", 5000}, {"EA", 10000}, {"EB", 5000}};

// The same accounts in the simplified forms (2033-A and 2033-B), and the amounts they only give
// as "of which" rows.
inline const std::map<QString, double> kSimplified = {
    {"214", 800000}, {"218", 200000}, {"222", 10000}, {"230", 6000}, {"238", 300000}, {"240", -5000},
    {"242", 150000}, {"244", 20000}, {"250", 250000}, {"252", 100000}, {"254", 60000}, {"256", 4000},
    {"262", 2000}, {"280", 1000}, {"290", 8000}, {"294", 12000}, {"300", 6000}, {"306", 30000},
    {"028", 810000}, {"030", 400000}, {"040", 10000}, {"050", 140000}, {"052", 4000}, {"068", 200000},
    {"070", 6000}, {"072", 30000}, {"080", 20000}, {"084", 50000}, {"092", 5000},
    {"120", 100000}, {"126", 10000}, {"132", 200000}, {"134", 4000}, {"136", 96000}, {"154", 15000},
    {"156", 260000}, {"166", 90000}, {"172", 75000}, {"174", 5000}};
inline const std::map<QString, double> kSimplifiedDetails = {{"361000", 30000}, {"362000", 5000}, {"363000", 8000}, {"364000", 6000}};

inline void LoadCompany(TDossier& d, bool simplified, int column, double scale) {
  for (const auto& [box, v] : simplified ? kSimplified : kNormal) d.SetBox(box, column, v * scale);
  if (simplified)
    for (const auto& [code, v] : kSimplifiedDetails) d.SetCode(code, column, v * scale);
}

// A book that reads no other, opened alone and recalculated, without error values.
struct TStandAlone {
  TWorkspace Space;
  TBookFormat Format;
  TWorkbook* Book = nullptr;
  explicit TStandAlone(const char* file) {
    Book = &Space.AddBook(QString::fromLatin1(file));
    ReadBookFile(ProgramFile(file), *Book, Format);
    Space.FullRecalc();
    EXPECT_EQ(ErrorCells(*Book), std::vector<QString>{}) << file;
  }
};

// A hand-worked forecast year N+1 on the company of the history tests (year N in history column 1):
// one product of 10,000 units at 120 with materials at 30 % and commissions at 5 %, 60-day
// customer and supplier credit, 20 % VAT, 30 days of stock, ten employees at 30,000 with 42 %
// charges, fixed charges of 100,000 and taxes of 20,000, an investment of 50,000 over five years
// beside 60,000 of depreciation of the existing assets, a new loan of 100,000 at 5 % over five
// years, one instalment a year, beside existing loans (20,000 repaid, 7,000 interest, monthly).
inline void LoadForecastYear(TDossier& d, int scenario) {
  const std::pair<const char*, double> components[] = {{"110100", 10000}, {"110200", 120}, {"110900", 0.3}, {"111000", 0.05}};
  for (const auto& [code, v] : components) d.SetForecast("Composantes", code, scenario, v);
  const std::pair<const char*, double> factors[] = {
      {"710100", 100000}, {"710200", 20000}, {"720100", 10}, {"720200", 30000}, {"730100", 50000}, {"730300", 60000},
      {"740100", 100000}, {"740200", 0.05}, {"740400", 20000}, {"740500", 7000}, {"740900", 1},
      // The worked year's credit terms and stock days, typed: empty, they would be the history's.
      {"750100", 60}, {"750200", 60}, {"750300", 30}};
  for (const auto& [code, v] : factors) d.SetForecast("Fact généraux", code, scenario, v);
}

// The company's history year and the hand-worked forecast year, settled, without error values.
inline void LoadHandWorkedYear(TDossier& d) {
  LoadCompany(d, false, 1, 1.0);
  LoadForecastYear(d, 1);
  d.Settle();
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
}

} // namespace zelvane::model::test
