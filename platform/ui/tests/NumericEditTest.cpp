#include "platform/ui/FnpNumericEdit.h"
#include "platform/ui/NumericEditRules.h"

#include "platform/ui/tests/TestApp.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace zelvane::ui {
namespace {

// A typing sequence from a start text and selection: "<" backspace, ">" Delete, other characters typed.
struct TCase {
  const char* Start;
  int SelStart, SelLength;
  const char* Keys;
  const char* Expected;
  int Decimals = 2;
  double MinValue = 0;
};

TEST(NumericEditRules, TypingSequences) {
  const TCase cases[] = {
      {"0,00", 0, 4, "1", "1,00"},
      {"0,00", 0, 4, "12", "12,00"},
      {"0,00", 0, 4, "123,45", "123,45"},
      {"0,00", 0, 4, "123,456", "123,45"}, // nothing more at the end
      {"123,45", 6, 0, "<", "123,40"},
      {"123,45", 1, 0, "<", "23,45"},
      {"5,00", 1, 0, "<", "0,00"},
      {"123,45", 4, 0, "<", "123,45"},     // on the separator: nothing removed
      {"123,45", 3, 0, ">", "123,45"},
      {"123,45", 4, 0, ">", "123,50"},
      {"12,50", 0, 0, "-", "-12,50", 2, -100},
      {"-12,50", 3, 0, "-", "12,50", 2, -100},
      {"12,50", 0, 0, "-", "12,50"},       // MinValue 0: the sign key does nothing
      {"-5,00", 2, 0, "<", "-0,00", 2, -100},
      {"-0,00", 2, 0, "7", "-7,00", 2, -100},
      {"0,00", 0, 0, "0", "0,00"},         // a 0 at position 0 is dropped
      {"12,00", 0, 5, "a", "0,00"},        // the selection goes, the letter is refused
      {"0", 0, 1, "45", "45", 0},
      {"45", 2, 0, ",", "45", 0},          // no separator without decimals
      {"45", 1, 0, "<", "5", 0},
      {"7", 1, 0, "<", "0", 0},
  };
  for (const TCase& c : cases) {
    TNumericEditRules r(QLatin1Char(','), c.Decimals);
    r.MinValue = c.MinValue;
    r.SetText(QString::fromLatin1(c.Start));
    r.SetSelection(c.SelStart, c.SelLength);
    for (const char* k = c.Keys; *k; ++k) {
      if (*k == '<') r.Backspace();
      else if (*k == '>') r.Delete();
      else r.KeyChar(QLatin1Char(*k));
    }
    EXPECT_EQ(r.Text(), QString::fromLatin1(c.Expected)) << c.Start << " + " << c.Keys;
  }
}

TEST(NumericEditRules, DecimalsValueAndPaste) {
  TNumericEditRules r(QLatin1Char(','), 12);
  EXPECT_EQ(r.Decimals(), 9);
  r.SetDecimals(-1);
  EXPECT_EQ(r.Text(), QStringLiteral("0"));
  r.SetDecimals(2);
  r.SetValue(-3.456);
  EXPECT_EQ(r.Text(), QStringLiteral("-3,46"));
  EXPECT_DOUBLE_EQ(r.Value(), -3.46);
  r.SetValue(0);
  r.SetSelection(0, 4);
  r.Paste(QStringLiteral("1a2"));
  EXPECT_EQ(r.Text(), QStringLiteral("12,00"));
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(w, &press);
}

void Type(QWidget* w, const QString& text) {
  for (QChar c : text) Key(w, c.unicode(), Qt::NoModifier, QString(c));
}

TEST(FnpNumericEdit, KeysThroughTheControl) {
  test::App();
  TFnpNumericEdit edit(nullptr, 2);
  edit.SetMinValue(-1000);
  edit.SetMaxValue(1000);
  int valid = 0;
  QObject::connect(&edit, &TFnpNumericEdit::ValidChange, [&] { ++valid; });
  edit.selectAll();
  Type(&edit, QStringLiteral("123"));
  Key(&edit, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
  Type(&edit, QStringLiteral("45"));
  EXPECT_EQ(edit.text(), QStringLiteral("123,45"));
  EXPECT_DOUBLE_EQ(edit.Value(), 123.45);
  Key(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("123,40"));
  Key(&edit, Qt::Key_Home);
  Key(&edit, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  EXPECT_EQ(edit.text(), QStringLiteral("-123,40"));
  EXPECT_GT(valid, 0);
  QApplication::clipboard()->setText(QStringLiteral("9x9"));
  edit.selectAll();
  Key(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), QStringLiteral("99,00"));
  EXPECT_EQ(TFnpNumericEdit::Version(), QStringLiteral("1.00.08"));
}

} // namespace
} // namespace zelvane::ui
