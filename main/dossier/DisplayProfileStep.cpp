/*
 * Turns a named display profile into the dossier's masking-option parameters, then hides rows of
 * the masked books. ApplyDisplayProfile either leaves the options alone, reads them from the
 * profile's ini file, or applies the built-in defaults. In each case it stores the profile name,
 * marks the dossier modified, recalculates and calls ApplyRowMasking. ApplyRowMasking runs
 * MaskRowsOfBook over each kMaskedBooks entry, and each call switches the book to the wanted
 * sheet, sets each row's hidden state and then switches back. The option table is shared with
 * other code through MaskingOptions.
 */
#include "main/dossier/DisplayProfileStep.h"

#include "main/params/DossierParams.h"
#include "main/shell/DossierServices.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "main/settings/DisplayProfiles.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <cstdlib>

namespace zelvane::dossier {

namespace {
// Parameter codes written by ApplyDisplayProfile. An option's parameter is kParamOptionBase plus
// its Id: Id 2 gives 10010005421 and Id 47 gives 10010005466.
constexpr qint64 kParamProfile = 10010005400LL;
constexpr qint64 kParamProducts = 10010006080LL;
constexpr qint64 kParamOptionBase = 10010005419LL;
// The ini section of a profile file where each box's state is read, under keys such as
// "ckSDR_Checked", "ckSDR2_Checked" and "ckSDR3_Checked".
const QString kProfileSection = QStringLiteral("DevelopperSimplifierDlg\\oxProfil");

using TOption = TMaskingOption;
// Short aliases that keep the table rows narrow; the last two columns of each row are the Even and
// Print companions.
constexpr TCompanion S = TCompanion::Shown, H = TCompanion::Hidden, N = TCompanion::None;
const QString kProtected = QStringLiteral("Les cellules protégées\n(ne fait apparaître que les zones de saisie)");
// The options of the masking dialog by identifier, tab by tab.
const TOption kOptions[] = {
    {11, "ckDesequilibresCritiques", 0, QStringLiteral("Lignes \"D\" (déséquilibres critiques)"), S, S},
    {12, "ckDesequilibresSecondaires", 0, QStringLiteral("Lignes \"d\" (déséquilibres secondaires)"), S, S},
    {43, "ckDiversAjustements", 0, QStringLiteral("Les lignes divers et ajustement"), N, S},
    {24, "ckLignesDetails", 0, QStringLiteral("Les lignes de détails \"dont\""), N, S},
    {44, "ckLignesConsolidees", 0, QStringLiteral("Les lignes consolidées"), N, S},
    {45, "ckLignesZeroHist", 0, QStringLiteral("Les lignes à zéro non obligatoires"), N, S},
    {26, "ckProtectedHisto", 0, kProtected, H, S},
    {13, "ckAnnexes5Tout", 0, QStringLiteral("Annexe 5"), N, S},
    {14, "ckAnnexes6Tout", 0, QStringLiteral("Annexe 6"), N, S},
    {15, "ckAnnexes7Tout", 0, QStringLiteral("Annexe 7"), N, S},
    {16, "ckAnnexes8Tout", 0, QStringLiteral("Annexe 8"), N, S},
    {17, "ckAnnexes11Tout", 0, QStringLiteral("Annexe 11"), N, S},
    {2, "ckTransaction", 1, QStringLiteral("La transaction moyenne"), H, S},
    {18, "ckIntensite", 1, QStringLiteral("Intensité de l'activité"), S, S},
    {4, "ckComposantes", 1, QStringLiteral("Les ajustements"), S, S},
    {29, "ckExportations", 1, QStringLiteral("L'exportation"), N, S},
    {30, "ckMarges", 1, QStringLiteral("Les marges des distributeurs/prescripteurs"), N, S},
    {32, "ckCouts", 1, QStringLiteral("Les coûts de la force de vente"), N, S},
    {33, "ckMarchandises", 1, QStringLiteral("Les achats de marchandises"), N, S},
    {34, "ckMatieres", 1, QStringLiteral("Les achats de matières"), N, S},
    {41, "ckRedevances", 1, QStringLiteral("Les redevances"), N, S},
    {42, "ckTransports", 1, QStringLiteral("Les coûts de transports"), N, S},
    {31, "ckPersonnel", 1, QStringLiteral("Les charges variables de personnel"), N, S},
    {9, "ckProtected", 1, kProtected, N, N},
    {5, "ckFacteursGeneraux", 2, QStringLiteral("Les ajustements"), S, S},
    {6, "ckVerifFact", 2, QStringLiteral("Les vérifications à 100%"), H, S},
    {35, "ckStockMarchand", 2, QStringLiteral("Les stocks de marchandises"), N, S},
    {36, "ckStocksMatieres", 2, QStringLiteral("Les stocks de matières premières"), N, S},
    {37, "ckStockEncours", 2, QStringLiteral("Les stocks d'en-cours"), N, S},
    {38, "ckProduitsFinis", 2, QStringLiteral("Les stocks de produits finis"), N, S},
    {39, "ckVentilation", 2, QStringLiteral("La ventilation par fonction des dot. aux amort."), N, S},
    {40, "ckDLMT", 2, QStringLiteral("Les DLMT non garanties"), N, S},
    {7, "ckParametresFinanciers", 2, QStringLiteral("Les paramètres financiers avancés"), S, S},
    {8, "ckReprisesHistoriques", 2, QStringLiteral("Reprises historiques"), S, S},
    {3, "ckLignesZeroFact", 2, QStringLiteral("Les lignes à zéro non obligatoires"), H, S},
    {19, "ckParamGen", 2, QStringLiteral("Les paramètres généraux"), H, H},
    {10, "ckProtectedFact", 2, kProtected, N, N},
    {46, "ckSig", 3, QStringLiteral("Les soldes intermédiaires de gestion"), H, S},
    {20, "ckLignesZeroCpt", 3, QStringLiteral("Les lignes à zéro non obligatoires"), H, S},
    {21, "ckSDR", 3, QStringLiteral("Le seuil de rentabilité"), S, S},
    {47, "ckMasquerSynthese", 3, QStringLiteral("Masquer la synthèse"), H, S},
    {27, "ckSyntheseSeule", 3, QStringLiteral("Afficher la synthèse seule"), H, S},
    {22, "ckLignesZeroTres", 4, QStringLiteral("Les lignes à zéro non obligatoires"), H, S},
    {23, "ckAjustementTres", 4, QStringLiteral("Les ajustements"), S, S},
    {28, "ckTresSyntheseSeule", 4, QStringLiteral("Afficher la synthèse seule"), H, H},
};
// The boxes the built-in defaults check.
constexpr const char* kDefaultOn[] = {"ckLignesZeroFact", "ckLignesZeroCpt", "ckLignesZeroTres", "ckDesequilibresSecondaires",
                                      "ckDesequilibresCritiques", "ckSDR", "ckLignesConsolidees"};

// "True"/"False" of a key; -1 when absent.
int ReadChecked(const ini::TIniFile& file, const QString& key) {
  // Telling an absent key (-1) from an unchecked one (0) lets a profile that lacks a key keep the
  // dossier's value.
  if (!file.ValueExists(kProfileSection, key)) return -1;
  const QString v = file.ReadString(kProfileSection, key, QString()).trimmed();
  // "True" in any case, or "1", reads as checked; any other text, including an empty value, reads
  // as unchecked.
  return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1") ? 1 : 0;
}

} // namespace

// The span covers the static table, so it stays valid for the whole run.
std::span<const TMaskingOption> MaskingOptions() { return kOptions; }

// An option is on by default only if its box is listed in kDefaultOn; any other option gets 0,
// which clears its companion flags too.
int DefaultOptionValue(const TMaskingOption& option, int stored) {
  bool on = false;
  for (const char* box : kDefaultOn) on = on || qstrcmp(box, option.Box) == 0;
  if (!on) return 0;
  // "ckDesequilibresSecondaires2" is on as well; other companions keep their state.
  return 2 | (stored & 12) | (option.Id == 12 ? 4 : 0);
}

void MaskRowsOfBook(int kind, int sheet, int levelColumn, int threshold) {
  const shared::TModules& m = shared::Modules();
  // Kind 1 needs the history module, 2 or 3 the forecast module, 5 the treasury module, and any
  // other kind the annual module.
  const bool present = kind == 1 ? m.HistoryModule : kind == 2 || kind == 3 ? m.ForecastModule : kind == 5 ? m.TreasuryModule : m.AnnualModule;
  if (!present) return;
  const int index = shared::ChildKindToBookIndex(kind, -1);
  if (index < 0) return;
  const shared::TBookRef book = shared::GetBookByIndex(index);
  // A sheet number beyond the book's sheets leaves the book untouched.
  if (!book || sheet > book->NumSheets()) return;
  // Type, Number and row hiding act on the active sheet, so the user's sheet is saved here and
  // restored after the loop.
  const int previous = book->Sheet();
  book->SetSheet(sheet);
  const int last = book->LastRow();
  // The annual statements stay hidden while the history is masked.
  const auto [maskedFrom, maskedTo] = kind == shared::ckAnnual && sheet == 1 && app::Zelvane().DisplayMode == 1
                                          ? app::RowsBetweenNames(*book, QStringLiteral("go_sr"), QStringLiteral("go_bilan"))
                                          : std::pair<int, int>{0, -1};
  for (int row = 1; row <= last; ++row) {
    // The sign of the cell type is ignored, so both signs of a type are matched by the tests
    // below.
    const int type = std::abs(book->Type(row, levelColumn));
    // No level: an empty cell, or a text such as the column code in the row of codes.
    if (type == sheet::ctEmpty || type == sheet::ctText) continue;
    // A row the model's file hides stays hidden, but for the developer with masking inhibited; the
    // history's company-name rows (3 to 5) keep what their own rule made of them.
    const bool modelHides = threshold > kDeveloperThreshold && app::ModelHidesRow(*book, sheet, row);
    // Only history sheet 1 has this exception, and only when the model hides the row; below the
    // developer threshold it never applies.
    if (modelHides && kind == shared::ckHistory && sheet == 1 && row >= 3 && row <= 5) continue;
    // Example at threshold 0: a level of -1 hides the row and a level of 0 shows it. The pair {0,
    // -1} is an empty range, so outside the annual case no row falls in it.
    const bool hide = modelHides || book->Number(row, levelColumn) < threshold || (row >= maskedFrom && row <= maskedTo);
    // The row is written only when its state changes, so rows that already match are left alone.
    if (book->RowHidden(row) != hide) book->SetRowHidden(row, row, hide);
  }
  book->SetSheet(previous);
}

QString DefaultProfileName() { return QStringLiteral("Profil par défaut"); }

void ApplyDisplayProfile(const QString& name) {
  QString plain = name;
  // "<Mon profil>" becomes "Mon profil"; a name with only one bracket is kept as is.
  if (plain.startsWith(QLatin1Char('<')) && plain.endsWith(QLatin1Char('>'))) plain = plain.mid(1, plain.size() - 2);
  if (plain.isEmpty()) plain = DefaultProfileName();
  const QString path = settings::TDisplayProfiles::ProfilePath(plain);
  // The default profile writes no options, but its name is still stored and the dossier is still
  // recalculated and masked below.
  if (plain == DefaultProfileName()) {
    // names no file: the dossier's options stay
  } else if (QFileInfo::exists(path)) {
    const ini::TIniFile file(path);
    for (const TOption& o : kOptions) {
      const qint64 code = kParamOptionBase + o.Id;
      // Each option starts from the dossier's current value, so a key missing from the file keeps
      // that value.
      int value = params::GetParamInt(QString::number(code));
      const QString box = QString::fromLatin1(o.Box);
      const int main = ReadChecked(file, box + QStringLiteral("_Checked"));
      const int even = ReadChecked(file, box + QStringLiteral("2_Checked"));
      const int print = ReadChecked(file, box + QStringLiteral("3_Checked"));
      // A checked main box adds flag 2 and keeps the companion flags; an unchecked one clears
      // every flag.
      if (main >= 0) value = main ? value | 2 : 0;
      if (even >= 0 && (value & 2)) value = even ? value | 4 : value & ~4;
      if (print >= 0 && (value & 2)) value = print ? value | 8 : value & ~8;
      // Example: stored 0, main True, "2" absent and "3" True gives 2 | 8 = 10; stored 14 with
      // main False gives 0.
      if (!(value & 2)) value = 0;
      params::SetParamNumber(QString::number(code), value);
    }
    bool ok = false;
    // The products number is written only when the key holds an integer; otherwise the dossier's
    // value stays.
    const int products = file.ReadString(kProfileSection, QStringLiteral("cbProduits_Tag"), QString()).trimmed().toInt(&ok);
    if (ok) params::SetParamTextAt(QString::number(kParamProducts), 0, QString::number(products));
  } else {
    // A name the list does not hold: the built-in defaults.
    for (const TOption& o : kOptions) {
      const qint64 code = kParamOptionBase + o.Id;
      params::SetParamNumber(QString::number(code), DefaultOptionValue(o, params::GetParamInt(QString::number(code))));
    }
    // The defaults set the products number to "12".
    params::SetParamTextAt(QString::number(kParamProducts), 0, QStringLiteral("12"));
  }
  // The name is stored without the angle brackets, and an empty name is stored as the default
  // profile's name.
  params::SetParamTextAt(QString::number(kParamProfile), 0, plain);
  DossierServices().SetModified(true);
  // Recalculation runs before the masking pass, which reads the level cells.
  DossierServices().Recalculate();
  ApplyRowMasking();
}

void ApplyRowMasking(int threshold) {
  // The books are masked in the order of kMaskedBooks.
  for (const TMaskedBook& b : kMaskedBooks) MaskRowsOfBook(b.Kind, b.Sheet, b.LevelColumn, threshold);
}

} // namespace zelvane::dossier
