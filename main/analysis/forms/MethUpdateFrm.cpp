/*
 * Dialog listing the methods whose recommendation changed after a change in the dossier
 * parameters. The constructor collects the entries through FUpdate, builds one row per change and
 * one TfrmMethode per forced method, and sizes the window. With intermediate steps, the Next
 * button advances FUpdate one step at a time and rebuilds; otherwise all steps run at once. Build
 * keeps NewStates and Frames parallel to FUpdate.Entries, with one non-null pointer per entry. Ok
 * copies each choice back into the entries, confirms, marks the dossier modified and recalculates;
 * reject reverts.
 */
#include "main/analysis/forms/MethUpdateFrm.h"

#include "main/analysis/forms/FrmMethode.h"
#include "main/analysis/forms/PreconisRTF.h"
#include "main/analysis/ValuationSheets.h"
#include "main/dossier/XmlZelvane.h"
#include "main/params/ValuationMethods.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QTimer>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvane::analysis::forms {

namespace {

// Builds a titled group with an optional fixed header above a scrolling area. The content widget
// and its layout are returned through the reference parameters so Build can empty and refill them
// later.
QWidget* Pane(const QString& title, QWidget*& content, QVBoxLayout*& layout, QWidget* header = nullptr) {
  auto* box = new QGroupBox(title);
  auto* v = new QVBoxLayout(box);
  if (header) v->addWidget(header);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  content = new QWidget;
  layout = new QVBoxLayout(content);
  // Top alignment keeps a few rows packed at the top of the pane instead of spread over it.
  layout->setAlignment(Qt::AlignTop);
  layout->setSpacing(0);
  scroll->setWidget(content);
  v->addWidget(scroll);
  return box;
}

} // namespace

