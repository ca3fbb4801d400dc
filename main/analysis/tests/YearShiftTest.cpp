/*
 * Tests the history year shift. ReadYears reads the three closing dates in row 17 of the history's
 * first sheet into choices. ShiftTowardsNew and ShiftTowardsOld rearrange those choices.
 * ApplyYears then moves each coded row's year cells, their notes 67 columns to the right, the
 * "hist_codes" identification codes and the closing dates to match, and calls Hooks.ResetColumn
 * for a column left without a year. MakeHistory rebuilds the history so a test can start again;
 * Resets records each reset call, and French format settings apply throughout. Later tests drive
 * the THistoDecal dialog with answers queued on FSink, and save and reload a dossier.
 */
#include "main/analysis/YearShift.h"
#include "main/analysis/forms/HistoDecal.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/text/FormatSettings.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>

using namespace zelvane;
using namespace zelvane::analysis;

namespace {

// History sheet 1: closing dates in row 17, coded rows 20..23 (row 22 without a code), the code
// column 8 (55000 in the last row 30), each year's cells naming their year, notes 67 columns to the
// right, column 12 other data; the sheet "hist_codes" with the identification codes.
class YearShiftTest : public test::TAnalysisTest {
protected:
  void SetUp() override {
    TAnalysisTest::SetUp();
    // Empties the default name parameters; only DefaultNamesFollowTheirColumn fills the names it
    // checks.
    AddParams({"10010005980", "", "10010006030", ""});
    MakeHistory();
  }
  void MakeHistory() {
    // A new workspace each time; another book can join it to make the history's names point
    // outside.
    Space = std::make_shared<sheet::TWorkspace>();
    History = std::make_shared<sheet::TBook>(Space, QStringLiteral("histo.ztw"));
    History->InsertSheets(2, 1);
    History->SetSheetName(1, QStringLiteral("Historique"));
    History->SetSheetName(2, QStringLiteral("hist_codes"));
    History->SetText(1, 30, 8, QStringLiteral("55000"));
    History->SetText(1, 17, 8, QStringLiteral("17000"));
    // Closing dates 31/12/2003 to 31/12/2005 in columns 3 to 5.
    for (int c = 3; c <= 5; ++c) History->SetText(1, 17, c, QStringLiteral("31/12/200%1").arg(c));
    for (int row = 20; row <= 23; ++row) {
      // Row 22 gets no code, so the shift must leave it alone.
      if (row != 22) History->SetText(1, row, 8, QStringLiteral("R%1").arg(row));
      for (int c = 3; c <= 5; ++c) {
        // Each cell names its row and source column, so YearIn can tell where its data came from
        // after a move.
        History->SetText(1, row, c, Year(row, c));
        History->SetText(1, row, c + 67, QStringLiteral("note ") + Year(row, c));
      }
      History->SetText(1, row, 12, QStringLiteral("titre"));
    }
    sheet::TCellFormat unlocked = History->CellFormat(1, 20, 3);
    unlocked.Locked = false; // the year cells are inputs, as in the model
    History->SetCellFormat(1, sheet::TArea{20, 3, 23, 5}, unlocked);
    const char* codes[] = {"Div1000", "SIRET", "Div1010", "Div1020"};
    for (int i = 0; i < 4; ++i) {
      History->SetText(2, 1 + i, 2, QString::fromLatin1(codes[i]));
      // Rows 1 and 2 hold one value per year; rows 3 and 4 hold the same "SAS" in every year.
      for (int c = 3; c <= 5; ++c) History->SetText(2, 1 + i, c, i < 2 ? Year(i, c) : QStringLiteral("SAS"));
    }
    History->DefineName(QStringLiteral("hist_codes"), QStringLiteral("hist_codes!$B$1:$E$4"));
    shared::Books()[shared::biHistory] = History;
    Resets.clear();
    // History column k is sheet column k + 2; the hook clears rows 20 to 23 there and logs k.
    Hooks.ResetColumn = [this](int k) {
      Resets.push_back(k);
      for (int row = 20; row <= 23; ++row) History->SetText(1, row, k + 2, QString());
    };
  }
  static QString Year(int row, int c) { return QStringLiteral("r%1 y%2").arg(row).arg(c); }
  // The column whose data a cell holds (3..5), 0 for none.
  int YearIn(int row, int col) const {
    for (int c = 3; c <= 5; ++c)
      if (History->Text(1, row, col) == Year(row, c)) return c;
    return 0;
  }
  std::shared_ptr<sheet::TWorkspace> Space;
  std::shared_ptr<sheet::TBook> History;
  TYearShiftHooks Hooks;
  std::vector<int> Resets;
  // French settings make closing dates read and write as dd/mm/yyyy.
  text::TFormatSettingsScope French{text::FrenchFormatSettings()};
};

TEST_F(YearShiftTest, EverySixArrangementsMoveRowsNotesAndCodesOnce) {
  // Starts sorted, so next_permutation walks all six orders.
  std::array<int, 3> order{3, 4, 5};
  do {
    MakeHistory();
    TYearChoices choices = ReadYears(*History, 17);
    TYearChoices wanted;
    // Column k + 3 receives the choice that was read from column order[k].
    for (int k = 0; k < 3; ++k) wanted[std::size_t(k)] = choices[std::size_t(order[std::size_t(k)] - 3)];
    ApplyYears(*History, wanted, 17, Hooks);
    const std::string what = std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
    for (int k = 0; k < 3; ++k) {
      const int c = k + 3, from = order[std::size_t(k)];
      EXPECT_EQ(YearIn(20, c), from) << what;
      EXPECT_EQ(YearIn(23, c), from) << what;
      EXPECT_EQ(YearIn(22, c), c) << what << ": a row without a code stays";
      EXPECT_EQ(History->Text(1, 20, c + 67), QStringLiteral("note ") + Year(20, from)) << what;
      EXPECT_EQ(History->Text(2, 1, c), Year(0, from)) << what;
      EXPECT_EQ(History->Text(1, 17, c), QStringLiteral("31/12/200%1").arg(from)) << what;
    }
    EXPECT_EQ(History->Text(1, 20, 12), "titre") << what;
    // Every year stays in some column, so no column is reset.
    EXPECT_TRUE(Resets.empty());
  } while (std::next_permutation(order.begin(), order.end()));
}

// An error outside the rows (the identification codes named on a sheet of another book) is told as
// "Réagencement des historiques ligne N" with its message and ends the move: the rows already moved
// stay moved, the closing dates are not written.
TEST_F(YearShiftTest, AnErrorOutsideTheRowsIsToldAndEndsTheMove) {
  auto other = std::make_shared<sheet::TBook>(Space, QStringLiteral("autre.ztw"));
  other->SetSheetName(1, QStringLiteral("Codes"));
  // Points "hist_codes" at a sheet of another book, which makes the move of the codes fail.
  History->DefineName(QStringLiteral("hist_codes"), QStringLiteral("[autre.ztw]Codes!$B$1:$E$4"));
  TYearChoices choices = ReadYears(*History, 17);
  std::swap(choices[0], choices[1]);
  FSink.Requests.clear();
  ApplyYears(*History, choices, 17, Hooks);
  ASSERT_EQ(FSink.Requests.size(), 1u);
  const QString told = FSink.Requests[0].text;
  EXPECT_TRUE(told.startsWith(QStringLiteral("Réagencement des historiques ligne "))) << told.toStdString();
  // A "\r" separates the heading from the message.
  EXPECT_TRUE(told.contains(QLatin1Char('\r'))) << told.toStdString();
  // Row 20 column 3 already holds column 4's year, showing that the rows were moved before the
  // error.
  EXPECT_EQ(YearIn(20, 3), 4) << "the rows moved before the error";
  EXPECT_EQ(History->Text(1, 17, 3), QStringLiteral("31/12/2003")) << "the move ended at the error";
}

// A moved cell whose formula reads "hist.refer" is named on the debug output with its row.
TEST_F(YearShiftTest, AMovedReferenceFormulaIsTraced) {
  // Static because qInstallMessageHandler takes a plain function, so the lambda cannot capture.
  static QStringList traced;
  traced.clear();
  History->SetFormula(1, 21, 4, QStringLiteral("\"hist.refer\""));
  TYearChoices choices = ReadYears(*History, 17);
  std::swap(choices[0], choices[1]);
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { traced << text; });
  ApplyYears(*History, choices, 17, Hooks);
  // Puts the previous handler back before asserting, so failures still report normally.
  qInstallMessageHandler(previous);
  ASSERT_EQ(traced.count(QStringLiteral("21 : \"hist.refer\"")), 1) << traced.join(u'|').toStdString();
  EXPECT_EQ(History->Formula(1, 21, 3), QStringLiteral("\"hist.refer\"")) << "moved to the first column";
}

