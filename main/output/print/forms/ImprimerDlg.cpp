#include "main/output/print/forms/ImprimerDlg.h"
#include "main/output/print/forms/PrintToolIcons.h"

#include "main/dossier/XmlZelvane.h"
#include "main/output/print/PdfOutput.h"
#include "main/output/print/PrintRun.h"
#include "main/output/print/forms/PdfOpening.h"
#include "main/output/print/forms/ShellPrintHost.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::print::forms {

namespace {

QString Tr(int id) { return shared::LoadLanguageString(id); }

constexpr const char* kPartNames[ptCount] = {"ebPartieGaucheEnt", "ebPartieCentraleEnt", "ebPartieDroiteEnt",
                                             "ebPartieGaucheBas", "ebPartieCentraleBas", "ebPartieDroiteBas"};
constexpr const char* kMarginNames[mgCount] = {"ebMargeHaute", "ebMargeBasse", "ebMargeGauche", "ebMargeDroite", "ebMargeEntete", "ebMargePiedPage"};

// The placeholder a field part shows.
QString Placeholder(int style) {
  if (style & PartStyle::AreaName) return Tr(5669);
  if (style & PartStyle::PageNumber) return Tr(5643);
  if (style & PartStyle::SheetTitle) return Tr(5672);
  return QString();
}

} // namespace

QString PrintDialogCaption() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  // The German library has no 6114 and 6115: their twins 7507 and 7508 stand in.
  // The libraries' text holds a double space after the colon: one is shown.
  if (printer.isNull() || printer.printerName().isEmpty())
    return Tr(5600) + shared::LanguageText(6114, shared::LanguageText(7507, " sur : aucune imprimante par défaut sélectionnée"))
                          .replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
  QString place = shared::LanguageText(6115, shared::LanguageText(7508, " sur : %s sur %s :"));
  place.replace(place.indexOf(QLatin1String("%s")), 2, printer.printerName());
  const int second = place.indexOf(QLatin1String("%s"));
  if (second >= 0) place.replace(second, 2, printer.location().isEmpty() ? printer.printerName() : printer.location());
  return Tr(5600) + place;
}

TImprimerDlg::TImprimerDlg(QWidget* parent) : TZelvaneForm(parent, 118) {
  setObjectName(QStringLiteral("ImprimerDlg"));
  setMinimumSize(781, 643);
  auto* root = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->addTab(BuildElementsTab(), QString());
  PageControl->addTab(BuildLayoutTab(), QString());
  root->addWidget(PageControl);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    return b;
  };
  btChangerImprimante = button("btChangerImprimante");
  buttons->addStretch();
  btImprimer = button("btImprimer");
  btImprimer->setDefault(true);
  btApercu = button("btApercu");
  btApercu->setVisible(app::ShellFlags().MakerSite);
  btPdf = button("btPdf");
  btAppliquer = button("btAppliquer");
  btFermer = button("btFermer");
  buttons->addWidget(btAide());
  root->addLayout(buttons);
  btImprimer->installEventFilter(this);
  connect(btImprimer, &QPushButton::clicked, this, [this] { btImprimerClick(btImprimer); });
  connect(btApercu, &QPushButton::clicked, this, [this] { btImprimerClick(btApercu); });
  connect(btPdf, &QPushButton::clicked, this, [this] { btImprimerClick(btPdf); });
  connect(btAppliquer, &QPushButton::clicked, this, [this] { Apply(); });
  connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);
  connect(btChangerImprimante, &QPushButton::clicked, this, [this] { ChangePrinter(); });
  FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);

  // Opening: the options and the styles, then the list.
  WriteOptions(LoadPrintOptions());
  // Not for a dossier without treasury or with history only.
  ckImprimerTres2ou3Pages->setEnabled(shared::Modules().TreasuryModule && shared::Modules().ForecastModule);
  FillElementList();
  PageControl->setCurrentIndex(0);
  FormCreate();
}

TImprimerDlg::~TImprimerDlg() = default;

