#pragma once
// Formatting bar attached to a rich-text control: font, size, bold, italic, underline and
// paragraph alignment of the selection, and on request the text colour, bullets, the save and
// print buttons, the zoom list and a "write again" button; it follows the input position.
#include <QColor>
#include <QWidget>

class QComboBox;
class QFontComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace zelvane::richtext {

class TRichTextEditor;

class TRichTextButtonBar : public QWidget {
  Q_OBJECT
public:
  // Optional parts of the bar, placed in this order among the fixed ones.
  enum TItem { biColour = 1, biLists = 2, biFile = 4, biZoom = 8, biTile = 16 };

  explicit TRichTextButtonBar(QWidget* parent = nullptr, int items = 0);
  // Attaches the bar to a control (null detaches).
  void SetEditor(TRichTextEditor* editor);
  // Shows the format at the input position (not while the document's updates are locked).
  void Refresh();
  // A widget of the caller's, after the zoom list and before the "write again" button.
  void AddWidget(QWidget* widget);

  QFontComboBox* FontBox() const { return FFont; }
  QComboBox* SizeBox() const { return FSize; }
  QToolButton* BoldButton() const { return FBold; }
  QToolButton* ItalicButton() const { return FItalic; }
  QToolButton* UnderlineButton() const { return FUnderline; }
  QToolButton* AlignButton(int alignment) const { return FAlign[alignment & 3]; }
  QToolButton* ColourButton() const { return FColour; }
  QMenu* ColourMenu() const { return FColourMenu; }
  QToolButton* BulletsButton() const { return FBullets; }
  QToolButton* NumberingButton() const { return FNumbering; }
  QToolButton* SaveButton() const { return FSave; }
  QToolButton* PrintButton() const { return FPrint; }
  QComboBox* ZoomBox() const { return FZoom; }
  QLabel* ZoomLabel() const { return FZoomLabel; }
  QToolButton* TileButton() const { return FTile; }

  // The colour the colour button gives the selection (black at start).
  QColor Colour() const { return FColourValue; }
  void SetColour(const QColor& colour);

signals:
  void SaveRequested();
  void PrintRequested();
  void TileRequested();
  // A zoom item was chosen (its index in the list).
  void ZoomChosen(int index);

private:
  void ApplyColour();
  void ChooseOtherColour();
  TRichTextEditor* FEditor = nullptr;
  QHBoxLayout* FLayout;
  QFontComboBox* FFont;
  QComboBox* FSize;
  QToolButton* FBold;
  QToolButton* FItalic;
  QToolButton* FUnderline;
  QToolButton* FAlign[4];
  QToolButton* FColour = nullptr;
  QMenu* FColourMenu = nullptr;
  QColor FColourValue = Qt::black;
  QToolButton* FBullets = nullptr;
  QToolButton* FNumbering = nullptr;
  QToolButton* FSave = nullptr;
  QToolButton* FPrint = nullptr;
  QLabel* FZoomLabel = nullptr;
  QComboBox* FZoom = nullptr;
  QToolButton* FTile = nullptr;
  bool FRefreshing = false;
};

} // namespace zelvane::richtext