TEST_F(YearShiftTest, AutomaticShiftsBothWaysAndTheirNewYears) {
  TYearChoices right = ReadYears(*History, 17);
  // No error is returned: the shift succeeded.
  ASSERT_FALSE(ShiftTowardsNew(right));
  // Column 0 marks a new year: one year before 31/12/2003, which gives 31/12/2002.
  EXPECT_EQ(right[0].Column, 0);
  EXPECT_EQ(right[0].Text, "31/12/2002");
  EXPECT_EQ(right[1].Column, 3);
  EXPECT_EQ(right[2].Column, 4);
  ApplyYears(*History, right, 17, Hooks);
  // Column 1 starts empty for the new year, so it is reset once.
  EXPECT_EQ(Resets, std::vector<int>{1});
  EXPECT_EQ(YearIn(20, 4), 3);
  EXPECT_EQ(YearIn(20, 5), 4);
  EXPECT_EQ(History->Text(1, 17, 3), "31/12/2002");
  EXPECT_EQ(app::GetHistCodeValue("Div1010", 1).toString(), "SAS") << "shared codes given to the new year";
  EXPECT_EQ(app::GetHistCodeValue("Div1000", 1).toString(), Year(0, 3)) << "from column 2";

  MakeHistory();
  TYearChoices left = ReadYears(*History, 17);
  // Towards old, the new year 31/12/2006 comes last and column 3 is reset.
  ASSERT_FALSE(ShiftTowardsOld(left));
  EXPECT_EQ(left[2].Column, 0);
  EXPECT_EQ(left[2].Text, "31/12/2006");
  ApplyYears(*History, left, 17, Hooks);
  EXPECT_EQ(Resets, std::vector<int>{3});
  EXPECT_EQ(YearIn(20, 3), 4);
}