QWidget* TImprimerDlg::BuildElementsTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  auto* scroll = new QScrollArea(tab);
  scroll->setObjectName(QStringLiteral("sbListe"));
  scroll->setWidgetResizable(true);
  FListHost = new QWidget;
  FListHost->setAutoFillBackground(true);
  FListHost->setStyleSheet(QStringLiteral("background: white"));
  FListLayout = new QVBoxLayout(FListHost);
  scroll->setWidget(FListHost);
  layout->addWidget(scroll, 1);
  auto* row = new QHBoxLayout;
  btTous = new QPushButton(tab);
  btAucun = new QPushButton(tab);
  row->addWidget(btTous);
  row->addWidget(btAucun);
  row->addStretch();
  layout->addLayout(row);
  connect(btTous, &QPushButton::clicked, this, [this] {
    FElements.SetAll(true);
    FillElementList();
  });
  connect(btAucun, &QPushButton::clicked, this, [this] {
    FElements.SetAll(false);
    FillElementList();
  });
  auto* numbering = new QGroupBox(tab);
  numbering->setObjectName(QStringLiteral("gbPagination"));
  auto* grid = new QGridLayout(numbering);
  ebDebut = new QSpinBox(numbering);
  ebDebut->setRange(0, 100);
  ebDebut->setValue(1);
  auto* first = new QLabel(numbering);
  first->setObjectName(QStringLiteral("lbDebut"));
  first->setBuddy(ebDebut);
  rbContinu = new QRadioButton(numbering);
  rbDossierComplet = new QRadioButton(numbering);
  rbDossierComplet->setChecked(true);
  ckPagesGarde = new QCheckBox(numbering);
  ckNumeroterChapitre = new QCheckBox(numbering);
  ckImprimerTres2ou3Pages = new QCheckBox(numbering);
  grid->addWidget(first, 0, 0);
  grid->addWidget(ebDebut, 0, 1);
  grid->addWidget(rbContinu, 1, 0);
  grid->addWidget(rbDossierComplet, 1, 1);
  grid->addWidget(ckPagesGarde, 2, 0);
  grid->addWidget(ckNumeroterChapitre, 2, 1);
  grid->addWidget(ckImprimerTres2ou3Pages, 3, 0, 1, 2);
  layout->addWidget(numbering);
  connect(ckPagesGarde, &QCheckBox::clicked, this, [this] { CoversClicked(); });
  return tab;
}