TMethUpdateFrm::TMethUpdateFrm(sheet::TBook& valuation, bool steps, QWidget* parent) : QDialog(parent), FValuation(valuation), FUpdate(valuation) {
  setObjectName(QStringLiteral("MethUpdateFrm"));
  setWindowTitle(shared::LanguageText(7940, "Actualisation des préconisations et du choix des méthodes"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
  // Incremented before the text is chosen, so a count above 1 means another such window is already
  // open and the follow-up introduction is shown; the destructor decrements it.
  ++MethodUpdateWindows();
  Intro = new QLabel(MethodUpdateWindows() > 1
                         ? shared::LanguageText(7941, "Les nouvelles sélections que vous venez d'opérer modifient de nouveau les préconisations.\n\n"
                                                      "Veuillez le cas échéant modifier la sélection de ces méthodes, dont l'état vient de changer "
                                                      "du fait des nouveaux paramètres :")
                         : shared::LanguageText(7942, "Vous avez apporté des modifications dans des paramètres du dossier qui amènent à "
                                                      "reconsidérer la préconisation de certaines méthodes.\nVous trouverez ci-dessous la liste "
                                                      "des méthodes dont la préconisation se trouve impactée.\nVeuillez le cas échéant modifier "
                                                      "la sélection de ces méthodes, dont l'état vient de changer du fait des nouveaux paramètres :"),
                     this);
  Intro->setObjectName(QStringLiteral("Intro"));
  Intro->setWordWrap(true);
  JvLabel1 = new QLabel(QStringLiteral("<a href='#'>%1</a>").arg(shared::LanguageText(7943, "Explications sur les changements de préconisations...")), this);
  JvLabel1->setObjectName(QStringLiteral("JvLabel1"));
  JvLabel1->setToolTip(shared::LanguageText(7944, "Cliquer sur ce lien pour ouvrir une fenêtre d'explications détaillées"));
  connect(JvLabel1, &QLabel::linkActivated, this, [this] {
    TPreconisRTF explanations(this);
    explanations.exec();
  });
  auto* columns = new QWidget;
  auto* ch = new QHBoxLayout(columns);
  ch->setContentsMargins(0, 0, 0, 0);
  FTitleSpace = new QWidget(columns);
  // Initial width only; Build resets it to the measured width of the titles.
  FTitleSpace->setFixedWidth(331);
  ch->addWidget(FTitleSpace);
  FPreviousHead = new QLabel(shared::LanguageText(7945, "Etat précédent"));
  FNowHead = new QLabel(shared::LanguageText(7946, "Nouvel état"));
  ch->addWidget(FPreviousHead);
  ch->addSpacing(18);
  ch->addWidget(FNowHead);
  ch->addStretch();
  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->addWidget(Pane(shared::LanguageText(7947, "Les changements de préconisations :"), FChanges, FChangesLayout, columns));
  FSplitter->addWidget(Pane(shared::LanguageText(7948, "Vos choix précédents opposés aux nouvelles préconisations :"), FForced, FForcedLayout));
  Button2 = new QPushButton(shared::LanguageText(7949, "Suivant >"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button1 = new QPushButton(QStringLiteral("Ok"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  connect(Button2, &QPushButton::clicked, this, &TMethUpdateFrm::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TMethUpdateFrm::Button1Click);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(JvLabel1);
  buttons->addStretch();
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Intro);
  layout->addWidget(FSplitter, 1);
  layout->addLayout(buttons);

  FUpdate.Collect();
  Build();
  // 172 is the base height for everything outside the rows; FitHeight scales it by the screen's
  // DPI.
  FitHeight(172);
  Button2->setVisible(steps);
  // Without steps, every step is applied at once and the window is rebuilt in its final state; the
  // button's text and state are set even though it is hidden.
  if (!steps) {
    FUpdate.RunSteps();
    Button2->setText(shared::LanguageText(7950, "Terminé."));
    Button2->setEnabled(false);
    Build();
    FitHeight(172);
  }
}

TMethUpdateFrm::~TMethUpdateFrm() { --MethodUpdateWindows(); }

void TMethUpdateFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  raise();
  activateWindow();
  // Once shown: the dialog's own showing settles its default button's focus first.
  QTimer::singleShot(0, this, [this] {
    QWidget* first = nullptr;
    for (QCheckBox* box : NewStates)
      if (box && box->isEnabled() && box->isVisible()) {
        first = box;
        break;
      }
    activateWindow();
    (first ? first : static_cast<QWidget*>(Button1))->setFocus(Qt::ActiveWindowFocusReason);
  });
}

void TMethUpdateFrm::Build() {
  // Deletes each item's widget to empty both panes before a rebuild. NewStates and Frames are
  // cleared with them because they point at the deleted widgets.
  for (QVBoxLayout* l : {FChangesLayout, FForcedLayout})
    while (QLayoutItem* item = l->takeAt(0)) {
      delete item->widget();
      delete item;
    }
  NewStates.clear();
  Frames.clear();
  FContentHeight = 0;
  // Both state columns as wide as their longest text, the window wide enough to show them.
  int column = 171;
  // Only change rows are measured: a temporary check box per text gives its width, with 171 as the
  // floor. For example, texts of 140 and 200 pixels give a column of 200.
  for (const TMethodEntry& e : FUpdate.Entries)
    if (!e.Forced)
      for (const QString& text : {e.PreviousName, e.StateText}) column = std::max(column, QCheckBox(ShownName(e, text)).sizeHint().width());
  // The titles' column as wide as its longest title: none is cut.
  int titles = 325;
  for (const TMethodEntry& e : FUpdate.Entries)
    if (!e.Forced) titles = std::max(titles, QLabel(e.Title).sizeHint().width());
  FTitleSpace->setFixedWidth(titles + 6);
  FPreviousHead->setFixedWidth(column);
  FNowHead->setFixedWidth(column);
  // The titles, an 11-pixel gap, two state columns, the 18-pixel spacing and 90 more, with 760 as
  // the minimum. For example, titles 325 and column 171 give 325+11+342+18+90 = 786.
  setMinimumWidth(std::max(760, titles + 11 + 2 * column + 18 + 90));
  for (const TMethodEntry& e : FUpdate.Entries) {
    if (e.Forced) {
      auto* frame = new TfrmMethode(e, FForced);
      frame->setObjectName(QStringLiteral("frmMethode%1").arg(Frames.size() + 1));
      FForcedLayout->addWidget(frame);
      Frames.push_back(frame);
      // A null entry keeps NewStates aligned with Entries index for index, just as the null in
      // Frames does for change rows.
      NewStates.push_back(nullptr);
      FContentHeight += frame->sizeHint().height();
      continue;
    }
    auto* panel = new QWidget(FChanges);
    panel->setFixedHeight(30);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::ToolTipBase);
    auto* title = new QLabel(e.Title, panel);
    title->setGeometry(5, 7, titles, 18);
    auto* previous = new QCheckBox(ShownName(e, e.PreviousName), panel);
    // The previous box sits at titles+11 and the new one at that plus the column width plus 18,
    // the same 18 that separates the two heads.
    previous->setGeometry(titles + 11, 5, column, 20);
    previous->setChecked(e.PreviousState);
    previous->setEnabled(false);
    auto* now = new QCheckBox(ShownName(e, e.StateText), panel);
    now->setGeometry(titles + 11 + column + 18, 5, column, 20);
    now->setChecked(e.Choice);
    FChangesLayout->addWidget(panel);
    NewStates.push_back(now);
    Frames.push_back(nullptr);
    FContentHeight += 30;
  }
  // The pane of forced methods is hidden when no entry is forced.
  FSplitter->widget(1)->setVisible(FUpdate.ForcedCount() > 0);
}

void TMethUpdateFrm::FitHeight(int base) {
  // Falls back on a 1366x768 work area when the dialog has no screen; the height is later capped
  // 40 pixels below the work area's height.
  const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // The introduction's lines come on top of the base: its wrapping depends on the font.
  const int intro = Intro->heightForWidth(std::max(1, width() - 20));
  // The base is scaled by dpi/96, then the rows and the wrapped introduction are added, all capped
  // by the screen. For example, dpi 120 turns base 172 into 215.
  resize(width(), std::min(int(std::lround(dpi * base / 96.0)) + FContentHeight + std::max(0, intro), work.height() - 40));
  // The changes pane gets 30 pixels per change plus 77, capped at the splitter's height; the
  // forced pane gets half the splitter's height, at least 1. QSplitter shares any difference out
  // by relative weight.
  FSplitter->setSizes({std::min(FUpdate.ChangeCount() * 30 + 17 + 60, FSplitter->height()), std::max(1, FSplitter->height() / 2)});
}

void TMethUpdateFrm::Button2Click() {
  // Step returns false once no step is left; the button is then disabled, but the last state is
  // still rebuilt and shown.
  if (!FUpdate.Step()) {
    Button2->setText(shared::LanguageText(7950, "Terminé."));
    Button2->setEnabled(false);
  }
  Build();
  FitHeight(192);
}

void TMethUpdateFrm::Button1Click() {
  // Hidden first, so the recalculation and check-box sync below run with the window out of view.
  hide();
  for (std::size_t i = 0; i < FUpdate.Entries.size(); ++i) {
    TMethodEntry& e = FUpdate.Entries[i];
    // Forced entries take their radio choice, change rows take their check box; Build sets exactly
    // one of the two pointers for each index.
    if (Frames[i]) e.Choice = Frames[i]->Retained();
    else if (NewStates[i]) e.Choice = NewStates[i]->isChecked();
  }
  FUpdate.Confirm();
  app::Zelvane().SetModified(true);
  if (app::MainWindow()) app::MainWindow()->Recalculate();
  // SyncCheckBoxes runs after Confirm here and after Revert in reject, so the valuation book
  // follows the final choices either way.
  SyncCheckBoxes(FValuation);
  accept();
}

void TMethUpdateFrm::reject() {
  // Also reached by Escape, since the title bar's close button is removed in the constructor.
  FUpdate.Revert();
  SyncCheckBoxes(FValuation);
  QDialog::reject();
}

void ShowMethodUpdate(QWidget* parent) {
  // Pending events are processed before the book lookup and the window's construction.
  QApplication::processEvents();
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  if (!valuation) return;
  const bool makerSite = app::ShellFlags().MakerSite;
  // Intermediate steps are used only when the dossier option is set and the maker-site flag is on.
  auto* window = new TMethUpdateFrm(*valuation, dossier::LoadOptions().IntermediateSteps && makerSite, parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // When nothing changed, the window is deleted without being shown; WA_DeleteOnClose acts only on
  // close, so it is deleted directly, and the destructor still decrements the window counter.
  if (window->ChangeCount() == 0) {
    delete window;
    return;
  }
  // On the maker site the window is non-modal, stays on top and is deleted when closed; elsewhere
  // exec blocks until it closes.
  if (makerSite) {
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    window->show();
  } else {
    window->exec();
  }
}

} // namespace zelvane::analysis::forms
