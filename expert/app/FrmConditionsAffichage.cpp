/*
 * Builds the dialog that sets the report's writing options. Its "Textes" tab holds the parts,
 * report type, evolution, factor selection and colour and bold styles; its "Tableaux et
 * graphiques" tab holds image boxes on two sub-tabs. The constructor copies the given options,
 * applies their rules for the number of analysed periods, and seeds every control from that copy.
 * Options() reads the controls back over the same copy. User clicks and size changes set FChange.
 * TfrmAvertResolution shows a memory warning when "Inclure" is ticked, and a tick in it silences
 * the warning for the rest of the process.
 */
#include "expert/app/FrmConditionsAffichage.h"

#include "expert/engine/ExpertDefs.h"
#include "platform/ui/Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <vector>
#include <QVBoxLayout>
#include <unistd.h>

namespace zelvane::expert {

namespace {

// Physical memory in bytes, as page count times page size; 0 when either sysconf query gives 0 or
// fails with -1. For example, 2,000,000 pages of 4096 bytes give 8,192,000,000.
unsigned long long MemoirePhysique() {
  const long pages = sysconf(_SC_PHYS_PAGES), taille = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && taille > 0 ? static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(taille) : 0;
}

// The box is created without a parent and takes one when it is added to a layout.
QGroupBox* Groupe(const QString& titre, std::initializer_list<QWidget*> enfants) {
  auto* g = new QGroupBox(titre);
  auto* l = new QVBoxLayout(g);
  for (QWidget* w : enfants) l->addWidget(w);
  return g;
}

} // namespace

// Only a user click sets FChange. setChecked does not emit clicked, so the seeding here and the
// checks made by the Annexes handler do not count as changes.
QCheckBox* TfrmConditionsAffichage::Case(const QString& texte, bool coche) {
  auto* c = new QCheckBox(texte);
  c->setChecked(coche);
  connect(c, &QCheckBox::clicked, this, [this] { FChange = true; });
  return c;
}

TfrmConditionsAffichage::TfrmConditionsAffichage(const TOptionsRedaction& options, int periodesAnalysees, bool inclurePossible, QWidget* parent)
    : QDialog(parent), FOptions(options) {
  setWindowTitle(QStringLiteral("Paramétrage du rapport d'analyse"));
  // The rules run before any control reads FOptions, so the controls show the adjusted values and
  // Options() starts from the adjusted copy.
  FOptions.AppliqueRegles(periodesAnalysees);
  const script::TDisplayOptions& a = FOptions.Affichage;
  auto* onglets = new QTabWidget;

  auto* textes = new QWidget;
  auto* lt = new QGridLayout(textes);
  FSommaire = Case(QStringLiteral("Sommaire"), a.Sommaire);
  FGraphiques = Case(QStringLiteral("Graphiques"), a.Graphiques);
  FDefinitions = Case(QStringLiteral("Définitions"), a.Definitions);
  FCriteres = Case(QStringLiteral("Critères"), a.Criteres);
  FTaille = new QSpinBox;
  FTaille->setRange(1, 100);
  FTaille->setSuffix(QStringLiteral(" %"));
  FTaille->setValue(FOptions.TailleGraphique);
  // Connected after the initial setValue, so seeding is not a change; any later value change,
  // typed or arrowed, is one.
  connect(FTaille, qOverload<int>(&QSpinBox::valueChanged), this, [this] { FChange = true; });
  auto* taille = new QWidget;
  auto* ltaille = new QHBoxLayout(taille);
  ltaille->setContentsMargins(0, 0, 0, 0);
  ltaille->addWidget(new QLabel(QStringLiteral("Taille :")));
  ltaille->addWidget(FTaille);
  lt->addWidget(Groupe(QStringLiteral("Parties"), {FSommaire, FGraphiques, taille, FDefinitions, FCriteres}), 0, 0);

  FComplet = new QRadioButton(QStringLiteral("complet"));
  FCourt = new QRadioButton(QStringLiteral("court (4-6 pages)"));
  (FOptions.Complet ? FComplet : FCourt)->setChecked(true);
  lt->addWidget(Groupe(QStringLiteral("Type de rapport : "), {FComplet, FCourt}), 1, 0);

  FN_1 = Case(QStringLiteral("Exercice courant / exercice précédent"), a.N_1);
  F1_N = Case(QStringLiteral("Exercice courant / début de la période"), a.Un_N);
  // "début de la période" needs more than two analysed periods. While the box is disabled,
  // Options() stores false for it whatever its tick.
  F1_N->setEnabled(periodesAnalysees > 2);
  lt->addWidget(Groupe(QStringLiteral("Evolution"), {FN_1, F1_N}), 2, 0);

  const char* defa[3] = {"Tous les facteurs défavorables", "Les seuls facteurs très défavorables", "Aucun facteur défavorable"};
  const char* favo[3] = {"Tous les facteurs favorables", "Les seuls facteurs très favorables", "Aucun facteur favorable"};
  // Each group keeps its three buttons exclusive, and the button ids 0 to 2 are the indices stored
  // in Defavorables and Favorables.
  auto* gd = new QButtonGroup(this);
  auto* gf = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    FDefa[i] = new QRadioButton(QString::fromUtf8(defa[i]));
    FFavo[i] = new QRadioButton(QString::fromUtf8(favo[i]));
    gd->addButton(FDefa[i], i);
    gf->addButton(FFavo[i], i);
    connect(FDefa[i], &QRadioButton::clicked, this, [this] { FChange = true; });
    connect(FFavo[i], &QRadioButton::clicked, this, [this] { FChange = true; });
  }
  // Stored values are clamped before they are used as an index: 5 selects index 2 ("Aucun ..."),
  // and -1 selects index 0.
  FDefa[std::clamp(a.Defavorables, 0, 2)]->setChecked(true);
  FFavo[std::clamp(a.Favorables, 0, 2)]->setChecked(true);
  lt->addWidget(Groupe(QStringLiteral("Facteurs défavorables"), {FDefa[0], FDefa[1], FDefa[2]}), 0, 1);
  lt->addWidget(Groupe(QStringLiteral("Facteurs favorables"), {FFavo[0], FFavo[1], FFavo[2]}), 1, 1);