QWidget* TImprimerDlg::BuildLayoutTab() {
  auto* tab = new QWidget;
  auto* layout = new QGridLayout(tab);
  // Title page.
  auto* title = new QGroupBox(tab);
  title->setObjectName(QStringLiteral("gbTitre"));
  auto* tg = new QGridLayout(title);
  ebLigne1 = new QLineEdit(title);
  ebLigne2 = new QLineEdit(title);
  ebLigne1->setObjectName(QStringLiteral("ebLigne1"));
  ebLigne2->setObjectName(QStringLiteral("ebLigne2"));
  auto* l1 = new QLabel(title);
  auto* l2 = new QLabel(title);
  l1->setObjectName(QStringLiteral("lbLigne1"));
  l2->setObjectName(QStringLiteral("lbLigne2"));
  tg->addWidget(l1, 0, 0);
  tg->addWidget(ebLigne1, 0, 1);
  tg->addWidget(l2, 1, 0);
  tg->addWidget(ebLigne2, 1, 1);
  layout->addWidget(title, 0, 0);
  ebLigne1->installEventFilter(this);
  ebLigne2->installEventFilter(this);
  // Tools.
  auto* tools = new QHBoxLayout;
  auto tool = [&](const char* name, const QString& text, TPrintTool picture, bool checkable) {
    auto* b = new QToolButton(tab);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setIcon(PrintToolIcon(picture));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    tools->addWidget(b);
    return b;
  };
  tbPage = tool("tbPage", QStringLiteral("#"), TPrintTool::PageNumber, true);
  tbTitre = tool("tbTitre", QStringLiteral("T"), TPrintTool::SheetTitle, true);
  tbChamp = tool("tbChamp", QStringLiteral("?"), TPrintTool::AreaName, true);
  tbChamp->setVisible(app::ShellFlags().DeveloperMode);
  tbDate = tool("tbDate", QStringLiteral("D"), TPrintTool::Date, false);
  const char* styleNames[4] = {"tbGras", "tbItalique", "tbSouligne", "tbBarre"};
  const char* styleTexts[4] = {"G", "I", "S", "B"};
  const TPrintTool stylePictures[4] = {TPrintTool::Bold, TPrintTool::Italic, TPrintTool::Underline, TPrintTool::StrikeOut};
  for (int i = 0; i < 4; ++i) tbStyles[size_t(i)] = tool(styleNames[i], QString::fromLatin1(styleTexts[i]), stylePictures[i], true);
  udTaille = new QSpinBox(tab);
  udTaille->setObjectName(QStringLiteral("udTaille"));
  udTaille->setRange(8, 39);
  udTaille->setFocusPolicy(Qt::NoFocus);
  tools->addWidget(udTaille);
  tools->addStretch();
  layout->addLayout(tools, 1, 0);
  connect(tbPage, &QToolButton::clicked, this, [this](bool down) { PartTool(PartStyle::PageNumber, down); });
  connect(tbTitre, &QToolButton::clicked, this, [this](bool down) { PartTool(PartStyle::SheetTitle, down); });
  connect(tbChamp, &QToolButton::clicked, this, [this](bool down) { PartTool(PartStyle::AreaName, down); });
  connect(tbDate, &QToolButton::clicked, this, [this] { DateTool(); });
  for (int i = 0; i < 4; ++i) connect(tbStyles[size_t(i)], &QToolButton::clicked, this, [this, i](bool down) { StyleTool(1 << i, down); });
  connect(udTaille, &QSpinBox::valueChanged, this, [this](int size) { SizeTool(size); });
  // Header and footer.
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(tab);
    box->setObjectName(g == 0 ? QStringLiteral("gbEntete") : QStringLiteral("gbBas"));
    auto* bg = new QGridLayout(box);
    for (int i = 0; i < 3; ++i) {
      const int p = g * 3 + i;
      auto* label = new QLabel(box);
      label->setObjectName(QStringLiteral("lbPartie%1").arg(p));
      Parts[size_t(p)] = new QLineEdit(box);
      Parts[size_t(p)]->setObjectName(QString::fromLatin1(kPartNames[p]));
      Parts[size_t(p)]->installEventFilter(this);
      label->setBuddy(Parts[size_t(p)]);
      bg->addWidget(label, i, 0);
      bg->addWidget(Parts[size_t(p)], i, 1);
    }
    layout->addWidget(box, 2 + g, 0);
  }
  // Margins.
  auto* margins = new QGroupBox(tab);
  margins->setObjectName(QStringLiteral("gbMarges"));
  auto* mg = new QGridLayout(margins);
  for (int m = 0; m < mgCount; ++m) {
    auto* label = new QLabel(margins);
    label->setObjectName(QStringLiteral("lbMarge%1").arg(m));
    auto* spin = new QSpinBox(margins);
    spin->setObjectName(QString::fromLatin1(kMarginNames[m]));
    const TMarginLimits limits = MarginLimits(TMargin(m));
    spin->setRange(limits.Min, limits.Max);
    spin->setWrapping(true);
    spin->setValue(limits.Default);
    label->setBuddy(spin);
    Margins[size_t(m)] = spin;
    mg->addWidget(label, m / 2, (m % 2) * 2);
    mg->addWidget(spin, m / 2, (m % 2) * 2 + 1);
    spin->setMinimumWidth(60);
    connect(spin, &QSpinBox::valueChanged, this, [this, m] { MarginChanged(m); });
  }
  layout->addWidget(margins, 0, 1, 2, 1);
  // Orientation, centring, colour.
  auto* orientation = new QGroupBox(tab);
  orientation->setObjectName(QStringLiteral("gbOrientation"));
  auto* og = new QVBoxLayout(orientation);
  rbPortrait = new QRadioButton(orientation);
  rbPaysage = new QRadioButton(orientation);
  rbPortrait->setChecked(true);
  cbPagesgardes = new QCheckBox(shared::LanguageText(7500, "&Y compris les pages de gardes"), orientation);
  cb6ColPaysage = new QCheckBox(shared::LanguageText(7501, "&Sauf les pages avec 6 colonnes"), orientation);
  cbPagesgardes->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(rbPortrait), static_cast<QWidget*>(rbPaysage), static_cast<QWidget*>(cbPagesgardes),
                     static_cast<QWidget*>(cb6ColPaysage)})
    og->addWidget(w);
  connect(rbPaysage, &QRadioButton::toggled, this, [this] { OrientationChanged(); });
  auto* format = new QGroupBox(tab);
  format->setObjectName(QStringLiteral("gbMiseEnForme"));
  auto* fg = new QVBoxLayout(format);
  ckCentrerH = new QCheckBox(format);
  ckCentrerV = new QCheckBox(format);
  ckCentrerH->setChecked(true);
  rbCouleur = new QRadioButton(format);
  rbNoirEtBlanc = new QRadioButton(format);
  rbNoirEtBlanc->setChecked(true);
  ckParDefaut = new QCheckBox(shared::LanguageText(7502, "Par défaut"), format);
  ckTotauxAnnuels = new QCheckBox(format);
  ckTotauxAnnuels->setVisible(false);
  auto* colour = new QGroupBox(format);
  colour->setObjectName(QStringLiteral("gbCouleur"));
  auto* cg = new QHBoxLayout(colour);
  cg->addWidget(rbCouleur);
  cg->addWidget(rbNoirEtBlanc);
  fg->addWidget(ckCentrerH);
  fg->addWidget(ckCentrerV);
  fg->addWidget(colour);
  fg->addWidget(ckParDefaut);
  auto* side = new QVBoxLayout;
  side->addWidget(orientation);
  side->addWidget(format);
  layout->addLayout(side, 2, 1, 2, 1);
  layout->setRowStretch(4, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  return tab;
}

