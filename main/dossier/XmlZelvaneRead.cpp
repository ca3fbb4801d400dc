// The dossier file read into the models: sheet by sheet, the scenarios, the valuation, the archived
// history and the whole dossier.
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/XmlZelvaneShared.h"
#include "main/dossier/LoadOptionsForm.h"

#include "main/dossier/CellNotes.h"

#include "main/dossier/DossierFileError.h"
#include "main/params/DossierParams.h"
#include "main/params/ValuationMethods.h"
#include "main/dossier/DossierXml.h"
#include "main/dossier/FormulaChecks.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/settings/StyleApplication.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/BlankCellList.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Entry.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/DateText.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/XmlFile.h"
#include "shared/ZelvaneIni.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <map>
#include <utility>

namespace zelvane::dossier {

using namespace xmlfile;

// Copies one sheet's element from SectionNode into CurrentBook, one listed column at a time. Each
// row is matched through the code in the sheet's last column. With firstChildOnly, the first
// element under "data" is read whatever its name. A positive fixedCol writes into that book column
// instead of the code's column, and only values are taken. Cells whose column or row the book
// lacks are named in the report, and for ordinary loads they are kept.
void TXmlZelvane::LoadSheet(const QString& sheetName, const QStringList& colCodes, bool unprotect, bool firstChildOnly,
                            int fixedCol) {
  // If no report is open, this call owns one and flushes it on return. Called from LoadDossier or
  // LoadEvaluation, it adds to theirs.
  TReportScope scope(FReport, [this] { FlushReport(); });
  if (!CurrentBook) return;
  sheet::TBook& book = *CurrentBook;
  const int index = shared::FindSheetIndexNoCase(&book, sheetName);
  // Sheet indexes run from 1. An index outside the book means the sheet is missing: it is reported
  // and nothing else is read.
  if (index < 1 || index > book.NumSheets()) {
    ReportCellError(QStringLiteral("La feuille %1 manque au classeur %2.").arg(sheetName, book.TableName()));
    return;
  }
  // The sheet must be current before the protection guard and the translator take it, and before
  // the unindexed lookups below.
  book.SetSheet(index);
  shared::TProtectionGuard guard(book, unprotect);
  FTranslator.SetCurrent(&book, index);
  const pugi::xml_node sheetElement = SectionNode.child(Utf8(SheetElementName(sheetName)).constData());
  // A sheet absent from the section is skipped without a report; a sheet element without "data" is
  // reported.
  if (!sheetElement) return;
  const pugi::xml_node data = sheetElement.child(kDataElement);
  if (!data) {
    ReportCellError(QStringLiteral("%1 : l'élément « data » de la feuille %2 manque.").arg(QFileInfo(FileName).fileName(), sheetName));
    return;
  }
  const bool histo = sheetName == kHistoSheet;
  // On the history and treasury sheets an empty value never overwrites a cell. Only the history
  // sheet may load locked cells.
  const bool skipEmpty = histo || sheetName == kTreasurySheet;
  const bool choix = sheetName == kChoixSheet;

  // Rows by code, once per sheet; an empty or repeated code is no row of the file.
  const int lastRow = book.LastRow();
  const int lastCol = book.LastCol();
  QHash<QString, int> rowOfCode;
  rowOfCode.reserve(std::max(lastRow, 1));
  // The loop stops before the last row, and codes are read from the last column. For a code found
  // on rows 5 and 9, row 5 takes the file's cells and row 9 gets none.
  for (int r = 1; r < lastRow; ++r) {
    const QString code = book.Text(index, r, lastCol);
    if (!code.isEmpty() && !rowOfCode.contains(code)) rowOfCode.insert(code, r);
  }
  // The default range is every row but the last. For the history book on the maker site, the
  // options narrow it, clamped below the last row: options 10..500 with LastRow() 200 give rows
  // 10..199.
  int first = 1, last = lastRow - 1;
  const TLoadOptions& options = ActiveLoadOptions();
  if (app::ShellFlags().MakerSite && &book == BookAt(shared::biHistory) && options.LastRow >= 1) {
    first = options.FirstRow;
    last = std::min(options.LastRow, lastRow - 1);
  }
  // Creates this sheet's entry in the report; it is removed again at the end if nothing is added.
  QStringList& unknown = FReport->Unknown[sheetName];
  // Archives are carried over whole by the save: only the sheets of the dossier itself keep cells.
  const bool keep = !firstChildOnly && fixedCol == 0;
  for (const QString& code : colCodes) {
    // In archive loads the file's column code is ignored: its only column lands in the column of
    // `code` (or fixedCol).
    pugi::xml_node column = firstChildOnly ? data.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })
                                           : data.child(CodeElementName(code).constData());
    if (!column) continue;
    const int col = fixedCol > 0 ? fixedCol : shared::FindCodeColumn(&book, code);
    // A column with cells but no place in the book is listed once as "colonne <code>". Its whole
    // element is kept, with no cell given.
    if (col <= 0) {
      if (column.first_child() && !unknown.contains(QStringLiteral("colonne ") + code)) unknown << QStringLiteral("colonne ") + code;
      if (keep) KeepCells(sheetElement, column, {});
      continue;
    }
    // Placed after the unknown-column check, so an empty row range still reports unknown columns.
    if (first > last) continue;
    // Marks rows already filled in this column, so a second element carrying the same row code is
    // ignored. Every row from rowOfCode is below lastRow, so the index fits.
    std::vector<bool> written(size_t(std::max(lastRow, 1)));
    for (pugi::xml_node cell = column.first_child(); cell; cell = cell.next_sibling()) {
      if (cell.type() != pugi::node_element) continue;
      // Drops the element name's first character, leaving the row code.
      const QString rowCode = QString::fromUtf8(cell.name()).mid(1);
      if (rowCode.isEmpty()) continue; // shared by code-less rows: never loaded
      // QHash::value gives 0 for a missing code, and rows start at 1, so 0 means the book has no
      // such row.
      const int row = rowOfCode.value(rowCode);
      if (row == 0) {
        if (!unknown.contains(rowCode)) unknown << rowCode;
        if (keep) KeepCells(sheetElement, column, cell);
        continue;
      }
      if (row < first || row > last || written[size_t(row)]) continue;
      written[size_t(row)] = true;
      QString value;
      // The try covers one cell. A throw while formatting or writing is reported with sheet,
      // column, row and value, and the loop moves on.
      try {
        bool locked = book.CellFormat(index, row, col).Locked;
        // A locked cell is loaded only on the history sheet, and only where the label in column 2
        // is non-empty and does not start with "IAS".
        if (locked) {
          if (!histo) continue;
          const QString label = book.Text(index, row, 2).trimmed();
          if (label.isEmpty() || label.startsWith(QLatin1String("IAS"))) continue;
        }
        const pugi::xml_node formule = cell.child(kFormule), valeur = cell.child(kValueElement);
        // A cell element with neither child is reported and left as is in the book.
        if (!formule && !valeur) {
          ReportCellError(QStringLiteral("%1 : la cellule _%2 ne contient ni Valeur ni Formule\n%3 %4 : %5")
                              .arg(QFileInfo(FileName).fileName(), rowCode, sheetName)
                              .arg(col)
                              .arg(row));
          continue;
        }
        // The formula is preferred when formulas are wanted and the column is not fixed. An absent
        // or empty formula falls back to the value, since a null node's text is empty.
        if (fixedCol == 0 && WithFormulas) value = Text(formule);
        if (value.isEmpty()) value = Text(valeur);
        // On the method-choice sheet, an error value read back becomes FALSE.
        if (choix && value == QLatin1String("#VALUE!")) value = QStringLiteral("FALSE");
        if (locked && value.contains(QLatin1String("CELL(:)"))) continue;
        if (value.isEmpty() && skipEmpty) continue;
        // The format is read again and unlocked and unhidden before the write, so the loaded
        // history cell stays editable.
        if (locked) {
          sheet::TCellFormat format = book.CellFormat(index, row, col);
          format.Locked = false;
          format.Hidden = false;
          book.SetCellFormat(index, sheet::TArea{row, col, row, col}, format);
        }
        WriteCell(book, row, col, value);
      } catch (const std::exception& e) {
        ReportCellError(QString::fromUtf8(e.what()) + u'\n' + sheetName + u' ' + QString::number(col) + QStringLiteral(" : ") +
                        QString::number(row) + u'\n' + value);
      }
    }
  }
  // Leaves the report with entries only for sheets that have unknown codes.
  if (unknown.isEmpty()) FReport->Unknown.erase(sheetName);
}