  FCouleurs = Case(QStringLiteral("Couleurs"), FOptions.Couleurs);
  FGras = Case(QStringLiteral("Gras"), FOptions.Gras);
  FCouleursEvol = Case(QStringLiteral("Couleurs"), FOptions.CouleursEvolution);
  FGrasEvol = Case(QStringLiteral("Gras"), FOptions.GrasEvolution);
  FNoirBlanc = Case(QStringLiteral("Tous les textes en noir et blanc"), FOptions.NoirEtBlanc);
  // Black and white disables both colour boxes but keeps their ticks, so Options() still returns
  // them. The lambda is called once by hand because connecting does not emit toggled.
  auto couleurs = [this] {
    FCouleurs->setEnabled(!FNoirBlanc->isChecked());
    FCouleursEvol->setEnabled(!FNoirBlanc->isChecked());
  };
  connect(FNoirBlanc, &QCheckBox::toggled, this, couleurs);
  couleurs();
  lt->addWidget(Groupe(QStringLiteral("Appréciation intrinsèque :"), {FCouleurs, FGras}), 2, 1);
  lt->addWidget(Groupe(QStringLiteral("Evolution :"), {FCouleursEvol, FGrasEvol}), 3, 1);
  lt->addWidget(FNoirBlanc, 3, 0);
  onglets->addTab(textes, QStringLiteral("Textes"));

