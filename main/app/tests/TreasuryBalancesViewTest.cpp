// The annual balances chosen in the treasury parameters, as the treasury window shows them: under
// normative balances the plan's twelfth month shows the adjustment of the receivables on a row
// of its own; at the twelfth month that row is not on screen.
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/app/tests/ProgramRun.h"
#include "main/shell/DossierServices.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

class TreasuryBalancesView : public test::ProgramLifecycle {};

// The figure a cell of the view shows, its spaces between thousands left out.
double ShownNumber(const sheet::view::TBookView& view, int row, int col) {
  QString text = view.ShownText(row, col);
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  bool ok = false;
  const double v = text.toDouble(&ok);
  EXPECT_TRUE(ok) << text.toStdString();
  return v;
}

TEST_F(TreasuryBalancesView, TheChoiceOfTheDialogShowsInThePlan) {
  const QString own = StartBesideTheExample();
  analysis::forms::InstallAnalysisTools();
  ASSERT_TRUE(DossierServices().OpenDossier(own, true));
  test::WaitUntil([] { return app::ChildForms()[shared::ckTreasury] != nullptr; });
  app::TMDIChildForm* window = app::ChildForms()[shared::ckTreasury];
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  // Seasonal sales in the first year: 12.5 % in November and December, 7.5 % in the other months,
  // so that the twelfth month leaves more receivables than the credit days give.
  const int season = book.FindSheet(QString::fromUtf8("Saisonnalité"));
  ASSERT_GT(season, 0);
  for (int m = 1; m <= 12; ++m) book.SetNumber(season, 15 + m - 1, 3, m <= 10 ? 0.075 : 0.125);
  QAction* command = FMain->findChild<QAction*>(QStringLiteral("MenuParametres"));
  ASSERT_TRUE(command);
  const int plan = book.FindSheet(QString::fromUtf8("Trésorerie"));
  const int december = 9 + 11; // month 12
  struct TCase {
    const char* Radio;
    bool Shown;
  } cases[] = {{"rbNormatifs", true}, {"rb12iemeMois", false}, {"rbNormatifs", true}};
  for (const TCase& c : cases) {
    bool answered = false;
    QTimer::singleShot(0, [&] {
      test::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; });
      QWidget* dialog = QApplication::activeModalWidget();
      auto* radio = dialog ? dialog->findChild<QRadioButton*>(QLatin1String(c.Radio)) : nullptr;
      if (!radio) return;
      QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(8, radio->height() / 2));
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btOk")), Qt::LeftButton);
      answered = true;
    });
    command->trigger();
    ASSERT_TRUE(answered) << c.Radio;
    window->ShowDocument(false);
    QApplication::processEvents();
    book.SetSheet(plan);
    const int row = shared::FindCodeRow(&book, QStringLiteral("12500"));
    ASSERT_GT(row, 0);
    view.SetTopRow(10);
    view.SetLeftCol(december - 4);
    QApplication::processEvents();
    EXPECT_EQ(view.RangeRect(row, december, row, december).height() > 0, c.Shown) << c.Radio;
    if (!c.Shown) continue;
    // What the twelfth month collects beyond its receipts: the receivables month 11 leaves, plus
    // December's sales, less its receipts, less the receivables at the close.
    auto at = [&](const char* code, int col) { return book.Number(plan, shared::FindCodeRow(&book, QString::fromLatin1(code)), col); };
    const double adjustment = at("61000", december - 1) + at("11000", december) - at("12000", december) - at("61000", december);
    EXPECT_GT(adjustment, 1000) << c.Radio;
    EXPECT_NEAR(ShownNumber(view, row, december), adjustment, 0.5) << c.Radio;
  }
}

} // namespace
