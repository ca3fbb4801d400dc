// The models written into the dossier file: sheet by sheet, the scenarios, the archived history,
// what a save carries over from the previous file, and the whole dossier.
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

// Rebuilds one sheet's element in SectionNode from CurrentBook. For every coded, unlocked row of
// each listed column it writes both the value and the formula. A formula with #REF or a value with
// #VALUE! asks the user, and Cancel stops the whole save. A missing sheet throws.
void TXmlZelvane::SaveSheet(const QString& sheetName, const QStringList& colCodes) {
  // Once a save is cancelled, each later SaveSheet returns at once; SaveDossier clears the flag at
  // its start.
  if (SaveCancelled() || !CurrentBook) return;
  sheet::TBook& book = *CurrentBook;
  const int index = shared::FindSheetIndexNoCase(&book, sheetName);
  if (index < 1 || index > book.NumSheets())
    throw EDossierFileError(QStringLiteral("La feuille %1 manque au classeur %2.").arg(sheetName, book.TableName()));
  book.SetSheet(index);
  FTranslator.SetCurrent(&book, index);
  const QByteArray elementName = Utf8(SheetElementName(sheetName));
  // The old element of that name is dropped and a new one appended, so a saved sheet moves to the
  // end of its section.
  SectionNode.remove_child(elementName.constData());
  pugi::xml_node sheetElement = SectionNode.append_child(elementName.constData());
  pugi::xml_node data = sheetElement.append_child(kDataElement);
  // The cells kept at load are put back into the new element on every exit: normal, cancelled or
  // thrown.
  struct TPutBack {
    const TXmlZelvane& File;
    pugi::xml_node Sheet;
    ~TPutBack() { File.PutBackKeptCells(Sheet); }
  } putBack{*this, sheetElement};

  // Codes once per sheet; rows without a code or with a code seen before are not written (they
  // would share one element and read back into each other).
  const int lastRow = book.LastRow();
  const int lastCol = book.LastCol();
  // An empty entry means the row is not written. The first row carrying a code owns its element.
  std::vector<QByteArray> rowElement(size_t(std::max(lastRow, 1)));
  QSet<QString> seen;
  for (int r = 1; r < lastRow; ++r) {
    const QString code = book.Text(index, r, lastCol);
    if (code.isEmpty() || seen.contains(code)) continue;
    seen.insert(code);
    rowElement[size_t(r)] = CodeElementName(code);
  }
  for (const QString& code : colCodes) {
    // The column element is written even when the book lacks the column. The load never reports an
    // empty one, since it checks for children first.
    pugi::xml_node column = data.append_child(CodeElementName(code).constData());
    const int col = shared::FindCodeColumn(&book, code);
    if (col <= 0) continue;
    for (int r = 1; r < lastRow; ++r) {
      // Locked cells are never written, matching the load, which loads them only on the history
      // sheet.
      if (rowElement[size_t(r)].isEmpty() || book.CellFormat(index, r, col).Locked) continue;
      pugi::xml_node cell = column.append_child(rowElement[size_t(r)].constData());
      const QString valeur = book.Text(index, r, col);
      // A negative type marks a formula, stored as "=" followed by the translated formula. Other
      // cells store their entry text.
      const QString formule = book.Type(index, r, col) < 0 ? u'=' + FTranslator.FormulaToCodes(book.Formula(index, r, col))
                                                           : book.Entry(index, r, col);
      SetLeaf(cell, kValueElement, valeur);
      SetLeaf(cell, kFormule, formule);
      // #REF is checked in the formula first, then #VALUE! in the value.
      const char* opening = formule.contains(QLatin1String("#REF"))      ? "Erreur #REF dans ["
                            : valeur.contains(QLatin1String("#VALUE!")) ? "Erreur #VALUE dans ["
                                                                         : nullptr;
      if (!opening) continue;
      // The active cell is set so that Selection() gives the cell's address for the message.
      book.SetActiveCell(r, col);
      const QString text = QString::fromUtf8(opening) + book.TableName() + u']' + book.SheetName(index) + u'!' + book.Selection() +
                           u'\r' +
                           QStringLiteral("Pour continuer la sauvegarde, cliquer sur ok, pour annuler la sauvegarde et se "
                                          "positionner sur la cellule incriminée cliquez sur Annuler.") +
                           u'\r' + QStringLiteral("Merci de signaler dans tous les cas cette anomalie au support de Zelvane.");
      if (ui::MessageDlgCaption(QStringLiteral("Avertissement"), text, ui::TMsgDlgType::mtWarning, ui::mbOKCancel) ==
          ui::mrCancel) {
        // Nothing more is written: SaveDossier sees the flag and returns false before the document
        // reaches the disk.
        SaveCancelled() = true;
        // The cell in view: its document window in front, then its sheet and the cell, where the
        // user's cursor goes.
        book.SetSheet(index);
        book.SetActiveCell(r, col);
        if (app::TMDIChildForm* window = app::ChildFormOfBook(&book, nullptr)) window->ShowCell(index, r, col);
        return;
      }
    }
  }
}

