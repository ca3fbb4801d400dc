// The print dialog's two tabs as built: the element list with its numbering, and the page layout
// with the title page, the part tools, header, footer, margins, orientation and format.
#include "main/output/print/forms/ImprimerDlg.h"
#include "main/output/print/forms/PrintToolIcons.h"

#include "main/output/print/PrintRun.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/ShellFlags.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::print::forms {

namespace {

// Indexed by part: 0 to 2 are the header's left, centre and right, 3 to 5 the footer's, matching p
// = g * 3 + i below.
constexpr const char* kPartNames[ptCount] = {"ebPartieGaucheEnt", "ebPartieCentraleEnt", "ebPartieDroiteEnt",
                                             "ebPartieGaucheBas", "ebPartieCentraleBas", "ebPartieDroiteBas"};
// Indexed by the margin index m, which the loop also casts to TMargin, so the order here must
// follow that enum.
constexpr const char* kMarginNames[mgCount] = {"ebMargeHaute", "ebMargeBasse", "ebMargeGauche", "ebMargeDroite", "ebMargeEntete", "ebMargePiedPage"};

} // namespace

// Builds an empty scroll host. FillElementList later fills FListHost and FListLayout with the
// element widgets.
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
  // After SetAll the whole list is rebuilt rather than updated box by box. The rebuild also resets
  // the button states through ElementChanged.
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
  // The first page number runs from 0 to 100 and starts at 1.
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
  // Uses clicked, which setChecked does not emit, so only a user click runs CoversClicked.
  connect(ckPagesGarde, &QCheckBox::clicked, this, [this] { CoversClicked(); });
  return tab;
}

// Column 0 holds the title page, tools, header and footer in rows 0 to 3. Column 1 holds the
// margins across rows 0 and 1, and the orientation and format across rows 2 and 3.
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
  // Both title lines, and every part edit below, pass their events through this dialog's
  // eventFilter.
  ebLigne1->installEventFilter(this);
  ebLigne2->installEventFilter(this);
  // Tools.
  auto* tools = new QHBoxLayout;
  // Makes an icon-only tool button. NoFocus keeps the keyboard focus in the part edit, which
  // FocusedPart relies on when the button is clicked.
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
  // The area-name tool is shown only in developer mode.
  tbChamp->setVisible(app::ShellFlags().DeveloperMode);
  // The date tool is not checkable: each click inserts the date once.
  tbDate = tool("tbDate", QStringLiteral("D"), TPrintTool::Date, false);
  const char* styleNames[4] = {"tbGras", "tbItalique", "tbSouligne", "tbBarre"};
  const char* styleTexts[4] = {"G", "I", "S", "B"};
  const TPrintTool stylePictures[4] = {TPrintTool::Bold, TPrintTool::Italic, TPrintTool::Underline, TPrintTool::StrikeOut};
  // The order G, I, S, B gives these buttons bits 1 << 0 to 1 << 3 through the connect below.
  for (int i = 0; i < 4; ++i) tbStyles[size_t(i)] = tool(styleNames[i], QString::fromLatin1(styleTexts[i]), stylePictures[i], true);
  udTaille = new QSpinBox(tab);
  udTaille->setObjectName(QStringLiteral("udTaille"));
  // The size runs from 8 to 39. With no focus it changes only by its arrows or by PartEntered.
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
  // valueChanged also fires on setValue from code. SizeTool's FUpdating check filters out the
  // calls that PartEntered causes.
  connect(udTaille, &QSpinBox::valueChanged, this, [this](int size) { SizeTool(size); });
  // Header and footer.
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(tab);
    box->setObjectName(g == 0 ? QStringLiteral("gbEntete") : QStringLiteral("gbBas"));
    auto* bg = new QGridLayout(box);
    for (int i = 0; i < 3; ++i) {
      // For example, g = 1 and i = 2 give part 5, "ebPartieDroiteBas".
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
  // Two margins per row: m / 2 is the row, and (m % 2) * 2 the label's column. For example, m = 3
  // goes to row 1, with its label in column 2 and its spin in column 3.
  for (int m = 0; m < mgCount; ++m) {
    auto* label = new QLabel(margins);
    label->setObjectName(QStringLiteral("lbMarge%1").arg(m));
    auto* spin = new QSpinBox(margins);
    spin->setObjectName(QString::fromLatin1(kMarginNames[m]));
    const TMarginLimits limits = MarginLimits(TMargin(m));
    spin->setRange(limits.Min, limits.Max);
    // With wrapping, stepping past the maximum goes round to the minimum, and the other way.
    spin->setWrapping(true);
    // The default is set before the connect below, so it does not run MarginChanged.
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
  // The covers option starts disabled to match the portrait default, since OrientationChanged runs
  // only when rbPaysage toggles.
  cbPagesgardes = new QCheckBox(shared::LanguageText(7500, "&Y compris les pages de gardes"), orientation);
  cb6ColPaysage = new QCheckBox(shared::LanguageText(7501, "&Sauf les pages avec 6 colonnes"), orientation);
  cbPagesgardes->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(rbPortrait), static_cast<QWidget*>(rbPaysage), static_cast<QWidget*>(cbPagesgardes),
                     static_cast<QWidget*>(cb6ColPaysage)})
    og->addWidget(w);
  // toggled fires both when landscape is chosen and when it is left, because the two radios
  // exclude each other.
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
  // Hidden and never added to a layout.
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
  // Row 4 takes any extra height, and the columns share the width 3 to 2.
  layout->setRowStretch(4, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  return tab;
}

