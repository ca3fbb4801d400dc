/*
 * Lets the user browse the analysed factors. The left side holds the factor list, the selected
 * factor's components and its diagnostic; the right side holds display options, the definition,
 * the sector references and the chart. FListe filters and sorts the factors that fill the list.
 * Selecting a row runs ListBox1Click, which fills the components, diagnostic, definition and
 * chart, then reports the factor through FacteurAffiche and ObjetChoisi. FReferences holds the
 * sector reference state, and RemplitCodes copies it into the combo, the labels and the chart.
 * While the list is refilled or selected from code, FRemplissage makes row changes ignored. Two
 * checkboxes are saved to "expert7.ini".
 */
#include "expert/note/FrmConsultationFacteur.h"

#include "expert/engine/EngineSupport.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/note/ApeForm.h"
#include "expert/note/DiagnosticFacteur.h"
#include "expert/note/EtatVues.h"
#include "expert/note/ImagesFacteur.h"
#include "expert/note/TextesVue.h"
#include "platform/chart/Chart.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/text/NumberText.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "platform/ui/HintController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::expert::note {

namespace {

const QString kSectionConsultation = QStringLiteral("ConsultationFacteur");

// Returns null when there is no builder or the current period is not a valid scenario index.
// Callers hand the result straight to FReferences.
TScenario* ScenarioCourant() {
  TExpertBuilder* b = BuilderCourant();
  const int p = Defs().PeriodeCourante;
  return b && p >= 0 && p < b->Scenarios.Count() ? b->Scenarios.GetScenario(p) : nullptr;
}

// A new settings object is opened at each call: Construit reads from it, Sauve writes to it.
ini::TIniFile Reglages() { return ini::TIniFile(Defs().RepertoireDonnees + QStringLiteral("expert7.ini")); }

// A factor row's label: right of its images, as much room kept at the right; `base` is the height
// of a one-line row.
QRect PlaceTexte(const QRect& ligne, int base, bool deuxImages) {
  // One image needs a margin of one base height. Two images need two image widths, each at most
  // 16: with base 18 that is 32 pixels, with base 12 it is 24. The same margin is taken from the
  // right.
  const int marge = deuxImages ? 2 * std::min(16, base) : base;
  return ligne.adjusted(marge, 0, -marge, 0);
}

// A null factor, or an exception while reading its images, counts as a single image.
bool DeuxImages(const QModelIndex& index) {
  auto* f = static_cast<TFacteur*>(index.data(Qt::UserRole).value<void*>());
  try {
    return f && TConsultationFacteur::ImagesLigne(*f).Tendance >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Never below 1, so the margins and image sizes derived from it stay positive.
int HauteurBase(const QModelIndex& index) { return std::max(1, index.data(Qt::SizeHintRole).toSize().height()); }

// The label wrapped in the room a row of the list gives it.
QRect LibelleAuLarge(const QListWidget& liste, const QModelIndex& index) {
  // The height of 1 << 20 leaves the text free to wrap, so the returned rectangle gives the full
  // wrapped height at the row's text width.
  const int base = HauteurBase(index);
  const int largeur = std::max(1, PlaceTexte(QRect(0, 0, liste.viewport()->width(), base), base, DeuxImages(index)).width());
  return QFontMetrics(liste.font()).boundingRect(QRect(0, 0, largeur, 1 << 20), Qt::TextWordWrap, index.data().toString());
}

// The factor rows: trend and zone images, the label, the note when asked. A label too long for
// one line wraps, its row taller by as many lines.
class TDelegueFacteur : public ui::TAccentRoomDelegate {
public:
  explicit TDelegueFacteur(QListWidget* liste) : ui::TAccentRoomDelegate(liste), FListe(liste) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int base = ui::TAccentRoomDelegate::sizeHint(option, index).height();
    const int texte = LibelleAuLarge(*FListe, index).height();
    const int ligne = QFontMetrics(FListe->font()).height();
    return QSize(0, texte > ligne ? texte + std::max(0, base - ligne) : base);
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* f = static_cast<TFacteur*>(index.data(Qt::UserRole).value<void*>());
    p->save();
    const bool choisi = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, choisi ? option.palette.highlight() : option.palette.base());
    // Images are at most 16 pixels and centred vertically: in a 40-pixel row, a 16-pixel image
    // starts 12 pixels below the top. Any exception from the factor is swallowed, so the row still
    // shows its background.
    if (f) {
      try {
        const TConsultationFacteur::TImages im = TConsultationFacteur::ImagesLigne(*f);
        const int h = option.rect.height(), taille = std::min(16, HauteurBase(index));
        const int y = option.rect.top() + (h - taille) / 2;
        if (im.Tendance >= 0) {
          TImagesFacteur::Dessine(*p, im.Tendance, option.rect.left(), y, taille);
          TImagesFacteur::Dessine(*p, im.Zone, option.rect.left() + taille, y, taille);
        } else {
          TImagesFacteur::Dessine(*p, im.Zone, option.rect.left(), y, taille);
        }
        const QRect texte = PlaceTexte(option.rect, HauteurBase(index), im.Tendance >= 0);
        p->setPen(choisi ? option.palette.highlightedText().color() : option.palette.text().color());
        p->drawText(texte, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, index.data().toString());
        // When notes are on, the factor's CalcNote(0) is drawn right-aligned inside the same
        // rectangle as the label.
        if (EtatVues().AfficherNotes) p->drawText(texte, Qt::AlignRight | Qt::AlignVCenter, text::FloatToStr(double(f->CalcNote(0))));
      } catch (const std::exception&) {
      }
    }
    p->restore();
  }

private:
  QListWidget* FListe;
};

} // namespace

