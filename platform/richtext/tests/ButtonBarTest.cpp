// The full formatting bar driven by mouse and keys: each control acts on the selection, read back
// from the document, and the bar follows the input position.
#include "TestApp.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/richtext/RtfWriter.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zelvane::richtext;

namespace {

class ButtonBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&FWindow);
    FBar = new TRichTextButtonBar(&FWindow, TRichTextButtonBar::biColour | TRichTextButtonBar::biLists | TRichTextButtonBar::biFile |
                                                TRichTextButtonBar::biZoom | TRichTextButtonBar::biTile);
    FEditor = new TRichTextEditor(&FWindow);
    layout->addWidget(FBar);
    layout->addWidget(FEditor, 1);
    FEditor->SetButtonBarHandle(FBar);
    FWindow.resize(1200, 600);
    FWindow.show();
    Doc().SetText(QStringLiteral("un deux trois\r\nsecond paragraphe"));
  }
  TRichTextDocument& Doc() { return FEditor->Document(); }
  // Selects `length` characters from `start`.
  void Select(int start, int length) {
    Doc().SetSelStart(start);
    Doc().SetSelLength(length);
  }
  // Reads a property at a caret position (inside a character, so the format read is that character's).
  template <typename F> int At(int pos, F&& property) {
    Doc().SetSelStart(pos);
    return property(Doc());
  }
  QWidget FWindow;
  TRichTextButtonBar* FBar = nullptr;
  TRichTextEditor* FEditor = nullptr;
};

TEST_F(ButtonBarTest, StyleButtonsActOnTheSelectionOnly) {
  const struct {
    const char* name;
    QToolButton* (TRichTextButtonBar::*button)() const;
    int (TRichTextDocument::*property)() const;
  } cases[] = {
      {"bold", &TRichTextButtonBar::BoldButton, &TRichTextDocument::FontBold},
      {"italic", &TRichTextButtonBar::ItalicButton, &TRichTextDocument::FontItalic},
      {"underline", &TRichTextButtonBar::UnderlineButton, &TRichTextDocument::FontUnderline},
  };
  for (const auto& c : cases) {
    Select(3, 4); // "deux"
    QTest::mouseClick((FBar->*c.button)(), Qt::LeftButton);
    EXPECT_EQ(At(5, [&](TRichTextDocument& d) { return (d.*c.property)(); }), 1) << c.name;
    EXPECT_EQ(At(1, [&](TRichTextDocument& d) { return (d.*c.property)(); }), 0) << c.name;
    EXPECT_EQ(At(10, [&](TRichTextDocument& d) { return (d.*c.property)(); }), 0) << c.name;
    // The bar follows the caret: down inside "deux", up outside.
    Doc().SetSelStart(5);
    EXPECT_TRUE((FBar->*c.button)()->isChecked()) << c.name;
    Doc().SetSelStart(1);
    EXPECT_FALSE((FBar->*c.button)()->isChecked()) << c.name;
  }
  // The RTF written of the text carries the three styles.
  const QString rtf = QString::fromLatin1(TRtfWriter::Write(*Doc().Main()));
  EXPECT_TRUE(rtf.contains(QLatin1String("\\b")) && rtf.contains(QLatin1String("\\i")) && rtf.contains(QLatin1String("\\ul")));
}

TEST_F(ButtonBarTest, ColourFromTheMenuThenFromTheButton) {
  Select(0, 2); // "un"
  QAction* rouge = nullptr;
  for (QAction* a : FBar->ColourMenu()->actions())
    if (a->text() == QColor(Qt::red).name()) rouge = a;
  ASSERT_NE(rouge, nullptr);
  rouge->trigger();
  EXPECT_EQ(At(1, [](TRichTextDocument& d) { return d.ForeColor(); }), ColorToWin(Qt::red));
  EXPECT_EQ(At(5, [](TRichTextDocument& d) { return d.ForeColor(); }), 0);
  EXPECT_EQ(FBar->Colour(), QColor(Qt::red));
  // The button's face gives the last colour to another selection.
  Select(8, 5); // "trois"
  QTest::mouseClick(FBar->ColourButton(), Qt::LeftButton, {}, QPoint(4, FBar->ColourButton()->height() / 2));
  EXPECT_EQ(At(10, [](TRichTextDocument& d) { return d.ForeColor(); }), ColorToWin(Qt::red));
  EXPECT_EQ(At(5, [](TRichTextDocument& d) { return d.ForeColor(); }), 0);
  // "&Autre..." is offered for any other colour.
  EXPECT_EQ(FBar->ColourMenu()->actions().last()->text(), QStringLiteral("&Autre..."));
}

