#pragma once
// The models of a dossier opened in one workspace, as the model tests read and settle them.
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"

#include <QDir>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvane::model::test {

using namespace zelvane::sheet;


inline QString ProgramFile(const char* name) { return QDir(QStringLiteral(ZELVANE_PROGRAM_DIR)).filePath(QString::fromLatin1(name)); }

// A dossier: the parameter book and one history model under the table name histo.ztw.
struct TDossier {
  TWorkspace Space;
  TBookFormat AdminFormat, HistoFormat, AnnualFormat, ForecastFormat, TreasuryFormat, ValuationFormat;
  TWorkbook* Admin = nullptr;
  TWorkbook* Histo = nullptr;
  TWorkbook* Annual = nullptr;
  TWorkbook* Forecast = nullptr;
  TWorkbook* Treasury = nullptr;
  TWorkbook* Valuation = nullptr;

  // Forecast: the dossier has the forecast module (its book is open).
  // Valuation: the valuation book is open too (it iterates, so runs of many forecasts leave it out).
  explicit TDossier(const char* historyFile, bool forecast = true, bool valuation = true) {
    Admin = &Space.AddBook("admin.ztw");
    ReadBookFile(ProgramFile("admin.ztw"), *Admin, AdminFormat);
    Histo = &Space.AddBook("histo.ztw");
    ReadBookFile(ProgramFile(historyFile), *Histo, HistoFormat);
    Annual = &Space.AddBook("annuel.ztw");
    ReadBookFile(ProgramFile("annuel.ztw"), *Annual, AnnualFormat);
    if (forecast) {
      Forecast = &Space.AddBook("decis.ztw");
      ReadBookFile(ProgramFile("decis.ztw"), *Forecast, ForecastFormat);
      Treasury = &Space.AddBook("tres.ztw");
      ReadBookFile(ProgramFile("tres.ztw"), *Treasury, TreasuryFormat);
    }
    if (valuation) {
      Valuation = &Space.AddBook("eval.ztw");
      ReadBookFile(ProgramFile("eval.ztw"), *Valuation, ValuationFormat);
    }
    Space.FullRecalc();
  }
  std::vector<TWorkbook*> Books() const {
    std::vector<TWorkbook*> books{Admin, Histo, Annual};
    if (Valuation) books.push_back(Valuation);
    if (Forecast) books.insert(books.end(), {Forecast, Treasury});
    return books;
  }
  // A cell of the forecast by sheet, row code and scenario 1 to 3.
  TValue ForecastValue(const char* sheet, const char* code, int scenario) {
    TSheet& s = Sheet(*Forecast, sheet);
    const int r = RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no forecast row ") + code);
    return s.Value(r, 2 * scenario + 1);
  }
  void SetForecast(const char* sheet, const char* code, int scenario, double v) {
    TSheet& s = Sheet(*Forecast, sheet);
    const int r = RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no forecast row ") + code);
    s.SetNumber(r, 2 * scenario + 1, v);
  }
  // A treasury figure by row code and month 1 to 36.
  double Month(const char* code, int month) {
    TSheet& s = Treasury->Sheet(1);
    const int r = RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no treasury row ") + code);
    return s.Number(r, 8 + month);
  }
  // The recalculation passes of the shell: recalculate, copy the check sources while they
  // differ from their copies.
  // Full: the first pass recalculates every cell, else only those an input change reached.
  int Settle(bool full = true) {
    int passes = 1;
    if (full) Space.FullRecalc();
    else Space.RecalcAll();
    while (CalcVerif().AsNumber() != 0 && passes < 10) {
      CopyCheckSources(full);
      ++passes;
    }
    return passes;
  }
  // A value of the annual tables by row code and period 1 to 6 (history 1 to 3, forecast 4 to 6),
  // or its share with Share.
  TValue AnnualValue(const char* code, int period, bool share = false) {
    TSheet& s = Annual->Sheet(1);
    const int r = RowOfCode(s, QString::fromLatin1(code));
    if (r == 0) throw std::runtime_error(std::string("no annual row ") + code);
    return s.Value(r, 2 + 2 * period + (share ? 1 : 0));
  }
  double AnnualNumber(const char* code, int period) { return AnnualValue(code, period).AsNumber(); }
  TSheet& Sheet(TWorkbook& book, const char* name) {
    TSheet* s = book.FindSheet(QString::fromUtf8(name));
    if (!s) throw std::runtime_error(std::string("no sheet ") + name);
    return *s;
  }
  TSheet& History() { return Histo->Sheet(1); }
  static int RowOfCode(const TSheet& s, const QString& code) {
    for (int r = 1; r <= s.LastRow(); ++r)
      if (s.Text(r, s.LastCol()) == code) return r;
    return 0;
  }
  static int ColOfCode(const TSheet& s, const QString& code) {
    for (int c = 1; c <= s.LastCol(); ++c)
      if (s.Text(s.LastRow(), c) == code) return c;
    return 0;
  }
  // The row of a tax-form box (column 2 of the history sheet).
  int RowOfBox(const QString& box) {
    TSheet& h = History();
    for (int r = 20; r < h.LastRow(); ++r)
      if (h.Text(r, 2) == box) return r;
    throw std::runtime_error("no box " + box.toStdString());
  }
  // Input and value by tax-form box, history column 1 to 3.
  void SetBox(const QString& box, int column, double value) { History().SetNumber(RowOfBox(box), column + 2, value); }
  double BoxNumber(const QString& box, int column) { return History().Number(RowOfBox(box), column + 2); }
  void SetCode(const QString& code, int column, double value) {
    const int r = RowOfCode(History(), code);
    if (r == 0) throw std::runtime_error("no code " + code.toStdString());
    History().SetNumber(r, column + 2, value);
  }
  // The check cell of the recalculation passes, and the copy of the check sources that the
  // shell makes after an unstable pass.
  TValue CalcVerif() {
    TSheet* s = nullptr;
    TArea a;
    if (!Admin->NameArea("calc_verif", s, a)) throw std::runtime_error("no calc_verif");
    return s->Value(a.Row1, a.Col1);
  }
  void CopyCheckSources(bool full = true) {
    for (const char* pair : {"1", "2", "3"}) {
      TSheet *src = nullptr, *dst = nullptr;
      TArea from, to;
      if (!Admin->NameArea(QStringLiteral("CalcCheck") + pair + '1', src, from) ||
          !Admin->NameArea(QStringLiteral("CalcCheck") + pair + '2', dst, to) || from.Rows() != to.Rows() ||
          from.Cols() != to.Cols())
        throw std::runtime_error("check ranges do not pair");
      for (int r = 0; r < from.Rows(); ++r)
        for (int c = 0; c < from.Cols(); ++c) dst->SetValue(to.Row1 + r, to.Col1 + c, src->Value(from.Row1 + r, from.Col1 + c));
    }
    if (full) Space.FullRecalc();
    else Space.RecalcAll();
  }
  TValue Value(const QString& code, int column) { return History().Value(RowOfCode(History(), code), column + 2); }
  double Number(const QString& code, int column) { return Value(code, column).AsNumber(); }
};

// Every formula cell of the book, with an error value or not.
inline std::vector<QString> ErrorCells(const TWorkbook& book) {
  std::vector<QString> errors;
  for (int i = 1; i <= book.SheetCount(); ++i) {
    const TSheet& s = book.Sheet(i);
    for (int c = 1; c <= s.LastCol(); ++c)
      for (int r = 1; r <= s.LastRow(); ++r)
        if (s.HasFormula(r, c) && s.Value(r, c).IsError())
          errors.push_back(QStringLiteral("%1!R%2C%3 %4").arg(s.Name()).arg(r).arg(c).arg(s.Formula(r, c)));
  }
  return errors;
}


} // namespace zelvane::model::test