// Loads scenario n of a treasury-book section, for example "Scenario3" for n = 3. Nothing happens
// without the treasury module, its book, or that scenario element. SectionNode and CurrentBook
// stay changed after the call, so callers must set them again.
void TXmlZelvane::LoadScenarioPart(const char* section, const QString& sheetName, const QStringList& codes, int n) {
  if (!shared::Modules().TreasuryModule || !BookAt(shared::biTreasury)) return;
  const pugi::xml_node scenario = Root().child(section).child(("Scenario" + QByteArray::number(n)).constData());
  if (!scenario) return;
  CurrentBook = BookAt(shared::biTreasury);
  SectionNode = scenario;
  LoadSheet(sheetName, codes, false);
}

// The treasury sheet's columns from CodeRange(9000, 44000). The seasonality sheet below uses
// CodeRange(3000, 50000) with the same scenario number.
void TXmlZelvane::LoadTreasuryScenario(int n) { LoadScenarioPart(kTreasurySection, kTreasurySheet, CodeRange(9000, 44000), n); }

void TXmlZelvane::LoadSeasonalityScenario(int n) { LoadScenarioPart(kSeasonSection, kSeasonSheet, CodeRange(3000, 50000), n); }

// Loads the valuation section into the valuation book. It sets the valuation parameter, opens the
// window if the module needs it, fills each valuation sheet and recalculates. It then rebuilds the
// method list and applies the choices the user stored.
void TXmlZelvane::LoadEvaluation(bool recalculate) {
  TReportScope scope(FReport, [this] { FlushReport(); });
  const bool flag = shared::Modules().ValuationModule;
  // Written even with the module off, as 0.
  params::SetParamNumber(kParamValuation, flag ? 1 : 0);
  // The window is ensured before the book is looked up, so that a book it brings is the one that
  // gets loaded.
  if (flag && !BookAt(shared::biValuation)) DossierServices().EnsureDocumentWindow(int(shared::ckValuation));
  sheet::TBook* book = BookAt(shared::biValuation);
  FTranslator.SetBook(shared::biValuation, book);
  // The valuation window's object event stays quiet while its sheets fill; on every exit it comes
  // back, the model is recalculated (when asked) and the selected tab's window is the current one
  // again.
  struct TFinally {
    bool Recalculate;
    // The form is held by QPointer, which becomes null if the window is destroyed, so the
    // destructor never touches a deleted window.
    QPointer<app::TMDIChildForm> Form = app::ChildForms()[std::size_t(shared::ckValuation)];
    std::function<void(int, const QString&)> Kept;
    explicit TFinally(bool recalculate) : Recalculate(recalculate) {
      // Takes the handler out and leaves the event empty until the destructor puts it back.
      if (Form && Form->F1Book()) Kept = std::exchange(Form->F1Book()->Events.ObjValueChanged, nullptr);
    }
    // Runs on every exit: the early returns after the section check and the method check, and a
    // throw.
    ~TFinally() {
      if (Form && Form->F1Book()) Form->F1Book()->Events.ObjValueChanged = Kept;
      if (Recalculate) DossierServices().Recalculate();
      if (app::IMainWindow* main = app::MainWindow()) {
        const int kind = main->CurrentTabKind();
        // Only these four kinds bring their window back to the front; the kind is the index into
        // ChildForms().
        if (kind == shared::ckHistory || kind == shared::ckComponents || kind == shared::ckGeneralFactors ||
            kind == shared::ckValuation)
          if (app::TMDIChildForm* window = app::ChildForms()[std::size_t(kind)]) main->SetCurrentDocument(window);
      }
    }
  } finally(recalculate);
  DossierServices().ProgressAddStep(QStringLiteral("Chargement de l'évaluation..."));
  SectionNode = Root().child(kValuationSection);
  // Without a valuation section or book nothing is loaded, but the handler, the recalculation and
  // the window still come back.
  if (!SectionNode || !book) return;
  params::ValuationMethods().Clear();
  params::LoadValuationMethods();
  CurrentBook = book;
  // With ResetBeforeLoad, part 5 is emptied before the sheets load.
  if (ActiveLoadOptions().ResetBeforeLoad) DossierServices().RazPart(5);
  for (const TSheetColumns& s : ValuationSheets()) {
    const QString name = QString::fromUtf8(s.Sheet);
    LoadSheet(name, s.Codes, false);
    // Once "CorrectifsSIGBilan" is current, row "170000" gets 0 in columns "4000", "6000" and
    // "8000" where empty. The lookups act on that current sheet.
    if (name == QLatin1String("CorrectifsSIGBilan")) {
      const int row = shared::FindCodeRow(book, QStringLiteral("170000"));
      for (const char* code : {"4000", "6000", "8000"}) {
        const int col = shared::FindCodeColumn(book, QString::fromLatin1(code));
        if (row > 0 && col > 0 && book->Value(row, col).IsEmpty()) book->SetNumber(row, col, 0);
      }
    }
  }
  // The first sheet is made current again before the book is recalculated.
  if (book->NumSheets() >= 1) book->SetSheet(1);
  shared::RecalcValuationBook();
  // The methods as the dossier holds them, then the ones the user fixed, found by their name.
  params::LoadValuationMethods();
  if (flag) params::KeepSavedChoices();
  params::TMethodList& methods = params::ValuationMethods();
  // With the module off or no methods, the file's user choices are not applied.
  if (!flag || methods.Count() == 0) return;
  if (book->NumSheets() >= 1) book->SetSheet(1);
  // Each stored method is found by its "ID" name; names the list lacks are skipped. "Checked" is
  // read as the save's True/False text.
  for (pugi::xml_node stored = SectionNode.child(kUserMethods).first_child(); stored; stored = stored.next_sibling())
    if (params::TMethObj* method = methods.FindByName(LeafText(stored, "ID"))) {
      method->ChangedByUser = true;
      method->Preconisation = LeafText(stored, "Preconisation");
      method->Retained = ReadBoolText(LeafText(stored, "Checked"));
    }
}