TfrmConsultationFacteur::TfrmConsultationFacteur(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Consultation des facteurs"));
  Construit();
  // Showing visualised periods is switched on in the shared view state. The references take their
  // report and mode flags from it.
  EtatVues().VoirVisualisees = true;
  FReferences.GenereRapport = EtatVues().GenereRapport;
  FReferences.ModeKestrane = EtatVues().ModeKestrane;
  // The reference panel can ask for a redraw, which happens only once a factor is shown.
  FReferences.OnRedessine = [this] {
    if (FFacteur) AfficheGraphique();
  };
  // The APE form is created after Construit, and RemplitCodes needs it, so any refill of the codes
  // must come after this line.
  FApeForm = new TApeForm(FReferences, [this] { RemplitCodes(); }, this);
  // On a screen narrower than 1000 pixels, both panels are hidden. Their toggled handlers also run
  // Sauve, so the unchecked state is written to the settings.
  if (screen() && screen()->geometry().width() < 1000) {
    CkOptions->setChecked(false);
    CkDefinition->setChecked(false);
  }
  FReferences.ChoixNomenclatureNaf(ScenarioCourant());
  RemplitCodes();
}

TfrmConsultationFacteur::~TfrmConsultationFacteur() = default;

void TfrmConsultationFacteur::Construit() {
  const ini::TIniFile reglages = Reglages();
  auto* gauche = new QWidget;
  auto* lg = new QVBoxLayout(gauche);
  lg->setContentsMargins(2, 2, 2, 2);
  FLabelListe = LabelGras(QStringLiteral("Liste des facteurs :"));
  FListBox1 = new QListWidget;
  FListBox1->setItemDelegate(new TDelegueFacteur(FListBox1));
  // Rows laid out again at each width: a label wraps as the list narrows.
  FListBox1->setResizeMode(QListView::Adjust);
  FListBox1->setMouseTracking(true);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(13);
  FListBox1->setFont(arial);
  FComposantes = new QTreeWidget;
  FComposantes->setColumnCount(2);
  FComposantes->setHeaderLabels({QStringLiteral("Composantes"), QString()});
  FComposantes->setRootIsDecorated(false);
  // The values whole at the right, with the style's margins; the labels take the rest.
  FComposantes->header()->setStretchLastSection(false);
  FComposantes->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FComposantes->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  FComposantes->header()->setMinimumSectionSize(20);
  FComposantes->setMouseTracking(true);
  FTxDiagnostic = NouveauTexte(this, [this] { TDiagnosticFacteur::AjusteTableau(FTxDiagnostic->Document(), FIdTableau); });
  auto* haut = new QWidget;
  auto* lh = new QVBoxLayout(haut);
  lh->setContentsMargins(0, 0, 0, 0);
  lh->addWidget(FLabelListe);
  lh->addWidget(FListBox1);
  auto* bas = new QWidget;
  auto* lb = new QVBoxLayout(bas);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->addWidget(LabelGras(QStringLiteral("Diagnostic :")));
  lb->addWidget(FTxDiagnostic);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(haut);
  split->addWidget(FComposantes);
  split->addWidget(bas);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 1);
  split->setStretchFactor(2, 2);
  lg->addWidget(split);

  auto* droite = new QWidget;
  auto* ld = new QVBoxLayout(droite);
  ld->setContentsMargins(2, 2, 2, 2);
  CkOptions = new QCheckBox(QStringLiteral("Options d'affichage"));
  // A missing key reads as true, so options and definition are shown by default.
  CkOptions->setChecked(reglages.ReadBool(kSectionConsultation, QStringLiteral("ckOptions"), true));
  FOptions = new QWidget;
  auto* lo = new QHBoxLayout(FOptions);
  lo->setContentsMargins(0, 0, 0, 0);
  auto* tri = new QVBoxLayout;
  tri->addWidget(new QLabel(QStringLiteral("Tri des facteurs :")));
  TriFacteurs = new QComboBox;
  TriFacteurs->addItems({QStringLiteral("Du plus défavorable au plus favorable"), QStringLiteral("Du plus favorable au plus défavorable"),
                         QStringLiteral("Alphabétique")});
  tri->addWidget(TriFacteurs);
  tri->addWidget(new QLabel(QStringLiteral("Sous l'angle de :")));
  FAngle = new QWidget;
  auto* la = new QHBoxLayout(FAngle);
  la->setContentsMargins(0, 0, 0, 0);
  RbPeriode = new QRadioButton(QStringLiteral("la période analysée"));
  RbEvolution = new QRadioButton(QStringLiteral("l'évolution"));
  // The angle radios start from Defs().bTriParValeur, and FiltreChange writes it back.
  RbPeriode->setChecked(Defs().bTriParValeur);
  RbEvolution->setChecked(!Defs().bTriParValeur);
  la->addWidget(RbPeriode);
  la->addWidget(RbEvolution);
  tri->addWidget(FAngle);
  lo->addLayout(tri);
  auto* cat = new QVBoxLayout;
  cat->addWidget(new QLabel(QStringLiteral("Catégories affichées :")));
  CkFavorables = new QCheckBox(QStringLiteral("Favorables"));
  CkDefavorables = new QCheckBox(QStringLiteral("Défavorables"));
  CkExploitation = new QCheckBox(QStringLiteral("&Exploitation"));
  CkBilan = new QCheckBox(QStringLiteral("&Bilan"));
  CkDivers = new QCheckBox(QStringLiteral("&Divers"));
  for (QCheckBox* c : {CkFavorables, CkDefavorables, CkExploitation, CkBilan, CkDivers}) {
    c->setChecked(true);
    cat->addWidget(c);
  }
  lo->addLayout(cat);
  FOptions->setVisible(CkOptions->isChecked());

  CkDefinition = new QCheckBox(QStringLiteral("Définition du facteur"));
  CkDefinition->setChecked(reglages.ReadBool(kSectionConsultation, QStringLiteral("ckDefinition"), true));
  FTxDefinition = NouveauTexte(this);
  FTxDefinition->setVisible(CkDefinition->isChecked());

  FPanneauSecteur = new QWidget;
  auto* ls = new QVBoxLayout(FPanneauSecteur);
  ls->setContentsMargins(0, 0, 0, 0);
  ls->setSpacing(1);
  auto* l1 = new QHBoxLayout;
  CkQEV = new QCheckBox(QStringLiteral("Références sectorielles"));
  CkQEV->setChecked(true);
  Rb2008 = new QRadioButton(QStringLiteral("NAF 2008"));
  Rb2003 = new QRadioButton(QStringLiteral("NAF 2003"));
  Rb2003->setChecked(true);
  BtTous = new QPushButton(QStringLiteral("Tous"));
  ComboBox1 = new QComboBox;
  ComboBox1->setMaxVisibleItems(50);
  l1->addWidget(CkQEV);
  l1->addWidget(Rb2008);
  l1->addWidget(Rb2003);
  l1->addWidget(BtTous);
  l1->addWidget(ComboBox1);
  l1->addStretch();
  FSousPanneau = new QWidget;
  auto* l2 = new QHBoxLayout(FSousPanneau);
  l2->setContentsMargins(0, 0, 0, 0);
  Label3 = new QLabel;
  CkHorsExtremes = new QCheckBox(QStringLiteral("Hors valeurs extrêmes"));
  CkHorsExtremes->setChecked(true);
  Label5 = new QLabel;
  Label5->setToolTip(QStringLiteral(" Total = nombre total des entreprises du secteur sélectionné (code NAF)\r\n Filtrées = total moins les "
                                    "entreprises atypiques\r\n Noyau = entreprises les plus proches de la moyenne du secteur"));
  l2->addWidget(Label3, 1);
  l2->addWidget(CkHorsExtremes);
  l2->addWidget(Label5);
  Label6 = new QLabel;
  ls->addLayout(l1);
  ls->addWidget(FSousPanneau);
  ls->addWidget(Label6);

  FChart = new chart::TChart;
  FChart->setMouseTracking(true);
  // The filter watches mouse enter and leave on the chart; see eventFilter.
  FChart->installEventFilter(this);
  FChart->SetAllowSelections(false);
  FGraphique = std::make_unique<TGraphiqueFacteur>(*FChart);
  CkZones = new QCheckBox(QStringLiteral("Zones d'acceptabilité"));
  CkZones->setChecked(EtatVues().ZonesAcceptabilite);
  CkZones->setToolTip(QStringLiteral("Affiche dans le graphique comme référence les zones d'acceptabilité"));

  ld->addWidget(CkOptions);
  ld->addWidget(FOptions);
  ld->addWidget(CkDefinition);
  ld->addWidget(FTxDefinition, 2);
  ld->addWidget(FPanneauSecteur);
  ld->addWidget(FChart, 3);
  ld->addWidget(CkZones);

  auto* principal = new QSplitter(Qt::Horizontal);
  principal->setObjectName(QStringLiteral("Principal"));
  principal->addWidget(gauche);
  principal->addWidget(droite);
  principal->setStretchFactor(0, 5);
  principal->setStretchFactor(1, 4);
  new TPartageVolets(principal, 5, 9);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(principal);

  // Row changes made while the list is refilled or selected from code are ignored, so the caller
  // runs ListBox1Click itself, once.
  connect(FListBox1, &QListWidget::currentRowChanged, this, [this] {
    if (!FRemplissage) ListBox1Click(true);
  });
  connect(FComposantes, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    // Editors receive the component's Libelle stored with the row, not its displayed label.
    if (ObjetChoisi) ObjetChoisi(item->data(0, Qt::UserRole).toString());
  });
  // Balloon hints over every row: a factor's text; a component's label and value.
  ui::THintController::PourVue(FListBox1, [](const QModelIndex& index) { return index.data().toString(); });
  ui::THintController::PourVue(FComposantes);
  // The chart's hint is the graph's text at the mouse position, also handed to the chart itself.
  new ui::THintController(FChart, [this](const QPoint& position) {
    const QString bulle = FGraphique->TexteBulle(position);
    FChart->SetHint(bulle);
    return ui::THintRequest{bulle, {}};
  });
  // A new sort refills the list and always moves the selection to the first row.
  connect(TriFacteurs, &QComboBox::currentIndexChanged, this, [this] {
    FListe.Tri = TriFacteurs->currentIndex();
    RemplitListeFacteurs();
    if (FListBox1->count() > 0) FListBox1->setCurrentRow(0);
    ListBox1Click();
  });
  // The favourable/unfavourable flags go through FListe's setters. FiltreChange then copies
  // FListe's values back into both boxes with their signals blocked, so a change the setter makes
  // to the other flag shows without looping.
  connect(CkFavorables, &QCheckBox::toggled, this, [this](bool on) {
    FListe.SetFavorables(on);
    FiltreChange();
  });
  connect(CkDefavorables, &QCheckBox::toggled, this, [this](bool on) {
    FListe.SetDefavorables(on);
    FiltreChange();
  });
  for (QCheckBox* c : {CkExploitation, CkBilan, CkDivers}) connect(c, &QCheckBox::toggled, this, [this] { FiltreChange(); });
  // The two angle radios share one parent, so toggling either one toggles the "période" radio, and
  // this single connection covers both.
  connect(RbPeriode, &QRadioButton::toggled, this, [this] { FiltreChange(); });
  connect(CkZones, &QCheckBox::toggled, this, [this](bool on) {
    EtatVues().ZonesAcceptabilite = on;
    ListBox1Click();
  });
  connect(CkDefinition, &QCheckBox::toggled, this, [this](bool on) {
    FTxDefinition->setVisible(on);
    Sauve();
  });
  connect(CkOptions, &QCheckBox::toggled, this, [this](bool on) {
    FOptions->setVisible(on);
    Sauve();
  });
  connect(CkQEV, &QCheckBox::toggled, this, [this](bool on) {
    FReferences.CkQEVClick(on);
    FSousPanneau->setVisible(on);
    // The panel height is the references' height, plus Label6's height only when it has text. The
    // chart's top margin follows the references only when a sector code is set.
    FPanneauSecteur->setFixedHeight(FReferences.HauteurPanneau() + (Label6->text().isEmpty() ? 0 : Label6->sizeHint().height()));
    FChart->Look().Margins.setTop(FReferences.CodeSecteur.isEmpty() ? FChart->Look().Margins.top() : FReferences.MargeHautGraphique());
    AfficheGraphique();
  });
  connect(Rb2003, &QRadioButton::clicked, this, [this] { ChoisitNomenclature(true); });
  connect(Rb2008, &QRadioButton::clicked, this, [this] { ChoisitNomenclature(false); });
  // The activated signal comes only from the user, so RemplitCodes setting the index from code
  // does not re-enter this handler.
  connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
    FReferences.ComboBox1Click(i);
    RemplitCodes();
  });
  connect(CkHorsExtremes, &QCheckBox::toggled, this, [this](bool on) {
    FReferences.HorsExtremesClick(on);
    RemplitCodes();
  });
  connect(BtTous, &QPushButton::clicked, this, [this] {
    FApeForm->show();
    FApeForm->raise();
  });
}