void TImprimerDlg::Traduire() {
  setWindowTitle(PrintDialogCaption());
  PageControl->setTabText(0, Tr(5601));
  PageControl->setTabText(1, Tr(5602));
  findChild<QLabel*>(QStringLiteral("lbDebut"))->setText(Tr(5603));
  ckImprimerTres2ou3Pages->setText(Tr(5604));
  ckPagesGarde->setText(Tr(5605));
  ckNumeroterChapitre->setText(Tr(5606));
  findChild<QLabel*>(QStringLiteral("lbLigne1"))->setText(Tr(5615));
  findChild<QLabel*>(QStringLiteral("lbLigne2"))->setText(Tr(5616));
  for (int p = 0; p < ptCount; ++p) findChild<QLabel*>(QStringLiteral("lbPartie%1").arg(p))->setText(Tr(5617 + p));
  btChangerImprimante->setText(Tr(5623));
  rbContinu->setText(Tr(5625));
  rbDossierComplet->setText(Tr(5626));
  findChild<QGroupBox*>(QStringLiteral("gbTitre"))->setTitle(Tr(5627));
  findChild<QGroupBox*>(QStringLiteral("gbEntete"))->setTitle(Tr(5628));
  findChild<QGroupBox*>(QStringLiteral("gbBas"))->setTitle(Tr(5629));
  findChild<QGroupBox*>(QStringLiteral("gbMarges"))->setTitle(Tr(5631));
  findChild<QGroupBox*>(QStringLiteral("gbOrientation"))->setTitle(Tr(5638));
  findChild<QGroupBox*>(QStringLiteral("gbPagination"))->setTitle(Tr(5845));
  findChild<QGroupBox*>(QStringLiteral("gbMiseEnForme"))->setTitle(Tr(5846));
  findChild<QGroupBox*>(QStringLiteral("gbCouleur"))->setTitle(Tr(5847));
  const int marginIds[mgCount] = {5632, 5633, 5635, 5634, 5636, 5637};
  for (int m = 0; m < mgCount; ++m) findChild<QLabel*>(QStringLiteral("lbMarge%1").arg(m))->setText(Tr(marginIds[m]));
  rbPortrait->setText(Tr(5639));
  rbPaysage->setText(Tr(5640));
  ckCentrerV->setText(Tr(5644));
  ckCentrerH->setText(Tr(5645));
  rbCouleur->setText(Tr(5848));
  rbNoirEtBlanc->setText(Tr(5849));
  ckTotauxAnnuels->setText(Tr(6043));
  auto hint = [](QWidget* w, int id) { w->setToolTip(Tr(id).section(QLatin1Char('|'), 0, 0)); };
  hint(tbDate, 5641);
  hint(tbPage, 5642);
  hint(tbStyles[0], 5647);
  hint(tbStyles[1], 5649);
  hint(tbStyles[2], 5648);
  hint(tbStyles[3], 5650);
  hint(udTaille, 5670);
  hint(tbTitre, 5672);
  hint(tbChamp, 5668);
  btImprimer->setText(Tr(22));
  btApercu->setText(Tr(21));
  btPdf->setText(shared::LanguageText(7503, "Imprimer un PDF"));
  btFermer->setText(Tr(3));
  btAide()->setText(Tr(2));
  btAppliquer->setText(shared::LanguageText(7504, "&Appliquer"));
  btTous->setText(Tr(7));
  btAucun->setText(Tr(6));
}

