#include "main/dossier/forms/RemiseAZeroDlg.h"

#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/MainWindowLink.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QCheckBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelvane::dossier {

namespace {

int IniInt(const char* key, int fallback) {
  bool ok = false;
  const int v = shared::ReadIniString(QStringLiteral("Affichage"), QString::fromLatin1(key), QString::number(fallback)).toInt(&ok);
  return ok ? v : fallback;
}

sheet::TBook* Book(shared::TBookIndex index) { return shared::Books()[size_t(index)].get(); }

} // namespace

bool TProgramResetHost::HistoryModule() { return shared::Modules().HistoryModule; }
bool TProgramResetHost::ForecastModule() { return shared::Modules().ForecastModule; }
bool TProgramResetHost::TreasuryModule() { return shared::Modules().TreasuryModule; }
bool TProgramResetHost::ValuationModule() { return shared::Modules().ValuationModule; }
bool TProgramResetHost::MakerSite() { return app::ShellFlags().MakerSite; }
bool TProgramResetHost::HistoryWindow() { return !app::ChildForms()[shared::ckHistory].isNull(); }
bool TProgramResetHost::ComponentsWindow() { return !app::ChildForms()[shared::ckComponents].isNull(); }
bool TProgramResetHost::ForecastBook() { return Book(shared::biDecision) != nullptr; }
bool TProgramResetHost::ValuationWindow() { return !app::ChildForms()[shared::ckValuation].isNull(); }
int TProgramResetHost::YearCount() { return app::FiscalYearCount(); }

QString TProgramResetHost::HistoryColumnName(int column) { return params::GetParamTextAt(QString::number(10010002600), column - 1); }

QString TProgramResetHost::ScenarioCaption(int index) {
  const qint64 base = params::GetParamValue(QString::number(10010001200)) == QLatin1String("0") ? 10010000760 : 10010000700;
  return params::GetParamTextAt(QString::number(base), index - 1) + QLatin1Char(' ') + params::GetParamTextAt(QString::number(base), index + 2);
}

// The valuation sheet table: cells B2 to B23 of the sheet "service" name a sheet ("'Name'!A1").
std::vector<IResetHost::TMethod> TProgramResetHost::ValuationMethods() {
  std::vector<TMethod> methods;
  sheet::TBook* book = Book(shared::biValuation);
  if (!book) return methods;
  const int service = shared::FindSheetIndexNoCase(book, QStringLiteral("service"));
  if (service < 1 || service > book->NumSheets()) return methods;
  for (int k = 0; k < 22; ++k) {
    QString name = book->Text(service, k + 2, 2).section(QLatin1Char('!'), 0, 0).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\''))) name = name.mid(1, name.size() - 2);
    const int sheet = name.isEmpty() ? 0 : shared::FindSheetIndexNoCase(book, name);
    if (sheet < 1 || sheet > book->NumSheets()) continue;
    methods.push_back({sheet, book->SheetName(sheet), book->Text(sheet, 1, 2), book->Text(sheet, 1, 27)});
  }
  return methods;
}

void TProgramResetHost::RazComponentsColumn(int column) { dossier::RazComponentsColumn(column); }
void TProgramResetHost::RazFactorsColumn(int column) { dossier::RazFactorsColumn(column); }
void TProgramResetHost::RazDisbursements() { dossier::RazDisbursements(); }
void TProgramResetHost::RazReceipts() { dossier::RazReceipts(); }
void TProgramResetHost::RazTreasuryParams() { dossier::RazTreasuryParams(); }
void TProgramResetHost::RazSeasonality() { dossier::RazSeasonality(); }
void TProgramResetHost::RazHistoColumn(int column) { dossier::RazHistoColumn(column); }
void TProgramResetHost::RazDossierParams() { dossier::RazDossierParams(); }

