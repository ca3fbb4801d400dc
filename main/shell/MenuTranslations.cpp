/*
 * Holds two static translation tables, one for the main window and one for the vendor-database
 * view, and applies such a table to a widget tree. ApplyMenuTranslations walks a table in order
 * and loads each entry's text from the language library by its number. It writes that text, by
 * object name, into a matching action, menu title, tab caption or tooltip under the given root. A
 * hint text is split at its first '|': the short part becomes the tooltip and, through
 * HintStatusText, the long part becomes the status-bar text.
 */
#include "main/shell/MenuTranslations.h"

#include <QSet>

#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace zelvane::app {

// ApplyMenuTranslations reads the entries top to bottom, so where a name and target repeat
// (acQuitter hint 4504 then 3509, MenuExpertiser caption 700 then 8058) the later text is written
// last and stays. The earlier text remains only when the language library says the later text is
// to be left alone.
const std::vector<TMenuTranslation>& MainMenuTranslations() {
  // Short aliases that keep each table row on one line.
  constexpr auto C = TTranslationTarget::Caption;
  constexpr auto H = TTranslationTarget::Hint;
  constexpr auto T = TTranslationTarget::TabCaption;
  // "@TITLE" as a suffix stands for the application title.
  static const std::vector<TMenuTranslation> table = {
      {"MenuBarreBoutons", C, 5968, "", ""},
      {"MenuOngletsfeuilles", C, 5969, "", ""},
      {"MenuOngletsGraphiques", C, 5970, "", ""},
      {"menuLigneEdition", C, 5971, "", ""},
      {"MenuLigneEtat", C, 5972, "", ""},
      {"Afficherlesenttesdefeuilles1", C, 5973, "", ""},
      {"ChargeruneentrepriseparInternet1", C, 6128, "", ""},
      {"MenuKorva32", C, 6127, "...", ""},
      {"acCerfa2", C, 6126, "", ""},
      {"MenuFichier", C, 100, "", ""},
      {"acOpen", C, 1104, "", ""},
      {"mnPrecisiondescontroles", C, 6125, "", ""},
      {"acNouveau", C, 101, "", ""},
      {"MenuOuvrirDossier", C, 102, "", ""},
      {"acSave", C, 103, "", ""},
      {"MenuEnregistrerDossierSous", C, 104, "", ""},
      {"acImprimer", C, 106, "", ""},
      {"MenuConvertirZTW", C, 3510, "", ""},
      {"acArchiver", C, 107, "", ""},
      {"acRestaurer", C, 108, "", ""},
      {"acQuitter", C, 109, "", ""},
      {"MenuEdition", C, 200, "", ""},
      {"MenuCouper", C, 201, "", ""},
      {"acCopy", C, 202, "", ""},
      {"acPaste", C, 203, "", ""},
      {"MenuIdentite", C, 204, "", ""},
      {"acTraduction", C, 205, "", ""},
      {"MenuModifierLibelles", C, 206, "", ""},
      {"MenuLibelleEntier", C, 207, "", ""},
      {"MenuEntreeEntiere", C, 208, "", ""},
      {"acRaz", C, 209, "", ""},
      {"MenuOptions", C, 300, "", ""},
      {"MenuAffichage", C, 301, "", ""},
      {"MenuDoubleAffichage", C, 302, "", ""},
      {"MenuRecalculManuel", C, 303, "", ""},
      {"MenuSimplifierDevelopper", C, 304, "", ""},
      {"MenuPreferences", C, 305, "", ""},
      {"menuStylesTitres", C, 306, "", ""},
      {"MenuScenarios", C, 400, "", ""},
      {"MenuParametrage", C, 401, "", ""},
      {"MenuAffCol", C, 402, "", ""},
      {"MenuCopierScenario", C, 403, "", ""},
      {"MenuReagencement", C, 404, "", ""},
      {"MenuTresorerie", C, 500, "", ""},
      {"MenuSaisonnalite", C, 501, "", ""},
      {"MenuParametres", C, 502, "", ""},
      {"MenuChoixScenario", C, 505, "", ""},
      {"MenuColonnesAnnuelles", C, 503, "", ""},
      {"MenuConvergence", C, 504, "", ""},
      {"MenuHistorique", C, 600, "", ""},
      {"MenuPropagerHisto", C, 604, "", ""},
      {"menuOuvrirTrevix", C, 606, "", ""},
      {"mnMasquerHistorique", C, 6110, "", ""},
      {"mnMasquerPrevisionnel", C, 6109, "", ""},
      {"MenuExpertiser", C, 700, "", ""},
      {"MenuConsultationFacteurs", C, 701, "", ""},
      {"MenuAppreciationGlobale", C, 702, "", ""},
      {"MenuSynthese", C, 703, "", ""},
      {"MenuVers", C, 800, "", ""},
      {"acGraphiques", C, 801, "", ""},
      {"acTableaux", C, 802, "", ""},
      {"MenuHelp", C, 1000, "", ""},
      {"MenuAPropos", C, 1001, "", ""},
      {"menuVELTRIS", C, 4402, "", ""},
      {"menuQuilloBank", C, 4404, "", ""},
      {"MenuAdministration", C, 1101, "", ""},
      {"MenuAdministrateur", C, 1102, "", ""},
      {"MenuEnregistrerTout", C, 1103, "", ""},
      {"acAfficherEntete", C, 5873, "", ""},
      {"MenuKorva16", C, 0, "", "Importer un fichier exporté de Korva Internet..."},
      {"MenuChargerKorva1", C, 0, "", "Importer un fichier exporté de Korva CD-ROM..."},
      {"MenuFichier", H, 3500, "", ""},
      {"acQuitter", H, 4504, "", ""},
      {"acQuitter", H, 3509, "", ""},
      {"acNouveau", H, 3501, "", ""},
      {"acOpen", H, 3502, "", ""},
      {"acSave", H, 3503, "", ""},
      {"MenuImporter", H, 3505, "", ""},
      {"acImprimer", H, 3506, "", ""},
      {"acArchiver", H, 3507, "", ""},
      {"acRestaurer", H, 3508, "", ""},
      {"MenuEdition", H, 3600, "", ""},
      {"acCopy", H, 3602, "", ""},
      {"acPaste", H, 3603, "", ""},
      {"MenuIdentite", H, 3604, "", ""},
      {"acTraduction", H, 3605, "", ""},
      {"MenuModifierLibelles", H, 3606, "", ""},
      {"MenuLibelleEntier", H, 3607, "", ""},
      {"MenuEntreeEntiere", H, 3608, "", ""},
      {"MenuRAZ", H, 3609, "", ""},
      {"MenuOptions", H, 3700, "", ""},
      {"MenuAffichage", H, 3701, "", ""},
      {"MenuDoubleAffichage", H, 3702, "", ""},
      {"MenuSimplifierDevelopper", H, 3704, "", ""},
      {"MenuPreferences", H, 3705, "", ""},
      {"menuStylesTitres", H, 3706, "", ""},
      {"MenuScenarios", H, 3800, "", ""},
      {"MenuParametrage", H, 3805, "", ""},
      {"MenuAffCol", H, 3801, "", ""},
      {"MenuCopierScenario", H, 3803, "", ""},
      {"MenuReagencement", H, 3804, "", ""},
      {"MenuTresorerie", H, 3900, "", ""},
      {"MenuSaisonnalite", H, 3901, "", ""},
      {"MenuChoixScenario", H, 3905, "", ""},
      {"MenuParametres", H, 3902, "", ""},
      {"MenuColonnesAnnuelles", H, 3903, "", ""},
      {"MenuConvergence", H, 3904, "", ""},
      {"MenuHistorique", H, 4000, "", ""},
      {"MenuKorva16", H, 4003, "", ""},
      {"MenuPropagerHisto", H, 4004, "", ""},
      {"menuOuvrirTrevix", H, 4006, "", ""},
      {"MenuExpertiser", H, 4100, "", ""},
      {"MenuConsultationFacteurs", H, 4101, "", ""},
      {"MenuAppreciationGlobale", H, 4102, "", ""},
      {"MenuSynthese", H, 4103, "", ""},
      {"MenuVers", H, 4200, "", ""},
      {"acGraphiques", H, 4201, "", ""},
      {"acTableaux", H, 4202, "", ""},
      {"MenuHelp", H, 4400, "", ""},
      {"MenuAdministration", H, 4500, "", ""},
      {"MenuAdministrateur", H, 4501, "", ""},
      {"MenuEnregistrerTout", H, 4502, "", ""},
      {"acCalc", H, 3703, "", ""},
      {"acHelp", H, 4400, "", ""},
      {"ebzoom", H, 5894, "", ""},
      {"UpDown1", H, 5894, " (+/- 10)", ""},
      {"UpZoom", H, 5894, " (+/- 1)", ""},
      {"cbF3Zoom", H, 5895, "", ""},
      {"acAfficherEntete", H, 5874, "", ""},
      {"acAffichageTresorerie", H, 6073, "", ""},
      {"acEuro", H, 6074, "", ""},
      {"MenuAPropos", H, 4401, "@TITLE", ""},
      {"mnReouvriRecent", C, 7700, "", ""},
      {"OuvrirundossierdeDmonstration1", C, 7701, "", ""},
      {"MenuImporter", C, 7702, "", ""},
      {"ExporterversExcel1", C, 7703, "", ""},
      {"Envoyerundossierparemail1", C, 7704, "", ""},
      {"Ajouterunfichierutilisateur2", C, 7705, "", ""},
      {"Dtuireundossier1", C, 7706, "", ""},
      {"Proprits1", C, 7707, "", ""},
      {"tsHistorique", T, 5305, "", ""},
      {"tsComposantes", T, 5303, "", ""},
      {"tsFactGen", T, 5304, "", ""},
      {"tsComptes", T, 5300, "", ""},
      {"tsTresorerie", T, 5301, "", ""},
      {"tsAdministration", T, 5302, "", ""},
      {"tsOrientation", T, 7800, "", ""},
      {"tsCerfa", T, 7801, "", ""},
      {"tsEvaluation", T, 7802, "", ""},
      {"tsMosaique", T, 7803, "", ""},
      {"tsRapport", T, 7804, "", ""},
      // Items of the menus and pop-ups that had no identifier of their own.
      {"A2jouteruneentreprisedanslabaseQEV1", C, 8000, "", ""},
      {"Afficherlepointeurdecellule1", C, 8001, "", ""},
      {"Afficherlesalertestraduction1", C, 8002, "", ""},
      {"Aide1", C, 8003, "", ""},
      {"Analysedesensibilite", C, 8004, "", ""},
      {"ArchiverRestaurerHisto1", C, 8005, "", ""},
      {"Aucun1", C, 8006, "", ""},
      {"Benchmarks1", C, 8007, "", ""},
      {"Cellulesblanchies1", C, 8008, "", ""},
      {"ChargerlesfichierdeRAZenremplacementdesdonnescourantes1", C, 8009, "", ""},
      {"ChargerundossierBeic", C, 8010, "", ""},
      {"ChargerundossierMCC1", C, 8011, "", ""},
      {"ChargerundossierTDFC1", C, 8012, "", ""},
      {"ChargeruneentrepriseBEICAccess1", C, 8013, "", ""},
      {"ChargeruneentrepriseBRISANT1", C, 8014, "", ""},
      {"ChargeruneentrepriseCGA", C, 8015, "", ""},
      {"ChargeruneentrepriseETAFI1", C, 8016, "", ""},
      {"ChargeruneentrepriseWINNERS1", C, 8017, "", ""},
      {"ChargeruneentreprisepartirdeKorva32bitparlenom1", C, 8018, "", ""},
      {"ChargeruneenytrepriuseNembra1", C, 8019, "", ""},
      {"CodesCERFA1", C, 8020, "", ""},
      {"ComptesannuelsselonHisto1", C, 8021, "", ""},
      {"Eao1", C, 8022, "", ""},
      {"Eao2", C, 8023, "", ""},
      {"Eao3", C, 8024, "", ""},
      {"Eao4", C, 8025, "", ""},
      {"Eao5", C, 8026, "", ""},
      {"Eao6", C, 8027, "", ""},
      {"Eao7", C, 8028, "", ""},
      {"Eao8", C, 8029, "", ""},
      {"Eao9", C, 8030, "", ""},
      {"Eao10", C, 8031, "", ""},
      {"Eao11", C, 8032, "", ""},
      {"Eao12", C, 8033, "", ""},
      {"Eao13", C, 8034, "", ""},
      {"Eao14", C, 8035, "", ""},
      {"Eao15", C, 8036, "", ""},
      {"Eao16", C, 8037, "", ""},
      {"Eao17", C, 8038, "", ""},
      {"Eao18", C, 8039, "", ""},
      {"Eao19", C, 8040, "", ""},
      {"Eao20", C, 8041, "", ""},
      {"Eao21", C, 8042, "", ""},
      {"EnregistrerlefichierdeRAZ1", C, 8043, "", ""},
      {"EnregistrerlesZTW1", C, 8044, "", ""},
      {"EvaluationHistoriqueanticip1", C, 8045, "", ""},
      {"Expert71", C, 8046, "", ""},
      {"FormatBRISANT1", C, 8047, "", ""},
      {"FormatCERFA1", C, 8048, "", ""},
      {"FormatRapportIFRS1", C, 8049, "", ""},
      {"FormatULMEX1", C, 8050, "", ""},
      {"Gestiondesnomsdentreprisescolonnes1", C, 8051, "", ""},
      {"IASIFRS1", C, 8052, "", ""},
      {"KorvaInternet1", C, 8053, "", ""},
      {"Lacelluleslectionne1", C, 8054, "", ""},
      {"Masquerlacelluleslectionne1", C, 8055, "", ""},
      {"MenuAdministration", C, 8056, "", ""},
      {"MenuChargerKorva1", C, 8057, "", ""},
      {"MenuExpertiser", C, 8058, "", ""},
      {"MenuKorva16", C, 8059, "", ""},
      {"MenuKorvannET", C, 8060, "", ""},
      {"MenuStyleCelluleEdition", C, 8061, "", ""},
      {"ModeClient1", C, 8062, "", ""},
      {"Nafficherquelesretraitements1", C, 8063, "", ""},
      {"Partouslescritres1", C, 8064, "", ""},
      {"Rechercherunevaleur1", C, 8065, "", ""},
      {"Seulessaisiesimpactantlesretraitements1", C, 8066, "", ""},
      {"Supprimerdesnomsdechamps1", C, 8067, "", ""},
      {"Touteslescellulesdecalcul1", C, 8068, "", ""},
      {"Touteslescellulesdesaisie1", C, 8069, "", ""},
      {"acAdministrateur", C, 8070, "", ""},
      {"acAfficherLigneEdition", C, 8071, "", ""},
      {"acAfficherLigneEtat", C, 8072, "", ""},
      {"acAfficherOngletFeuille", C, 8073, "", ""},
      {"acAfficherOngletGraphiques", C, 8074, "", ""},
      {"acAfficherbarreBouton", C, 8075, "", ""},
      {"acCalc", C, 8076, "", ""},
      {"acEuro", C, 8077, "", ""},
      {"menuEao", C, 8078, "", ""},
      {"menuEaoBilan", C, 8079, "", ""},
      {"menuEaoExploitation", C, 8080, "", ""},
      {"menuEaoTresorerie", C, 8081, "", ""},
      {"menuQuilloBank", C, 8082, "", ""},
      {"menuVELTRIS", C, 8083, "", ""},
      {"mnAfficherNumerotation", C, 8084, "", ""},
      {"mnAutoriserDesequilibre", C, 8085, "", ""},
      {"mnColHistoDependantes", C, 8086, "", ""},
      {"mnHistoDecal", C, 8087, "", ""},
      {"mnInfos", C, 8088, "", ""},
      {"mnInfosAucune", C, 8089, "", ""},
      {"mnInfosBulles", C, 8090, "", ""},
      {"mnInfosFenetre", C, 8091, "", ""},
      {"mnInhiberMasquage", C, 8092, "", ""},
      {"mnKorvaNembra", C, 8093, "", ""},
      {"mnMasquerAfficher", C, 8094, "", ""},
      {"mnModeUtilisateur", C, 8095, "", ""},
      {"mnModedeveloppeur", C, 8096, "", ""},
      {"mnProportionner", C, 8097, "", ""},
      {"mnRecalcAuto", C, 8098, "", ""},
      {"mnVerifierlesformules", C, 8099, "", ""},
      {"sbProduitsOutline", C, 8100, "", ""},
      {"N110", C, 8101, "", ""},
      {"N111", C, 8102, "", ""},
      {"N112", C, 8103, "", ""},
      {"N113", C, 8104, "", ""},
      {"N114", C, 8105, "", ""},
      {"N115", C, 8106, "", ""},
      {"N116", C, 8107, "", ""},
      {"N117", C, 8108, "", ""},
      {"N118", C, 8109, "", ""},
      {"N119", C, 8110, "", ""},
      {"N120", C, 8111, "", ""},
      {"N121", C, 8112, "", ""},
      {"Chargerunvuesauvegarde1", C, 8113, "", ""},
  };
  // A function-local static is initialised only once, even if the first calls come at the same
  // time, and lives until exit, so callers may keep the returned reference.
  return table;
}

