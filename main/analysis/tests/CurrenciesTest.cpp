/*
 * Tests how the currency, scale and inflation settings of each column are stored in dossier
 * parameters and read back. It also covers scale index mapping, rate texts, propagation between
 * columns, the currency list file and its editor, and the two dialogs. The fixture seeds every
 * parameter code these reads and writes touch, plus heading codes for the dialog, and saves the
 * global currency list so TearDown can restore it after tests that change it.
 */
#include "main/analysis/ColumnCurrencies.h"
#include "main/analysis/CurrencyEditor.h"
#include "main/analysis/forms/DevisesForm.h"
#include "main/analysis/forms/DevisesXlForm.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/params/DossierParams.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/CurrencyList.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/FnpNumericEdit.h"
#include "shared/ZelvaneIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

// Reads a parameter by its numeric code, as text (P) or as a number (N).
QString P(long long code) { return params::GetParamValue(QString::number(code)); }
double N(long long code) { return params::GetParamNumber(QString::number(code)); }

class Currencies : public test::TAnalysisTest {
protected:
  void SetUp() override {
    TAnalysisTest::SetUp();
    // The editor and dialog tests change the global list, so a copy is restored in TearDown.
    FSaved = app::Currencies();
    QStringList codes;
    // Eleven blocks of six codes spaced by 10 are seeded with 0; for example base 4450 gives
    // 10010004450 to 10010004500.
    for (long long base : {4450, 4510, 4570, 4630, 4690, 4750, 4810, 4870, 4930, 4990, 5060})
      for (int c = 0; c < 6; ++c) codes << QString::number(10010000000LL + base + 10 * c) << QStringLiteral("0");
    // These are the nineteen codes from 5050 to 5230, minus the six that the 5060 block above
    // already seeded, leaving 13.
    for (long long code = 10010005050LL; code <= 10010005230LL; code += 10)
      if (code != 10010005060LL && code != 10010005070LL && code != 10010005080LL && code != 10010005090LL && code != 10010005100LL &&
          code != 10010005110LL)
        codes << QString::number(code) << QStringLiteral("0");
    // These are the history headings: 4220 to 4240 hold "Exercice 2022" to "Exercice 2024", and
    // 4250 to 4270 hold "12 mois", which the dialog joins into "Exercice 2022 12 mois".
    for (int c = 0; c < 3; ++c)
      codes << QString::number(10010004220LL + 10 * c) << QStringLiteral("Exercice 202%1").arg(2 + c) << QString::number(10010004250LL + 10 * c)
            << QStringLiteral("12 mois");
    // These are the three forecast columns, each with a label, a number, a second label and a year
    // from 2025 to 2027.
    for (int k = 0; k < 3; ++k)
      codes << QString::number(10010000700LL + 10 * k) << QStringLiteral("Scénario") << QString::number(10010000730LL + 10 * k)
            << QString::number(k + 1) << QString::number(10010000760LL + 10 * k) << QStringLiteral("Année")
            << QString::number(10010000790LL + 10 * k) << QString::number(2025 + k);
    codes << QStringLiteral("10010001200") << QStringLiteral("0");
    AddParams(codes);
  }
  void TearDown() override {
    app::Currencies() = FSaved;
    TAnalysisTest::TearDown();
  }
  app::TCurrencyList FSaved;
};

TEST_F(Currencies, ScaleIndexesBothWays) {
  // Exponents 0 to 6 keep their value as the index, -1 to -6 become 7 to 12, and anything beyond
  // ±6 falls to index 0.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {6, 6}, {-1, 7}, {-3, 9}, {-6, 12}, {7, 0}, {-7, 0}};
  for (const auto& [exponent, index] : cases) {
    EXPECT_EQ(ScaleIndexOf(exponent), index) << exponent;
    // The reverse check is skipped for ±7, because their index 0 maps back to exponent 0.
    if (exponent >= -6 && exponent <= 6) EXPECT_EQ(ScaleExponentOf(index), exponent) << index;
  }
  // An index past the 13 texts gives exponent 0.
  EXPECT_EQ(ScaleExponentOf(13), 0);
  EXPECT_EQ(ScaleTexts().size(), 13);
}

