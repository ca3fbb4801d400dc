/*
 * Runs the translation dialog, which sets the workbooks' label language (one of three) and the
 * balance-sheet presentation, with a preview of the current row's label in each language. The
 * constructor builds the widgets, connects the language list and both radio buttons to the
 * OK-state check, and ends with FormCreate. FormCreate reads the stored presentation into FIndbil,
 * fills the list, selects the host's language and builds the preview. On OK, btOkClick applies a
 * changed presentation first and then a changed language, with main-window updates frozen until it
 * returns.
 */
#include "main/settings/forms/TraductionDlg.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/settings/forms/StyleHost.h"
#include "main/shell/Zelvane.h"
#include "main/settings/StyleApplication.h"
#include "main/settings/forms/FormText.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace zelvane::settings::forms {

namespace {

// Returns a raw pointer taken from the shared book list. It is null when that slot holds no book,
// so callers test it before use.
sheet::TBook* BookAt(int index) { return shared::GetBookByIndex(index).get(); }

} // namespace

QStringList LabelLanguageNames() {
  QStringList names{shared::LanguageText(8230, "Français"), shared::LanguageText(8231, "Anglais"), shared::LanguageText(8232, "Allemand")};
  // The names in the interface's language; without a language library, the parameter book's.
  if (!shared::LanguageText(8230, QString()).isEmpty()) return names;
  // When there is no parameter book or it has no "L_LANGUE" name, the names from the language
  // texts are kept.
  sheet::TBook* params = BookAt(shared::biParams);
  if (!params || !params->NameExists(QStringLiteral("L_LANGUE"))) return names;
  // SetSelection can switch the book's sheet, so the sheet in use is saved here and put back
  // before returning.
  const int saved = params->Sheet();
  params->SetSelection(QStringLiteral("L_LANGUE"));
  // Reads the three cells below the start of the named range, in the same column. For example, if
  // the range starts at row 10, rows 11, 12 and 13 become names 0 to 2. An empty cell keeps its
  // default name.
  for (int i = 1; i <= 3; ++i)
    if (const QString t = params->Text(params->SelStartRow() + i, params->SelStartCol()); !t.isEmpty()) names[i - 1] = t;
  params->SetSheet(saved);
  return names;
}