TEST_F(YearShiftTest, LeapDaysBadDatesDuplicatesAndLockedCells) {
  TYearChoices choices = ReadYears(*History, 17);
  choices[0] = {0, "29/02/2004"};
  choices[1] = {0, ""};
  choices[2] = {0, ""};
  // Clears the two later choices so the shift has to compute them from the first.
  ASSERT_FALSE(ShiftTowardsOld(choices));
  // The day after 29/02/2004 a year on does not exist, so the date becomes 28/02/2005.
  EXPECT_EQ(choices[1].Text, "28/02/2005");
  History->SetText(1, 17, 4, QStringLiteral("fin 2004")); // a closing date that is no date
  choices = ReadYears(*History, 17);
  const TYearChoices before = choices;
  const std::optional<QString> error = ShiftTowardsOld(choices);
  // A closing date that is not a date stops the shift with an error naming it, and the choices are
  // left as they were.
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains("fin 2004"));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(choices[std::size_t(k)].Text, before[std::size_t(k)].Text) << "lists unchanged";
    EXPECT_EQ(choices[std::size_t(k)].Column, before[std::size_t(k)].Column);
  }
  // The same year in two columns gives a non-empty message.
  choices[2] = choices[0];
  EXPECT_FALSE(DuplicateYearMessage(choices).isEmpty());
  History->SetText(1, 17, 4, QStringLiteral("31/12/2004"));

  sheet::TCellFormat locked = History->CellFormat(1, 21, 5);
  locked.Locked = true;
  // Locks only row 21, column 5.
  History->SetCellFormat(1, sheet::TArea{21, 5, 21, 5}, locked);
  choices = ReadYears(*History, 17);
  std::swap(choices[0], choices[2]);
  ApplyYears(*History, choices, 17, Hooks);
  // Row 21 keeps both of its ends, while row 20 still swaps columns 1 and 3.
  EXPECT_EQ(YearIn(21, 3), 3);
  EXPECT_EQ(YearIn(21, 5), 5);
  EXPECT_EQ(YearIn(20, 3), 5);
}