// Loads one archived history column into the column of targetColCode.
void TXmlZelvane::LoadArchivedHisto(int archiveIndex, const QString& targetColCode) {
  if (!shared::Modules().HistoryModule) return;
  // The position in kHistoCodes gives the history column: "4000" resets column 2. An unknown code
  // resets nothing but is still tried.
  const int column = kHistoCodes.indexOf(targetColCode);
  if (column >= 0) DossierServices().RazHistoColumn(column + 1);
  DossierServices().ProgressAddStep(QStringLiteral("Chargement de l'historique..."));
  DossierServices().ProgressStep();
  // The archive is picked by archiveIndex among the "Archive" elements of Historique/Archives.
  // Without it, or without a history book, nothing is loaded.
  pugi::xml_node archive = shared::NthChild(Root().child(kHistoSection).child(kArchives), "Archive", archiveIndex);
  if (!archive || !BookAt(shared::biHistory)) return;
  SectionNode = archive;
  CurrentBook = BookAt(shared::biHistory);
  // firstChildOnly: the archive's one column is read whatever its code, and no unknown cells are
  // kept.
  LoadSheet(kHistoSheet, {targetColCode}, false, true);
}

// Reloads file history column 1..3 from the open document into book column targetCol. Any other
// column does nothing.
void TXmlZelvane::LoadHistoColumn(int column, int targetCol) {
  if (column < 1 || column > 3) return;
  OpenDocument();
  RegisterBooks(true);
  // History columns 1..3 sit in book columns 3..5, so targetCol 4 resets column 2.
  if (ActiveLoadOptions().ResetBeforeLoad) DossierServices().RazHistoColumn(targetCol - 2);
  DossierServices().ProgressAddStep(QStringLiteral("Chargement de l'historique..."));
  SectionNode = Root().child(kHistoSection);
  CurrentBook = BookAt(shared::biHistory);
  // A fixed column takes values only. For example, column 3 reads code "5000" into targetCol.
  LoadSheet(kHistoSheet, {kHistoCodes[column - 1]}, false, false, targetCol);
}

