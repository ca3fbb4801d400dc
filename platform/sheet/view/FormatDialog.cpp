/*
 * Builds a tabbed dialog for one cell format, with a page each for the number code, font,
 * alignment, borders, fill and protection, every widget set from the format it is given. Each
 * widget's change signal calls Touch with its page's part flag, so FParts collects only the pages
 * the user changed. Colours have no widget of their own: the colour buttons write straight into
 * the FFormat copy. Change starts from that copy, overwrites every field that has a widget and
 * returns the result with FParts.
 */
#include "platform/sheet/view/FormatDialog.h"

#include "platform/sheet/view/RangeRenderer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelvane::sheet::view {

namespace {

// The combo index is the stored enum value; a stored value out of range is clamped to the first or
// last item, so the combo never starts with no selection.
QComboBox* Combo(const QStringList& items, int current, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->addItems(items);
  c->setCurrentIndex(std::clamp(current, 0, int(items.size()) - 1));
  return c;
}

QCheckBox* Check(const QString& text, bool on, QWidget* parent) {
  auto* c = new QCheckBox(text, parent);
  c->setChecked(on);
  return c;
}

// kAutoColor shows as Automatic; any other value shows as the #rrggbb name of the colour ToColor
// gives for it.
void ShowColor(QPushButton* button, std::uint32_t color) {
  button->setText(color == kAutoColor ? QStringLiteral("Automatic") : TRangeRenderer::ToColor(color, Qt::black).name());
}

} // namespace

// FFormat starts as a copy of the current format, so colours the user leaves alone keep their
// values in Change.
TFormatDialog::TFormatDialog(const TCellFormat& current, QWidget* parent) : QDialog(parent), FFormat(current) {
  setWindowTitle(QStringLiteral("Format Cells"));
  auto* tabs = new QTabWidget(this);

  // Number
  auto* number = new QWidget;
  auto* numberForm = new QVBoxLayout(number);
  FCode = new QLineEdit(current.NumberFormat, number);
  auto* codes = new QListWidget(number);
  codes->addItems({"General", "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "#,##0.00 \"€\"", "dd/mm/yyyy",
                   "0.00E+00", "#,##0;[Red]-#,##0"});
  // Picking a preset copies it into the code field, whose own textChanged then marks the number
  // page, as typing a code by hand does.
  connect(codes, &QListWidget::currentTextChanged, FCode, &QLineEdit::setText);
  connect(FCode, &QLineEdit::textChanged, this, [this] { Touch(fpNumber); });
  numberForm->addWidget(FCode);
  numberForm->addWidget(codes);
  tabs->addTab(number, QStringLiteral("Number"));

  // Font
  auto* font = new QWidget;
  auto* fontForm = new QFormLayout(font);
  FFont = new QFontComboBox(font);
  // Only the family name is given; the combo shows a look-alike if that family is not installed.
  FFont->setCurrentFont(QFont(current.Font.Name));
  FSize = new QSpinBox(font);
  FSize->setRange(1, 409);
  // The size is in whole points: twips divided by 20, truncated, and at least 1. For example, 230
  // twips shows as 11 and goes back from Change as 220.
  FSize->setValue(std::max(1, current.Font.SizeTwips / 20));
  FBold = Check(QStringLiteral("Bold"), current.Font.Bold, font);
  FItalic = Check(QStringLiteral("Italic"), current.Font.Italic, font);
  FUnderline = Check(QStringLiteral("Underline"), current.Font.Underline, font);
  FStrikeout = Check(QStringLiteral("Strikeout"), current.Font.Strikeout, font);
  fontForm->addRow(QStringLiteral("Font"), FFont);
  fontForm->addRow(QStringLiteral("Size (points)"), FSize);
  fontForm->addRow(FBold);
  fontForm->addRow(FItalic);
  fontForm->addRow(FUnderline);
  fontForm->addRow(FStrikeout);
  // The button gets the address of FFormat's font colour and writes the chosen colour there
  // itself.
  fontForm->addRow(QStringLiteral("Colour"), ColorButton(&FFormat.Font.Color, fpFont));
  connect(FFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    FFormat.Font.Name = f.family(); // only a chosen font: the combo shows an installed look-alike
    Touch(fpFont);
  });
  // A size or style change only marks the font page; the new values are read in Change.
  connect(FSize, &QSpinBox::valueChanged, this, [this] { Touch(fpFont); });
  for (QCheckBox* c : {FBold, FItalic, FUnderline, FStrikeout}) connect(c, &QCheckBox::toggled, this, [this] { Touch(fpFont); });
  tabs->addTab(font, QStringLiteral("Font"));

  // Alignment
  auto* align = new QWidget;
  auto* alignForm = new QFormLayout(align);
  // Items are in the order of the stored values, so the combo index is stored as HAlign.
  FHAlign = Combo({"General", "Left", "Centre", "Right", "Fill", "Justify", "Centre across selection", "Distributed"},
                  current.HAlign, align);
  FVAlign = Combo({"Bottom", "Top", "Centre", "Justify"}, current.VAlign, align);
  FWrap = Check(QStringLiteral("Wrap text"), current.WrapText, align);
  alignForm->addRow(QStringLiteral("Horizontal"), FHAlign);
  alignForm->addRow(QStringLiteral("Vertical"), FVAlign);
  alignForm->addRow(FWrap);
  for (QComboBox* c : {FHAlign, FVAlign}) connect(c, &QComboBox::currentIndexChanged, this, [this] { Touch(fpAlignment); });
  connect(FWrap, &QCheckBox::toggled, this, [this] { Touch(fpAlignment); });
  tabs->addTab(align, QStringLiteral("Alignment"));

  // Border
  auto* border = new QWidget;
  auto* borderForm = new QFormLayout(border);
  const QStringList styles{"None", "Thin", "Medium", "Dashed", "Dotted", "Thick", "Double", "Hair", "Medium dashed",
                           "Dash dot", "Medium dash dot", "Dash dot dot", "Medium dash dot dot", "Slanted dash dot"};
  const char* edges[] = {"Left", "Right", "Top", "Bottom"};
  for (int e = 0; e < 4; ++e) {
    // Each edge's combo index is its border style number, with 0 for none.
    FBorder[e] = Combo(styles, current.Borders[std::size_t(e)].Style, border);
    connect(FBorder[e], &QComboBox::currentIndexChanged, this, [this] { Touch(fpBorders); });
    borderForm->addRow(QString::fromLatin1(edges[e]), FBorder[e]);
  }
  // One colour button serves all four edges, and it edits Borders[0].
  borderForm->addRow(QStringLiteral("Colour"), ColorButton(&FFormat.Borders[0].Color, fpBorders));
  tabs->addTab(border, QStringLiteral("Border"));

  // Fill
  auto* fill = new QWidget;
  auto* fillForm = new QFormLayout(fill);
  // The pattern index is stored as the fill pattern, with 0 for none.
  FPattern = Combo({"None", "Solid", "Medium grey", "Dark grey", "Light grey", "Dark horizontal", "Dark vertical",
                    "Dark down", "Dark up", "Dark grid", "Dark trellis", "Light horizontal", "Light vertical",
                    "Light down", "Light up", "Light grid", "Light trellis", "Grey 12.5 %", "Grey 6.25 %"},
                   current.Fill.Pattern, fill);
  connect(FPattern, &QComboBox::currentIndexChanged, this, [this] { Touch(fpFill); });
  fillForm->addRow(QStringLiteral("Pattern"), FPattern);
  // The Colour button edits the fill's foreground and the Pattern colour button edits its
  // background.
  fillForm->addRow(QStringLiteral("Colour"), ColorButton(&FFormat.Fill.Foreground, fpFill));
  fillForm->addRow(QStringLiteral("Pattern colour"), ColorButton(&FFormat.Fill.Background, fpFill));
  tabs->addTab(fill, QStringLiteral("Fill"));

  // Protection
  auto* protection = new QWidget;
  auto* protectionForm = new QVBoxLayout(protection);
  FLocked = Check(QStringLiteral("Locked"), current.Locked, protection);
  FHidden = Check(QStringLiteral("Hidden formula"), current.Hidden, protection);
  protectionForm->addWidget(FLocked);
  protectionForm->addWidget(FHidden);
  protectionForm->addStretch();
  for (QCheckBox* c : {FLocked, FHidden}) connect(c, &QCheckBox::toggled, this, [this] { Touch(fpProtection); });
  tabs->addTab(protection, QStringLiteral("Protection"));

  // The dialog returns Accepted only on OK, which is the only case in which the designer window
  // reads Change.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  resize(std::max(560, sizeHint().width()), sizeHint().height()); // every page's tab in sight
}

