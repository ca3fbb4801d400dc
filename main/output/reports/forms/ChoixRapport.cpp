/*
 * Builds the report-generation dialog. The first tab lists check boxes for the report parts the
 * dossier holds, with preset radio buttons and All/None buttons acting on TReportChoices; the
 * second tab edits margins, first page number and the six header and footer parts. Every click
 * changes FChoices first and then calls Refresh, which copies the choices back onto the boxes and
 * the All/None buttons, so FChoices holds the checked state. Arrange rebuilds the boxes and has to
 * be called again when the existing tags change. Rediger stores the page set-up and accepts only
 * when the margins pass.
 */
#include "main/output/reports/forms/ChoixRapport.h"

#include "main/output/reports/ReportChoices.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace zelvane::reports::forms {

namespace {

// Same lookup as shared::LanguageText, under a shorter name.
QString Lang(int id, const char* fallback) { return shared::LanguageText(id, fallback); }

// The page set-up used when the settings hold none: side margins "1", top and bottom "2", kept as
// strings as TMiseEnPage stores them; the header and footer parts keep their default values.
richtext::TMiseEnPage Defaults() {
  richtext::TMiseEnPage d;
  d.Gauche = d.Droite = QStringLiteral("1");
  d.Haut = d.Bas = QStringLiteral("2");
  return d;
}

// Reads an integer from the "Affichage" section; a missing key gives the fallback through its text
// form, and a value that does not parse also gives the fallback, e.g. "abc" for TabX yields 10.
int IniInt(const char* key, int fallback) {
  bool ok = false;
  const int v = shared::ReadIniString(QStringLiteral("Affichage"), QString::fromLatin1(key), QString::number(fallback)).toInt(&ok);
  return ok ? v : fallback;
}

} // namespace