// The object names set here are the ones Traduire later finds with findChild. The window stays on
// top because it is shown modeless over the workbook.
TTraductionDlg::TTraductionDlg(ILabelLanguageHost& host, QWidget* parent) : TZelvaneForm(parent, 138), FHost(host) {
  setObjectName(QStringLiteral("TraductionDlg"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("TreeView1"));
  FTree->setHeaderHidden(true);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lbTraduireVers"));
  FFormat = new QGroupBox(this);
  FFormat->setObjectName(QStringLiteral("gbFormatBilan"));
  FAngloSaxon = new QRadioButton(FFormat);
  FAngloSaxon->setObjectName(QStringLiteral("rbAngloSaxon"));
  FEuropeen = new QRadioButton(FFormat);
  FEuropeen->setObjectName(QStringLiteral("rbEuropeen"));
  auto* formatLayout = new QVBoxLayout(FFormat);
  formatLayout->addWidget(FAngloSaxon);
  formatLayout->addWidget(FEuropeen);
  auto* labelSets = new QGroupBox(this); // label sets: never shown
  labelSets->setObjectName(QStringLiteral("gbJeuLibelles"));
  labelSets->hide();
  FOk = new QPushButton(this);
  FOk->setObjectName(QStringLiteral("btOk"));
  FOk->setDefault(true);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(QStringLiteral("btAnnuler"));
  // The choices are applied before accept closes the dialog, so a throw in btOkClick leaves the
  // dialog open.
  connect(FOk, &QPushButton::clicked, this, [this] {
    btOkClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Any change of the target language or the presentation re-evaluates whether OK is enabled.
  connect(FList, &QListWidget::currentRowChanged, this, &TTraductionDlg::ActiverDesactiverBoutonOk);
  connect(FAngloSaxon, &QRadioButton::clicked, this, &TTraductionDlg::ActiverDesactiverBoutonOk);
  connect(FEuropeen, &QRadioButton::clicked, this, &TTraductionDlg::ActiverDesactiverBoutonOk);
  auto* layout = new QVBoxLayout(this);
  auto* current = new QLabel(this);
  current->setObjectName(QStringLiteral("stLibellesActuels"));
  layout->addWidget(current);
  layout->addWidget(FTree);
  current->setBuddy(FTree);
  auto* target = new QLabel(this);
  target->setObjectName(QStringLiteral("stTraduireVers"));
  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(target);
  left->addWidget(FList);
  target->setBuddy(FList);
  row->addLayout(left);
  row->addWidget(FFormat);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {FOk, cancel, btAide()}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // FormCreate reads and fills the widgets, so it must run only after all of them exist.
  FormCreate();
}

void TTraductionDlg::FormCreate() {
  TZelvaneForm::FormCreate();
  // FIndbil keeps the presentation as it was at opening (1 checks Anglo-Saxon, 0 European).
  // btOkClick compares the radio buttons against it to detect a change.
  FIndbil = params::BalanceSheetPresentation();
  FAngloSaxon->setChecked(FIndbil == 1);
  FEuropeen->setChecked(FIndbil == 0);
  const QStringList languages = LabelLanguageNames();
  FList->addItems(languages);
  // The host's language index counts from 1 while list rows count from 0. An index outside 1..3 is
  // clamped, so 0 selects row 0 and 7 selects row 2.
  FList->setCurrentRow(std::clamp(FHost.LanguageIndex(), 1, 3) - 1);
  BuildPreview();
  ActiverDesactiverBoutonOk();
}

// The host first moves to the active cell, so the preview shows that row. A shell host with no
// current book leaves the tree empty. Headings come from rows 4 to 6, column 2, of the language
// sheet when that sheet is found; otherwise the language texts are used. A missing preview label
// shows as empty through value(i).
void TTraductionDlg::BuildPreview() {
  FHost.FollowCurrentCell();
  FTree->clear();
  // Only with a workbook window.
  auto* shell = dynamic_cast<TShellLabelLanguageHost*>(&FHost);
  if (shell && !shell->CurrentBook()) return;
  QStringList heads{shared::LanguageText(8230, "Français"), shared::LanguageText(8231, "Anglais"), shared::LanguageText(8232, "Allemand")};
  if (shell)
    if (sheet::TBook* book = shell->LanguageBook(); book && book->FindSheet(shell->LanguageSheet()) > 0)
      for (int i = 0; i < 3; ++i) heads[i] = book->Text(book->FindSheet(shell->LanguageSheet()), 4 + i, 2);
  const QStringList labels = PreviewLabels(FHost);
  for (int i = 0; i < 3; ++i) {
    auto* top = new QTreeWidgetItem(FTree, {heads[i] + QStringLiteral(" :")});
    new QTreeWidgetItem(top, {labels.value(i)});
  }
  FTree->expandAll();
}

// Texts are assigned by object name, trying a button first and then a label. A name that matches
// neither is skipped.
void TTraductionDlg::Traduire() {
  setWindowTitle(Tr(4900, "Traduction"));
  const auto set = [this](const char* name, int id, const char* fallback) {
    if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setText(Tr(id, fallback));
    else if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setText(Tr(id, fallback));
  };
  set("btOk", 0, "O&k");
  set("btAnnuler", 1, "Annuler");
  set("stLibellesActuels", 4901, "Libellés actuels :");
  set("stTraduireVers", 4902, "Traduire vers :");
  set("rbAngloSaxon", 4904, "Anglo-saxon");
  set("rbEuropeen", 4905, "Européen");
  // The group box is neither a button nor a label, so its title is set on its own.
  FFormat->setTitle(Tr(4903, "Format du bilan"));
}

void TTraductionDlg::ActiverDesactiverBoutonOk() {
  // The chosen row is passed 1-based, so no selection (row -1) is passed as 0.
  FOk->setEnabled(TranslationOkEnabled(FHost.LanguageIndex(), FList->currentRow() + 1, FIndbil, FAngloSaxon->isChecked()));
}

// SetModified is called on every OK, even when nothing changed.
void TTraductionDlg::btOkClick() {
  ui::TWaitCursor wait;
  FHost.FollowCurrentCell(); // the dossier may have changed while the dialog stayed open
  app::Zelvane().SetModified(true);
  app::IMainWindow* main = app::MainWindow();
  if (main) app::LockWindowUpdateNested(main->Widget());
  // The destructor releases the nested update lock on every exit, including a throw from the
  // recalculations below.
  struct TUnfreeze {
    app::IMainWindow* Main;
    ~TUnfreeze() {
      if (Main) app::LockWindowUpdateNested(nullptr);
    }
  } unfreeze{main};
  // This runs only when the checked button differs from the presentation read at opening.
  if ((FIndbil == 1 && FEuropeen->isChecked()) || (FIndbil == 0 && FAngloSaxon->isChecked())) {
    FIndbil = FAngloSaxon->isChecked() ? 1 : 0;
    params::SetBalanceSheetPresentation(FIndbil);
    // The annual book is recalculated only if it is loaded. Its styles are reapplied only when the
    // style application has formats.
    if (sheet::TBook* annual = BookAt(shared::biAnnual)) {
      annual->RecalcAll();
      if (StyleApplication().HasFormats()) {
        StyleApplication().MarkAllStyleElementsChanged();
        StyleApplication().ApplyStylesBalanceSheet(app::ShellStyleHost());
      }
    }
  }
  const int chosen = FList->currentRow() + 1;
  // No selection gives 0 and is skipped, as is choosing the current language.
  if (chosen >= 1 && chosen != FHost.LanguageIndex()) {
    shared::SetLanguageIndex(chosen);
    ApplyLabelLanguage(FHost, TLanguageScope::Both);
    // The flag stays set during the recalculation and the broadcast. TSwitchEnd clears it when the
    // block ends, even on a throw.
    app::ShellFlags().LabelSwitchInProgress = true;
    struct TSwitchEnd {
      ~TSwitchEnd() { app::ShellFlags().LabelSwitchInProgress = false; }
    } end;
    if (main) main->Recalculate();
    app::Broadcast(shared::WM_RETRANSLATE);
  }
}

} // namespace zelvane::settings::forms