void TfrmConsultationFacteur::Sauve() const {
  ini::TIniFile reglages = Reglages();
  reglages.WriteBool(kSectionConsultation, QStringLiteral("ckOptions"), CkOptions->isChecked());
  reglages.WriteBool(kSectionConsultation, QStringLiteral("ckDefinition"), CkDefinition->isChecked());
}

void TfrmConsultationFacteur::ChoisitNomenclature(bool naf2003) {
  FReferences.ChoisitNomenclature(naf2003, ScenarioCourant());
  RemplitCodes();
}

void TfrmConsultationFacteur::RemplitCodes() {
  // Signals are blocked while the combo and the NAF radios are set from FReferences.
  const QSignalBlocker bloque(ComboBox1);
  ComboBox1->clear();
  ComboBox1->addItems(FReferences.CodesListe);
  ComboBox1->setCurrentIndex(FReferences.IndexListe);
  Label3->setText(FReferences.NomSecteur);
  Label3->setToolTip(FReferences.NomSecteur);
  Label6->setText(FReferences.Activite);
  {
    const QSignalBlocker b1(Rb2003), b2(Rb2008);
    Rb2003->setChecked(FReferences.Naf2003);
    Rb2008->setChecked(!FReferences.Naf2003);
  }
  // The APE form takes a "2008" flag, the inverse of FReferences.Naf2003.
  FApeForm->SetNomenclature(!FReferences.Naf2003);
  if (StatutChange) StatutChange(FReferences.Statut);
  AfficheGraphique();
}