TEST_F(YearShiftTest, DialogShiftsAndAppliesAfterTheQuestion) {
  forms::THistoDecal dialog(nullptr, Hooks);
  // Each list holds the three years plus "<Aucun exercice>".
  EXPECT_EQ(dialog.List(0)->count(), 4) << "the three years and the item that empties a column";
  EXPECT_EQ(dialog.List(0)->itemText(3), "<Aucun exercice>");
  EXPECT_EQ(dialog.List(2)->currentText(), "31/12/2005");
  dialog.findChild<QPushButton*>("Button3")->click();
  EXPECT_EQ(dialog.List(0)->currentIndex(), -1);
  // Button3 shifts towards new; the new date is in no list, so the index is -1 and the date shows
  // as text.
  EXPECT_EQ(dialog.List(0)->currentText(), "31/12/2002");
  // Queues "No" for the question Button1Click asks before applying.
  FSink.Answer(ui::mrNo);
  dialog.Button1Click();
  EXPECT_EQ(YearIn(20, 3), 3) << "Non changes nothing";
  // Rétablir brings back the lists as they were read before the second try.
  dialog.btRetablirClick();
  dialog.findChild<QPushButton*>("Button3")->click();
  FSink.Answer(ui::mrYes);
  dialog.Button1Click();
  EXPECT_EQ(YearIn(20, 4), 3);
  EXPECT_EQ(Resets, std::vector<int>{1});
  // "<Aucun exercice>" empties a column: its figures and its closing date go.
  MakeHistory();
  dialog.btRetablirClick();
  // Index 3 is "<Aucun exercice>" for column 2: that column is reset and its closing date cleared,
  // while the others keep their years.
  dialog.List(1)->setCurrentIndex(3);
  FSink.Answer(ui::mrYes);
  dialog.Button1Click();
  EXPECT_EQ(Resets, std::vector<int>{2});
  EXPECT_EQ(History->Type(1, 17, 4), sheet::ctEmpty);
  EXPECT_EQ(YearIn(20, 3), 3);
  EXPECT_EQ(YearIn(20, 5), 5);
}

// Each list starts on its own column's year (an empty column none); closing dates stay dates; a
// shift that would give one date to two columns (dates typed out of order) changes nothing.
TEST_F(YearShiftTest, EmptyColumnsDatesAsDatesAndNoYearTwice) {
  // Clears only column 1's closing date.
  History->ClearRange(1, sheet::TArea{17, 3, 17, 3}, sheet::clContents);
  TYearChoices right = ReadYears(*History, 17);
  EXPECT_EQ(right[0].Column, 0);
  EXPECT_TRUE(right[0].Text.isEmpty());
  EXPECT_EQ(right[1].Column, 4);
  EXPECT_EQ(right[2].Column, 5);
  // The shift fills the empty column too: 2002, 2003 and 2004 end up in columns 1 to 3.
  ASSERT_FALSE(ShiftTowardsNew(right));
  const char* const after[] = {"31/12/2002", "31/12/2003", "31/12/2004"};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(right[std::size_t(k)].Text, after[k]) << k;
  ApplyYears(*History, right, 17, Hooks);
  for (int c = 3; c <= 5; ++c) {
    // The dates are written back as numbers; std::abs lets either sign of the type pass.
    EXPECT_EQ(std::abs(History->Type(1, 17, c)), sheet::ctNumber) << c;
    EXPECT_EQ(History->Text(1, 17, c), after[c - 3]) << c;
  }

  // The dates are typed newest first, and column 3 is cleared.
  History->SetEntry(1, 17, 3, QStringLiteral("31/12/2024"));
  History->SetEntry(1, 17, 4, QStringLiteral("31/12/2023"));
  History->ClearRange(1, sheet::TArea{17, 5, 17, 5}, sheet::clContents);
  TYearChoices choices = ReadYears(*History, 17);
  const TYearChoices before = choices;
  const std::optional<QString> refused = ShiftTowardsNew(choices);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->contains(QString::fromUtf8("deux colonnes")));
  // The refusal names "deux colonnes" and leaves the choices untouched.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(choices[std::size_t(k)].Text, before[std::size_t(k)].Text) << k;
}

} // namespace