void TProgramResetHost::RazValuationSheet(const QString& sheetName) {
  // The valuation window's sheet objects recalculate nothing while the sheet is put back; as they
  // were again on every way out, an error's included.
  const QPointer<app::TMDIChildForm> window = app::ChildForms()[shared::ckValuation];
  const bool armed = window && window->ObjectRecalcArmed();
  if (window) window->SetObjectRecalcArmed(false);
  const auto rearm = qScopeGuard([window, armed] {
    if (window) window->SetObjectRecalcArmed(armed);
  });
  RazStore().RazValuationSheet(sheetName);
  if (sheet::TBook* book = Book(shared::biValuation)) try {
      book->Recalc();
    } catch (const std::exception& e) {
      qDebug() << "Recalcul de l'évaluation :" << e.what();
    }
}

void TProgramResetHost::Step() {
  // An outer operation that owns the progress window steps it itself.
  if (app::InfoDlg() && !ProgressSilence()) app::InfoDlg()->Step();
}

TRemiseAZeroDlg::TRemiseAZeroDlg(QWidget* owner, IResetHost* host)
    : TZelvaneForm(owner), FHost(host ? *host : FProgramHost) {
  Choices = TResetChoices::Build(FHost);
  stSelectionElementsRAZ = new QLabel(this);
  QFont bold = stSelectionElementsRAZ->font();
  bold.setBold(true);
  stSelectionElementsRAZ->setFont(bold);
  gbSelectionElementsRAZ = new QGroupBox(this);
  auto* scroll = new QScrollArea(gbSelectionElementsRAZ);
  scroll->setWidgetResizable(true);
  auto* list = new QWidget;
  auto* listLayout = new QVBoxLayout(list);
  const int margin = IniInt("TabX", 10), top = IniInt("TabY", 5), lines = IniInt("EspLignes", 5),
            groups = IniInt("EspGroupes", 10), buttonHeight = IniInt("EpaissBt", 20);
  listLayout->setContentsMargins(margin, top, margin, top);
  listLayout->setSpacing(lines);
  for (size_t g = 0; g < Choices.Groups.size(); ++g) {
    const TResetChoices::TGroup& group = Choices.Groups[g];
    auto* button = new QPushButton(group.Caption, list);
    button->setFixedHeight(buttonHeight);
    button->setEnabled(group.Enabled);
    listLayout->addWidget(button);
    std::vector<QCheckBox*> boxes;
    for (const TResetChoices::TBox& b : group.Boxes) {
      auto* box = new QCheckBox(b.Caption, list);
      box->setEnabled(b.Enabled);
      if (b.Blue) box->setStyleSheet(QStringLiteral("color: blue"));
      listLayout->addWidget(box);
      connect(box, &QCheckBox::clicked, this, &TRemiseAZeroDlg::MiseAJourBoutons);
      boxes.push_back(box);
    }
    GroupBoxes.push_back(boxes);
    listLayout->addSpacing(groups);
    connect(button, &QPushButton::clicked, this, [this, g] {
      FromControls();
      Choices.ToggleGroup(g);
      ToControls();
    });
  }
  listLayout->addStretch();
  scroll->setWidget(list);
  stSelectionElementsRAZ->setBuddy(scroll);
  Label1 = new QLabel(QStringLiteral("Les éléments en bleu correspondent à des méthodes d'évaluation actuellement non visibles car "
                                     "non sélectionnées dans l'onglet \"Sélection des méthodes\".\nVous pouvez cependant aussi "
                                     "les remettre ou non à zéro."),
                      gbSelectionElementsRAZ);
  Label1->setWordWrap(true);
  Label1->setStyleSheet(QStringLiteral("color: blue"));
  Label1->setVisible(Choices.Label1Visible);
  auto* gbLayout = new QVBoxLayout(gbSelectionElementsRAZ);
  gbLayout->addWidget(scroll);
  gbLayout->addWidget(Label1);

  gbTresorerie = new QGroupBox(this);
  auto* tres = new QVBoxLayout(gbTresorerie);
  btTresorerie = new QPushButton(gbTresorerie);
  ckParametresTresorerie = new QCheckBox(gbTresorerie);
  ckEncaissements = new QCheckBox(gbTresorerie);
  ckDecaissements = new QCheckBox(gbTresorerie);
  ckSaisonnalite = new QCheckBox(gbTresorerie);
  for (QWidget* w : {static_cast<QWidget*>(btTresorerie), static_cast<QWidget*>(ckParametresTresorerie),
                     static_cast<QWidget*>(ckEncaissements), static_cast<QWidget*>(ckDecaissements),
                     static_cast<QWidget*>(ckSaisonnalite)})
    tres->addWidget(w);
  gbTresorerie->setVisible(Choices.TreasuryVisible);
  gbDivers = new QGroupBox(this);
  auto* divers = new QVBoxLayout(gbDivers);
  btdivers = new QPushButton(gbDivers);
  ckParametres = new QCheckBox(gbDivers);
  divers->addWidget(btdivers);
  divers->addWidget(ckParametres);
  btTous = new QPushButton(this);
  btAucun = new QPushButton(this);
  btOk = new QPushButton(this);
  btOk->setDefault(true);
  btAnnuler = new QPushButton(this);
  btAide()->hide();

  auto* right = new QVBoxLayout;
  right->addWidget(gbTresorerie);
  right->addWidget(gbDivers);
  right->addStretch();
  right->addWidget(btTous);
  right->addWidget(btAucun);
  right->addWidget(btOk);
  right->addWidget(btAnnuler);
  auto* left = new QVBoxLayout;
  left->addWidget(stSelectionElementsRAZ);
  left->addWidget(gbSelectionElementsRAZ);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  for (QCheckBox* box : {ckParametresTresorerie, ckEncaissements, ckDecaissements, ckSaisonnalite, ckParametres})
    connect(box, &QCheckBox::clicked, this, &TRemiseAZeroDlg::MiseAJourBoutons);
  connect(btTresorerie, &QPushButton::clicked, this, [this] {
    FromControls();
    Choices.ToggleTreasury();
    ToControls();
  });
  connect(btdivers, &QPushButton::clicked, this, [this] {
    FromControls();
    Choices.ToggleDivers();
    ToControls();
  });
  connect(btTous, &QPushButton::clicked, this, [this] {
    Choices.CheckAll(true);
    ToControls();
  });
  connect(btAucun, &QPushButton::clicked, this, [this] {
    Choices.CheckAll(false);
    ToControls();
  });
  connect(btOk, &QPushButton::clicked, this, &TRemiseAZeroDlg::btOkClick);
  connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
  ToControls();
  resize(560, 383);
}