// The definition is cleared first. With no factor, or on any exception, it stays empty.
void TfrmConsultationFacteur::DefinitionRelue() {
  FTxDefinition->Document().RichTextClear();
  if (!FFacteur) return;
  try {
    AfficheDefinition(FTxDefinition->Document(), FFacteur->GetDefinition());
    AjustePage(*FTxDefinition);
  } catch (...) {
  }
}

void TfrmConsultationFacteur::FiltreChange() {
  Defs().bTriParValeur = RbPeriode->isChecked();
  {
    const QSignalBlocker b1(CkFavorables), b2(CkDefavorables);
    CkFavorables->setChecked(FListe.Favorables);
    CkDefavorables->setChecked(FListe.Defavorables);
  }
  FListe.Exploitation = CkExploitation->isChecked();
  FListe.Bilan = CkBilan->isChecked();
  FListe.Divers = CkDivers->isChecked();
  RemplitListeFacteurs();
  // A row that is still current is kept; otherwise the first row is picked, if there is one.
  if (FListBox1->currentRow() < 0 && FListBox1->count() > 0) FListBox1->setCurrentRow(0);
  ListBox1Click();
}

void TfrmConsultationFacteur::RemplitListeFacteurs() {
  // Clearing the list changes the current row, so the guard stays on until every row is added.
  FRemplissage = true;
  FListe.RemplitListeFacteurs();
  FListBox1->clear();
  for (TFacteur* f : FListe.Lignes()) {
    auto* item = new QListWidgetItem(f->GetLibelleLangue());
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(f));
    // Rows are 18 pixels high at zoom 100, e.g. 27 at zoom 150. Each row stores its factor pointer
    // for the delegate and the handlers.
    item->setSizeHint(QSize(0, 18 * EtatVues().Zoom / 100));
    FListBox1->addItem(item);
  }
  FLabelListe->setText(FListe.LibelleListe());
  FRemplissage = false;
}

