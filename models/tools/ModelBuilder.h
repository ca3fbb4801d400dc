#pragma once
// Builds a model workbook from its source: sheets, cells, formulas, names, styles, protection,
// sheet objects and page set-up, in a workspace of the engine.
#include "models/tools/ModelSource.h"

#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"

#include <map>
#include <tuple>

namespace zelvane::model {

class TModelBuilder {
public:
  explicit TModelBuilder(const TModelBook& model) : FModel(model) {}

  // Books already built whose codes formulas may name: {[histo.ztw]Sheet!ROW}.
  void AddCompanion(const TModelBuilder& other) { FCompanions.push_back(&other); }

  // Adds the book to Space under the model's table name and fills it and Format. Throws
  // EModelError naming the source line (unknown code, sheet or style, codes out of order,
  // a formula the engine refuses).
  sheet::TWorkbook& Build(sheet::TWorkspace& space, sheet::TBookFormat& format);
  // Build in two steps, so that books may read each other: Prepare adds the book and places its
  // codes; once every book is prepared, Fill writes cells, formulas and names.
  sheet::TWorkbook& Prepare(sheet::TWorkspace& space, sheet::TBookFormat& format);
  void Fill();

  // Once the workspace is recalculated: throws EModelError for the first formula cell that holds
  // an error value (an unknown name or sheet gives one), naming its source line.
  void CheckValues() const;

  // Where a row code sits (0 when absent); for tests and tools.
  int RowOf(const QString& sheet, const QString& code) const;
  int ColumnOf(const QString& sheet, const QString& code) const;

private:
  struct TSheetMap {
    const TModelSheet* Model = nullptr;
    sheet::TSheet* Sheet = nullptr;
    std::map<QString, int> Rows;  // code -> row
    std::map<QString, int> Cols;  // code -> column
    std::map<QString, int> Boxes; // tax-form box -> row
    std::vector<int> Periods;     // period columns, left to right
    int CodeCol = 0;
    int CodeRow = 0;
    int FiguresRow = 0;            // the row of the sheet's "figures" statement, 0 when none
    std::map<int, bool> BlankRows; // shown computed rows empty in a period without figures -> an amount row
  };

  const TSheetMap& MapOf(const QString& name, const TSourcePos& pos) const;
  void Layout(TSheetMap& map);
  void FillLanguageSheet(TSheetMap& map);
  void FillSheet(TSheetMap& map, sheet::TBookFormat& format);
  void WriteCodes(TSheetMap& map);
  QString MaskFormula(const TSheetMap& map, const TModelRow& r) const;
  void PlaceFigures(TSheetMap& map) const;
  QString FiguresFormula(const TSheetMap& map, int col) const;
  QString Expand(const QString& formula, const TSheetMap& map, int col, const TSourcePos& pos) const;
  QString Reference(const QString& ref, const TSheetMap& map, const TSourcePos& pos, bool absolute,
                    int* row = nullptr, int* col = nullptr) const;
  void SetFormula(TSheetMap& map, int row, int col, const QString& formula, const TSourcePos& pos);
  // numberFormat, when given, replaces the style's number format.
  std::uint32_t StyleIndex(const QString& name, const TSourcePos& pos, bool input, sheet::TBookFormat& format,
                           const QString& numberFormat = QString());
  [[noreturn]] void Fail(const TSourcePos& pos, const QString& problem) const;

  const TModelBook& FModel;
  std::vector<const TModelBuilder*> FCompanions;
  sheet::TWorkbook* FBook = nullptr;
  sheet::TBookFormat* FFormat = nullptr;
  std::map<QString, TSheetMap> FSheets; // by sheet name
  std::map<std::tuple<const sheet::TSheet*, int, int>, TSourcePos> FSources;
  std::map<const TModelRow*, int> FLabelRows; // row -> language sheet row
  std::map<const TModelRow*, int> FHintRows;  // row -> language sheet row of its hint
};

} // namespace zelvane::model