TChoixRapport::TChoixRapport(TReportChoices& choices, QWidget* parent) : QDialog(parent), FChoices(choices) {
  setObjectName(QStringLiteral("ChoixRapport"));
  setWindowTitle(shared::LanguageText(9070, "Génération"));
  // Keeps the dialog above the other windows while it is open.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* tabs = new QTabWidget(this);

  // Page "Rapport".
  auto* rapport = new QWidget;
  rapport->setToolTip(shared::LanguageText(9071, "Choix du rapport"));
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("sbListe"));
  scroll->setWidgetResizable(true);
  // The white list panel inside the scroll area; Arrange empties and refills FListLayout.
  FList = new QWidget;
  FList->setAutoFillBackground(true);
  FList->setStyleSheet(QStringLiteral("background: white"));
  FListLayout = new QVBoxLayout(FList);
  // Margins and spacing of the list come from the display settings, 10, 5 and 5 pixels when
  // absent.
  const int tabX = IniInt("TabX", 10), tabY = IniInt("TabY", 5);
  FListLayout->setContentsMargins(tabX, tabY, tabX, tabY);
  FListLayout->setSpacing(IniInt("EspLignes", 5));
  scroll->setWidget(FList);
  auto* radios = new QVBoxLayout;
  const struct {
    const char* Name;
    QString Caption;
    TReportRadio Radio;
  } radioItems[] = {{"rbHisto", shared::LanguageText(9072, "Historique"), TReportRadio::Historique},
                    {"rbAnnuels", Lang(5608, "Ta&bleaux annuels"), TReportRadio::Annuels},
                    {"rbEvaluation", shared::LanguageText(9073, "Evaluation"), TReportRadio::Evaluation},
                    {"rbTout", shared::LanguageText(9074, "Tout"), TReportRadio::Tout}};
  // One radio per preset, "Tout" checked at start. A click hands the preset to FChoices.Radio and
  // Refresh then redraws the boxes from the choices, so a radio never sets boxes itself.
  for (const auto& item : radioItems) {
    auto* rb = new QRadioButton(item.Caption);
    rb->setObjectName(QString::fromLatin1(item.Name));
    rb->setChecked(item.Radio == TReportRadio::Tout);
    // Copied out so the lambda captures a value: radioItems lives only while the constructor runs.
    const TReportRadio radio = item.Radio;
    connect(rb, &QRadioButton::clicked, this, [this, radio] {
      FChoices.Radio(radio);
      Refresh();
    });
    radios->addWidget(rb);
  }
  FTous = new QPushButton(Lang(7, "T&ous"));
  FTous->setObjectName(QStringLiteral("btTous"));
  FAucun = new QPushButton(Lang(6, "A&ucun"));
  FAucun->setObjectName(QStringLiteral("btAucun"));
  // All and None set every choice through FChoices; Refresh then disables whichever of the two has
  // nothing left to do.
  connect(FTous, &QPushButton::clicked, this, [this] {
    FChoices.CheckAll(true);
    Refresh();
  });
  connect(FAucun, &QPushButton::clicked, this, [this] {
    FChoices.CheckAll(false);
    Refresh();
  });
  radios->addWidget(FTous);
  radios->addWidget(FAucun);
  radios->addStretch();
  auto* rapportLayout = new QHBoxLayout(rapport);
  rapportLayout->addWidget(scroll, 1);
  rapportLayout->addLayout(radios);
  tabs->addTab(rapport, shared::LanguageText(9075, "Rapport"));

  // Page "Mise en page".
  auto* page = new QWidget;
  page->setToolTip(shared::LanguageText(9076, "Entêtes"));
  auto* marges = new QGroupBox(shared::LanguageText(9077, "Marges"));
  auto* margesLayout = new QFormLayout(marges);
  // Makes a line edit parented to the dialog, with its object name set.
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  FLeft = edit("ebLeft");
  FRight = edit("ebRight");
  FBottom = edit("ebBottom");
  FTop = edit("ebTop");
  margesLayout->addRow(shared::LanguageText(9078, "Gauche :"), FLeft);
  margesLayout->addRow(shared::LanguageText(9079, "Droite"), FRight);
  margesLayout->addRow(shared::LanguageText(9080, "Basse :"), FBottom);
  margesLayout->addRow(shared::LanguageText(9081, "Haute :"), FTop);
  auto* pagination = new QGroupBox(shared::LanguageText(9082, "Pagination"));
  auto* paginationLayout = new QFormLayout(pagination);
  FStart = new QSpinBox;
  FStart->setObjectName(QStringLiteral("StartPagination"));
  // The first page number may be 1 to 100; the constructor sets it to 1 rather than reading it
  // from the settings.
  FStart->setRange(1, 100);
  paginationLayout->addRow(shared::LanguageText(9083, "Démarrer la pagination à : "), FStart);
  auto* libelles = new QGroupBox(shared::LanguageText(9084, "Libellés"));
  auto* libellesLayout = new QGridLayout(libelles);
  const struct {
    const char* Name;
    const char* Caption;
    int HintId;
    const char* Hint;
    const char* Code;
  } fields[] = {{"btNumPages", "#", 9085, "Permet d'insérer le numéro de page comme champs", "{page}"},
                {"btDate", "D", 9086, "Permet de spécifier la date comme champs", "{date}"},
                {"btTitre", "T", 9087, "Insère le nom du dossier comme champs", "{dossier}"}};
  auto* fieldRow = new QHBoxLayout;
  // Each field button inserts its code ("{page}", "{date}", "{dossier}") into a header or footer
  // edit; NoFocus leaves the focus on the edit being typed in, so InsertField can find it.
  for (const auto& f : fields) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(f.Name));
    b->setText(QString::fromUtf8(f.Caption));
    b->setToolTip(shared::LanguageText(f.HintId, f.Hint));
    b->setFocusPolicy(Qt::NoFocus);
    const QString code = QString::fromLatin1(f.Code);
    connect(b, &QToolButton::clicked, this, [this, code] { InsertField(code); });
    fieldRow->addWidget(b);
  }
  fieldRow->addStretch();
  libellesLayout->addLayout(fieldRow, 0, 0, 1, 4);
  const char* const partNames[] = {"ebPartieGaucheEnt", "ebPartieCentraleEnt", "ebPartieDroiteEnt",
                                   "ebPartieGaucheBas", "ebPartieCentraleBas", "ebPartieDroiteBas"};
  const char* const partCaptions[] = {"Partie gauche", "Partie centrale", "Partie droite"};
  libellesLayout->addWidget(new QLabel(shared::LanguageText(9091, "En-tête")), 2, 0);
  libellesLayout->addWidget(new QLabel(shared::LanguageText(9092, "Pied de page")), 3, 0);
  // The three column captions use ids 9088 to 9090, one per part.
  for (int i = 0; i < 3; ++i) libellesLayout->addWidget(new QLabel(shared::LanguageText(9088 + i, partCaptions[i])), 1, i + 1);
  // Two rows of three edits: i / 3 picks the header (grid row 2) or footer (grid row 3), i % 3 the
  // left, centre or right column; e.g. i = 4 lands in row 3, column 2, the footer's centre,
  // matching PiedCentre in Values.
  for (int i = 0; i < 6; ++i) {
    FParts[i] = edit(partNames[i]);
    libellesLayout->addWidget(FParts[i], 2 + i / 3, 1 + i % 3);
    // Records the last part edit to receive focus, so a field button still has a target after the
    // focus left the edits; the edit is the context object, so the connection ends with it.
    connect(qApp, &QApplication::focusChanged, FParts[i], [this, i](QWidget*, QWidget* now) {
      if (now == FParts[i]) FLastPart = FParts[i];
    });
  }
  auto* pageLayout = new QGridLayout(page);
  pageLayout->addWidget(marges, 0, 0);
  pageLayout->addWidget(pagination, 0, 1);
  pageLayout->addWidget(libelles, 1, 0, 1, 2);
  tabs->addTab(page, shared::LanguageText(9093, "Mise en page"));

  auto* buttons = new QDialogButtonBox;
  auto* annuler = buttons->addButton(shared::LanguageText(1, "Annuler"), QDialogButtonBox::RejectRole);
  annuler->setObjectName(QStringLiteral("btAnnuler"));
  auto* rediger = buttons->addButton(shared::LanguageText(9094, "Rédiger"), QDialogButtonBox::AcceptRole);
  rediger->setObjectName(QStringLiteral("btRediger"));
  rediger->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Only Rédiger's own click is wired, not the box's accepted signal, so OK can close the dialog
  // only through Rediger's margin check.
  connect(rediger, &QPushButton::clicked, this, &TChoixRapport::Rediger);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);

  // The edits start from the set-up stored at the last use, or from Defaults.
  const richtext::TMiseEnPage m = StoredValues();
  FLeft->setText(m.Gauche);
  FRight->setText(m.Droite);
  FBottom->setText(m.Bas);
  FTop->setText(m.Haut);
  const QString parts[] = {m.EnteteGauche, m.EnteteCentre, m.EnteteDroite, m.PiedGauche, m.PiedCentre, m.PiedDroite};
  for (int i = 0; i < 6; ++i) FParts[i]->setText(parts[i]);
  FStart->setValue(1);
  // Builds the check boxes for the tags that exist now and refreshes them.
  Arrange();
  resize(560, 380);
}