void TRemiseAZeroDlg::Traduire() {
  setWindowTitle(shared::LoadLanguageString(2800));
  stSelectionElementsRAZ->setText(shared::LoadLanguageString(2801));
  btOk->setText(shared::LoadLanguageString(0));
  btAnnuler->setText(shared::LoadLanguageString(1));
  btAide()->setText(shared::LoadLanguageString(2));
  btTous->setText(shared::LoadLanguageString(7));
  btAucun->setText(shared::LoadLanguageString(6));
  btdivers->setText(shared::LoadLanguageString(11));
  btTresorerie->setText(shared::LoadLanguageString(12));
  ckParametresTresorerie->setText(shared::LoadLanguageString(2603));
  ckEncaissements->setText(shared::LoadLanguageString(2604));
  ckDecaissements->setText(shared::LoadLanguageString(2605));
  ckSaisonnalite->setText(shared::LoadLanguageString(2606));
  ckParametres->setText(shared::LoadLanguageString(2607));
}

void TRemiseAZeroDlg::FromControls() {
  for (size_t g = 0; g < GroupBoxes.size(); ++g)
    for (size_t b = 0; b < GroupBoxes[g].size(); ++b) Choices.Groups[g].Boxes[b].Checked = GroupBoxes[g][b]->isChecked();
  Choices.Treasury = {ckParametresTresorerie->isChecked(), ckEncaissements->isChecked(), ckDecaissements->isChecked(),
                      ckSaisonnalite->isChecked()};
  Choices.Parametres = ckParametres->isChecked();
}