TEST_F(ButtonBarTest, AlignmentAndBulletsOfTheParagraphUnderTheCaret) {
  const struct {
    int alignment;
  } cases[] = {{alCenter}, {alRight}, {alJustify}, {alLeft}};
  for (const auto& c : cases) {
    Doc().SetSelStart(3);
    QTest::mouseClick(FBar->AlignButton(c.alignment), Qt::LeftButton);
    EXPECT_EQ(Doc().Alignment(), c.alignment);
    // The second paragraph keeps its own alignment.
    EXPECT_EQ(At(20, [](TRichTextDocument& d) { return d.Alignment(); }), alLeft) << c.alignment;
    Doc().SetSelStart(3);
    EXPECT_TRUE(FBar->AlignButton(c.alignment)->isChecked()) << c.alignment;
  }
  Doc().SetSelStart(20);
  QTest::mouseClick(FBar->BulletsButton(), Qt::LeftButton);
  EXPECT_EQ(Doc().ListType(), ltBullets);
  EXPECT_EQ(At(3, [](TRichTextDocument& d) { return d.ListType(); }), ltNone);
  EXPECT_FALSE(FBar->BulletsButton()->isChecked());
  Doc().SetSelStart(20);
  EXPECT_TRUE(FBar->BulletsButton()->isChecked());
  QTest::mouseClick(FBar->BulletsButton(), Qt::LeftButton);
  EXPECT_EQ(Doc().ListType(), ltNone);
  // The numbering button shows a numbered list and gives no command.
  Doc().SetListType(ltNumbers);
  Doc().SetSelStart(20);
  EXPECT_TRUE(FBar->NumberingButton()->isChecked());
  QTest::mouseClick(FBar->NumberingButton(), Qt::LeftButton);
  EXPECT_EQ(Doc().ListType(), ltNumbers);
  EXPECT_TRUE(FBar->NumberingButton()->isChecked());
}

TEST_F(ButtonBarTest, SizeAndZoomListsByKeys) {
  Select(3, 4);
  const int avant = Doc().FontSize();
  const int index = FBar->SizeBox()->findText(QString::number(avant));
  ASSERT_GE(index, 0);
  ASSERT_LT(index + 1, FBar->SizeBox()->count());
  QTest::keyClick(FBar->SizeBox(), Qt::Key_Down);
  const int apres = FBar->SizeBox()->itemText(index + 1).toInt();
  EXPECT_EQ(At(5, [](TRichTextDocument& d) { return d.FontSize(); }), apres);
  EXPECT_EQ(At(1, [](TRichTextDocument& d) { return d.FontSize(); }), avant);
  // The list shows the size under the caret.
  Doc().SetSelStart(5);
  EXPECT_EQ(FBar->SizeBox()->currentText(), QString::number(apres));

  // The zoom list scales the page view and says which item was chosen.
  QSignalSpy choisi(FBar, &TRichTextButtonBar::ZoomChosen);
  EXPECT_EQ(Doc().ZoomFactor(), 100);
  const double echelle = FEditor->Scale();
  QTest::keyClick(FBar->ZoomBox(), Qt::Key_Down);
  EXPECT_EQ(Doc().ZoomFactor(), 110);
  EXPECT_GT(FEditor->Scale(), echelle);
  ASSERT_EQ(choisi.count(), 1);
  EXPECT_EQ(choisi.at(0).at(0).toInt(), FBar->ZoomBox()->findText(QStringLiteral("110")));
  QTest::keyClick(FBar->ZoomBox(), Qt::Key_Home);
  EXPECT_EQ(Doc().ZoomFactor(), 50);
}

TEST_F(ButtonBarTest, SavePrintAndTileAskTheWindowAround) {
  QSignalSpy save(FBar, &TRichTextButtonBar::SaveRequested), print(FBar, &TRichTextButtonBar::PrintRequested),
      tile(FBar, &TRichTextButtonBar::TileRequested);
  QTest::mouseClick(FBar->SaveButton(), Qt::LeftButton);
  QTest::mouseClick(FBar->TileButton(), Qt::LeftButton);
  QTest::mouseClick(FBar->TileButton(), Qt::LeftButton);
  EXPECT_EQ(save.count(), 1);
  EXPECT_EQ(print.count(), 0);
  EXPECT_EQ(tile.count(), 2);
  // A widget of the caller's goes before the last button.
  auto* extra = new QToolButton(FBar);
  FBar->AddWidget(extra);
  QCoreApplication::processEvents();
  FBar->layout()->activate();
  EXPECT_LT(extra->geometry().left(), FBar->TileButton()->geometry().left());
  EXPECT_GT(extra->geometry().left(), FBar->ZoomBox()->geometry().left());
}

TEST(ButtonBarPlain, WithoutItemsTheBarHasOnlyItsFixedControls) {
  TRichTextButtonBar bar;
  EXPECT_EQ(bar.ColourButton(), nullptr);
  EXPECT_EQ(bar.BulletsButton(), nullptr);
  EXPECT_EQ(bar.ZoomBox(), nullptr);
  EXPECT_EQ(bar.TileButton(), nullptr);
  EXPECT_EQ(bar.SaveButton(), nullptr);
}

} // namespace
