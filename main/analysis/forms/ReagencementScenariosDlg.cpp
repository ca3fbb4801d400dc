/*
 * Lets the user reorder the scenarios. It shows one header section per scenario, with titles read
 * from the params book, and the user drags those sections. OK is enabled only while the header
 * order differs from {0, 1, 2}. Applying the order runs under the bulk-operation flag, a wait
 * cursor and the progress dialog. A scope guard restores all of these and recalculates the main
 * window on every exit, exceptions included.
 */
#include "main/analysis/forms/ReagencementScenariosDlg.h"

#include "main/analysis/forms/NewHeaderControl.h"
#include "main/params/DossierParams.h"
#include "main/analysis/forms/DialogButtons.h"
#include "main/settings/forms/FormText.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

using settings::forms::Tr;

TReagencementScenariosDlg::TReagencementScenariosDlg(QWidget* parent) : TZelvaneForm(parent, 174) {
  setObjectName(QStringLiteral("ReagencementScenariosDlg"));
  auto* help = new QLabel;
  help->setObjectName(QStringLiteral("stAideReag"));
  help->setWordWrap(true);
  FnhScenarios = new TNewHeaderControl;
  FnhScenarios->setObjectName(QStringLiteral("nhScenarios"));
  auto* memo = new QPlainTextEdit;
  memo->setObjectName(QStringLiteral("mmAideReag"));
  memo->setReadOnly(true);
  memo->setMaximumHeight(60);
  QHBoxLayout* buttons = DialogButtons(*this, FbtOk);
  // OK stays off until a drag leaves the scenarios in a different order.
  FbtOk->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(help);
  layout->addWidget(FnhScenarios);
  layout->addWidget(memo);
  layout->addLayout(buttons);
  FormCreate();

  QStringList captions;
  if (const shared::TBookRef params = shared::GetBookByIndex(shared::biParams)) {
    // A parameter value of 0 reads the titles from the third and fourth blocks of kScenarioCount
    // rows instead of the first two.
    const bool plan = params::GetParamInt(QStringLiteral("10010001200")) == 0;
    const int r0 = params::GetParamRow(QStringLiteral("10010000700"));
    const int s = shared::FindSheetIndexNoCase(params.get(), QStringLiteral("Param Sav"));
    const int block = plan ? 2 : 0;
    for (int q = 0; q < kScenarioCount; ++q) {
      QString first, second;
      // Without the parameter row or the sheet, both halves stay empty, so each caption is empty.
      if (r0 > 0 && s <= params->NumSheets()) {
        // For block 2 and q = 1, the first half comes from row r0 + 1 + 2·kScenarioCount and the
        // second from r0 + 1 + 3·kScenarioCount, both in column 3.
        first = params->Text(s, r0 + q + block * kScenarioCount, 3);
        second = params->Text(s, r0 + q + (block + 1) * kScenarioCount, 3);
      }
      // A caption is "first|second", or just the second part when the first is empty.
      captions << (first.isEmpty() ? second : first + QLatin1Char('|') + second);
    }
  }
  // Without a params book the header receives an empty caption list.
  FnhScenarios->SetSections(captions, 150);
  // The minimum width fits every 150-pixel section plus 2 pixels.
  FnhScenarios->setMinimumWidth(150 * kScenarioCount + 2);
  connect(FnhScenarios, &TNewHeaderControl::SwapColumns, this, &TReagencementScenariosDlg::nhScenariosSwapColumns);
  connect(FbtOk, &QPushButton::clicked, this, &TReagencementScenariosDlg::btOkClick);
}

void TReagencementScenariosDlg::Traduire() {
  setWindowTitle(Tr(4600, "Réagencement des scénarios"));
  findChild<QLabel*>(QStringLiteral("stAideReag"))
      ->setText(Tr(4601, "Cliquez sur un scénario, puis à l'aide de la souris, déplacez-le à l'emplacement désiré :"));
  findChild<QPlainTextEdit*>(QStringLiteral("mmAideReag"))
      ->setPlainText(Tr(4603, "Le réagencement des scénarios que vous effectuez vaut pour les feuilles Composantes de "
                              "l'activité ET Facteurs généraux"));
  FbtOk->setText(Tr(0, "O&k"));
  findChild<QPushButton*>(QStringLiteral("btAnnuler"))->setText(Tr(1, "Annuler"));
}

TScenarioOrder TReagencementScenariosDlg::Order() const {
  TScenarioOrder order{0, 1, 2};
  const std::vector<int> shown = FnhScenarios->Order();
  // Header entries overwrite the identity order only up to the shorter of the two lengths; any
  // remaining positions keep their identity value.
  for (std::size_t m = 0; m < order.size() && m < shown.size(); ++m) order[m] = shown[m];
  return order;
}

void TReagencementScenariosDlg::nhScenariosSwapColumns(int, int) {
  // The header's own order is the reference: whatever the drags were, it shows the result.
  FbtOk->setEnabled(Order() != TScenarioOrder{0, 1, 2});
}

void TReagencementScenariosDlg::btOkClick() {
  const shared::TBookRef forecast = shared::GetBookByIndex(shared::biDecision);
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  // Returning here happens before any flag, cursor or progress change, so the guard below has
  // nothing to undo.
  if (!forecast || !params) return;
  app::TShellFlags& flags = app::ShellFlags();
  // The previous bulk state is kept so the guard restores it rather than clearing it.
  const bool bulk = flags.BulkOperation;
  flags.BulkOperation = true;
  ui::BeginWaitCursor();
  app::TInfoDlg* progress = app::InfoDlg();
  const auto end = qScopeGuard([&] {
    if (app::MainWindow()) app::MainWindow()->Recalculate();
    ui::EndWaitCursor();
    if (progress) progress->Finished();
    flags.BulkOperation = bulk;
  });
  const TScenarioOrder order = Order();
  // The progress total is two steps for each exchange returned by OrderExchanges.
  if (progress) progress->Start(Tr(2019, "Réagencement des scénarios"), 2 * int(OrderExchanges(order).size()));
  TScenarioProgress report;
  // Without a progress dialog, `report` stays default-constructed.
  if (progress) report = {[progress](const QString& line) { progress->AddStep(line); }, [progress] { progress->Step(); }};
  ApplyScenarioOrder(*forecast, *params, order, report);
  // accept is reached only when ApplyScenarioOrder returns; an exception skips it, and the guard
  // still cleans up.
  accept();
}

} // namespace zelvane::analysis::forms