QPushButton* TFormatDialog::ColorButton(std::uint32_t* color, int part) {
  auto* button = new QPushButton(this);
  ShowColor(button, *color);
  // The pointer points into this dialog's FFormat, so the chosen colour lands in the copy that
  // Change reads.
  connect(button, &QPushButton::clicked, this, [this, button, color, part] {
    const QColor chosen = QColorDialog::getColor(TRangeRenderer::ToColor(*color, Qt::black), this);
    // Cancelling the colour dialog gives an invalid colour, so nothing changes and the page is not
    // marked.
    if (!chosen.isValid()) return;
    *color = chosen.rgb() & 0xFFFFFFu;
    ShowColor(button, *color);
    Touch(part);
  });
  return button;
}

// Copies FFormat, which holds the colours, the font name and any fields without a widget, then
// overwrites each field from its widget whether or not its page was touched. Parts tells the
// caller which pages to apply.
TFormatChange TFormatDialog::Change() const {
  TFormatChange c;
  c.Parts = FParts;
  TCellFormat& f = c.Format;
  f = FFormat;
  // The code is trimmed, so a code made only of spaces becomes empty.
  f.NumberFormat = FCode->text().trimmed();
  // Converts back to twips: 11 points gives 220.
  f.Font.SizeTwips = FSize->value() * 20;
  f.Font.Bold = FBold->isChecked();
  f.Font.Italic = FItalic->isChecked();
  f.Font.Underline = FUnderline->isChecked();
  f.Font.Strikeout = FStrikeout->isChecked();
  f.HAlign = FHAlign->currentIndex();
  f.VAlign = FVAlign->currentIndex();
  f.WrapText = FWrap->isChecked();
  for (int e = 0; e < 4; ++e) {
    f.Borders[std::size_t(e)].Style = FBorder[e]->currentIndex();
    f.Borders[std::size_t(e)].Color = FFormat.Borders[0].Color; // one colour for the four edges
  }
  f.Fill.Pattern = FPattern->currentIndex();
  f.Locked = FLocked->isChecked();
  f.Hidden = FHidden->isChecked();
  return c;
}

} // namespace zelvane::sheet::view