// Writes the current scenario's sheet into section/Scenario<n>, creating either node if needed.
// The number goes into the params element's "Scenario" leaf. Other Scenario elements in the
// document stay as they are.
void TXmlZelvane::SaveScenarioPart(const char* section, const QString& sheetName, const QStringList& codes) {
  if (!shared::Modules().TreasuryModule || !BookAt(shared::biTreasury)) return;
  // The scenario parameter picks the element: 3 gives "Scenario3".
  const int n = ReadIntText(params::GetParamValue(kParamScenario));
  SectionNode = ChildOrCreate(ChildOrCreate(Root(), section), ("Scenario" + QByteArray::number(n)).constData());
  CurrentBook = BookAt(shared::biTreasury);
  SaveSheet(sheetName, codes);
  SetLeaf(ChildOrCreate(Root(), kParamsElement), "Scenario", QString::number(n));
}

void TXmlZelvane::SaveTreasuryScenario() { SaveScenarioPart(kTreasurySection, kTreasurySheet, CodeRange(9000, 44000)); }

void TXmlZelvane::SaveSeasonalityScenario() { SaveScenarioPart(kSeasonSection, kSeasonSheet, CodeRange(3000, 50000)); }

// Appends a new "Archive" to the open document's history with a time stamp, comment, closing date,
// name and one history column. Each call adds an archive and never replaces one. It is refused
// unless this file is the dossier's saved file and its document is loaded.
bool TXmlZelvane::ArchiveHistoColumn(const QString& colCode, const QString& nom, const QString& cloture,
                                     const QString& commentaire) {
  const TDossierState& state = DossierState();
  if (!state.DossierHasFile || state.CurrentDossierFile != FileName || !Root()) {
    ui::MessageDlg(QStringLiteral("Vous ne pouvez archiver des historiques que dans un dossier précédemment sauvegardé. "
                                  "Enregistrez votre dossier normalement puis relancez la commande d'archivage des historiques."),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  SectionNode = ChildOrCreate(ChildOrCreate(Root(), kHistoSection), kArchives).append_child("Archive");
  const text::TFormatSettings& fs = text::FormatSettings();
  // Short date with a four-digit year, a space, then the long time format.
  SetLeaf(SectionNode, "TimeStamp",
          text::FormatDateTime(text::FourDigitYearFormat(fs.ShortDateFormat, fs.DateSeparator) + u' ' + fs.LongTimeFormat,
                               QDateTime::currentDateTime()));
  SetLeaf(SectionNode, "Commentaire", commentaire);
  SetLeaf(SectionNode, "Cloture", cloture);
  SetLeaf(SectionNode, "Nom", nom);
  CurrentBook = BookAt(shared::biHistory);
  SaveSheet(kHistoSheet, {colCode});
  return true;
}

// Parts of the dossier's file that the workbooks do not hold: the archives of the history, the
// stored scenarios other than the current one, the method choices while no method list exists,
// and whole sections whose workbook is not open.
void TXmlZelvane::CarryOver(pugi::xml_node root) const {
  const TDossierState& state = DossierState();
  // CarryFrom, when set, takes the place of the dossier's current file as the source.
  const QString source = CarryFrom.isEmpty() ? state.CurrentDossierFile : CarryFrom;
  if (!state.DossierHasFile || source.isEmpty()) return;
  pugi::xml_document previous;
  try {
    // The previous file is parsed again. A failure warns and the save goes on without the carried
    // parts.
    LoadDossierDocument(source, previous);
  } catch (const EDossierFileError& e) {
    ui::MessageDlg(e.Message() + QStringLiteral("\nLes archives de l'historique et les autres scénarios de ce fichier ne peuvent "
                                                "pas être repris ; le reste du dossier est enregistré."),
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  const pugi::xml_node old = previous.document_element();
  const shared::TModules& modules = shared::Modules();
  // A section is copied only for an enabled module whose book is not open, when the new document
  // lacks it and the old file has it. Returns whether it copied.
  auto wholeSection = [&](const char* section, bool flag, int book) {
    if (!flag || BookAt(book) || root.child(section) || !old.child(section)) return false;
    root.append_copy(old.child(section));
    return true;
  };
  const bool histoCopied = wholeSection(kHistoSection, modules.HistoryModule, shared::biHistory);
  wholeSection(kForecastSection, modules.ForecastModule, shared::biDecision);
  const bool treasuryCopied = wholeSection(kTreasurySection, modules.TreasuryModule, shared::biTreasury);
  wholeSection(kSeasonSection, modules.TreasuryModule, shared::biTreasury);
  wholeSection(kValuationSection, modules.ValuationModule, shared::biValuation);

  // The history kept whole: its columns' consolidation with it.
  if (histoCopied)
    if (pugi::xml_node params = root.child(kParamsElement); params && !params.child(kConsolidatedLeaf))
      if (const pugi::xml_node flags = old.child(kParamsElement).child(kConsolidatedLeaf)) params.append_copy(flags);
  // Otherwise only the archives are carried, into a history section created if needed.
  if (!histoCopied)
    if (const pugi::xml_node archives = old.child(kHistoSection).child(kArchives); archives && modules.HistoryModule)
      ChildOrCreate(root, kHistoSection).append_copy(archives);
  // Old scenarios whose names the new document lacks are copied. The current one, just written, is
  // kept as written.
  if (!treasuryCopied && modules.TreasuryModule)
    for (const char* section : {kTreasurySection, kSeasonSection}) {
      pugi::xml_node target = ChildOrCreate(root, section);
      for (pugi::xml_node s = old.child(section).first_child(); s; s = s.next_sibling()) {
        const std::string_view n = s.name();
        if (!n.starts_with("Scenario") || target.child(s.name())) continue;
        // Keep the scenarios in their number order, before the other children.
        const int number = QByteArray(s.name() + 8).toInt();
        pugi::xml_node before;
        for (pugi::xml_node t = target.first_child(); t; t = t.next_sibling()) {
          const std::string_view tn = t.name();
          if (!tn.starts_with("Scenario") || QByteArray(t.name() + 8).toInt() > number) {
            before = t;
            break;
          }
        }
        if (before)
          target.insert_copy_before(s, before);
        else
          target.append_copy(s);
      }
    }
  // Without a method list (no method rows read) the stored choices stay as they were.
  if (modules.ValuationModule)
    if (pugi::xml_node eval = root.child(kValuationSection); eval && !eval.child(kUserMethods))
      if (const pugi::xml_node methods = old.child(kValuationSection).child(kUserMethods))
        eval.prepend_copy(methods);
}

// Writes FDocument to FileName and reports failure through `error`.
bool TXmlZelvane::WriteDocument(QString& error) const {
  // The open dossier's file written here (a scenario's parts, an archive) is no change by another:
  // the stamp follows, unless the file had already changed on disk since it was read.
  TDiskStamp& stamp = DossierState().Stamp;
  // The stamp follows only when it was taken for this same path and the disk still matches it. An
  // outside change stays visible to the next check.
  const bool ours = !stamp.IsNull() && stamp.Path == QFileInfo(FileName).absoluteFilePath() && TDiskStamp::Of(FileName) == stamp;
  if (!shared::SaveXmlFile(FDocument, FileName, error)) return false;
  if (ours) stamp = TDiskStamp::Of(FileName);
  return true;
}

// Builds a new document from the open books, carries over what they lack, and refuses if the file
// changed since WriteOver. It then writes the file and records it as the dossier's file. Returns
// false on cancel or any failure.
bool TXmlZelvane::SaveDossier() {
  const TProgressSilence silence;
  SaveCancelled() = false;
  const TDossierState& state = DossierState();
  const shared::TModules& modules = shared::Modules();
  IDossierServices& services = DossierServices();
  // The count matches the steps below: params 1, history 1, forecast 2, treasury 2, valuation 1,
  // and the final one. All modules give 8.
  services.ProgressStart(QStringLiteral("Enregistrement du dossier"),
       2 + int(modules.HistoryModule) + 2 * int(modules.ForecastModule) + 2 * int(modules.TreasuryModule) +
           int(modules.ValuationModule));
  RegisterBooks(true);
  // A refusal is said once the progress window has gone.
  auto fail = [&services](const QString& text) {
    services.ProgressClose();
    ui::ShowMessage(text);
    return false;
  };
  try {
    NewDossierDocument();
    pugi::xml_node root = Root();
    SetLeaf(root.append_child("FileInfo"), "ZelvaneVersion",
            DossierServices().VersionText());
    pugi::xml_node params = root.append_child(kParamsElement);
    // The consultant comes from the parameter, then the ini entry user/consultant, then the USER
    // environment variable.
    QString consultant = params::GetParamValue(kParamConsultant);
    if (consultant.isEmpty()) consultant = shared::ReadIniString(QStringLiteral("user"), QStringLiteral("consultant"), QString());
    if (consultant.isEmpty()) consultant = qEnvironmentVariable("USER");
    const std::pair<const char*, QString> settings[] = {
        {"MasquerHistoDecis", QString::number(state.DisplayMode & 0xFF)},
        {"Nom", state.Name},
        {"Consultant", consultant},
        {"Param", BoolText(state.ReadOnly)},
        {"FileVers", QString::number(kFileVers)},
        {"Histo", BoolText(modules.HistoryModule)},
        {"Previs", BoolText(modules.ForecastModule)},
        {"Tres", BoolText(modules.TreasuryModule)},
        {"Eval", BoolText(modules.ValuationModule)},
        {"Scenario", QString::number(ReadIntText(params::GetParamValue(kParamScenario)))},
        {"HistoNormal", BoolText(modules.NormalHistory)},
        {"Commentaires", shared::SharedTexts().DossierComments},
    };
    for (const auto& [name, value] : settings) SetLeaf(params, name, value);
    if (modules.HistoryModule)
      if (const QString flags = ConsolidatedColumnsText(); !flags.isEmpty()) SetLeaf(params, kConsolidatedLeaf, flags);
    pugi::xml_node comments = root.append_child("CommentairesRapport");
    DossierComments().SaveToXml(comments);
    // The blank-cell and note elements are written only when there is something to hold.
    if (!BlankCells().empty()) {
      pugi::xml_node blank = root.append_child("CellulesMasquees");
      SaveBlankCells(blank);
    }
    if (CellNotes().HasNotes()) {
      pugi::xml_node notes = root.append_child("Notes");
      CellNotes().SaveToXml(notes);
    }

    // The params sheet's element sits in the params element, beside the settings leaves.
    SectionNode = params;
    CurrentBook = BookAt(shared::biParams);
    SaveSheet(kXmlParamSheet, {QStringLiteral("3000")});
    services.ProgressStep();
    if (modules.HistoryModule && BookAt(shared::biHistory)) {
      SectionNode = root.append_child(kHistoSection);
      CurrentBook = BookAt(shared::biHistory);
      // The three history columns, plus only those IFRS flag columns the book has.
      SaveSheet(kHistoSheet, kHistoCodes + PresentColumns(CurrentBook, kHistoSheet, kIfrsFlagCodes));
      services.ProgressStep();
    }
    if (modules.ForecastModule && BookAt(shared::biDecision)) {
      SectionNode = root.append_child(kForecastSection);
      CurrentBook = BookAt(shared::biDecision);
      SaveSheet(QStringLiteral("Composantes"), {QStringLiteral("3000"), QStringLiteral("5000"), QStringLiteral("7000")});
      services.ProgressStep();
      SaveSheet(QStringLiteral("Fact généraux"), CodeRange(3000, 8000));
      services.ProgressStep();
    }
    if (modules.TreasuryModule && BookAt(shared::biTreasury)) {
      SaveTreasuryScenario();
      // The scenario save left SectionNode on the scenario, so it is set back to the treasury
      // section for "Param trésor".
      SectionNode = ChildOrCreate(root, kTreasurySection);
      CurrentBook = BookAt(shared::biTreasury);
      SaveSheet(QStringLiteral("Param trésor"), {QStringLiteral("3000")});
      services.ProgressStep();
      SaveSeasonalityScenario();
      services.ProgressStep();
    }
    if (modules.ValuationModule && BookAt(shared::biValuation)) {
      SectionNode = root.append_child(kValuationSection);
      CurrentBook = BookAt(shared::biValuation);
      // UserMethodes is written only for a non-empty list, and holds only the methods the user
      // changed.
      if (const params::TMethodList& methods = params::ValuationMethods(); methods.Count() > 0) {
        if (CurrentBook->NumSheets() >= 1) CurrentBook->SetSheet(1);
        pugi::xml_node list = SectionNode.append_child(kUserMethods);
        for (const auto& [key, method] : methods.Items()) {
          if (!method.ChangedByUser) continue;
          pugi::xml_node stored = list.append_child("UserMethode");
          SetLeaf(stored, "ID", method.Name);
          SetLeaf(stored, "Preconisation", method.Preconisation);
          SetLeaf(stored, "Checked", BoolText(method.Retained));
        }
      }
      for (const TSheetColumns& s : ValuationSheets()) SaveSheet(QString::fromUtf8(s.Sheet), s.Codes);
      services.ProgressStep();
    }
  } catch (const std::exception& e) {
    // The half-built document is dropped; the file on disk stays as it was.
    FDocument.reset();
    return fail(QStringLiteral("%1 : le dossier n'a pas été enregistré.\n%2").arg(QFileInfo(FileName).fileName(), QString::fromUtf8(e.what())));
  }
  if (SaveCancelled()) return false;
  // Carried after the books are written, so each section check sees what this save produced.
  CarryOver(Root());

  const QString folder = QFileInfo(FileName).absolutePath();
  if (!QDir().mkpath(folder)) return fail(QStringLiteral("Impossible de créer ") + folder);
  // WriteOver holds a stamp: any change to the file since then refuses the write.
  if (WriteOver)
    if (const QString change = TDiskStamp::Of(FileName).ChangeSince(*WriteOver); !change.isEmpty()) {
      FDocument.reset();
      return fail(ChangedDossierText(FileName, change) + QStringLiteral(" Il n'est pas remplacé."));
    }
  QString error;
  if (!WriteDocument(error)) return fail(error);
  DossierState().DossierHasFile = true;
  DossierState().CurrentDossierFile = FileName;
  // The stamp is taken again after the write, so the next save compares against this file.
  DossierState().Stamp = TDiskStamp::Of(FileName);
  FDocument.reset();
  services.ProgressStep();
  return true;
}

} // namespace zelvane::dossier