void TImprimerDlg::FillElementList() {
  if (FElements.Items().empty()) {
    const bool valuationOpen = app::ChildForms()[shared::ckValuation] != nullptr || !app::MainWindow();
    FElements.Build(ListInputsOfDossier(valuationOpen));
  }
  while (QLayoutItem* item = FListLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  ElementBoxes.clear();
  // "Affichage": the layout of the list; any bad value gives every default.
  auto read = [](const char* key, int fallback, bool& ok) {
    bool good = false;
    const int v = shared::ReadIniString(QStringLiteral("Affichage"), QString::fromLatin1(key), QString::number(fallback)).toInt(&good);
    ok = ok && good;
    return v;
  };
  bool ok = true;
  int tabX = read("TabX", 10, ok), tabY = read("TabY", 5, ok), lines = read("EspLignes", 5, ok), groups = read("EspGroupes", 10, ok),
      buttonHeight = read("EpaissBt", 20, ok);
  if (!ok) tabX = 10, tabY = 5, lines = 5, groups = 10, buttonHeight = 20;
  FListLayout->setContentsMargins(tabX, tabY, tabX + 16, tabY);
  FListLayout->setSpacing(lines);
  for (size_t i = 0; i < FElements.Items().size(); ++i) {
    const TPrintElement& e = FElements.Items()[i];
    if (e.Button) {
      auto* b = new QPushButton(e.Caption, FListHost);
      b->setFixedHeight(buttonHeight);
      const int group = e.Group;
      connect(b, &QPushButton::clicked, this, [this, group] {
        FElements.ToggleGroup(group);
        FillElementList();
      });
      FListLayout->addWidget(b);
      ElementBoxes.push_back(nullptr);
    } else {
      auto* box = new QCheckBox(e.Caption, FListHost);
      box->setChecked(e.Ticked);
      box->setProperty("Tag", e.Tag);
      box->setContentsMargins(e.Indent, 0, 0, 0);
      if (e.Indent) box->setStyleSheet(QStringLiteral("margin-left: %1px").arg(e.Indent));
      connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
        FElements.Items()[i].Ticked = on;
        ElementChanged();
      });
      FListLayout->addWidget(box);
      ElementBoxes.push_back(box);
    }
    if (e.GapAfter) FListLayout->addSpacing(groups);
  }
  FListLayout->addStretch();
  ElementChanged();
}

void TImprimerDlg::ElementChanged() {
  const bool any = FElements.AnyTicked();
  btAucun->setEnabled(any);
  btApercu->setEnabled(any);
  btImprimer->setEnabled(any);
  btPdf->setEnabled(any);
  btTous->setEnabled(FElements.AnyUnticked());
}

void TImprimerDlg::CheckThem(const std::set<int>& codes, bool ticked) {
  FElements.CheckThem(codes, ticked);
  FillElementList();
}