// Captions only. Two names and numbers repeat entries of the main table, but MenuKorva32 has no
// "..." suffix here, so applying this table shows that item's plain text.
const std::vector<TMenuTranslation>& VendorWindowMenuTranslations() {
  constexpr auto C = TTranslationTarget::Caption;
  static const std::vector<TMenuTranslation> table = {
      {"Trevix1", C, 600, "", ""},
      {"ChargeruneentrepriseparInternet1", C, 6128, "", ""},
      {"MenuKorva32", C, 6127, "", ""},
      {"Paramtres1", C, 6129, "", ""},
  };
  // Same lifetime as the main table: built at the first call and kept until exit.
  return table;
}

void ApplyMenuTranslations(QWidget& root, const std::vector<TMenuTranslation>& table) {
  // Every object name that has a caption or tab entry, whatever its number (entries numbered 0
  // included). Without this set, the command-item loop below would overwrite such items' own
  // captions with their command's text.
  QSet<QString> owned; // the objects with a caption entry of their own
  for (const TMenuTranslation& t : table)
    if (t.target != TTranslationTarget::Hint) owned.insert(QString::fromLatin1(t.objectName));
  for (const TMenuTranslation& t : table) {
    // Only hint entries with a number come in here. A hint entry numbered 0 fails this test and is
    // then skipped by the zero check below, so a hint never reaches the caption code.
    if (t.target == TTranslationTarget::Hint && t.textId != 0) {
      QString hint = shared::LoadLanguageString(t.textId);
      // A text that KeepsBuiltInText accepts leaves the control's existing hint as it is.
      if (shared::KeepsBuiltInText(hint)) continue;
      // The suffix goes at the end of the whole hint, so when there is a '|' it lands in the long
      // part only. For example, hint "Zoom|Sets the zoom" with suffix " (+/- 10)" gives tooltip
      // "Zoom" and status text "Sets the zoom (+/- 10)". The literal suffix "@TITLE" is replaced
      // by the application title.
      hint += QString::fromUtf8(t.suffix) == QLatin1String("@TITLE") ? ui::ApplicationTitle() : QString::fromUtf8(t.suffix);
      // findChild searches the whole subtree and takes the first object with the name. An action
      // gets both texts; a plain widget, looked up only when no action has the name, gets just the
      // short tooltip.
      if (auto* action = root.findChild<QAction*>(QString::fromLatin1(t.objectName))) {
        action->setStatusTip(HintStatusText(hint));
        action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
      } else if (auto* widget = root.findChild<QWidget*>(QString::fromLatin1(t.objectName))) {
        widget->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
      }
      // A hint entry ends here whether or not an object was found, so it never sets a caption.
      continue;
    }
    // Entries without a number are skipped; this function never reads their fixedText.
    if (t.textId == 0) continue;
    const QString loaded = shared::LoadLanguageString(t.textId);
    if (shared::KeepsBuiltInText(loaded)) continue;
    // Only the part before the first '|' becomes the caption, followed by the suffix: loaded
    // "Open|Opens a file" with suffix "..." gives "Open...".
    const QString text = loaded.section(QLatin1Char('|'), 0, 0) + QString::fromUtf8(t.suffix);
    if (t.target == TTranslationTarget::TabCaption) {
      // The page sits in the tab widget's stack: its caption is the tab widget's.
      QWidget* page = root.findChild<QWidget*>(QString::fromLatin1(t.objectName));
      // The named object is the page widget. The climb starts at its parent and stops at the first
      // QTabWidget ancestor, which owns the tab text. When there is no page, no tab widget, or the
      // page is not one of its tabs (indexOf gives -1), nothing changes.
      QTabWidget* tabs = nullptr;
      for (QWidget* w = page ? page->parentWidget() : nullptr; w && !tabs; w = w->parentWidget()) tabs = qobject_cast<QTabWidget*>(w);
      if (tabs && tabs->indexOf(page) >= 0) tabs->setTabText(tabs->indexOf(page), text);
    } else if (auto* action = root.findChild<QAction*>(QString::fromLatin1(t.objectName))) {
      action->setText(text);
      // After the action's own text is set, every action under `root` whose kItemCommand property
      // names this action takes the same text. Items in the owned set are the exception and keep
      // what their own entry sets.
      for (QAction* item : root.findChildren<QAction*>())
        if (item->property(kItemCommand).toString() == action->objectName() && !owned.contains(item->objectName())) item->setText(text);
    } else if (auto* menu = root.findChild<QMenu*>(QString::fromLatin1(t.objectName))) {
      // A name that matches no action but does match a menu sets that menu's title. Actions are
      // tried first, so if an action and a menu share a name, the action gets the text.
      menu->setTitle(text);
    }
  }
}

// Keeps the text after the first '|', or the whole hint when there is none: "a|b|c" gives "b|c",
// and "Save|Writes the dossier\r\nto disk" gives "Writes the dossier to disk".
QString HintStatusText(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  // The cut to 255 characters happens before line breaks are dropped, so the result can be shorter
  // than 255.
  QString text = (bar >= 0 ? hint.mid(bar + 1) : hint).left(255);
  // Line feeds are removed first and carriage returns are then blanked, so a "\r\n" pair becomes a
  // single space.
  text.remove(u'\n');
  text.replace(u'\r', u' ');
  return text;
}

} // namespace zelvane::app