QString TfrmConsultationFacteur::LibelleListe() const { return FLabelListe->text(); }

QString TfrmConsultationFacteur::TexteComposant(int i) const {
  QTreeWidgetItem* it = FComposantes->topLevelItem(i);
  // Gives "label : value" for component i, or an empty string when there is no such row.
  return it ? it->text(0) + QStringLiteral(" : ") + it->text(1) : QString();
}

TContexteGraphique TfrmConsultationFacteur::Contexte() const {
  TContexteGraphique c;
  // The chart gets a pointer to the shared period list, not a copy of it, plus a snapshot of the
  // reference and display flags.
  c.ListePeriodes = &EtatVues().Periodes.ListePeriodes;
  c.Accesseur = FReferences.Accesseur();
  c.CodeSecteur = FReferences.CodeSecteur;
  c.NomSecteur = FReferences.NomSecteur;
  c.Naf2008 = !FReferences.Naf2003;
  c.HorsExtremes = FReferences.HorsExtremes;
  c.References = FReferences.References;
  c.VoirVisualisees = EtatVues().VoirVisualisees;
  c.ZonesAcceptabilite = EtatVues().ZonesAcceptabilite;
  return c;
}

void TfrmConsultationFacteur::AfficheGraphique() {
  // Nothing is drawn without a factor, or when trend analysis is off in Defs(). Label5 then shows
  // the graph's counts.
  if (!FFacteur || !Defs().bAnalyseTendance) return;
  if (!FReferences.CodeSecteur.isEmpty()) FChart->Look().Margins.setTop(FReferences.MargeHautGraphique());
  FGraphique->Affiche(FFacteur, Contexte());
  Label5->setText(FGraphique->Comptes());
}