namespace {

// The default names of the parameter rows 10010005980.. and 10010006030.. (labels in column 1 of the
// parameter sheet, codes in column 4) follow the history column they stand in; other names stay.
TEST_F(YearShiftTest, DefaultNamesFollowTheirColumn) {
  // A parameter book whose "Param Sav" sheet has labels in column 1 and codes in column 4, found
  // through PARAM_CODES.
  auto params = std::make_shared<sheet::TBook>(nullptr, QStringLiteral("admin.ztw"));
  params->SetSheetName(1, QStringLiteral("Param Sav"));
  const char* rows[][2] = {{"10010005980", "Nom long par défaut 1"},           {"10010005990", "Nom long par défaut 2"},
                           {"10010006000", "Nom long par défaut 3"},           {"10010006030", "Nom de l'entreprise, exercice 1"},
                           {"10010006040", "Nom de l'entreprise, exercice 2"}, {"10010006050", "Nom de l'entreprise, exercice 3"}};
  for (int i = 0; i < 6; ++i) {
    params->SetText(1, 2 + i, 4, QString::fromLatin1(rows[i][0]));
    params->SetText(1, 2 + i, 1, QString::fromUtf8(rows[i][1]));
  }
  params->DefineName(QStringLiteral("PARAM_CODES"), QStringLiteral("'Param Sav'!$D$2:$D$7"));
  shared::Books()[shared::biParams] = params;
  // Div1010 on row 3, Div1020 on row 4 of "hist_codes"; history columns 1..3 in sheet columns 3..5.
  struct TCase {
    int Row;
    const char* Before[3];
    const char* After[3];
  };
  // Default names are renumbered to the column they end up in: "défaut 3" in column 1 becomes
  // "défaut 1". Names that are not defaults, such as "Autre nom" or "SARL Durand", stay.
  const TCase cases[] = {
      {3, {"Nom long par défaut 3", "Nom long par défaut 1", "Autre nom"}, {"Nom long par défaut 1", "Nom long par défaut 2", "Autre nom"}},
      {4,
       {"Nom de l'entreprise, exercice 2", "SARL Durand", "Nom de l'entreprise, exercice 3"},
       {"Nom de l'entreprise, exercice 1", "SARL Durand", "Nom de l'entreprise, exercice 3"}},
  };
  for (const TCase& c : cases)
    for (int k = 0; k < 3; ++k) History->SetText(2, c.Row, 3 + k, QString::fromUtf8(c.Before[k]));
  // Applies the choices exactly as read, so no year moves and only the names change.
  ApplyYears(*History, ReadYears(*History, 17), 17, Hooks);
  for (const TCase& c : cases)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(History->Text(2, c.Row, 3 + k), QString::fromUtf8(c.After[k])) << "row " << c.Row << " column " << k + 1;
}

} // namespace

namespace {

// "Déca&ler auto >>", OK and Oui on a coded history, then the dossier's own save and load: the years
// come back in their new columns and the dossier was marked modified.
TEST_F(YearShiftTest, OuiThenTheDossierSaveKeepsTheShiftedYears) {
  auto space = std::make_shared<sheet::TWorkspace>();
  auto params = dossier::test::MakeBook(space, "admin.ztw", {{"Param sav", {"3000"}, {"10010000060"}}});
  History = dossier::test::MakeBook(space, "histo.ztw", {{"Historique", {"3000", "4000", "5000"}, {"17000", "20000", "21000"}}});
  History->SetText(1, 4, 6, QStringLiteral("55000")); // the code column's own code
  for (int c = 3; c <= 5; ++c) {
    History->SetText(1, 1, c, QStringLiteral("31/12/200%1").arg(c));
    // Row 1 holds the closing dates; rows 2 and 3 hold 100 × c and 10 × c.
    History->SetNumber(1, 2, c, 100 * c);
    History->SetNumber(1, 3, c, 10 * c);
  }
  shared::Books()[shared::biParams] = params;
  shared::Books()[shared::biHistory] = History;
  // The history module is switched on for this test and switched off again at the end.
  shared::Modules().HistoryModule = true;
  Hooks.ResetColumn = [this](int k) {
    for (int row = 2; row <= 3; ++row) History->SetText(1, row, k + 2, QString());
  };
  // Clears the flag so the check below shows that the shift set it.
  app::Zelvane().SetModified(false);
  forms::THistoDecal dialog(nullptr, Hooks);
  dialog.findChild<QPushButton*>("Button3")->click();
  FSink.Answer(ui::mrYes);
  dialog.Button1Click();
  EXPECT_TRUE(app::Zelvane().Modified);

  // The shift towards new left column 3, the new year, empty.
  EXPECT_EQ(History->Text(1, 2, 3), QString()) << "the new year";
  dossier::TXmlZelvane file;
  file.FileName = FConfig.filePath("decale.zt7");
  ASSERT_TRUE(file.SaveDossier()) << Shown().join(" / ").toStdString();
  for (int row = 2; row <= 3; ++row)
    for (int c = 3; c <= 5; ++c) History->SetText(1, row, c, QString()); // as a fresh dossier before the load
  dossier::TXmlZelvane reader;
  reader.FileName = file.FileName;
  reader.LoadDossier();
  // Column 3's 300 moved to column 4, and column 4's 400 moved to column 5.
  EXPECT_EQ(History->Number(1, 2, 4), 300);
  EXPECT_EQ(History->Number(1, 2, 5), 400);
  EXPECT_EQ(History->Number(1, 3, 4), 30);
  EXPECT_EQ(History->Number(1, 3, 5), 40);
  EXPECT_EQ(History->Text(1, 1, 3), QStringLiteral("31/12/2002"));
  EXPECT_EQ(History->Text(1, 1, 5), QStringLiteral("31/12/2004"));
  shared::Modules().HistoryModule = false;
}

} // namespace