void TRemiseAZeroDlg::ToControls() {
  for (size_t g = 0; g < GroupBoxes.size(); ++g)
    for (size_t b = 0; b < GroupBoxes[g].size(); ++b) GroupBoxes[g][b]->setChecked(Choices.Groups[g].Boxes[b].Checked);
  ckParametresTresorerie->setChecked(Choices.Treasury[TResetChoices::tParams]);
  ckEncaissements->setChecked(Choices.Treasury[TResetChoices::tReceipts]);
  ckDecaissements->setChecked(Choices.Treasury[TResetChoices::tDisbursements]);
  ckSaisonnalite->setChecked(Choices.Treasury[TResetChoices::tSeasonality]);
  ckParametres->setChecked(Choices.Parametres);
  btOk->setEnabled(Choices.OkEnabled());
}

void TRemiseAZeroDlg::MiseAJourBoutons() {
  FromControls();
  btOk->setEnabled(Choices.OkEnabled());
}

void TRemiseAZeroDlg::btOkClick() {
  FromControls();
  hide();
  if (ui::MessageDlg(shared::LoadLanguageString(2001), ui::TMsgDlgType::mtInformation, ui::mbOKCancel) != ui::mrOk) {
    reject();
    return;
  }
  // The selection extras stay off after the reset; whoever comes next turns them on again.
  app::ShellFlags().SuppressSelectionExtras = true;
  setCursor(Qt::WaitCursor);
  // The progress dialog stays open: the caller closes it. Inside an operation that owns it, one
  // line and a step before and a step after.
  const bool silent = ProgressSilence();
  if (app::TInfoDlg* info = app::InfoDlg()) {
    if (!silent) info->Start(shared::LoadLanguageString(2018), Choices.StepCount(FHost));
    else {
      info->AddStep(QStringLiteral("Préparation du dossier en cours"));
      info->Step();
    }
  }
  Outcome = Choices.Run(FHost);
  if (silent && app::InfoDlg()) app::InfoDlg()->Step();
  unsetCursor();
  accept();
}

TRAZSave::TRAZSave(QWidget* owner) : QDialog(owner) {
  setWindowTitle(shared::LanguageText(9120, "Enregistrer les fichiers de remise à zéro"));
  Label1 = new QLabel(shared::LanguageText(9121, "Sélectionnez les fichiers de remise à zéro à sauvegarder :"), this);
  ckHisto = new QCheckBox(shared::LanguageText(9122, "Historique"), this);
  ckDecis = new QCheckBox(shared::LanguageText(9123, "Composantes && Facteurs généraux"), this);
  ckEval = new QCheckBox(shared::LanguageText(9124, "Evaluation"), this);
  ckTres = new QCheckBox(shared::LanguageText(9125, "Trésorerie"), this);
  ckAdmin = new QCheckBox(shared::LanguageText(9126, "Administration"), this);
  Button1 = new QPushButton(QStringLiteral("Ok"), this);
  Button2 = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, ckHisto, ckDecis, ckEval, ckTres, ckAdmin}) layout->addWidget(w);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  if (!app::ShellFlags().DeveloperMode) app::SwitchToDeveloperMode();
  const shared::TModules& m = shared::Modules();
  ckHisto->setEnabled(m.HistoryModule);
  ckDecis->setEnabled(m.ForecastModule);
  ckEval->setEnabled(m.ValuationModule);
  ckTres->setEnabled(m.TreasuryModule);
  connect(Button1, &QPushButton::clicked, this, &TRAZSave::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TRAZSave::SetMode(int mode) {
  FMode = mode;
  if (mode == 1) {
    setWindowTitle(shared::LanguageText(9127, "Charger les données de remise à zéro"));
    Label1->setText(shared::LanguageText(9128, "Sélectionnez les fichiers de remise à zéro à charger :"));
  }
}

std::vector<int> TRAZSave::CheckedParts() const {
  std::vector<int> parts;
  const std::pair<QCheckBox*, int> order[] = {{ckHisto, 1}, {ckDecis, 2}, {ckEval, 5}, {ckAdmin, 0}, {ckTres, 4}};
  for (const auto& [box, part] : order)
    if (box->isChecked()) parts.push_back(part);
  return parts;
}

void TRAZSave::Button1Click() {
  for (int part : CheckedParts()) {
    if (FMode == 0) RazStore().SaveRazFile(part);
    else RazStore().RazPart(part);
  }
  accept();
}

} // namespace zelvane::dossier