TEST_F(Currencies, StoreAndReloadInTenSteps) {
  TColumnCurrencies s = LoadColumnCurrencies();
  s.EntryTag[0] = CurrencyTag(1, 1); // francs in column 1
  s.EntryScale[0] = ScaleIndexOf(-3);
  s.ResultScale[2] = ScaleIndexOf(3);
  s.Active[0] = true;
  s.InflationOn[4] = true;
  s.Inflation[4] = 2.5;
  s.Inflation[0] = 9; // history columns never store inflation
  s.Invert = true;
  StoreColumnCurrencies(s);
  // Storing marks the dossier as modified.
  EXPECT_TRUE(app::Zelvane().Modified);
  // The symbol and the full name of the chosen currency are stored along with its tag.
  EXPECT_EQ(P(10010004630), QStringLiteral("FRF"));
  EXPECT_EQ(P(10010004810), QStringLiteral("Franc français"));
  // The stored number is the tag itself: column 1 with currency 1 gives 1 + 65536.
  EXPECT_EQ(N(10010004690), 1 + 65536);
  // Scales are stored as exponents, so index 9 is stored as -3.
  EXPECT_EQ(N(10010004750), -3);
  EXPECT_EQ(N(10010004470), 3);
  EXPECT_EQ(N(10010005050), 1);
  // The rate of 2.5 % is stored as the fraction 0.025.
  EXPECT_DOUBLE_EQ(N(10010005220), 0.025);
  EXPECT_EQ(N(10010005180), 0);
  EXPECT_EQ(N(10010005120), 0);
  EXPECT_EQ(N(10010005160), 1);
  const TColumnCurrencies back = LoadColumnCurrencies();
  EXPECT_EQ(back.EntryScale[0], ScaleIndexOf(-3));
  EXPECT_EQ(back.ResultScale[2], ScaleIndexOf(3));
  EXPECT_DOUBLE_EQ(back.Inflation[4], 2.5);
  // The 9 set on a history column reads back as 0.
  EXPECT_EQ(back.Inflation[0], 0);
  EXPECT_EQ(back.EntryTag, s.EntryTag);

  // Bad parameters: a scale of 7 opens as "aucun"; a text reads as 0; an index outside the list
  // shows "?" and is stored back unchanged.
  params::SetParamValue(QStringLiteral("10010004760"), QStringLiteral("7"));
  params::SetParamValue(QStringLiteral("10010004460"), QStringLiteral("abc"));
  params::SetParamValue(QStringLiteral("10010004700"), QString::number(2 + 65536 * 99));
  const TColumnCurrencies odd = LoadColumnCurrencies();
  // The exponent 7 is out of range, so it opens as index 0.
  EXPECT_EQ(odd.EntryScale[1], 0);
  EXPECT_EQ(odd.ResultScale[1], 0);
  // Currency 99 is outside the list, so its button shows "?".
  EXPECT_EQ(CurrencyButtonCaption(app::Currencies(), odd.EntryTag[1]), QStringLiteral("?"));
  StoreColumnCurrencies(odd);
  // The unknown tag is written back exactly as it was read.
  EXPECT_EQ(N(10010004700), 2 + 65536 * 99);
  // Index 0 is stored as exponent 0, replacing the 7.
  EXPECT_EQ(N(10010004760), 0);
}

