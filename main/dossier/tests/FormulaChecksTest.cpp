#include "main/dossier/FormulaChecks.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

TEST(FormulaFindings, HeadingsOnceAndRowLabelsOnce) {
  TFormulaFindings list;
  list.AddFormula({QStringLiteral("Chiffre d'affaires"), 1, 1, 20, 3});
  list.AddFormula({QStringLiteral("Chiffre d'affaires"), 1, 1, 20, 4}); // same label: not listed again
  list.AddFormula({QStringLiteral("Achats"), 5, 1, 30, 9});
  list.AddFormula({QStringLiteral("Marge"), 1, 1, 25, 3});
  list.AddFormula({QStringLiteral("Sans rubrique"), 7, 1, 2, 2});
  QStringList texts;
  for (const auto& item : list.Items()) texts << (item.Heading ? u'#' + item.Text : item.Text);
  EXPECT_EQ(texts, (QStringList{"#Historique", "Chiffre d'affaires", "#Trésorerie", "Achats", "Marge", "Sans rubrique"}));
}

TEST(FormulaFindings, HiddenPlaces) {
  struct TCase {
    int kind, sheet;
    bool hidden;
  } cases[] = {{1, 2, true}, {2, 1, true}, {2, 3, false}, {3, 3, true}, {3, 1, false}, {4, 1, false}, {5, 1, true}};
  const auto allHidden = [](int) { return true; };
  for (const TCase& c : cases) {
    EXPECT_EQ(TFormulaFindings::IsHidden({QString(), c.kind, c.sheet, 1, 1}, allHidden), c.hidden) << c.kind << "/" << c.sheet;
    EXPECT_FALSE(TFormulaFindings::IsHidden({QString(), c.kind, c.sheet, 1, 1}, [](int) { return false; }));
  }
}

TEST(FormulaError, SemicolonFormulaUnderCommaSettings) {
  text::TFormatSettingsScope scope(text::EnglishFormatSettings());
  sheet::TBook book;
  book.SetNumber(1, 4, 2);
  book.SetNumber(2, 4, 3);
  EXPECT_NE(FormulaErrorCause().indexOf(QStringLiteral("\",\"")), -1);
  EXPECT_FALSE(SetLocalFormula(book, 1, 1, QStringLiteral("=SUM(D1;D2")));
  ASSERT_TRUE(SetLocalFormula(book, 1, 1, QStringLiteral("=SUM(D1,D2)")));
  book.Recalc();
  EXPECT_EQ(book.Number(1, 1), 5);
}

TEST(FormulaError, AlertsOffShowNothing) {
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope sinkScope(sink);
  sheet::TBook book;
  std::vector<QString> shown;
  SetFormulaErrorPresenter([&](sheet::TBook&, int row, int col, const QString& f) { shown.push_back(QStringLiteral("%1:%2 %3").arg(row).arg(col).arg(f)); });
  ShowFormulaError(book, 3, 4, QStringLiteral("=SOMME(A1;A2)"));
  FormulaAlertsEnabled() = false;
  ShowFormulaError(book, 5, 4, QStringLiteral("=X("));
  FormulaAlertsEnabled() = true;
  SetFormulaErrorPresenter({});
  ShowFormulaError(book, 6, 4, QStringLiteral("=Y("));
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("3:4 =SOMME(A1;A2)")}));
  ASSERT_EQ(sink.Requests.size(), 1u) << "without a window the formula is shown in a message box";
  EXPECT_TRUE(sink.Requests[0].text.contains(QStringLiteral("=Y(")));
}