void TImprimerDlg::ShowPart(int p) {
  QLineEdit* edit = Parts[size_t(p)];
  const int style = FStyles[size_t(p)];
  const QString placeholder = Placeholder(style);
  FUpdating = true;
  if (!placeholder.isEmpty()) {
    edit->setText(placeholder);
    edit->setReadOnly(true);
    edit->setStyleSheet(QStringLiteral("color: gray"));
  } else {
    if (edit->isReadOnly()) edit->clear();
    edit->setReadOnly(false);
    edit->setStyleSheet(QString());
  }
  QFont font = edit->font();
  font.setBold(style & PartStyle::Bold);
  font.setItalic(style & PartStyle::Italic);
  font.setUnderline(style & PartStyle::Underline);
  font.setStrikeOut(style & PartStyle::Strikeout);
  edit->setFont(font);
  FUpdating = false;
}

TPrintOptions TImprimerDlg::ReadOptions() const {
  TPrintOptions o;
  for (int p = 0; p < ptCount; ++p) {
    o.Parts[size_t(p)].Style = FStyles[size_t(p)];
    o.Parts[size_t(p)].Text = (FStyles[size_t(p)] & PartStyle::Fields) ? QString() : Parts[size_t(p)]->text();
  }
  o.Line1 = ebLigne1->text();
  o.Line2 = ebLigne2->text();
  for (int m = 0; m < mgCount; ++m) o.Margins[size_t(m)] = ClampMargin(TMargin(m), Margins[size_t(m)]->value());
  o.Covers = ckPagesGarde->isChecked();
  o.CoversLandscape = cbPagesgardes->isEnabled() && cbPagesgardes->isChecked();
  o.NumberChapters = ckNumeroterChapitre->isChecked();
  o.Treasury3Pages = ckImprimerTres2ou3Pages->isChecked();
  o.Continuous = rbContinu->isChecked();
  o.Landscape = rbPaysage->isChecked();
  o.SixColumnsLandscape = !o.Landscape && cb6ColPaysage->isEnabled() && cb6ColPaysage->isChecked();
  o.Colour = rbCouleur->isChecked();
  o.CentreHorizontally = ckCentrerH->isChecked();
  o.CentreVertically = ckCentrerV->isChecked();
  o.AnnualTotals = ckTotauxAnnuels->isChecked();
  o.SaveAsDefault = ckParDefaut->isChecked();
  o.FirstPage = ebDebut->value();
  return o;
}

void TImprimerDlg::WriteOptions(const TPrintOptions& o) {
  FUpdating = true;
  for (int m = 0; m < mgCount; ++m) Margins[size_t(m)]->setValue(o.Margins[size_t(m)]);
  for (int p = 0; p < ptCount; ++p) {
    FStyles[size_t(p)] = o.Parts[size_t(p)].Style;
    Parts[size_t(p)]->setReadOnly(false);
    Parts[size_t(p)]->setText(o.Parts[size_t(p)].Text);
  }
  FUpdating = false;
  for (int p = 0; p < ptCount; ++p) ShowPart(p);
  ebLigne1->setText(o.Line1);
  ebLigne2->setText(o.Line2);
  ckPagesGarde->setChecked(o.Covers);
  ckNumeroterChapitre->setChecked(o.NumberChapters);
  ckImprimerTres2ou3Pages->setChecked(o.Treasury3Pages);
  (o.Continuous ? rbContinu : rbDossierComplet)->setChecked(true);
  (o.Colour ? rbCouleur : rbNoirEtBlanc)->setChecked(true);
  (o.Landscape ? rbPaysage : rbPortrait)->setChecked(true);
  ckCentrerH->setChecked(o.CentreHorizontally);
  ckCentrerV->setChecked(o.CentreVertically);
  ckTotauxAnnuels->setChecked(o.AnnualTotals);
  ckParDefaut->setChecked(o.SaveAsDefault);
  ebDebut->setValue(o.FirstPage);
  OrientationChanged();
  cbPagesgardes->setChecked(o.CoversLandscape);
  if (cb6ColPaysage->isEnabled()) cb6ColPaysage->setChecked(o.SixColumnsLandscape);
}

