#pragma once
// The export of the dossier's tables into a spreadsheet file: the choices of the dialog, one plan
// that decides which sheets are made and what each receives, and its run into an ".xlsx" file.
#include "main/shell/panes/EvaluationSheetTable.h"
#include "platform/sheet/core/CellAddress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::reports {

// The Tag bits of the dialog's check boxes.
enum TExportPart : int { epHistory = 1, epComponents = 2, epFactors = 4, epAnnual = 8, epTreasury = 16, epValuation = 32 };

enum class TExportPlacement { Replace, Insert, CopyFrom };

struct TExportChoices {
  int Parts = 0;        // sum of TExportPart bits
  QString FileName;     // as typed
  TExportPlacement Placement = TExportPlacement::Replace;
  int SheetIndex = 0;   // 0-based entry of the existing file's sheet list (Insert, CopyFrom)
};

// The books of the dossier and what the export may take of them.
struct TExportSources {
  std::shared_ptr<sheet::TBook> History, Decision, Annual, Treasury, Valuation;
  // The document windows that exist (a part is exported only with its window).
  bool HistoryWindow = false, ForecastWindow = false, TreasuryWindow = false, ValuationWindow = false;
  bool MakerSite = false;
  int Language = 1; // the dossier's label language (1 French, 2 English, 3 German): the sheets' names
  app::TEvaluationSheetTable ValuationSheets{};
  // The company, its period ("Exercice clos le ...") and the firm that prepared the file: the
  // file's properties.
  QString Company, Period, Firm;
};

// The dossier's loaded books, every part's window taken as open, the valuation sheets' table.
TExportSources LoadedSources();

// What one exported sheet receives.
struct TExportSheet {
  QString Name;
  std::shared_ptr<sheet::TBook> Book;
  int Sheet = 1;
  sheet::TArea Block;      // values and formats copied
  int WidthCols = 0;       // widths and hidden state of columns 1..WidthCols
  int HeightRows = 0;      // heights and hidden state of rows 1..HeightRows
  QString ColumnBFont;     // font of column B when not empty
};

struct TExportPlan {
  QString Target;          // the file written (".xlsx")
  QString Notice;          // said to the user when the target differs from the file named
  bool ReadExisting = false;
  int FirstSheet = 1;      // 1-based index of the first exported sheet in the result
  std::vector<TExportSheet> Sheets;
  QString Company, Period, Firm; // as in the sources
};

// The file written for a typed name: ".xlsx" replaces any other extension or is added.
QString ExportTargetName(const QString& fileName);
// A name Excel takes for a sheet: none of []:*?/\ (nor "!"), no apostrophe at either end, 31
// characters at most; empty when nothing is left.
QString ExcelSheetName(const QString& name);
// Valuation sheets skipped: those whose name occurs in "FondsDeCommerceModuleWaccTourDeTableSynthèse".
bool SkippedValuationSheet(const QString& name);
// Throws sheet::ESheetError when a book's end marker is missing.
TExportPlan PlanExport(const TExportChoices& choices, const TExportSources& sources);
// Builds the export book (the existing file read first for Insert and CopyFrom), writes it and
// returns the sheet names written. Progress gets each finished sheet's number. Throws
// sheet::ESheetError or sheet::EBookFileError; the target file is then as it was.
QStringList RunExport(const TExportPlan& plan, const TExportChoices& choices, const sheet::TBook* palette,
                      const std::function<void(int done)>& progress = {});

// The sheet names of an existing spreadsheet file; throws sheet::EBookFileError when it cannot be read.
QStringList SheetNamesOfFile(const QString& fileName);

} // namespace zelvane::reports