// Deleting each item's widget removes the old boxes and group buttons before new ones are made;
// FBoxes is cleared so no pointer to them remains.
void TChoixRapport::Arrange() {
  while (QLayoutItem* item = FListLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  FBoxes.clear();
  const int buttonHeight = IniInt("EpaissBt", 20);
  // Each shown group is a button toggling the whole group in FChoices, followed by one box per
  // existing tag of the group.
  const struct {
    QString Caption;
    int Group;
    std::vector<std::pair<int, QString>> Boxes;
    bool Shown;
  } groups[] = {
      {Lang(5652, "Historique"), 0, {{rtHistory, shared::LanguageText(9072, "Historique")}}, FChoices.Exists(rtHistory)},
      {Lang(5653, "Tableaux annuels"),
       1,
       {{rtComponents, shared::LanguageText(9096, "C&omposantes de l'activité")}, {rtGeneralFactors, shared::LanguageText(9097, "&Facteurs généraux")}},
       // Shown with its boxes only: a dossier without forecast (an imported one) would show an
       // empty heading that chooses nothing.
       FChoices.Exists(rtComponents) || FChoices.Exists(rtGeneralFactors)},
      {shared::LanguageText(9073, "Evaluation"), 2, {{rtValuation, shared::LanguageText(9098, "Tous")}}, FChoices.Exists(rtValuation)},
  };
  for (const auto& g : groups) {
    if (!g.Shown) continue;
    auto* button = new QPushButton(g.Caption);
    button->setFixedHeight(buttonHeight);
    const int group = g.Group;
    connect(button, &QPushButton::clicked, this, [this, group] {
      FChoices.ToggleGroup(group);
      Refresh();
    });
    FListLayout->addWidget(button);
    for (const auto& [tag, caption] : g.Boxes) {
      // A tag that does not exist gets no box even inside a shown group, so group 1 may show only
      // one of its two boxes.
      if (!FChoices.Exists(tag)) continue;
      auto* box = new QCheckBox(caption);
      box->setObjectName(QStringLiteral("cb%1").arg(tag));
      // The tag is kept both as a property and in the object name, e.g. "cb5" for a tag of 5.
      box->setProperty("Tag", tag);
      const int t = tag;
      connect(box, &QCheckBox::clicked, this, [this, t](bool on) {
        FChoices.SetChecked(t, on);
        Refresh();
      });
      FBoxes[tag] = box;
      FListLayout->addWidget(box);
    }
  }
  // The stretch keeps the list at the top of the scroll area.
  FListLayout->addStretch();
  Refresh();
}

// Pushes FChoices onto the boxes; All is enabled only while some choice is unchecked, None only
// while some is checked.
void TChoixRapport::Refresh() {
  for (auto& [tag, box] : FBoxes) box->setChecked(FChoices.Checked(tag));
  FTous->setEnabled(FChoices.AnyUnchecked());
  FAucun->setEnabled(FChoices.AnyChecked());
}

// Writes the box's state back into FChoices before answering, so the choices follow a box even
// when it was set by code, which emits no clicked signal.
int TChoixRapport::WhatIsThisTag(int tag) const {
  const auto it = FBoxes.find(tag);
  if (it == FBoxes.end()) return 0;
  FChoices.SetChecked(tag, it->second->isChecked());
  return it->second->isChecked() ? 1 : 2;
}

QCheckBox* TChoixRapport::CheckBox(int tag) const {
  const auto it = FBoxes.find(tag);
  return it == FBoxes.end() ? nullptr : it->second;
}

// The target is the part edit holding focus, else the last one that held it; with neither, nothing
// is inserted. insert replaces any selection at the caret, and the focus returns to the edit.
void TChoixRapport::InsertField(const QString& code) {
  QLineEdit* target = nullptr;
  for (QLineEdit* e : FParts)
    if (e == focusWidget()) target = e;
  if (!target) target = FLastPart;
  if (!target) return;
  target->insert(code);
  target->setFocus();
}

// Reads the set-up from the settings file under kSection, with Defaults as the fallback.
richtext::TMiseEnPage TChoixRapport::StoredValues() {
  return richtext::TMiseEnPage::Lit(ini::IniPathForRead(shared::kZelvaneIni), kSection, Defaults());
}

// FParts is read in the order it was filled: 0 to 2 the header's left, centre and right, 3 to 5
// the footer's.
richtext::TMiseEnPage TChoixRapport::Values() const {
  richtext::TMiseEnPage m;
  m.Gauche = FLeft->text();
  m.Droite = FRight->text();
  m.Bas = FBottom->text();
  m.Haut = FTop->text();
  m.StartPagination = FStart->value();
  m.EnteteGauche = FParts[0]->text();
  m.EnteteCentre = FParts[1]->text();
  m.EnteteDroite = FParts[2]->text();
  m.PiedGauche = FParts[3]->text();
  m.PiedCentre = FParts[4]->text();
  m.PiedDroite = FParts[5]->text();
  return m;
}

QString TChoixRapport::CheckMargins(const richtext::TMiseEnPage& page) { return page.ControleMarges(); }

// The set-up is written before the margins are checked, so refused margins are still remembered
// for the next opening; a non-empty message keeps the dialog open.
void TChoixRapport::Rediger() {
  const richtext::TMiseEnPage m = Values();
  m.Ecrit(ini::IniPathForWrite(shared::kZelvaneIni), kSection);
  const QString message = CheckMargins(m);
  if (!message.isEmpty()) {
    ui::ShowMessage(message);
    return;
  }
  accept();
}

// Refreshes first, so the boxes show choices changed while the dialog was hidden.
void TChoixRapport::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

} // namespace zelvane::reports::forms
