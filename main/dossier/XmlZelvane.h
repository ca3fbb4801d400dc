#pragma once
// The reader and writer of the dossier file (".zt7"): the dossier's settings and the input cells
// of its workbooks, keyed by column and row codes.
#include "main/dossier/ConvertClass.h"
#include "main/dossier/DossierLock.h"
#include "main/shell/DossierServices.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <unordered_set>

namespace zelvane::text {
struct TFormatSettings;
}
namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

// Load options, process-wide, kept until the program ends.
struct TLoadOptions {
  enum TValuation { vaBookAndData = 0, vaBookOnly = 1, vaNeither = 2 };
  bool ResetBeforeLoad = true;
  std::array<bool, 3> HistoColumns{true, true, true};
  bool Iteration = false;
  TValuation Valuation = vaBookAndData;
  int FirstRow = 1;
  int LastRow = 3100;
  bool ResetDuringVendorLoad = true;
  bool HistoryDropDowns = true;
  bool IntermediateSteps = false;
};
TLoadOptions& LoadOptions();
// What a load reads by: the maker's site's options while its switch is on, a whole load without it
// (client mode included).
const TLoadOptions& ActiveLoadOptions();

// Raised by an outer operation that owns the progress window (the save): inner ones do not step it.
bool& ProgressSilence();
// Raises the flag for its lifetime and puts back what it was (operations nest: the save route
// around the writer).
class TProgressSilence {
public:
  TProgressSilence() : FWas(ProgressSilence()) { ProgressSilence() = true; }
  ~TProgressSilence() { ProgressSilence() = FWas; }
  TProgressSilence(const TProgressSilence&) = delete;
  TProgressSilence& operator=(const TProgressSilence&) = delete;

private:
  bool FWas;
};

class TXmlZelvane {
public:
  static constexpr int kFileVers = 22000;

  TXmlZelvane();
  TXmlZelvane(const TXmlZelvane&) = delete;
  TXmlZelvane& operator=(const TXmlZelvane&) = delete;

  QString FileName;
  // The file the parts the workbooks do not hold (history archives, other scenarios) are taken
  // from when the save writes under another name; empty: the current dossier file.
  QString CarryFrom;
  // Set: `SaveDossier` writes only over the file as it was then (absent included) and is refused,
  // the change named, when it is no longer so.
  std::optional<TDiskStamp> WriteOver;
  sheet::TBook* CurrentBook = nullptr;
  pugi::xml_node SectionNode;
  bool WithFormulas = true;
  // Off: `LoadDossier` takes the freshly read models with the figures they were saved with,
  // without the recalculation that otherwise runs before the dossier's cells are written.
  bool RecalculateModelsFirst = true;
  // On: `LoadDossier` also recalculates once the valuation is read, as a load of the valuation
  // alone does. Off, the recalculation that ends every road of a dossier load serves both.
  bool RecalculateAfterValuation = false;
  float FileVersion = 0;
  TConvertClass& Translator() { return FTranslator; }
  pugi::xml_node Root() const { return FDocument.document_element(); }
  // The document held (empty when none).
  const pugi::xml_document& Document() const { return FDocument; }

  // An empty document with the root "zelvane".
  void NewDossierDocument();
  // Reads `FileName` into the document held; EDossierFileError naming the file and the place.
  void OpenDocument();
  // Reads and checks a dossier file without touching the document held: root, "Paramètres", a
  // numeric "FileVers", the sections the module flags call for.
  static void LoadDossierDocument(const QString& fileName, pugi::xml_document& document);
  // Walks from the root one child per "/"-separated name; null when a step is missing.
  pugi::xml_node FindNodePath(const QString& path) const;
  // The text of a setting under "Paramètres" (SectionNode becomes "Paramètres").
  QString GetParam(const QString& name);

  // --- reading
  // Loads the whole file into the open books. A file that does not read or check changes nothing
  // and raises EDossierFileError. Its caller recalculates the model at the end (the program once
  // the dossier is loaded, the window-less load, the examples' batch).
  void LoadDossier();
  void LoadSheet(const QString& sheetName, const QStringList& colCodes, bool unprotect, bool firstChildOnly = false,
                 int fixedCol = 0);
  void LoadTreasuryScenario(int n);
  void LoadSeasonalityScenario(int n);
  // The valuation's data; the model is recalculated on every exit unless `recalculate` is off.
  void LoadEvaluation(bool recalculate = true);
  void LoadArchivedHisto(int archiveIndex, const QString& targetColCode);
  void LoadHistoColumn(int column, int targetCol);

  // --- writing
  // Writes the whole dossier into `FileName` (false: nothing written, the file and the dossier's
  // state as they were).
  bool SaveDossier();
  void SaveSheet(const QString& sheetName, const QStringList& colCodes);
  void SaveTreasuryScenario();
  void SaveSeasonalityScenario();
  bool ArchiveHistoColumn(const QString& colCode, const QString& nom, const QString& cloture, const QString& commentaire);
  // Writes the document held into `FileName` through a temporary file renamed over it.
  bool WriteDocument(QString& error) const;

  // The save was cancelled at a cell in error.
  static bool& SaveCancelled();

  // An entry read from the file in the writer's regional format, adapted to `settings`: a number
  // gets the decimal mark of the settings; a day/month swapped date is put back in order.
  static QString AdaptEntry(const QString& value, const text::TFormatSettings& settings);
  // Only the decimal mark: a number (optionally signed, one mark, optional "%") written with the
  // other convention's mark gets the mark of the settings; any other text is kept.
  static QString AdaptDecimal(const QString& value, const text::TFormatSettings& settings);

  // The column lists of the file.
  static QStringList CodeRange(int first, int last);
  struct TSheetColumns {
    const char* Sheet;
    QStringList Codes;
  };
  static const std::vector<TSheetColumns>& ValuationSheets();
  // Every sheet the file holds, with its book index and columns.
  struct TSavedSheet {
    int Book;
    QString Sheet;
    QStringList Codes;
  };
  static std::vector<TSavedSheet> SavedSheets();

  struct TLoadReport; // bad cells and unknown codes of one load

private:
  void RegisterBooks(bool withValuation);
  void LoadScenarioPart(const char* section, const QString& sheetName, const QStringList& codes, int n);
  void SaveScenarioPart(const char* section, const QString& sheetName, const QStringList& codes);
  void WriteCell(sheet::TBook& book, int row, int col, const QString& value);
  void ReportCellError(const QString& text);
  void FlushReport();
  void CarryOver(pugi::xml_node root) const;
  // Cells of the file whose row or column code no workbook holds: kept as read, by section and
  // sheet, and written back unchanged by each save.
  pugi::xml_node KeptData(pugi::xml_node sheetElement, bool create);
  void KeepCells(pugi::xml_node sheetElement, pugi::xml_node column, pugi::xml_node cell);
  void PutBackKeptCells(pugi::xml_node sheetElement) const;

  pugi::xml_document FDocument;
  pugi::xml_document FKept;
  std::unordered_set<const void*> FKeptFrom; // the nodes of the loaded file kept

  TConvertClass FTranslator;
  TLoadReport* FReport = nullptr;
};

// The dossier file object of the program, from start to exit.
TXmlZelvane& DossierFile();

} // namespace zelvane::dossier