// Builds the element list from the dossier's inputs only while it is empty. On every call it then
// throws away all list widgets and recreates them from FElements.
void TImprimerDlg::FillElementList() {
  if (FElements.Items().empty()) {
    // Also counts as open when there is no main window.
    const bool valuationOpen = app::ChildForms()[shared::ckValuation] != nullptr || !app::MainWindow();
    FElements.Build(ListInputsOfDossier(valuationOpen));
  }
  // takeAt(0) until empty removes the widgets, spacings and stretch. item->widget() is null for
  // spacers, and deleting null does nothing.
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
  // One bad value resets all five to their defaults, not just that one.
  if (!ok) tabX = 10, tabY = 5, lines = 5, groups = 10, buttonHeight = 20;
  FListLayout->setContentsMargins(tabX, tabY, tabX + 16, tabY);
  FListLayout->setSpacing(lines);
  for (size_t i = 0; i < FElements.Items().size(); ++i) {
    const TPrintElement& e = FElements.Items()[i];
    // Group buttons get a null slot in ElementBoxes, so its index stays equal to the item index i.
    if (e.Button) {
      auto* b = new QPushButton(e.Caption, FListHost);
      b->setFixedHeight(buttonHeight);
      const int group = e.Group;
      // A group button toggles its group and rebuilds the list. The captured group is copied
      // because the list it came from is rebuilt.
      connect(b, &QPushButton::clicked, this, [this, group] {
        FElements.ToggleGroup(group);
        FillElementList();
      });
      FListLayout->addWidget(b);
      ElementBoxes.push_back(nullptr);
    } else {
      auto* box = new QCheckBox(e.Caption, FListHost);
      box->setChecked(e.Ticked);
      // The element's tag is kept on the box as the "Tag" property.
      box->setProperty("Tag", e.Tag);
      box->setContentsMargins(e.Indent, 0, 0, 0);
      // The indent is applied through a style-sheet left margin when it is not zero.
      if (e.Indent) box->setStyleSheet(QStringLiteral("margin-left: %1px").arg(e.Indent));
      // A tick updates item i in place and only refreshes the buttons; it does not rebuild the
      // list.
      connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
        FElements.Items()[i].Ticked = on;
        ElementChanged();
      });
      FListLayout->addWidget(box);
      ElementBoxes.push_back(box);
    }
    // Leaves a gap of `groups` pixels after an element that asks for one.
    if (e.GapAfter) FListLayout->addSpacing(groups);
  }
  FListLayout->addStretch();
  // Run after the rebuild so the buttons match the new ticks.
  ElementChanged();
}

// Preview, print, PDF and "Aucun" are enabled only while some element is ticked. "Tous" is enabled
// only while some element is unticked.
void TImprimerDlg::ElementChanged() {
  const bool any = FElements.AnyTicked();
  btAucun->setEnabled(any);
  btApercu->setEnabled(any);
  btImprimer->setEnabled(any);
  btPdf->setEnabled(any);
  btTous->setEnabled(FElements.AnyUnticked());
}

// Rebuilds the whole list after changing the ticks.
void TImprimerDlg::CheckThem(const std::set<int>& codes, bool ticked) {
  FElements.CheckThem(codes, ticked);
  FillElementList();
}

} // namespace zelvane::print::forms