TEST_F(Currencies, RateTexts) {
  app::TCurrencyList& list = app::Currencies();
  const int odd = list.Add();
  list.At(odd)->Multiplicateur = 100;
  list.At(odd)->Montant = 2;
  list.At(odd)->Symbole = QStringLiteral("ZZ");
  // The second added currency keeps its defaults, so its amount is 0 and its symbol is "Symbole".
  const int zero = list.Add();
  TColumnCurrencies s;
  s.EntryTag[0] = CurrencyTag(1, 1);
  s.ResultTag[0] = CurrencyTag(1, 0);
  s.EntryTag[1] = CurrencyTag(2, odd);
  s.ResultTag[1] = CurrencyTag(2, 0);
  s.EntryTag[2] = CurrencyTag(3, zero);
  s.ResultTag[2] = CurrencyTag(3, 0);
  // Each rate text puts \r between its two halves and uses a decimal comma.
  EXPECT_EQ(RateText(list, s, 0), QStringLiteral("1 FRF = \r0,152449 EUR"));
  // The multiplier 100 divided by the amount 2 gives 50 EUR for 100 ZZ.
  EXPECT_EQ(RateText(list, s, 1), QStringLiteral("100 ZZ = \r50 EUR"));
  // A zero amount gives "?" in the direct direction and 0 when inverted.
  EXPECT_EQ(RateText(list, s, 2), QStringLiteral("1 Symbole = \r? EUR"));
  s.Invert = true;
  EXPECT_EQ(RateText(list, s, 0), QStringLiteral("1 EUR = \r6,55957 FRF"));
  EXPECT_EQ(RateText(list, s, 2), QStringLiteral("1 EUR = \r0 Symbole"));
}

TEST_F(Currencies, PropagationCarriesTheScales) {
  TColumnCurrencies s;
  // Every column starts with the tag of its own column and currency 0.
  for (int c = 1; c <= 6; ++c) s.EntryTag[std::size_t(c - 1)] = s.ResultTag[std::size_t(c - 1)] = CurrencyTag(c, 0);
  s.ResultTag[2] = CurrencyTag(3, 17);
  s.ResultScale[2] = 3;
  s.EntryScale[2] = 8;
  // Result row from column 3 over columns 3 to 6: each of those columns gets currency 17 and scale
  // 3, with its own column number kept in its tag. Columns 1 and 2 and the entry row are left
  // alone.
  Propagate(s, TCurrencyRow::Result, 3, 3, 6);
  for (int c = 1; c <= 6; ++c) {
    const std::size_t i = std::size_t(c - 1);
    EXPECT_EQ(s.ResultTag[i], CurrencyTag(c, c >= 3 ? 17 : 0)) << c;
    EXPECT_EQ(s.ResultScale[i], c >= 3 ? 3 : 0) << c;
    EXPECT_EQ(s.EntryScale[i], c == 3 ? 8 : 0) << c; // the other row stays
  }
  s.Inflation[4] = 1.5;
  s.InflationOn[4] = true;
  // The range runs from column 5 down to 1, so column 4 takes the rate while column 6 stays off.
  Propagate(s, TCurrencyRow::Inflation, 5, 5, 1);
  EXPECT_DOUBLE_EQ(s.Inflation[3], 1.5);
  EXPECT_FALSE(s.InflationOn[5]);
}