int TImprimerDlg::FocusedPart() const {
  QWidget* focus = QApplication::focusWidget();
  for (int p = 0; p < ptCount; ++p)
    if (Parts[size_t(p)] == focus) return p;
  return -1;
}

void TImprimerDlg::PartTool(int bit, bool down) {
  if (bit == PartStyle::PageNumber)
    for (int p = 0; p < ptCount; ++p)
      if (FStyles[size_t(p)] & PartStyle::PageNumber) {
        FStyles[size_t(p)] = 0;
        ShowPart(p);
      }
  const int p = FocusedPart();
  QToolButton* button = bit == PartStyle::PageNumber ? tbPage : bit == PartStyle::SheetTitle ? tbTitre : tbChamp;
  if (p < 0) {
    button->setChecked(!down);
    return;
  }
  int& style = FStyles[size_t(p)];
  if (bit != PartStyle::PageNumber) style &= ~(PartStyle::Fields & ~bit & ~PartStyle::PageNumber);
  if (down) style |= bit;
  else style &= ~bit;
  if (!down) Parts[size_t(p)]->clear();
  ShowPart(p);
  PartEntered(p);
}

void TImprimerDlg::DateTool() {
  for (int p = 0; p < ptCount; ++p)
    if (FStyles[size_t(p)] & PartStyle::Date) {
      FStyles[size_t(p)] = 0;
      Parts[size_t(p)]->clear();
      ShowPart(p);
    }
  const int p = FocusedPart();
  if (p < 0) return;
  Parts[size_t(p)]->insert(TodayText());
  FStyles[size_t(p)] = PartStyle::Date | PartStyle::WithSize(0, 9);
  ShowPart(p);
  PartEntered(p);
}

void TImprimerDlg::StyleTool(int bit, bool down) {
  const int p = FocusedPart();
  if (p < 0) {
    for (QToolButton* b : tbStyles)
      if (b->isChecked() == down && sender() == b) b->setChecked(!down);
    return;
  }
  if (down) FStyles[size_t(p)] |= bit;
  else FStyles[size_t(p)] &= ~bit;
  ShowPart(p);
}

void TImprimerDlg::SizeTool(int size) {
  if (FUpdating) return;
  const int p = FLastPart;
  if (p < 0) return;
  FStyles[size_t(p)] = PartStyle::WithSize(FStyles[size_t(p)], size);
}

void TImprimerDlg::PartEntered(int p) {
  FLastPart = p;
  const int style = FStyles[size_t(p)];
  FUpdating = true;
  for (int i = 0; i < 4; ++i) tbStyles[size_t(i)]->setChecked(style & (1 << i));
  tbChamp->setChecked(style & PartStyle::AreaName);
  tbPage->setChecked(style & PartStyle::PageNumber);
  tbTitre->setChecked(style & PartStyle::SheetTitle);
  udTaille->setValue(PartStyle::Size(style));
  FUpdating = false;
  for (QWidget* w : {static_cast<QWidget*>(tbPage), static_cast<QWidget*>(tbTitre), static_cast<QWidget*>(udTaille)}) w->setEnabled(true);
  for (QToolButton* b : tbStyles) b->setEnabled(true);
}

void TImprimerDlg::MarginChanged(int m) {
  if (FUpdating) return;
  std::array<int, mgCount> values;
  for (int i = 0; i < mgCount; ++i) values[size_t(i)] = Margins[size_t(i)]->value();
  SetMargin(values, TMargin(m), values[size_t(m)]);
  FUpdating = true;
  for (int i = 0; i < mgCount; ++i)
    if (Margins[size_t(i)]->value() != values[size_t(i)]) Margins[size_t(i)]->setValue(values[size_t(i)]);
  FUpdating = false;
}

void TImprimerDlg::OrientationChanged() {
  const bool landscape = rbPaysage->isChecked();
  const bool full = shared::Modules().HistoryModule && shared::Modules().ForecastModule;
  if (landscape) {
    cbPagesgardes->setEnabled(ckPagesGarde->isChecked());
    cb6ColPaysage->setChecked(false);
    cb6ColPaysage->setEnabled(false);
  } else {
    cbPagesgardes->setChecked(false);
    cbPagesgardes->setEnabled(false);
    cb6ColPaysage->setEnabled(full);
    cb6ColPaysage->setChecked(full);
  }
}