  auto* tableaux = new QWidget;
  auto* lg = new QVBoxLayout(tableaux);
  FInclure = Case(QStringLiteral("Inclure la sélection des tableaux et graphiques"), FOptions.Inclure);
  FInclure->setEnabled(inclurePossible);
  // toggled also fires on setChecked, but the connection is made after seeding, so an "Inclure"
  // stored as true shows no warning when the dialog opens.
  connect(FInclure, &QCheckBox::toggled, this, [this](bool on) {
    if (on) TfrmAvertResolution::Avertir(MemoirePhysique(), this);
  });
  lg->addWidget(FInclure);
  // Each entry pairs a caption with its index in FImages and in FOptions.Images. Indices 1 to 14
  // get a box here; index 15 is derived in Options().
  const struct {
    const char* texte;
    int image;
  } syntheses[] = {{"Synthèse", 1}, {"Exploitation", 2}, {"Bilan", 3}, {"Tableaux de Flux", 4}, {"Ratios", 5}, {"SIG", 6}},
    graphiques[] = {{"Bilan détaillés", 7}},
    historiques[] = {{"Bilan", 8}, {"Comptes de résultat", 9}, {"Annexe 5", 10}, {"Annexe 6", 11}, {"Annexe 7", 12}, {"Annexe 8", 13}, {"Annexe 11", 14}};
  // Boxes go two per row: the r-th box sits at row r/2, column r%2, so the fifth (r=4) lands at
  // row 2, column 0. Each box is stored in FImages under its index and appended to its sub-tab's
  // list.
  auto groupeImages = [this](const QString& titre, const auto& cases, std::vector<QCheckBox*>& page) {
    auto* g = new QGroupBox(titre);
    auto* l = new QGridLayout(g);
    int r = 0;
    for (const auto& c : cases) {
      FImages[c.image] = Case(QString::fromUtf8(c.texte), FOptions.Images[std::size_t(c.image)]);
      l->addWidget(FImages[c.image], r / 2, r % 2);
      page.push_back(FImages[c.image]);
      ++r;
    }
    return g;
  };
  // "Tous" and "Aucun" check or clear every box of their sub-tab.
  auto tousAucun = [this](QVBoxLayout* l, std::vector<QCheckBox*> page, const char* nom) {
    auto* ligne = new QHBoxLayout;
    for (const bool etat : {true, false}) {
      auto* b = new QPushButton(etat ? QStringLiteral("Tous") : QStringLiteral("Aucun"));
      b->setObjectName(QString::fromLatin1(nom) + (etat ? QStringLiteral("Tous") : QStringLiteral("Aucun")));
      // The list is captured by value, so each button keeps its own copy after the local vectors
      // go out of scope.
      connect(b, &QPushButton::clicked, this, [this, page, etat] {
        for (QCheckBox* c : page) c->setChecked(etat);
        FChange = true;
      });
      ligne->addWidget(b);
    }
    ligne->addStretch(1);
    l->addLayout(ligne);
  };
  FSousOnglets = new QTabWidget;
  auto* annuel = new QWidget;
  auto* la = new QVBoxLayout(annuel);
  std::vector<QCheckBox*> pageAnnuelle;
  la->addWidget(groupeImages(QStringLiteral("Tableaux de Synthèse"), syntheses, pageAnnuelle));
  la->addWidget(groupeImages(QStringLiteral("Graphiques"), graphiques, pageAnnuelle));
  FDebut = new QRadioButton(QStringLiteral("Début"));
  FFin = new QRadioButton(QStringLiteral("Fin"));
  (FOptions.AnnuelDebut ? FDebut : FFin)->setChecked(true);
  auto* placement = new QHBoxLayout;
  placement->addWidget(FDebut);
  placement->addWidget(FFin);
  placement->addStretch(1);
  la->addLayout(placement);
  tousAucun(la, pageAnnuelle, "Annuels");
  la->addStretch(1);
  FSousOnglets->addTab(annuel, QStringLiteral("Comptes Annuels"));
  auto* histo = new QWidget;
  auto* lh = new QVBoxLayout(histo);
  std::vector<QCheckBox*> pageHistorique;
  // The seven boxes here take indices 8 to 14 and fill rows 0 to 3; the seventh sits at row 3,
  // column 0.
  QGroupBox* brutes = groupeImages(QStringLiteral("Tableaux des valeurs brutes"), historiques, pageHistorique);
  FAnnexes = Case(QStringLiteral("Annexes"), FOptions.Annexes);
  FAnnexes->setObjectName(QStringLiteral("ChkHistoAnnexes"));
  // Row 4 puts "Annexes" below the last image box.
  static_cast<QGridLayout*>(brutes->layout())->addWidget(FAnnexes, 4, 0);
  lh->addWidget(brutes);
  // Third in the Tous/Aucun list, so "Annexes" toggles, turning the five annex boxes on or off,
  // before the loop reaches those boxes.
  pageHistorique.insert(pageHistorique.begin() + 2, FAnnexes);
  tousAucun(lh, pageHistorique, "Historique");
  lh->addStretch(1);
  FSousOnglets->addTab(histo, QStringLiteral("Historique"));
  // Without historical data the sub-tab is hidden, but its boxes still exist and Options() still
  // reads them.
  FSousOnglets->setTabVisible(1, Defs().bHistoriquePresent);
  // "Annexes" enables the five annex boxes and gives them its own state.
  auto annexes = [this](bool on) {
    for (int i = 10; i <= 14; ++i) {
      FImages[i]->setEnabled(on);
      FImages[i]->setChecked(on);
    }
  };
  // Applied once at start, this overrides the annex boxes' own stored ticks: "Annexes" false
  // clears image 12 even if FOptions had it true.
  annexes(FAnnexes->isChecked());
  connect(FAnnexes, &QCheckBox::toggled, this, annexes);
  // No historical data gives "Prévision". Historical together with forecast data gives both names,
  // and historical alone gives "Historique".
  FSource = new QLabel(!Defs().bHistoriquePresent   ? QStringLiteral("de ZELVANE-Prévision")
                       : Defs().bPrevisionnelPresent ? QStringLiteral("de ZELVANE-Historique/ZELVANE-Prévision")
                                                     : QStringLiteral("de ZELVANE-Historique"));
  lg->addWidget(FSource);
  lg->addWidget(FSousOnglets);
  onglets->addTab(tableaux, QStringLiteral("Tableaux et graphiques"));