void TfrmConsultationFacteur::ListBox1Click(bool depuisListe) {
  // The tree is cleared before the null check, so with no current row it ends empty while FFacteur
  // keeps the previous factor.
  FComposantes->clear();
  QListWidgetItem* item = FListBox1->currentItem();
  auto* f = item ? static_cast<TFacteur*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
  if (!f) return;
  FFacteur = f;
  AfficheDefinition(FTxDefinition->Document(), f->GetDefinition());
  AjustePage(*FTxDefinition);
  if (f->Composantes)
    for (TObjBase* o : *f->Composantes) {
      QString valeur;
      // A value that throws while formatting is shown empty.
      try {
        valeur = Typographie(o->GetValeurStr());
      } catch (const std::exception&) {
      }
      auto* c = new QTreeWidgetItem(QStringList{o->GetLibelleLangue(), valeur});
      c->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      c->setData(0, Qt::UserRole, o->Libelle);
      FComposantes->addTopLevelItem(c);
    }
  for (int i = 0; i < FComposantes->topLevelItemCount(); ++i) {
    QTreeWidgetItem* c = FComposantes->topLevelItem(i);
    const QString bulle = c->text(0) + QStringLiteral(" : ") + c->text(1);
    c->setToolTip(0, bulle);
    c->setToolTip(1, bulle);
  }
  // The page is fitted before and after the diagnostic is written. The returned table id is kept
  // so resize and zoom can fit the table again.
  AjustePage(*FTxDiagnostic);
  FIdTableau = TDiagnosticFacteur::Ecrit(FTxDiagnostic->Document(), *f, EtatVues().ZonesAcceptabilite);
  AjustePage(*FTxDiagnostic);
  TDiagnosticFacteur::AjusteTableau(FTxDiagnostic->Document(), FIdTableau);
  AfficheGraphique();
  // Focus goes back to the list only when the user clicked in it.
  if (depuisListe) FListBox1->setFocus();
  if (FacteurAffiche) FacteurAffiche(f);
  // The row shows the label in the current language; the editors know the factor by its name.
  if (depuisListe && ObjetChoisi) ObjetChoisi(f->Libelle);
}