void TImprimerDlg::CoversClicked() {
  const bool on = ckPagesGarde->isChecked() && rbPaysage->isChecked();
  cbPagesgardes->setEnabled(on);
  cbPagesgardes->setChecked(on);
}

void TImprimerDlg::ChangePrinter() {
  QPrintDialog dialog(FPrinter.get(), this);
  dialog.exec();
}

bool TImprimerDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == btImprimer && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
    FAskPrinter = true;
    btImprimerClick(btImprimer);
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    for (int p = 0; p < ptCount; ++p)
      if (watched == Parts[size_t(p)]) PartEntered(p);
    if (watched == ebLigne1 || watched == ebLigne2) {
      FLastPart = -1;
      for (QWidget* w : {static_cast<QWidget*>(tbPage), static_cast<QWidget*>(tbTitre), static_cast<QWidget*>(udTaille)}) w->setEnabled(false);
      for (QToolButton* b : tbStyles) b->setEnabled(false);
    }
  }
  return TZelvaneForm::eventFilter(watched, event);
}

void TImprimerDlg::Apply() { ApplyPrintOptions(ReadOptions()); }

void TImprimerDlg::FinishPdf(const QString& file, TPdfOutput& pdf) {
  QString error;
  if (!pdf.Finish(error)) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  QApplication::processEvents();
  OpenWrittenPdf(file, OpenPdf);
}

void TImprimerDlg::btImprimerClick(QAbstractButton* sender) {
  const bool pdf = sender == btPdf;
  const bool ask = FAskPrinter;
  FAskPrinter = false;
  TPrintOptions options = ReadOptions();
  btPdf->setEnabled(false);
  QString file;
  if (pdf) {
    const QString dossiers = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Zelvane"));
    const QString folder = ProposedPdfFolder(dossier::DossierState().CurrentDossierFile, dossiers);
    const QString name = dossier::DossierState().Name.isEmpty() ? QStringLiteral("TALVORIN") : dossier::DossierState().Name;
    const QString proposed = QDir(folder).filePath(ProposedPdfName(name));
    file = AskPdfFile ? AskPdfFile(proposed)
                      : QFileDialog::getSaveFileName(this, QString(), proposed, shared::LanguageText(8433, "Document PDF (*.pdf)"));
    if (file.isEmpty()) {
      btPdf->setEnabled(true);
      return;
    }
  }
  TShellPrintHost host(this, pdf);
  std::unique_ptr<IPageOutput> output;
  TPdfOutput* pdfOutput = nullptr;
  TPrinterOutput* printerOutput = nullptr;
  if (pdf) {
    auto p = std::make_unique<TPdfOutput>(file);
    p->OnPage = [&host] { host.PageDone(); };
    pdfOutput = p.get();
    output = std::move(p);
  } else if (sender == btApercu) output = std::make_unique<TPreviewOutput>(this);
  else {
    auto p = std::make_unique<TPrinterOutput>(*FPrinter, ask, this);
    printerOutput = p.get();
    output = std::move(p);
  }
  try {
    TPrintRun run(host, options, FElements, *output);
    run.Run();
  } catch (const std::exception& e) {
    btPdf->setEnabled(true);
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  if (pdfOutput) FinishPdf(file, *pdfOutput);
  btPdf->setEnabled(true);
  // A printer that failed printed nothing: the dialog stays, to try again or change printer.
  if (printerOutput)
    if (const QString error = printerOutput->Finish(); !error.isEmpty()) {
      ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
  accept();
}

void TImprimerDlg::done(int result) {
  if (!FClosed) {
    FClosed = true;
    FElements.Remember();
    SavePrintParams(ReadOptions());
  }
  TZelvaneForm::done(result);
}

void TImprimerDlg::closeEvent(QCloseEvent* event) { TZelvaneForm::closeEvent(event); }

} // namespace zelvane::print::forms
