#include "main/window/MainMenus.h"

#include <array>

namespace zelvane::app {

namespace {
constexpr auto M = TItemKind::Menu;
constexpr auto I = TItemKind::Item;
constexpr auto C = TItemKind::Check;
constexpr auto R = TItemKind::Radio;
constexpr auto S = TItemKind::Separator;
} // namespace

const std::vector<TMenuItemDef>& MainMenuItems() {
  static const std::vector<TMenuItemDef> items = {
      {"", "MenuFichier", "", "F&ichier", "", M},
      {"MenuFichier", "MenuNouveauDossier", "acNouveau", "&Nouveau dossier...", "Ctrl+N"},
      {"MenuFichier", "MenuOuvrirDossier", "acOpen", "&Ouvrir un dossier...", "Ctrl+O"},
      {"MenuFichier", "mnReouvriRecent", "", "Réouvrir un dossier récent", "", M},
      {"MenuFichier", "OuvrirundossierdeDmonstration1", "", "Ouvrir un dossier Exemple...", "Ctrl+E"},
      {"MenuFichier", "MenuEnregistrerDossier", "acSave", "&Enregistrer le dossier courant", "Ctrl+S"},
      {"MenuFichier", "MenuEnregistrerDossierSous", "", "Enregistrer le dossier courant &sous...", "F12"},
      {"MenuFichier", "N1", "", "", "", S},
      {"MenuFichier", "MenuImporter", "", "Importer à partir d'un autre dossier ZELVANE 7 sur disque...", "", I, 0, false, true},
      {"MenuFichier", "ExporterversExcel1", "", "Exporter vers Excel...", ""},
      {"MenuFichier", "Envoyerundossierparemail1", "", "&Envoyer un dossier par email...", ""},
      {"MenuFichier", "Ajouterunfichierutilisateur2", "", "&Ajouter un fichier utilisateur...", "", I, 0, false, true},
      {"MenuFichier", "N2", "", "", "", S},
      {"MenuFichier", "menuArchiver", "acArchiver", "&Archiver...", ""},
      {"MenuFichier", "menuRestaurer", "acRestaurer", "&Restaurer...", ""},
      {"MenuFichier", "Dtuireundossier1", "", "&Détruire un dossier...", ""},
      {"MenuFichier", "menuOuvrirTrevix", "", "Ouvrir un historique &Trevix", "", I, 0, false, true},
      {"MenuFichier", "Proprits1", "", "&Propriétés du projet...", ""},
      {"MenuFichier", "N3", "", "", "", S},
      {"MenuFichier", "MenuImpression", "acImprimer", "I&mprimer...", "Ctrl+P"},
      {"MenuFichier", "N4", "", "", "", S},
      {"MenuFichier", "MenuQuitter", "acQuitter", "&Quitter...", "Ctrl+Q"},

      {"", "MenuEdition", "", "&Edition", "", M},
      {"MenuEdition", "MenuCopier", "acCopy", "&Copier", "Ctrl+C"},
      {"MenuEdition", "MenuColler", "acPaste", "C&oller", "Ctrl+V"},
      {"MenuEdition", "N5", "", "", "", S},
      {"MenuEdition", "MenuIdentite", "", "&Fiche d'identité", ""},
      {"MenuEdition", "MenuParametrage", "", "&Intitulés des colonnes", ""},
      {"MenuEdition", "MenuTraduction", "acTraduction", "&Traductions", "Ctrl+T"},
      {"MenuEdition", "MenuLibelleEntier", "", "&Libellé entier", ""},
      {"MenuEdition", "MenuEntreeEntiere", "", "&Entrée entière", ""},
      {"MenuEdition", "MenuRAZ", "acRaz", "&Remises à zéro", "Ctrl+R"},
      {"MenuEdition", "mnVerifierlesformules", "", "&Vérifier les formules", "Ctrl+Alt+V", I, 0, false, true},
      {"MenuEdition", "Masquerlacelluleslectionne1", "", "Masquer les cellules...", "", M},
      {"Masquerlacelluleslectionne1", "Lacelluleslectionne1", "", "Masquer/afficher la cellule sélectionnée", "F4"},
      {"Masquerlacelluleslectionne1", "Touteslescellulesdesaisie1", "", "Masquer toutes les cellules de saisie", "", C},
      {"Masquerlacelluleslectionne1", "Touteslescellulesdecalcul1", "", "Masquer toutes les cellules de calcul", "", C},
      {"Masquerlacelluleslectionne1", "Cellulesblanchies1", "", "Charger/Sauvegarder un profil de cellules masquées", "Shift+F4"},

      {"", "MenuOptions", "", "&Options", "", M},
      {"MenuOptions", "mnMasquerHistorique", "", "Masquer l'&historique", "F7", R, 2},
      {"MenuOptions", "mnMasquerPrevisionnel", "", "Masquer le pré&visionnel", "Ctrl+F7", R, 2},
      {"MenuOptions", "mnRecalcAuto", "", "Recalcul automatique", "", C, 0, true},
      {"MenuOptions", "N6", "", "", "", S},
      {"MenuOptions", "MenuSimplifierDevelopper", "", "&Simplifier/Développer...", "F5"},
      {"MenuOptions", "mnMasquerAfficher", "", "Masquer/Afficher...", ""},
      {"MenuOptions", "menuStylesTitres", "", "St&yles...", ""},
      {"MenuOptions", "MenuAffichage", "", "&Affichage...", ""},
      {"MenuOptions", "Chargerunvuesauvegarde1", "", "Charger une vue sauvegardée", "", M},
      {"MenuOptions", "mnInfos", "", "Afficher la fenêtre \"Informations\"", "", M},
      {"mnInfos", "mnInfosBulles", "", "&Bulles d 'aide", "", R, 100, true},
      {"mnInfos", "mnInfosFenetre", "", "&Fenêtre en bas de l'écran", "", R, 100},
      {"mnInfos", "mnInfosAucune", "", "&Aucune", "", R, 100},
      {"MenuOptions", "N7", "", "", "", S},
      {"MenuOptions", "MenuBarreBoutons", "acAfficherbarreBouton", "Afficher la barre de &boutons", ""},
      {"MenuOptions", "MenuOngletsfeuilles", "acAfficherOngletFeuille", "Afficher la barre d'&onglets des feuilles", ""},
      {"MenuOptions", "MenuOngletsGraphiques", "acAfficherOngletGraphiques", "Afficher la barre d'onglets des &graphiques", ""},
      {"MenuOptions", "menuLigneEdition", "acAfficherLigneEdition", "Afficher la ligne d'édition des &valeurs", ""},
      {"MenuOptions", "MenuLigneEtat", "acAfficherLigneEtat", "Afficher la &ligne d'état", "", C, 0, true},
      {"MenuOptions", "Afficherlesenttesdefeuilles1", "acAfficherEntete", "Afficher les entêtes de feuilles", ""},
      {"MenuOptions", "N8", "", "", "", S},
      {"MenuOptions", "MenuPreferences", "", "&Préférences...", ""},

      {"", "MenuScenarios", "", "&Prévisionnel", "", M},
      {"MenuScenarios", "mnAfficherNumerotation", "", "Masquer la numérotation des paragraphes", "", C, 0, true},
      {"MenuScenarios", "MenuChoixScenario", "", "Choi&x Scénario ou Triennal...", ""},
      {"MenuScenarios", "MenuCopierScenario", "", "&Copie de scénario(s)...", ""},
      {"MenuScenarios", "MenuReagencement", "", "&Réagencement des scénarios...", ""},

      {"", "MenuTresorerie", "", "&Trésorerie", "", M, 0, false, true},
      {"MenuTresorerie", "MenuSaisonnalite", "", "&Saisonnalité...", ""},
      {"MenuTresorerie", "MenuParametres", "", "&Paramètres de trésorerie...", ""},

      {"", "MenuHistorique", "", "&Historique", "", M},
      {"MenuHistorique", "FormatCERFA1", "", "Format CERFA", "", R, 1, true},
      {"MenuHistorique", "FormatRapportIFRS1", "", "Format Rapport IFRS", "", R, 1},
      {"MenuHistorique", "FormatBRISANT1", "", "Format BRISANT", "", R, 1, false, true},
      {"MenuHistorique", "FormatULMEX1", "", "Format ULMEX", "", R, 1, false, true},
      {"MenuHistorique", "IASIFRS1", "", "IAS-IFRS", "Ctrl+I", C, 0, false, true},
      {"MenuHistorique", "N9", "", "", "", S},
      {"MenuHistorique", "Seulessaisiesimpactantlesretraitements1", "", "Saisie allégée ou complète des liasses...", ""},
      {"MenuHistorique", "Nafficherquelesretraitements1", "", "Affichage des seuls blocs de retraitements...", ""},
      {"MenuHistorique", "mnAutoriserDesequilibre", "", "&Autoriser l'affichage des déséquilibres", "", C, 0, true},
      {"MenuHistorique", "mnPrecisiondescontroles", "", "Précision des contrôles d'anomalies...", ""},
      {"MenuHistorique", "Gestiondesnomsdentreprisescolonnes1", "", "Gestion des noms d'entreprises/colonnes...", ""},
      {"MenuHistorique", "ArchiverRestaurerHisto1", "", "Archiver/restaurer des exercices historiques...", ""},
      {"MenuHistorique", "mnHistoDecal", "", "&Décaler ou permuter les exercices...", ""},
      {"MenuHistorique", "mnProportionner", "", "&Proportionner les colonnes...", ""},
      {"MenuHistorique", "mnColHistoDependantes", "", "Colonnes dépendantes dans l'historique", "", C},
      {"MenuHistorique", "mnMasquerCodesCerfa", "acCerfa2", "Masquer les codes CERFA", "", C},
      {"MenuHistorique", "MenuPropagerHisto", "", "Pr&opager l'historique", "", C},
      {"MenuHistorique", "N10", "", "", "", S},
      {"MenuHistorique", "MenuKorva32", "", "Charger une (des) entreprise(s) du DVD de KORVA©...", "Ctrl+D"},
      {"MenuHistorique", "ChargeruneentrepriseBRISANT1", "", "Charger une entreprise BRISANT....", "Ctrl+Alt+A", I, 0, false, true},
      {"MenuHistorique", "ChargeruneentreprisepartirdeKorva32bitparlenom1", "",
       "Charger une entreprise modifiée par l'utilisateur à partir de Korva© 32bit (par le nom)...", ""},
      {"MenuHistorique", "Partouslescritres1", "", "Charger une entreprise Korva© par tous les critères...", ""},
      {"MenuHistorique", "MenuKorva16", "", "Importer un fichier exporté de Korva Internet...", ""},
      {"MenuHistorique", "MenuChargerKorva1", "", "Importer un fichier exporté de Korva CD-ROM...", ""},
      {"MenuHistorique", "MenuKorvannET", "", "Charger une entreprise Korva© Internet...", "", I, 0, false, false, 1},
      {"MenuHistorique", "A2jouteruneentreprisedanslabaseQEV1", "", "Ajouter une entreprise dans la base QEV...", ""},
      {"MenuHistorique", "ChargeruneenytrepriuseNembra1", "", "Charger une entreprise Nembra(Normal seul)...", ""},
      {"MenuHistorique", "mnKorvaNembra", "", "Comparer Korva/Nembra...", "", I, 0, false, true},
      {"MenuHistorique", "ChargerundossierTDFC1", "", "Charger un dossier TDFC ou EDI (Normal ou simplifié)...", ""},
      {"MenuHistorique", "ChargeruneentrepriseETAFI1", "", "Charger un dossier ETAFI (Normal seul)...", ""},
      {"MenuHistorique", "ChargerundossierMCC1", "", "Charger un dossier MCC (Normal seul)...", ""},
      {"MenuHistorique", "ChargerundossierBeic", "", "Charger un dossier BEIC (Normal seul)...", "", I, 0, false, true},
      {"MenuHistorique", "ChargeruneentrepriseWINNERS1", "", "Charger un dossier WINNER (Normal seul)...", ""},
      {"MenuHistorique", "ChargeruneentrepriseBEICAccess1", "", "Charger une entreprise BEIC Access (Normal seul)...", "", I, 0, false, true},
      {"MenuHistorique", "ChargeruneentrepriseCGA", "", "Charger une entreprise CGA Access...", "", I, 0, false, true},

      {"", "MenuExpertiser", "", "E&xpertise", "", M},
      {"MenuExpertiser", "Expert71", "", "ZELVANE-Expert 7", ""},
      {"MenuExpertiser", "MenuConsultationFacteurs", "", "&Consultation des facteurs...", ""},
      {"MenuExpertiser", "MenuAppreciationGlobale", "", "&Appréciation globale...", ""},
      {"MenuExpertiser", "MenuSynthese", "", "&Rapport d'expertise structurelle...", ""},

      {"", "MenuVers", "", "&Vers", "", M},
      {"MenuVers", "MenuVersGraphiques", "acGraphiques", "&Graphiques...", "Ctrl+G"},
      {"MenuVers", "MenuVersTableaux", "acTableaux", "&Tableaux...", "Ctrl+W"},

      {"", "MenuAdministration", "", "A&dministration", "Ctrl+A", M, 0, false, true},
      {"MenuAdministration", "MenuAdministrateur", "acAdministrateur", "&Paramètres administrateur", "Ctrl+K"},
      {"MenuAdministration", "mnInhiberMasquage", "", "&Inhiber le masquage des lignes", "Ctrl+M", C},
      {"MenuAdministration", "Afficherlesalertestraduction1", "", "&Afficher les alertes traduction", "", C},
      {"MenuAdministration", "Afficherlepointeurdecellule1", "", "Afficher le &pointeur de cellule", "", C, 0, true},
      {"MenuAdministration", "ChargerlesfichierdeRAZenremplacementdesdonnescourantes1", "",
       "Charger les fichier de RAZ, en remplacement des données courantes !", ""},
      {"MenuAdministration", "EnregistrerlefichierdeRAZ1", "", "Enregistrer le fichier de RAZ (averc les valeurs courantes)", ""},
      {"MenuAdministration", "EvaluationHistoriqueanticip1", "", "Evaluation : Historique anticipé", "", C},
      {"MenuAdministration", "KorvaInternet1", "", "Korva Internet", "", C},
      {"MenuAdministration", "ModeClient1", "", "&Mode Client", "", C},
      {"MenuAdministration", "ComptesannuelsselonHisto1", "", "Comptes annuels selon Histo", "", C, 0, true},
      {"MenuAdministration", "Analysedesensibilite", "", "Analyse de sensibilité", "Ctrl+Alt+S"},
      {"MenuAdministration", "Rechercherunevaleur1", "", "&Rechercher une valeur...", "Ctrl+F12"},
      {"MenuAdministration", "MenuEnregistrerTout", "", "&Enregistrer Tout", "Ctrl+Shift+S"},
      {"MenuAdministration", "mnModedeveloppeur", "", "Mode développeur", "Ctrl+Alt+D", R, 200},
      {"MenuAdministration", "mnModeUtilisateur", "", "Mode utilisateur", "Ctrl+U", R, 200, true},
      {"MenuAdministration", "MenuStyleCelluleEdition", "", "Style des cellules d'édition", ""},
      {"MenuAdministration", "Supprimerdesnomsdechamps1", "", "&Supprimer des noms de champs...", ""},
      {"MenuAdministration", "Benchmarks1", "", "&Benchmarks...", ""},
      {"MenuAdministration", "EnregistrerlesZTW1", "", "Enregistrer les *.ZTW ....", ""},

      {"", "MenuHelp", "", "&Aide", "", M},
      {"MenuHelp", "Aide1", "", "&Aide", ""},
      {"MenuHelp", "menuEao", "", "ZELVANE-Eao", "", M},
      {"menuEao", "Eao1", "", "Menu général", "", I, 0, false, false, 1},
      {"menuEao", "menuEaoExploitation", "", "L'exploitation", "", M},
      {"menuEaoExploitation", "Eao2", "", "+   Le seuil de rentabilité", "", I, 0, false, false, 2},
      {"menuEaoExploitation", "Eao3", "", "++ Les leviers pour améliorrer la rentabilité", "", I, 0, false, false, 3},
      {"menuEaoExploitation", "Eao4", "", "+   La structure des coûts", "", I, 0, false, false, 4},
      {"menuEaoExploitation", "Eao5", "", "+   La structure des marges", "", I, 0, false, false, 5},
      {"menuEaoExploitation", "Eao6", "", "+   La rentabilité de l'exploitation", "", I, 0, false, false, 6},
      {"menuEao", "menuEaoBilan", "", "Le bilan et la solvabilité", "", M},
      {"menuEaoBilan", "Eao7", "", "+   Le bilan et le fonds de roulement", "", I, 0, false, false, 7},
      {"menuEaoBilan", "Eao8", "", "+   Le besoin en fonds de roulement (BFR)", "", I, 0, false, false, 8},
      {"menuEaoBilan", "Eao9", "", "+   La trésorerie nette du bilan", "", I, 0, false, false, 9},
      {"menuEaoBilan", "Eao10", "", "++ Les différentes types de structures de bilan", "", I, 0, false, false, 10},
      {"menuEaoBilan", "Eao11", "", "++ Croissance et besoin en fonds de roulement", "", I, 0, false, false, 11},
      {"menuEaoBilan", "Eao12", "", "++ La sensibilité de la structure de bilan", "", I, 0, false, false, 12},
      {"menuEaoBilan", "Eao13", "", "+   Les capitaux permanents", "", I, 0, false, false, 13},
      {"menuEaoBilan", "Eao14", "", "+   La rentabilité des capitaux engagés", "", I, 0, false, false, 14},
      {"menuEao", "menuEaoTresorerie", "", "La trésorerie et la montée en charge", "", M},
      {"menuEaoTresorerie", "Eao15", "", "++ Délai et pertes de montée en charges", "", I, 0, false, false, 15},
      {"menuEaoTresorerie", "Eao16", "", "+   La stratégie au démarrage", "", I, 0, false, false, 16},
      {"menuEaoTresorerie", "Eao17", "", "++ La trésorerie d'exploitation", "", I, 0, false, false, 17},
      {"menuEaoTresorerie", "Eao18", "", "++ La trésorerie hors-exploitation", "", I, 0, false, false, 18},
      {"menuEaoTresorerie", "Eao19", "", "++ La trésorerie générale", "", I, 0, false, false, 19},
      {"menuEaoTresorerie", "Eao20", "", "+   La mobilisation des crédits clients", "", I, 0, false, false, 20},
      {"menuEao", "Eao21", "", "A propos de ZELVANE-Eao...", "", I, 0, false, false, 21},
      {"MenuHelp", "menuVELTRIS", "", "&VELTRIS", "", I, 0, false, true},
      {"MenuHelp", "menuQuilloBank", "", "&Quillo Bank", "", I, 0, false, true},
      {"MenuHelp", "N11", "", "", "", S},
      {"MenuHelp", "MenuAPropos", "", "A p&ropos de...", ""},
  };
  return items;
}

const std::vector<TActionDef>& MainActions() {
  static const std::vector<TActionDef> actions = {
      {"acNouveau", "&Nouveau dossier...", "Ctrl+N"},
      {"acOpen", "O&uvrir...", "Ctrl+O"},
      {"acSave", "&Enregistrer le dossier courant", "Ctrl+S"},
      {"acImprimer", "I&mprimer...", "Ctrl+P"},
      {"acQuitter", "&Quitter...", "Ctrl+Q"},
      {"acArchiver", "&Archiver...", ""},
      {"acRestaurer", "&Restaurer...", ""},
      {"acCopy", "&Copier", "Ctrl+C"},
      {"acPaste", "C&oller", "Ctrl+V"},
      {"acTraduction", "&Traductions", "Ctrl+T"},
      {"acRaz", "&Remises à zéro", "Ctrl+R"},
      {"acAfficherbarreBouton", "Afficher la barre de &boutons", "", true, true},
      {"acAfficherOngletFeuille", "Afficher la barre d'&onglets des feuilles", "", true, true},
      {"acAfficherOngletGraphiques", "Afficher la barre d'onglets des &graphiques", "", true, true},
      {"acAfficherLigneEdition", "Afficher la ligne d'édition des &valeurs", "", true, true},
      {"acAfficherLigneEtat", "Afficher la &ligne d'état", "", false, false},
      {"acAfficherEntete", "Afficher les entêtes de feuilles", "", true, true},
      {"acCerfa2", "Masquer les codes CERFA", "", true, false},
      {"acGraphiques", "&Graphiques...", "Ctrl+G"},
      {"acTableaux", "&Tableaux...", "Ctrl+W"},
      {"acAdministrateur", "&Paramètres administrateur", "Ctrl+K"},
      {"acCalc", "&Calculer", "F9"},
      {"acEuro", "&Euro", "Ctrl+J"},
      {"acAffichageTresorerie", "", ""},
      {"acShowToolbar", "", "", true, false},
      {"acCerfa", "", "", true, false},
      {"acHelp", "", "F1"},
  };
  return actions;
}

const std::vector<TToolButtonDef>& MainToolButtons() {
  static const std::vector<TToolButtonDef> buttons = {
      {"Speedpanel", "ToolButton11", "acNouveau", "", "", 0},
      {"Speedpanel", "ToolButton1", "acOpen", "", "", 1},
      {"Speedpanel", "ToolButton2", "acSave", "", "", 2},
      {"Speedpanel", "ToolButton3", "acImprimer", "", "", 3},
      {"Speedpanel", "ToolButton5", "acCopy", "", "", 4},
      {"Speedpanel", "ToolButton6", "acPaste", "", "", 5},
      {"Speedpanel", "Panel2", "", "", "Zoom"},
      {"Speedpanel", "ToolButton8", "acCalc", "", "", 6},
      {"Speedpanel", "tbEuro", "acEuro", "", "", 7},
      {"Speedpanel", "RzToolbarButton3", "", "Permet de convertir le montant des cellules sélectionnées dans une nouvelle devise", "", 8},
      {"Speedpanel", "tbGraphiques", "acGraphiques", "", "", 9},
      {"Speedpanel", "ToolButton12", "acTableaux", "", "", 10},
      {"Speedpanel", "ToolButton16", "", "", ""},
      {"Speedpanel", "tbTotAnnuel", "acAffichageTresorerie", "", "", 11},
      {"Speedpanel", "UserToolBar", "acShowToolbar", "Affiche/masque l'assistant utilisateur", "", 12, true},
      {"Speedpanel", "btAgent", "", "", ""},
      {"Speedpanel", "ToolButton9", "", "", ""},
      {"Speedpanel", "tbCerfa", "acCerfa", "", "", 13, true, false, true},
      {"Speedpanel", "ToolButton26", "", "", ""},
      {"Speedpanel", "ToolButton21", "acQuitter", "", "", 14},
      {"Speedpanel", "ToolButton17", "", "Coche toutes les méthodes d'évaluation ", "", 15, false, false, true},
      {"pnMirtolan", "btnSyncIFRS", "", "Horizontal Tile", "IFRS", -1, true},
      {"pnMirtolan", "RzToolbarButton1", "", "Print", "Aperçu", -1},
      {"pnMirtolan", "CheckBox1", "", "", "Vues synthétiques", -1, true},
      {"pnMirtolan", "ckHauteurLignes", "", "", "Hauteur lignes", -1, true, true},
      {"pnMirtolan", "ckREF", "", "", "Afficher #REF", -1, true, true},
      {"pnMirtolan", "Edit1", "", "", "SIRET KORVA"},
      {"pnMirtolan", "Button1", "", "", "Test", -1, false, false, true},
      {"pnMirtolan", "RzToolbarButton2", "", "Affiche la fenêtre de debug des calculs", "Debug", -1},
      {"pnMirtolan", "btDemosZ7", "", "", "DemosZ7", -1},
      {"pnMirtolan", "RzToolbarButton4", "", "Enfoncé si recalcul Eval actif.", "Eval", -1, true},
      {"Toolbar", "sbUpDown", "", "Placer l'assistant utilisateur en haut de l'écran (F8)", "", 0},
      {"Toolbar", "sbProduits", "", "Augmente/réduit le nombre de produits/services affichés", "", 1},
      {"Toolbar", "sbHelp", "acHelp", "", "", 2},
      {"Toolbar", "sbTraduction", "", "Afficher la traduction du libellé courant dans les langues disponibles", "", 3},
      {"Toolbar", "sbDetails", "", "Afficher les éléments du détail de la cellule", "", 4, false, false, true},
      {"Toolbar", "sbQuillo", "", "Lancer Quillo Bank", "", 5, false, false, true},
      {"Toolbar", "tbNotes", "", "Afficher la fenêtre de notes", "", 9},
      {"Toolbar", "tbCommentaires", "", "", "", 10, false, false, true},
  };
  return buttons;
}

const TMenuItemDef* FindMenuItem(const QString& name) {
  for (const TMenuItemDef& d : MainMenuItems())
    if (name == QLatin1String(d.Name)) return &d;
  return nullptr;
}

const TActionDef* FindAction(const QString& name) {
  for (const TActionDef& d : MainActions())
    if (name == QLatin1String(d.Name)) return &d;
  return nullptr;
}

const TStatusPanelDef& StatusPanelDef(int panel) {
  static const std::array<TStatusPanelDef, kStatusPanelCount> panels = {{
      {111, 7401, "Cliquez ici pour accéder à la fiche d'identité du dossier"},
      {0, 7402, "Code SIREN"},
      {0, 0, ""},
      {0, 0, ""},
      {20, 0, ""},
      {20, 0, ""},
      {20, 7403, "Cliquez ici pour changer de langue"},
      {0, 7404, "Cliquez ici pour alterner entre calcul manuel et automatique"},
      {0, 7405, "Cliquez pour plus d'infos..."},
      {0, 0, ""},
      {0, 0, ""},
      {0, 0, ""},
      {0, 0, ""},
      {0, 0, ""},
      {20, 0, ""},
      {50, 0, ""},
  }};
  return panels[std::size_t(std::clamp(panel, 0, kStatusPanelCount - 1))];
}

QString EaoLesson(int tag) {
  static const char* const lessons[] = {"menumod", "defseuil", "levseuil", "couts", "marg", "rene", "fonr",
                                        "bfr", "tresbil", "stru", "effe", "bise", "capi", "renc",
                                        "dela", "stra", "trex", "treh", "treg", "mobi", "apropos"};
  return tag >= 1 && tag <= 21 ? QString::fromLatin1(lessons[tag - 1]) : QString();
}

} // namespace zelvane::app