void TfrmConsultationFacteur::MenusAdministrateur(const std::function<void()>& proprietes,
                                                  const std::function<void(const QString&)>& valeurs,
                                                  const std::function<void()>& definitions) {
  FListBox1->addAction(QStringLiteral("Modifiez les propriétés de l'objet..."), this, proprietes);
  FListBox1->addAction(QStringLiteral("Modifier les valeurs de l'objet..."), this, [this, valeurs] {
    // The values entry does nothing when no factor is selected.
    if (!FacteurSelectionne().isEmpty()) valeurs(FacteurSelectionne());
  });
  FListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Ctrl+F3 is the main window's "Editer les définitions", which runs the same command.
  connect(FListBox1, &QListWidget::itemDoubleClicked, this, definitions);
}

// Matches on the factor's Libelle, not its displayed label. The guard stops the row change from
// triggering a click, then one ListBox1Click(true) runs, which also calls ObjetChoisi. If no row
// matches, nothing changes.
void TfrmConsultationFacteur::SelectionneFacteur(const QString& libelle) {
  for (int i = 0; i < FListBox1->count(); ++i) {
    const auto* f = static_cast<const TFacteur*>(FListBox1->item(i)->data(Qt::UserRole).value<void*>());
    if (!f || f->Libelle != libelle) continue;
    FRemplissage = true;
    FListBox1->setCurrentRow(i);
    FRemplissage = false;
    ListBox1Click(true);
    return;
  }
}

