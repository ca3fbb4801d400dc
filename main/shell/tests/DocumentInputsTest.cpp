// What the forecast's inputs refuse where the user types them, in the document windows.
#include "main/shell/document/CellEntry.h"
#include "main/shell/tests/DocumentKeysFixture.h"
#include "shared/LanguageLibrary.h"

#include <QTest>

using namespace zelvane;
using namespace zelvane::app;
using shelltest::DocumentKeys;

// Every input of the forecast's first year refuses what is not a number, with the message naming
// the input and the character, and keeps its value; a count below 0 and a percentage below -100 % are refused too.
TEST_F(DocumentKeys, ForecastInputsRefuseWhatIsNotANumber) {
  int checked = 0, counts = 0, percents = 0;
  for (int kind : {shared::ckComponents, shared::ckGeneralFactors}) {
    SCOPED_TRACE(kind);
    TMDIChildForm* window = Show(kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    sheet::TBook& book = *view.Book();
    ASSERT_TRUE(book.EnableProtection());
    const int sheet = view.Sheet();
    // The first column that takes an entry.
    int col = 0;
    for (int c = 1; !col && c <= std::min(view.MaxCol(), 12); ++c)
      for (int r = view.FixedRows() + 1; !col && r <= view.MaxRow(); ++r)
        if (!book.ColHidden(c) && book.ColWidthTwips(c) > 0 && !book.CellFormat(sheet, r, c).Locked &&
            book.CellFormat(sheet, r, c).NumberFormat.contains(u'0'))
          col = c;
    ASSERT_GT(col, 0);
    const int last = std::min(view.MaxRow(), book.SheetObject(sheet).LastRow());
    for (int row = view.FixedRows() + 1; row <= last; ++row) {
      const sheet::TCellFormat format = book.CellFormat(sheet, row, col);
      if (format.Locked || book.RowHidden(row) || !format.NumberFormat.contains(u'0')) continue;
      view.SetActiveCell(row, col);
      const TEntryCell cell = EntryCellOf(book, kind, 0);
      SCOPED_TRACE(cell.Label.toStdString());
      ASSERT_FALSE(cell.Label.isEmpty()) << row;
      ASSERT_FALSE(cell.Heading.isEmpty()) << row;
      const TValueKind valueKind = ValueKindOf(cell.NumberFormat, cell.Label);
      counts += valueKind == TValueKind::NonNegative;
      percents += valueKind == TValueKind::Percent;
      const QString before = book.Entry(sheet, row, col);
      for (const char* typed : {"abc", "-3"}) {
        // A percentage field reads "-3" as -3 %, within its limits.
        const bool refused = QByteArray(typed) == "abc" || valueKind == TValueKind::NonNegative;
        const qsizetype shown = Shown().size();
        view.focusProxy()->setFocus();
        QTest::keyClicks(view.focusProxy(), typed);
        ASSERT_TRUE(view.Editing()) << typed;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (!refused) {
          EXPECT_FALSE(view.Editing()) << typed;
          book.SetEntry(sheet, row, col, before);
          view.SetActiveCell(row, col);
          continue;
        }
        EXPECT_TRUE(view.Editing()) << typed << ": the editor stays open";
        ASSERT_EQ(Shown().size(), shown + 1) << typed;
        // Text: the input and the character named in two lines; a figure out of its limits: the input named.
        if (QByteArray(typed) == "abc")
          EXPECT_EQ(Shown().last(), InputName(cell.Label, cell.Heading) +
                                        QString::fromUtf8(" : la valeur saisie n'est pas correcte\rModifiez le caractère n° 1 : \"a\""));
        else
          EXPECT_TRUE(Shown().last().contains(InputName(cell.Label, cell.Heading))) << Shown().last().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(view.Editing());
        EXPECT_EQ(book.Entry(sheet, row, col), before) << typed;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 40);
  EXPECT_GT(counts, 5);
  EXPECT_GT(percents, 5);
}

// What a label excludes is refused where the user types it, the input named: a value the label
// does not list, a month that is no whole number, a letter in a figure; in French and under the
// German interface (the dossier's labels French).
TEST_F(DocumentKeys, InputsRefuseWhatTheirLabelsExclude) {
  for (const char* name : {"LangFR.lng", "LangDE.lng"})
    ASSERT_TRUE(QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name))) << name;
  const auto [factors, headcount] = ShowFactors();
  ASSERT_TRUE(factors);
  sheet::view::TBookView& view = *factors;
  sheet::TBook& book = *view.Book();
  int col = 0;
  for (int c = 1; !col && c <= view.MaxCol(); ++c)
    if (InputCell(view, headcount, c)) col = c;
  ASSERT_GT(col, 0);
  const struct {
    int Language;
    const char* Code;
    const char* Typed;
    const char* Said;
  } cases[] = {
      {1, "741000", "5", "5 n'est pas une des valeurs de la saisie (12, 4 ou 1). L'ancienne valeur est gardée."},
      {1, "730400", "6,5", "6,5 n'est pas un nombre entier (de 1 à 12). L'ancienne valeur est gardée."},
      {1, "720100", "4o", "la valeur saisie n'est pas correcte\rModifiez le caractère n° 2 : \"o\""},
      {3, "741000", "7", "7 ist keiner der Werte der Eingabe (12, 4 ou 1). Der bisherige Wert bleibt erhalten."},
      {3, "730400", "6,5", "6,5 ist keine ganze Zahl (1 bis 12). Der bisherige Wert bleibt erhalten."},
      {3, "720100", "4o", "der eingegebene Wert ist nicht korrekt\rÄndern Sie das Zeichen Nr. 2: \"o\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Code) + " " + c.Typed);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(c.Code));
    ASSERT_GT(row, 0);
    ASSERT_TRUE(InputCell(view, row, col));
    view.SetActiveCell(row, col);
    const TEntryCell cell = EntryCellOf(book, shared::ckGeneralFactors, 0);
    const QString before = book.Entry(view.Sheet(), row, col);
    view.focusProxy()->setFocus();
    QTest::keyClicks(view.focusProxy(), c.Typed);
    ASSERT_TRUE(view.Editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(view.Editing()) << "the editor stays open";
    ASSERT_FALSE(Shown().isEmpty());
    EXPECT_TRUE(Shown().last().startsWith(InputName(cell.Label, cell.Heading))) << Shown().last().toStdString();
    EXPECT_TRUE(Shown().last().endsWith(QString::fromUtf8(c.Said))) << Shown().last().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(book.Entry(view.Sheet(), row, col), before);
  }
  shared::FreeLanguageLibrary();
  shared::SetLanguageIndex(1);
}