void TXmlZelvane::LoadDossier() {
  // The options decide what is read: chosen first.
  if (app::ShellFlags().MakerSite && LoadOptionsPrompt()) LoadOptionsPrompt()();
  // Read and check the whole file before anything of the open dossier changes.
  // What killed saves left beside it goes at the open, not only at the next save.
  text::RemoveStaleTempFiles(FileName);
  // Stamped before it is read: a change in between is seen by the next save, never hidden.
  const TDiskStamp stamp = TDiskStamp::Of(FileName);
  // The file is parsed into a local document. A failure throws before FDocument or any dossier
  // state is touched.
  pugi::xml_document document;
  LoadDossierDocument(FileName, document);
  // The report opens only after the file has parsed.
  TReportScope scope(FReport, [this] { FlushReport(); });
  TDossierState& state = DossierState();
  const TLoadOptions& options = ActiveLoadOptions();
  IDossierServices& services = DossierServices();
  shared::TModules& modules = shared::Modules();
  const QString name = QFileInfo(FileName).fileName();

  // The flag stays false if anything below throws; it is set again only at the very end.
  state.DossierHasFile = false;
  state.Stamp = stamp;
  FDocument = std::move(document);
  // Cells kept from a previous load no longer apply to the new document.
  FKept.reset();
  FKeptFrom.clear();
  {
    QFile file(FileName);
    // Only the file's access time is set; the file's contents are left as they are.
    if (file.open(QIODevice::ReadOnly)) file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileAccessTime);
  }
  // The circles are left unsolved only when the maker's options window chose so: a load no window
  // asked (the window-less commands) iterates them as everywhere else.
  const bool iteration = app::ShellFlags().MakerSite && LoadOptionsPrompt() ? options.Iteration : true;
  // The params and annual books get the iteration choice now; the history and valuation books get
  // it once they exist.
  for (int i : {int(shared::biParams), int(shared::biAnnual)})
    if (sheet::TBook* b = BookAt(i)) b->SetIterationEnabled(iteration);
  if (options.ResetBeforeLoad) {
    services.RazPart(0);
    services.RazDossierParams();
  }

  state.ReadOnly = ReadBoolText(GetParam(QStringLiteral("Param")));
  const QString level = GetParam(QStringLiteral("FileVers")).trimmed();
  // FileVersion is the file's level plus 10, so "2.5" gives 12.5. A missing level gives 0, which
  // is the case that later sets the file-level parameter to 0.
  FileVersion = level.isEmpty() ? 0.f : float(level.toDouble() + 10);
  // A newer level only warns; the load goes on.
  if (!level.isEmpty() && level.toDouble() > kFileVers)
    ui::MessageDlg(QStringLiteral("%1 a été enregistré au niveau de format %2, plus récent que celui de ce programme (%3) : "
                                  "les données que ce programme ne connaît pas sont ignorées.")
                       .arg(name, level)
                       .arg(kFileVers),
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  modules.HistoryModule = ReadBoolText(GetParam(QStringLiteral("Histo")));
  modules.ForecastModule = ReadBoolText(GetParam(QStringLiteral("Previs")));
  modules.TreasuryModule = ReadBoolText(GetParam(QStringLiteral("Tres")));
  // The file's flag is dropped when the options load no valuation at all.
  modules.ValuationModule = ReadBoolText(GetParam(QStringLiteral("Eval"))) && options.Valuation != TLoadOptions::vaNeither;
  modules.NormalHistory = ReadBoolText(GetParam(QStringLiteral("HistoNormal")));
  shared::SharedTexts().DossierComments = GetParam(QStringLiteral("Commentaires"));
  // The scenario number picks which treasury and seasonality scenario is loaded.
  const int scenario = ReadIntText(GetParam(QStringLiteral("Scenario")));

  if (const pugi::xml_node comments = Root().child("CommentairesRapport"))
    DossierComments().LoadFromXml(comments);
  else
    DossierComments().Clear();

  // Step count: the style steps, plus 4 for history, 8 for forecast, 4 for treasury and 20 for
  // valuation. History and treasury alone give the styles + 8.
  services.ProgressStart(QStringLiteral("Chargement du dossier"),
       settings::TStyleApplication::GetStyleStepCount() + 4 * int(modules.HistoryModule) + 8 * int(modules.ForecastModule) + 4 * int(modules.TreasuryModule) +
           20 * int(modules.ValuationModule));
  services.ProgressAddStep(QStringLiteral("Chargement des modules requis par le dossier..."));
  // Windows are opened before BookAt, so each enabled module's book exists before its sheets are
  // read.
  if (modules.HistoryModule) services.EnsureDocumentWindow(int(shared::ckHistory));
  if (modules.ForecastModule) {
    services.EnsureDocumentWindow(int(shared::ckComponents));
    services.EnsureDocumentWindow(int(shared::ckGeneralFactors));
  }
  if (modules.TreasuryModule) services.EnsureDocumentWindow(int(shared::ckTreasury));
  if (modules.HistoryModule)
    if (sheet::TBook* b = BookAt(shared::biHistory)) b->SetIterationEnabled(iteration);
  if (RecalculateModelsFirst) services.Recalculate();
  RegisterBooks(false);

  CurrentBook = BookAt(shared::biParams);
  GetParam(QStringLiteral("Nom"));
  // The params sheet is loaded with its protection lifted for the load.
  LoadSheet(kXmlParamSheet, {QStringLiteral("3000")}, true);
  if (FileVersion < 1) params::SetParamNumber(kParamFileLevel, 0);
  app::TZelvane::MoveOldColumnCurrencyTexts();
  state.Name = GetParam(QStringLiteral("Nom"));

  if (modules.HistoryModule && BookAt(shared::biHistory)) {
    if (options.ResetBeforeLoad)
      for (int i = 0; i < 3; ++i)
        if (options.HistoColumns[size_t(i)]) services.RazHistoColumn(i + 1);
    services.ProgressAddStep(QStringLiteral("Chargement de l'historique..."));
    SectionNode = Root().child(kHistoSection);
    CurrentBook = BookAt(shared::biHistory);
    QStringList common;
    // Each selected column loads alone; the rest load in one call. With {true, false, true},
    // "3000" and "5000" load alone and "4000" loads with the common call.
    for (int i = 0; i < 3; ++i)
      if (options.HistoColumns[size_t(i)]) LoadSheet(kHistoSheet, {kHistoCodes[i]}, false);
      else common << kHistoCodes[i];
    // A column just loaded alone would read back the very same cells: the common load takes the
    // others.
    if (!common.isEmpty()) LoadSheet(kHistoSheet, common, false);
    LoadSheet(kHistoSheet, kIfrsFlagCodes, false);
    // The consolidation flags are set only on the selected columns. An empty leaf leaves them as
    // they were.
    LoadConsolidatedColumns(LeafText(Root().child(kParamsElement), kConsolidatedLeaf), options.HistoColumns);
  }
  if (modules.ForecastModule && BookAt(shared::biDecision)) {
    if (options.ResetBeforeLoad)
      for (int i = 1; i <= 3; ++i) services.RazComponentsColumn(i);
    services.ProgressAddStep(QStringLiteral("Chargement des composantes de l'activité..."));
    SectionNode = Root().child(kForecastSection);
    CurrentBook = BookAt(shared::biDecision);
    LoadSheet(QStringLiteral("Composantes"), {QStringLiteral("3000"), QStringLiteral("5000"), QStringLiteral("7000")}, false);
    services.ProgressAddStep(QStringLiteral("Chargement des facteurs généraux..."));
    if (options.ResetBeforeLoad)
      for (int i = 1; i <= 3; ++i) services.RazFactorsColumn(i);
    LoadSheet(QStringLiteral("Fact généraux"), CodeRange(3000, 8000), false);
  }
  if (modules.TreasuryModule && BookAt(shared::biTreasury)) {
    CurrentBook = BookAt(shared::biTreasury);
    services.ProgressAddStep(QStringLiteral("Chargement de la trésorerie..."));
    if (options.ResetBeforeLoad) {
      services.RazTreasuryParams();
      services.RazReceipts();
      services.RazDisbursements();
    }
    // The scenario load moves SectionNode and CurrentBook, so both are set again for "Param
    // trésor".
    LoadTreasuryScenario(scenario);
    SectionNode = Root().child(kTreasurySection);
    CurrentBook = BookAt(shared::biTreasury);
    LoadSheet(QStringLiteral("Param trésor"), {QStringLiteral("3000")}, false);
    services.ProgressAddStep(QStringLiteral("Chargement de la saisonnalité..."));
    if (options.ResetBeforeLoad) services.RazSeasonality();
    LoadSeasonalityScenario(scenario);
  }
  // Set whether or not the module is on, since the book may already be open.
  if (sheet::TBook* b = BookAt(shared::biValuation)) b->SetIterationEnabled(iteration);
  params::SetParamNumber(kParamValuation, modules.ValuationModule ? 1 : 0);
  // Nothing below reads what the model computes: the caller's recalculation at the end serves.
  if (modules.ValuationModule && options.Valuation == TLoadOptions::vaBookAndData) LoadEvaluation(RecalculateAfterValuation);
  params::SetParamNumber(kParamNormalHistory, modules.NormalHistory ? 1 : 0);
  LoadBlankCells(Root().child("CellulesMasquees"));
  // The cell notes once the books are in place.
  FReport->UnplacedNotes += CellNotes().LoadFromXml(Root().child("Notes"));
  SectionNode = Root().child(kParamsElement);
  // A template file is reset in part 1 after its load, when the options reset.
  if (IsTemplateName(FileName) && options.ResetBeforeLoad) services.RazPart(1);
  services.AddRecentFile(FileName);
  state.CurrentDossierFile = FileName;
  // Only reached when no step above has thrown.
  state.DossierHasFile = true;
  state.SaveFolder.clear();
}

} // namespace zelvane::dossier
