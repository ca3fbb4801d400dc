/*
 * Chooses which rows of the model's tables are hidden, tab by tab, and saves or loads these
 * choices as display profiles. It is non-modal and stays on top, with a single instance reached
 * through a guarded pointer. Check boxes are built from dossier::MaskingOptions and kept in FBoxes
 * by object name, while FOptions holds their state. Each click goes into FOptions, then WriteBoxes
 * copies the whole state back to every box. A snapshot taken after each load lets
 * UpdateChangeState flag a modified profile. Apply or Ok writes the params, aligns the main
 * window's actions, recalculates and applies the row masking.
 */
#include "main/analysis/forms/DevelopperSimplifierDlg.h"

#include "main/dossier/DisplayProfileStep.h"
#include "main/params/DossierParams.h"
#include "main/settings/DisplayProfiles.h"
#include "main/settings/forms/ProfilSaveDlg.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zelvane::analysis::forms {

namespace {

// Param keys read and written through params, each at position 0: profile name, product count, the
// force-all switch and the history layout.
const QString kParamProfile = QStringLiteral("10010005400");
const QString kParamProducts = QStringLiteral("10010006080");
const QString kParamRowMaskingOff = QStringLiteral("10010006200");
const QString kParamHistoryLayout = QStringLiteral("10010006270");
// Set only on reference entries, so an absent value reads as false.
constexpr int kReferenceRole = Qt::UserRole + 1;
constexpr int kFileRole = Qt::UserRole + 2; // the profile's own name, that of its file
struct TText {
  int Id;
  const char* French;
};
// The position in this array is the tab index. Tab 0 is shown only with history, tabs 1, 2 and 4
// only with the forecast, and tab 3 always.
const TText kTabs[] = {{5915, "Historique"}, {5932, "Composantes"}, {9, "Facteurs généraux"}, {5933, "Comptes annuels"}, {5946, "Trésorerie"}};
// Falls back to the French text as given when the language library has none.
QString Text(const TText& t) { return shared::LanguageText(t.Id, t.French); }

// The language text of each box, by the box's name.
const std::pair<const char*, int> kBoxTexts[] = {
    {"ckDesequilibresCritiques", 5923}, {"ckDesequilibresSecondaires", 9842}, {"ckDiversAjustements", 9843},
    {"ckLignesDetails", 5931},          {"ckLignesConsolidees", 9844},        {"ckLignesZeroHist", 5875},
    {"ckAnnexes5Tout", 5925},           {"ckAnnexes6Tout", 5926},             {"ckAnnexes7Tout", 5927},
    {"ckAnnexes8Tout", 5928},           {"ckAnnexes11Tout", 5929},            {"ckTransaction", 5877},
    {"ckIntensite", 6116},              {"ckComposantes", 3204},              {"ckExportations", 9845},
    {"ckMarges", 9846},                 {"ckCouts", 9847},                    {"ckMarchandises", 9848},
    {"ckMatieres", 9849},               {"ckRedevances", 9850},               {"ckTransports", 9851},
    {"ckPersonnel", 9852},              {"ckFacteursGeneraux", 3204},         {"ckVerifFact", 5876},
    {"ckStockMarchand", 9853},          {"ckStocksMatieres", 9854},           {"ckStockEncours", 9855},
    {"ckProduitsFinis", 9856},          {"ckVentilation", 9857},              {"ckDLMT", 9858},
    {"ckParametresFinanciers", 3205},   {"ckReprisesHistoriques", 3206},      {"ckLignesZeroFact", 5875},
    {"ckParamGen", 6117},               {"ckSig", 9859},                      {"ckLignesZeroCpt", 5875},
    {"ckSDR", 6119},                    {"ckMasquerSynthese", 9860},          {"ckSyntheseSeule", 9861},
    {"ckLignesZeroTres", 5875},         {"ckAjustementTres", 3204},           {"ckTresSyntheseSeule", 9861},
};

// The shipped reference profiles shown in the interface language.
const std::pair<const char*, int> kProfileTexts[] = {{"Analyse détaillée", 9897}, {"Présentation synthétique", 9898}, {"Zones de saisie", 9899}};

// A name missing from kProfileTexts, such as a user profile, is returned unchanged.
QString ProfileText(const QString& name) {
  for (const auto& [french, id] : kProfileTexts)
    if (name == QString::fromUtf8(french)) return shared::LanguageText(id, name);
  return name;
}

QString BoxText(const dossier::TMaskingOption& o) {
  if (o.Label.contains(u'\n')) // the protected cells: "Les cellules protégées" over its explanation
    return shared::LanguageText(5878, o.Label.section(u'\n', 0, 0)) + u'\n' + shared::LanguageText(6118, o.Label.section(u'\n', 1));
  // Matched by the box's object name; a box absent from kBoxTexts keeps its label as written in
  // the masking options.
  for (const auto& [box, id] : kBoxTexts)
    if (qstrcmp(box, o.Box) == 0) return shared::LanguageText(id, o.Label);
  return o.Label;
}

// The QPointer clears itself when the dialog is deleted on close, so the next ShowDialog builds a
// fresh one.
QPointer<TDevelopperSimplifierDlg>& TheDialog() {
  static QPointer<TDevelopperSimplifierDlg> dialog;
  return dialog;
}

QAction* MainCommand(const char* name) {
  app::IMainWindow* main = app::MainWindow();
  // nullptr without a main window, without its widget, or when no action has that name; every
  // caller checks for it.
  return main && main->Widget() ? main->Widget()->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// Reference entries between "<" and ">" in blue.
class TProfileDelegate : public ui::TAccentRoomDelegate {
public:
  using ui::TAccentRoomDelegate::TAccentRoomDelegate;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    ui::TAccentRoomDelegate::initStyleOption(option, index);
    if (index.data(kReferenceRole).toBool()) {
      // Only the drawn text changes; the item's text and its kFileRole data keep the plain name.
      option->text = QLatin1Char('<') + option->text + QLatin1Char('>');
      // Selected entries keep the palette's selection colours; only unselected references turn
      // blue.
      if (!(option->state & QStyle::State_Selected)) option->palette.setColor(QPalette::Text, Qt::blue);
    }
  }
};

} // namespace