  FNePasAfficher = Case(QStringLiteral("Ne pas afficher cette fenêtre avant la création du rapport"), FOptions.NePasAfficher);
  auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(onglets);
  lay->addWidget(FNePasAfficher);
  lay->addWidget(boutons);
}

// Starting from the adjusted copy, fields without a control keep their values.
TOptionsRedaction TfrmConditionsAffichage::Options() const {
  TOptionsRedaction o = FOptions;
  script::TDisplayOptions& a = o.Affichage;
  a.Sommaire = FSommaire->isChecked();
  a.Graphiques = FGraphiques->isChecked();
  a.Definitions = FDefinitions->isChecked();
  a.Criteres = FCriteres->isChecked();
  a.N_1 = FN_1->isChecked();
  a.Un_N = F1_N->isEnabled() && F1_N->isChecked();
  for (int i = 0; i < 3; ++i) {
    // Only a checked button writes its index; if none is checked, the copied value stays.
    if (FDefa[i]->isChecked()) a.Defavorables = i;
    if (FFavo[i]->isChecked()) a.Favorables = i;
  }
  o.TailleGraphique = FTaille->value();
  o.Complet = FComplet->isChecked();
  o.Couleurs = FCouleurs->isChecked();
  o.Gras = FGras->isChecked();
  o.CouleursEvolution = FCouleursEvol->isChecked();
  o.GrasEvolution = FGrasEvol->isChecked();
  o.NoirEtBlanc = FNoirBlanc->isChecked();
  o.Inclure = FInclure->isChecked();
  o.NePasAfficher = FNePasAfficher->isChecked();
  o.AnnuelDebut = FDebut->isChecked();
  o.Annexes = FAnnexes->isChecked();
  // Only entries with a box are read; other indices keep their copied values.
  for (int i = 1; i < 16; ++i)
    if (FImages[i]) o.Images[std::size_t(i)] = FImages[i]->isChecked();
  o.Images[15] = o.Images[4]; // "Tableaux de Flux" asks for both flow tables
  return o;
}

TfrmAvertResolution::TfrmAvertResolution(const QString& texte, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAvertResolution"));
  setWindowTitle(QStringLiteral("Avertissement"));
  auto* l = new QVBoxLayout(this);
  auto* label = new QLabel(texte);
  label->setWordWrap(true);
  l->addWidget(label);
  FNePlus = new QCheckBox(QStringLiteral("Ne plus afficher cette fenêtre"));
  l->addWidget(FNePlus);
  auto* ok = new QPushButton(QStringLiteral("&Ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  l->addWidget(ok, 0, Qt::AlignHCenter);
  // However the window is left, a ticked box counts.
  connect(this, &QDialog::finished, this, [this] {
    if (FNePlus->isChecked()) NePlusAfficher() = true;
  });
}

// A function-local static shared by every instance, so one tick lasts until the process ends.
// Avertir checks it before anything else.
bool& TfrmAvertResolution::NePlusAfficher() {
  static bool nePlus = false;
  return nePlus;
}

// Returns true only when the dialog was shown. It returns false when silenced or when
// AvertissementMemoire gives an empty text for this amount of memory. The dialog's result is not
// used.
bool TfrmAvertResolution::Avertir(unsigned long long octets, QWidget* parent) {
  if (NePlusAfficher()) return false;
  const QString texte = TOptionsRedaction::AvertissementMemoire(octets);
  if (texte.isEmpty()) return false;
  TfrmAvertResolution d(texte, parent);
  d.exec();
  return true;
}

} // namespace zelvane::expert