TEST_F(Currencies, ListFileRulesAndEditor) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("devises.xml"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The amounts are written with a comma, a dot and as text; the codes in the file (0, 7, 2) are
  // replaced by list positions when loaded.
  f.write("<Devises><Devise Code=\"0\" Libelle=\"A\" Symbole=\"S\" Montant=\"1,5\" Multiplicateur=\"1\"/>"
          "<Devise Code=\"7\" Libelle=\"B\" Symbole=\"S\" Montant=\"2.25\" Multiplicateur=\"10\"/>"
          "<Devise Code=\"2\" Libelle=\"C\" Symbole=\"T\" Montant=\"abc\" Multiplicateur=\"1\"/></Devises>");
  f.close();
  app::TCurrencyList list;
  QString error;
  ASSERT_TRUE(list.Load(path, error));
  EXPECT_DOUBLE_EQ(list.At(0)->Montant, 1.5);
  EXPECT_DOUBLE_EQ(list.At(1)->Montant, 2.25);
  EXPECT_EQ(list.At(1)->Code, 1); // codes are positions
  // The amount "abc" reads as 0.
  EXPECT_EQ(list.At(2)->Montant, 0);
  // With "S" on entries 0 and 1, the lookup gives 1; an unknown symbol gives -1.
  EXPECT_EQ(list.GetDeviseCode(QStringLiteral("S")), 1);
  EXPECT_EQ(list.GetDeviseCode(QStringLiteral("X")), -1);
  ASSERT_TRUE(list.Save(path, error)) << error.toStdString();
  QFile back(path);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  // Saving writes amounts with a dot whatever the file used, and a reload gives an equal list.
  EXPECT_TRUE(back.readAll().contains("Montant=\"2.25\""));
  app::TCurrencyList reread;
  ASSERT_TRUE(reread.Load(path, error));
  EXPECT_EQ(reread, list);
  // A truncated file and a file with another root are both refused, with a message that names the
  // file.
  for (const char* bad : {"<Devises", "<Autre/>"}) {
    QFile b(path);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(bad);
    b.close();
    EXPECT_FALSE(reread.Load(path, error));
    EXPECT_TRUE(error.contains(QStringLiteral("devises.xml"))) << error.toStdString();
  }

  // The editor on the shipped list: fixed rows, typed amounts, the delete rule, Ok and Annuler.
  TCurrencyEditor editor(app::Currencies());
  // Rows up to 12 are fixed; row 13 is the first editable one.
  EXPECT_FALSE(TCurrencyEditor::RowEditable(12));
  EXPECT_TRUE(TCurrencyEditor::RowEditable(13));
  EXPECT_FALSE(editor.Delete(20).isEmpty()); // a fixed code
  const int row = editor.Add();
  // The shipped 20 currencies put the new row at 21, and its image cell shows code 20.
  EXPECT_EQ(row, 21);
  EXPECT_EQ(editor.CellText(row, TCurrencyEditor::colImage), QStringLiteral("20"));
  // Text, zero and negative amounts are refused, and the old value is kept.
  for (const char* bad : {"abc", "0", "-2"})
    EXPECT_EQ(editor.SetCell(row, TCurrencyEditor::colMontant, QString::fromLatin1(bad)),
              QString::fromUtf8("« Montant » (Nom de la devise) : la valeur saisie n'est pas correcte. L'ancienne valeur est gardée."));
  EXPECT_EQ(editor.SetCell(row, TCurrencyEditor::colMultiplicateur, QStringLiteral("7")),
            QString::fromUtf8("« Multiplicateur » (Nom de la devise) : la valeur saisie n'est pas correcte. L'ancienne valeur est gardée."));
  // The decimal comma is accepted, and 4,5 becomes 4.5 after Commit.
  EXPECT_TRUE(editor.SetCell(row, TCurrencyEditor::colMontant, QStringLiteral("4,5")).isEmpty());
  EXPECT_TRUE(editor.SetCell(row, TCurrencyEditor::colSymbole, QStringLiteral("QQQ")).isEmpty());
  EXPECT_EQ(app::Currencies().Count(), 20); // nothing before Ok
  const int second = editor.Add();
  // Only the last row can be deleted, so row is refused while second is not.
  EXPECT_FALSE(editor.Delete(row).isEmpty()); // not the last
  EXPECT_TRUE(editor.Delete(second).isEmpty());
  // Commit writes the list to the given file and installs it as the global list, where QQQ then
  // has code 20.
  ASSERT_TRUE(editor.Commit(dir.filePath(QStringLiteral("user/devises.xml")), error));
  EXPECT_EQ(app::Currencies().GetDeviseCode(QStringLiteral("QQQ")), 20);
  EXPECT_DOUBLE_EQ(app::Currencies().At(20)->Montant, 4.5);
}