TDevelopperSimplifierDlg* TDevelopperSimplifierDlg::Instance() { return TheDialog(); }

TDevelopperSimplifierDlg* TDevelopperSimplifierDlg::ShowDialog(QWidget* owner) {
  if (!TheDialog()) TheDialog() = new TDevelopperSimplifierDlg(owner);
  TheDialog()->show();
  TheDialog()->raise();
  TheDialog()->activateWindow();
  return TheDialog();
}

TDevelopperSimplifierDlg::TDevelopperSimplifierDlg(QWidget* owner) : TZelvaneForm(owner) {
  setObjectName(QStringLiteral("DevelopperSimplifierDlg"));
  setWindowTitle(shared::LanguageText(9841, "Simplifier/Déployer les tableaux"));
  // Closing deletes the dialog, so settings that were never applied are lost on close.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowFlag(Qt::WindowStaysOnTopHint);

  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl1"));
  // Each tab's boxes are created by BuildTab and registered in FBoxes before anything reads or
  // writes them.
  for (int tab = 0; tab < TSimplifierOptions::kTabCount; ++tab) BuildTab(tab, Text(kTabs[tab]));

  auto* profileBox = new QGroupBox(this);
  FGroupTitle = new QLabel(profileBox);
  FGroupTitle->setObjectName(QStringLiteral("lbGroupe"));
  FProfiles = new QComboBox(profileBox);
  FProfiles->setObjectName(QStringLiteral("cbProfilActif"));
  FProfiles->setItemDelegate(new TProfileDelegate(FProfiles));
  FProfiles->setMinimumWidth(220);
  auto* save = new QPushButton(shared::LanguageText(6123, "Enregistrer..."), profileBox);
  save->setObjectName(QStringLiteral("btEnregistrer"));
  save->setToolTip(shared::LanguageText(9866, "Enregistre la configuration actuelle dans un fichier"));
  FDelete = new QPushButton(shared::LanguageText(6124, "Supprimer"), profileBox);
  FDelete->setObjectName(QStringLiteral("btSupprimer"));
  FDelete->setToolTip(shared::LanguageText(9867, "Supprime le profil actuellement actif dans la liste"));
  auto* profileLayout = new QGridLayout(profileBox);
  profileLayout->addWidget(FGroupTitle, 0, 0, 1, 3);
  profileLayout->addWidget(FProfiles, 1, 0);
  profileLayout->addWidget(save, 1, 1);
  profileLayout->addWidget(FDelete, 1, 2);

  FProducts = new QComboBox(this);
  FProducts->setObjectName(QStringLiteral("cbProduits"));
  auto* productsLabel = new QLabel(shared::LanguageText(9863, "Nombre de produits/services affichés :"), this);
  productsLabel->setBuddy(FProducts);
  // Registered in FBoxes under its option name, so WriteBoxes and ClickBox handle it like the tab
  // boxes.
  FBoxes[TSimplifierOptions::kCerfaBox] = new QCheckBox(shared::LanguageText(6126, "Masquer les codes CERFA"), this);
  FBoxes[TSimplifierOptions::kCerfaBox]->setObjectName(TSimplifierOptions::kCerfaBox);
  // Not in FBoxes: this box drives the main window's action and its param directly through
  // CheckBox1Click.
  FForceAll = new QCheckBox(shared::LanguageText(9864, "Forcer l'affichage de toutes les lignes du modèle"), this);
  FForceAll->setObjectName(QStringLiteral("CheckBox1"));

  auto button = [this](const TText& caption, const char* name) {
    auto* b = new QPushButton(Text(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  QPushButton* all = button({9865, "T&ous"}, "btTous");
  QPushButton* none = button({6, "A&ucun"}, "btAucun");
  QPushButton* apply = button({5966, "&Appliquer"}, "btAppliquer");
  QPushButton* ok = button({5898, "O&k"}, "btOk");
  QPushButton* cancel = button({1, "Annuler"}, "btAnnuler");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(profileBox);
  layout->addWidget(FPages, 1);
  auto* options = new QHBoxLayout;
  options->addWidget(productsLabel);
  options->addWidget(FProducts);
  options->addStretch();
  options->addWidget(FBoxes[TSimplifierOptions::kCerfaBox]);
  layout->addLayout(options);
  layout->addWidget(FForceAll);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {all, none}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {apply, ok, cancel, btAide()}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(all, &QPushButton::clicked, this, &TDevelopperSimplifierDlg::btTousClick);
  connect(none, &QPushButton::clicked, this, &TDevelopperSimplifierDlg::btAucunClick);
  connect(apply, &QPushButton::clicked, this, &TDevelopperSimplifierDlg::OkMasquer);
  connect(ok, &QPushButton::clicked, this, &TDevelopperSimplifierDlg::btOkClick);
  // Closes without writing any param.
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  connect(save, &QPushButton::clicked, this, [this] { btEnregistrerClick(); });
  connect(FDelete, &QPushButton::clicked, this, &TDevelopperSimplifierDlg::btSupprimerClick);
  // activated fires only on a user choice, not on setCurrentIndex, so FillProfiles never triggers
  // a load.
  connect(FProfiles, qOverload<int>(&QComboBox::activated), this, [this] { cbProfilActifClick(); });
  connect(FForceAll, &QCheckBox::clicked, this, &TDevelopperSimplifierDlg::CheckBox1Click);
  connect(FPages, &QTabWidget::currentChanged, this, &TDevelopperSimplifierDlg::PageControl1Change);
  for (const auto& [name, box] : FBoxes)
    connect(box, &QCheckBox::clicked, this, [this, n = name](bool checked) { ClickBox(n, checked); });
  // FHiddenByDeactivation makes sure only a hide done here is undone when the application is
  // active again.
  connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // Hidden while another application is active, back when this one is.
    if (state != Qt::ApplicationActive && isVisible()) {
      FHiddenByDeactivation = true;
      hide();
    } else if (state == Qt::ApplicationActive && FHiddenByDeactivation) {
      FHiddenByDeactivation = false;
      show();
    }
  });

  // The five annex rows go with the tax-form layout of the history.
  if (params::GetParamTextAt(kParamHistoryLayout, 0).trimmed() != QLatin1String("0"))
    for (const char* annex : {"ckAnnexes5Tout", "ckAnnexes6Tout", "ckAnnexes7Tout", "ckAnnexes8Tout", "ckAnnexes11Tout"})
      for (const QString& suffix : {QString(), QStringLiteral("2"), QStringLiteral("3")})
        if (QCheckBox* b = Box(QString::fromLatin1(annex) + suffix)) b->hide();

  // The products the forecast may still show.
  if (shared::Modules().ForecastModule)
    if (const shared::TBookRef forecast = shared::GetBookByIndex(shared::biDecision); forecast && forecast->NumSheets() >= 1)
      FProducts->addItems(TSimplifierOptions::ProductChoices(int(std::lround(forecast->Number(1, 2, 29)))));
  // findText gives -1 when the stored text is not among the choices, which leaves no product count
  // selected.
  FProducts->setCurrentIndex(FProducts->findText(params::GetParamTextAt(kParamProducts, 0).trimmed()));

  // Selects the stored profile, or the first entry when the name is not found.
  FillProfiles(params::GetParamTextAt(kParamProfile, 0).trimmed());

  // A DisplayMode of 2 hides the forecast tabs, 1 hides the history tab, and any other value
  // leaves both as the modules allow.
  const bool forecastShown = shared::Modules().ForecastModule && app::ShellFlags().DisplayMode != 2;
  const bool historyShown = shared::Modules().HistoryModule && app::ShellFlags().DisplayMode != 1;
  FPages->setTabVisible(0, historyShown);
  for (int tab : {1, 2, 4}) FPages->setTabVisible(tab, forecastShown);
  // The CERFA box starts from the main window's action state, before the params are read.
  if (QAction* cerfa = MainCommand("acCerfa2")) FOptions.SetChecked(TSimplifierOptions::kCerfaBox, cerfa->isChecked());

  // Order matters: params, then boxes, then the snapshot, so the loaded state counts as unchanged.
  // FLoading is cleared only after that.
  FOptions.ReadParams();
  WriteBoxes();
  FOptions.TakeSnapshot();
  FLoading = false;
  UpdateChangeState();
  FormCreate();
}

// Row 0 holds the column headings and row 1 one "Tout" button per column, named
// Button<column>_<tab>. Each masking option of this tab then takes one row, with its main box in
// column 1 and companions in columns 2 and 3 named after the box plus the column, e.g. "ckSig3".
void TDevelopperSimplifierDlg::BuildTab(int tab, const QString& caption) {
  auto* page = new QWidget(FPages);
  auto* grid = new QGridLayout(page);
  const TText headings[] = {{5919, "Masquer..."}, {5920, "...même si non nul"}, {5921, "Seulement à l'impression"}};
  for (int column = 1; column <= 3; ++column) {
    grid->addWidget(new QLabel(Text(headings[column - 1]), page), 0, column);
    auto* tout = new QPushButton(shared::LanguageText(5916, "Tout"), page);
    tout->setObjectName(QStringLiteral("Button%1_%2").arg(column).arg(tab));
    connect(tout, &QPushButton::clicked, this, [this, tab, column] { ToutClick(tab, column); });
    grid->addWidget(tout, 1, column);
  }
  int row = 2;
  if (tab == 0) grid->addWidget(new QLabel(shared::LanguageText(5930, "Les lignes d'alerte sur les déséquilibres :"), page), row++, 0, 1, 4);
  for (const auto& o : dossier::MaskingOptions()) {
    if (o.Tab != tab) continue;
    if (QString::fromLatin1(o.Box) == QLatin1String("ckMasquerSynthese"))
      grid->addWidget(new QLabel(shared::LanguageText(9862, "Synthèse"), page), row++, 0);
    const QString name = QString::fromLatin1(o.Box);
    auto* main = new QCheckBox(BoxText(o), page);
    main->setObjectName(name);
    FBoxes[name] = main;
    grid->addWidget(main, row, 1);
    // A None companion gets no box. Any other companion is created and registered but visible only
    // when Shown, so WriteBoxes still sets it.
    const dossier::TCompanion companions[] = {o.Even, o.Print};
    for (int column : {2, 3}) {
      if (companions[column - 2] == dossier::TCompanion::None) continue;
      auto* box = new QCheckBox(page);
      box->setObjectName(name + QString::number(column));
      box->setVisible(companions[column - 2] == dossier::TCompanion::Shown);
      FBoxes[box->objectName()] = box;
      grid->addWidget(box, row, column, Qt::AlignHCenter);
    }
    ++row;
  }
  // Stretching the row after the last one keeps the boxes at the top of the page.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  FPages->addTab(page, caption);
}

QCheckBox* TDevelopperSimplifierDlg::Box(const QString& name) const {
  const auto it = FBoxes.find(name);
  // nullptr for a name never created, such as an annex suffix with no companion box.
  return it == FBoxes.end() ? nullptr : it->second;
}

void TDevelopperSimplifierDlg::WriteBoxes() {
  // Every box is rewritten, not only the one clicked, so any change FOptions made to other boxes
  // shows.
  for (const auto& [name, box] : FBoxes) {
    const QSignalBlocker block(box);
    box->setChecked(FOptions.Checked(name));
    box->setEnabled(FOptions.Enabled(name));
  }
}

void TDevelopperSimplifierDlg::ClickBox(const QString& name, bool checked) {
  FOptions.SetChecked(name, checked);
  WriteBoxes();
  // Skipped while a profile is loading; AfterLoad updates the state once the load is done.
  if (!FLoading) UpdateChangeState();
}

void TDevelopperSimplifierDlg::ToutClick(int tab, int column) {
  // The change goes through FOptions, so the boxes follow its rule for the whole column.
  FOptions.ToggleColumn(tab, column);
  WriteBoxes();
  UpdateChangeState();
}

void TDevelopperSimplifierDlg::btTousClick() {
  FOptions.SetAllFirstColumns(true);
  WriteBoxes();
  UpdateChangeState();
}

void TDevelopperSimplifierDlg::btAucunClick() {
  FOptions.SetAllFirstColumns(false);
  WriteBoxes();
  UpdateChangeState();
}

// The entries show reference profiles in the interface language; their stored names stay.
QString TDevelopperSimplifierDlg::ProfileName() const { return FProfiles->currentData(kFileRole).toString(); }

bool TDevelopperSimplifierDlg::ReferenceSelected() const {
  // No selection counts as a reference, so Delete stays disabled.
  return FProfiles->currentIndex() < 0 || FProfiles->currentData(kReferenceRole).toBool();
}

// The default entry comes first at index 0, then the shipped references, then user profiles in the
// order Names() returns them. MatchFixedString compares without regard to case, and an unknown
// name selects index 0.
void TDevelopperSimplifierDlg::FillProfiles(const QString& select) {
  const QSignalBlocker block(FProfiles);
  FProfiles->clear();
  const auto add = [this](const QString& text, const QString& name, bool reference) {
    FProfiles->addItem(text, name);
    FProfiles->setItemData(FProfiles->count() - 1, name, kFileRole);
    if (reference) FProfiles->setItemData(FProfiles->count() - 1, true, kReferenceRole);
  };
  // The default entry is flagged as a reference and names no file; cbProfilActifClick handles
  // index 0 apart.
  add(shared::LanguageText(7131, dossier::DefaultProfileName()), dossier::DefaultProfileName(), true);
  QStringList users;
  for (const QString& name : settings::TDisplayProfiles::Names()) {
    if (settings::TDisplayProfiles::IsReference(settings::TDisplayProfiles::ProfilePath(name))) add(ProfileText(name), name, true);
    else users << name;
  }
  for (const QString& name : users) add(name, name, false);
  const int at = FProfiles->findData(select, kFileRole, Qt::MatchFixedString);
  FProfiles->setCurrentIndex(at < 0 ? 0 : at);
  FDelete->setEnabled(!ReferenceSelected());
}

void TDevelopperSimplifierDlg::UpdateChangeState() {
  QPalette palette = FGroupTitle->palette();
  // Index 0 never shows the modified state, whatever FOptions holds.
  if (FProfiles->currentIndex() > 0 && FOptions.ChangedSinceSnapshot()) {
    FGroupTitle->setText(shared::LanguageText(9868, "Le profil a été modifié, enregistrez-le si nécessaire :"));
    palette.setColor(QPalette::WindowText, Qt::red);
  } else {
    FGroupTitle->setText(ReferenceSelected() ? shared::LanguageText(6121, "Profil de référence :") : shared::LanguageText(9869, "Profil utilisateur :"));
    palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
  }
  FGroupTitle->setPalette(palette);
  FDelete->setEnabled(!ReferenceSelected());
}

void TDevelopperSimplifierDlg::AfterLoad(std::optional<int> products) {
  // Worked example: with products 12 and no "12" among the choices, the first choice is taken; an
  // empty list leaves none.
  const int at = products ? FProducts->findText(QString::number(*products)) : -1;
  FProducts->setCurrentIndex(at >= 0 ? at : (FProducts->count() ? 0 : -1));
  WriteBoxes();
  FOptions.TakeSnapshot();
  UpdateChangeState();
}

// The profile loads into a copy, so a failed load leaves FOptions as it was. The scope guard
// clears FLoading on every return.
void TDevelopperSimplifierDlg::cbProfilActifClick() {
  FLoading = true;
  const auto done = qScopeGuard([this] { FLoading = false; });
  std::optional<int> products;
  if (FProfiles->currentIndex() < 0) {
    // Reached only when the list is empty; the defaults apply with 12 products.
    FOptions.ApplyDefaults();
    AfterLoad(12);
    return;
  }
  if (FProfiles->currentIndex() == 0) { // names no file
    // The current options stay; only the product count and the snapshot are reset.
    AfterLoad(std::nullopt);
    return;
  }
  QString name = ProfileName();
  // Angle brackets are dropped in case a stored name carries them.
  name.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
  TSimplifierOptions loaded = FOptions;
  QString error;
  if (!loaded.LoadProfile(settings::TDisplayProfiles::ProfilePath(name), &products, &error)) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  FOptions = loaded;
  AfterLoad(products);
}

void TDevelopperSimplifierDlg::btEnregistrerClick(const QString& typedName) {
  QString path;
  // Without a typed name the save dialog asks for one, proposing the current name unless the
  // default entry is selected. A typed name that is invalid or points at a reference profile is
  // dropped silently.
  if (typedName.isEmpty()) {
    settings::forms::TProfilSaveDlg dialog(this, FProfiles->currentIndex() > 0 ? ProfileName() : QString());
    if (dialog.exec() != QDialog::Accepted) return;
    path = dialog.Path();
  } else if (settings::TDisplayProfiles::CheckSave(typedName, &path) == settings::TDisplayProfiles::TSaveCheck::Invalid ||
             settings::TDisplayProfiles::IsReference(path)) {
    return;
  }
  // An accepted dialog may still give no path.
  if (path.isEmpty()) return;
  bool ok = false;
  const int products = FProducts->currentText().toInt(&ok);
  QString error;
  // The product count is saved as displayed, or 12 when its text is not a whole number.
  if (!FOptions.SaveProfile(path, ok ? products : 12, &error)) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  FillProfiles(QFileInfo(path).completeBaseName());
  // Saving from the default entry takes no snapshot, matching UpdateChangeState, which ignores
  // index 0.
  if (FProfiles->currentIndex() > 0) FOptions.TakeSnapshot();
  UpdateChangeState();
}

void TDevelopperSimplifierDlg::btSupprimerClick() {
  if (ReferenceSelected()) return;
  const QString name = ProfileName();
  if (ui::MessageDlg(shared::LanguageText(9872, "Etes vous sûr de vouloir supprimer le profil :\r") + name, ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  const QString path = settings::TDisplayProfiles::ProfilePath(name);
  // Only a user profile's file is removed; the path is checked again here.
  if (!path.isEmpty() && !settings::TDisplayProfiles::IsReference(path)) QFile::remove(path);
  // The list is refilled with no name to select, then the selected entry is loaded as if the user
  // had chosen it.
  FillProfiles(QString());
  cbProfilActifClick();
}

void TDevelopperSimplifierDlg::CheckBox1Click(bool checked) {
  // The main action is triggered only when its state differs, so afterwards it matches the box.
  if (QAction* inhibit = MainCommand("mnInhiberMasquage"); inhibit && inhibit->isChecked() != checked) inhibit->trigger();
  params::SetParamInt(kParamRowMaskingOff, checked ? 1 : 0);
  // The force-all choice takes effect at once, like Apply.
  OkMasquer();
}

void TDevelopperSimplifierDlg::PageControl1Change(int tab) {
  // The main window follows the tab only for a user change, not while loading, hidden, or during
  // the signal-blocked sync in showEvent.
  if (!FLoading && isVisible()) app::ShowModelPage(tab + 1);
}

void TDevelopperSimplifierDlg::OkMasquer() {
  app::Zelvane().SetModified(true);
  // The profile name is stored without angle brackets, and the products as displayed.
  QString name = ProfileName();
  name.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
  params::SetParamTextAt(kParamProfile, 0, name);
  params::SetParamTextAt(kParamProducts, 0, FProducts->currentText());
  if (QAction* cerfa = MainCommand("acCerfa2"); cerfa && cerfa->isChecked() != FOptions.Checked(TSimplifierOptions::kCerfaBox))
    cerfa->trigger();
  {
    // The previous flag value is kept, so a nested run puts back what it found. The scope guard
    // restores it even on an early exit.
    const bool was = std::exchange(app::ShellFlags().BulkUpdateInProgress, true);
    const auto restore = qScopeGuard([was] { app::ShellFlags().BulkUpdateInProgress = was; });
    FOptions.WriteParams();
    if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
  }
  // Runs after the flag is restored, so the masking works on the recalculated tables.
  app::AnalysisTools().ApplyRowMasking();
}

void TDevelopperSimplifierDlg::btOkClick() {
  // Applies first, then closes, which deletes the dialog.
  OkMasquer();
  close();
}

void TDevelopperSimplifierDlg::showEvent(QShowEvent* e) {
  TZelvaneForm::showEvent(e);
  // The force-all box follows the main window's action each time the dialog is shown.
  if (QAction* inhibit = MainCommand("mnInhiberMasquage")) FForceAll->setChecked(inhibit->isChecked());
  if (app::IMainWindow* main = app::MainWindow())
    if (app::TMDIChildForm* current = main->CurrentDocument(); current && current->Kind() >= 1 && current->Kind() <= 5) {
      const QSignalBlocker block(FPages);
      FPages->setCurrentIndex(current->Kind() - 1);
    }
}

} // namespace zelvane::analysis::forms