QString TfrmConsultationFacteur::FacteurSelectionne() const {
  const QListWidgetItem* item = FListBox1->currentItem();
  const auto* f = item ? static_cast<const TFacteur*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
  return f ? f->Libelle : QString();
}

void TfrmConsultationFacteur::AfficheCodesApe() {
  FReferences.AfficheCodesApe(ScenarioCourant());
  RemplitCodes();
}

void TfrmConsultationFacteur::ModeleChange(int) {
  // When the evolution angle is not possible, the period radio is checked first, which triggers
  // FiltreChange, and the angle radios are disabled.
  if (!TConsultationFacteur::AngleEvolutionPossible() && RbEvolution->isChecked()) RbPeriode->setChecked(true);
  FAngle->setEnabled(TConsultationFacteur::AngleEvolutionPossible());
  // While the form is hidden, only the angle state is updated; showEvent calls this again.
  if (!isVisible()) return;
  const QString choisi = FListBox1->currentItem() ? FListBox1->currentItem()->text() : QString();
  RemplitListeFacteurs();
  // The previous row is found again by its displayed text, falling back to the first row. If the
  // list is empty, i stays -1, the selection is cleared and no click runs.
  int i = FListe.IndexDe(choisi);
  if (i < 0 && FListBox1->count() > 0) i = 0;
  FRemplissage = true;
  FListBox1->setCurrentRow(i);
  FRemplissage = false;
  if (i >= 0) ListBox1Click();
  FComposantes->viewport()->update();
  FReferences.AfficheActivite(ScenarioCourant());
  Label6->setText(FReferences.Activite);
}

void TfrmConsultationFacteur::ZoomChange(int zoom) {
  // Repaints are held until every part has been resized.
  setUpdatesEnabled(false);
  FTxDiagnostic->Document().SetZoomFactor(zoom);
  FTxDefinition->Document().SetZoomFactor(zoom);
  QFont f = FListBox1->font();
  // The point size is zoom / 10, at least 1: zoom 100 gives 10 points. Rows become at least 16
  // pixels high. The next refill goes back to 18 * zoom / 100.
  f.setPointSize(std::max(1, zoom / 10));
  FListBox1->setFont(f);
  FComposantes->setFont(f);
  const int h = std::max(16, QFontMetrics(f).height());
  for (int i = 0; i < FListBox1->count(); ++i) FListBox1->item(i)->setSizeHint(QSize(0, h));
  AjustePage(*FTxDiagnostic);
  AjustePage(*FTxDefinition);
  TDiagnosticFacteur::AjusteTableau(FTxDiagnostic->Document(), FIdTableau);
  setUpdatesEnabled(true);
}

void TfrmConsultationFacteur::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The list and the activity are refreshed at each show. The chart waits for the event loop so
  // that the form is laid out first.
  ModeleChange(1);
  // The chart once the form is laid out.
  QTimer::singleShot(0, this, [this] { AfficheGraphique(); });
}

void TfrmConsultationFacteur::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The definition, the diagnostic and its table are fitted again to the new width.
  AjustePage(*FTxDefinition);
  AjustePage(*FTxDiagnostic);
  TDiagnosticFacteur::AjusteTableau(FTxDiagnostic->Document(), FIdTableau);
}

bool TfrmConsultationFacteur::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FChart) {
    // Entering the chart clears its hint, and leaving it tells the graph that the mouse is gone.
    // The event is still passed on.
    if (event->type() == QEvent::Enter) {
      FChart->SetHint(QString());
    } else if (event->type() == QEvent::Leave) {
      FGraphique->SortieSouris();
    }
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace zelvane::expert::note