TEST_F(Currencies, DialogsChooseApplyAndCancel) {
  shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("DeviseInfo"), true);
  shared::Modules().HistoryModule = shared::Modules().ForecastModule = true;
  {
    forms::TDevisesXlForm editor;
    // Ajouter grows the grid to 21 rows, and Annuler leaves the global list at 20.
    QTest::mouseClick(editor.btAjouter, Qt::LeftButton);
    EXPECT_EQ(editor.Grid->rowCount(), 21);
    QTest::mouseClick(editor.btAnnuler, Qt::LeftButton);
    EXPECT_EQ(app::Currencies().Count(), 20); // Annuler undoes the new entry
  }
  forms::TDevisesForm form;
  // The headings come from the codes seeded in SetUp.
  EXPECT_EQ(form.Headings[0]->text(), QStringLiteral("Exercice 2022 12 mois"));
  EXPECT_EQ(form.Headings[3]->text(), QStringLiteral("Année 2025"));
  form.Select(form.LibEntree[0]);
  form.ChooseCurrency(1);
  EXPECT_TRUE(form.LibEntree[0]->text().startsWith(QStringLiteral("Franc français")));
  form.Select(form.LibEntree[0]);
  // Propaligne copies the selected entry to every column and keeps each column's number in its
  // tag, so column 6 gets CurrencyTag(6, 1).
  form.Propaligne();
  EXPECT_EQ(form.LibEntree[5]->property("tag").toInt(), CurrencyTag(6, 1));
  form.Multiplicateur[0]->setCurrentIndex(3);
  form.TauxInflation[4]->SetValue(2.5);
  form.ckTxInflation[4]->setChecked(true);
  QTest::mouseClick(static_cast<QPushButton*>(form.Button2Appliquer), Qt::LeftButton);
  // Appliquer stores the propagated tag of column 6, the index 3 of the first scale box as
  // exponent 3, and the 2.5 % rate as 0.025.
  EXPECT_EQ(N(10010004740), 6 + 65536);
  EXPECT_EQ(N(10010004450), 3);
  EXPECT_DOUBLE_EQ(N(10010005220), 0.025);
}

// At the size it opens the columns of the three boxes stand over each other, the pointer is on the
// first entry button, and the small buttons beside the result scale, Activer and the inflation rate
// open the propagation menu on a right click.
TEST_F(Currencies, DialogColumnsAlignedPointerPlacedAndRightClickPropagates) {
  shared::Modules().HistoryModule = shared::Modules().ForecastModule = true;
  forms::TDevisesForm form;
  form.resize(550, form.height());
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // When the dialog opens, the pointer sits at the centre of the first entry button.
  EXPECT_EQ(QCursor::pos(), form.LibEntree[0]->mapToGlobal(form.LibEntree[0]->rect().center()));

  // Gives the horizontal centre of a widget in the form's coordinates.
  const auto centre = [&](QWidget* w) { return w->mapTo(&form, w->rect().center()).x(); };
  for (std::size_t c = 0; c < 6; ++c) {
    SCOPED_TRACE(c + 1);
    const int left = form.LibRes[c]->mapTo(&form, QPoint(0, 0)).x(), right = left + form.LibRes[c]->width();
    EXPECT_GE(centre(form.Headings[c]), left);
    EXPECT_LE(centre(form.Headings[c]), right);
    // Only columns 4 to 6 are checked for an inflation rate under the result box.
    if (c < 3) continue;
    EXPECT_GE(centre(form.TauxInflation[c]), left);
    EXPECT_LE(centre(form.TauxInflation[c]), right);
  }

  struct Case {
    const char* Button;
    std::function<void()> Source;
    std::function<bool()> Propagated;
  };
  // Each case changes one control, right-clicks the button named after it, picks the first menu
  // action, and checks that the first and last columns followed.
  const Case cases[] = {
      {"PropaLibRes2", [&] { form.Multiplicateur[1]->setCurrentIndex(4); },
       [&] { return form.Multiplicateur[0]->currentIndex() == 4 && form.Multiplicateur[5]->currentIndex() == 4; }},
      {"PropaCheckBox3", [&] { form.CheckBox[2]->setChecked(true); },
       [&] { return form.CheckBox[0]->isChecked() && form.CheckBox[5]->isChecked(); }},
      {"PropaTauxInflation5", [&] { form.TauxInflation[4]->SetValue(3.5); },
       [&] { return form.TauxInflation[3]->Value() == 3.5 && form.TauxInflation[5]->Value() == 3.5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    auto* button = form.findChild<QToolButton*>(QString::fromLatin1(c.Button));
    ASSERT_NE(button, nullptr);
    c.Source();
    QTest::mouseClick(button, Qt::RightButton);
    // The menu opens as a popup, so the test waits until it is visible before clicking it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.PopupMenu1->isVisible(); }));
    QAction* line = form.PopupMenu1->actions()[0];
    QTest::mouseClick(form.PopupMenu1, Qt::LeftButton, {}, form.PopupMenu1->actionGeometry(line).center());
    EXPECT_TRUE(c.Propagated());
  }
}

} // namespace
} // namespace zelvane::analysis
