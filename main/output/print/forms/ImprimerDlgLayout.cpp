// The print dialog's page layout as the user edits it: the header and footer parts with their tools,
// the margins that hold each other, the orientation and the covers.
#include "main/output/print/forms/ImprimerDlg.h"

#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace zelvane::print::forms {

namespace {

// The placeholder a field part shows.
QString Placeholder(int style) {
  // The tests run in order, so a style with several field bits shows the area name first, then the
  // page number, then the sheet title. A style with none of the three gives an empty string, which
  // ShowPart reads as a free-text part.
  if (style & PartStyle::AreaName) return shared::LoadLanguageString(5669);
  if (style & PartStyle::PageNumber) return shared::LoadLanguageString(5643);
  if (style & PartStyle::SheetTitle) return shared::LoadLanguageString(5672);
  return QString();
}

} // namespace

// Repaints one part's edit from its entry in FStyles. FUpdating stays true around the changes, so
// handlers that check it ignore what happens here.
void TImprimerDlg::ShowPart(int p) {
  QLineEdit* edit = Parts[size_t(p)];
  const int style = FStyles[size_t(p)];
  const QString placeholder = Placeholder(style);
  FUpdating = true;
  if (!placeholder.isEmpty()) {
    edit->setText(placeholder);
    edit->setReadOnly(true);
    edit->setStyleSheet(QStringLiteral("color: gray"));
  } else {
    // Only a read-only edit is emptied, because it still holds the former placeholder; a free-text
    // part keeps what the user typed.
    if (edit->isReadOnly()) edit->clear();
    edit->setReadOnly(false);
    edit->setStyleSheet(QString());
  }
  QFont font = edit->font();
  font.setBold(style & PartStyle::Bold);
  font.setItalic(style & PartStyle::Italic);
  font.setUnderline(style & PartStyle::Underline);
  font.setStrikeOut(style & PartStyle::Strikeout);
  edit->setFont(font);
  FUpdating = false;
}

// Gives the index of the part edit that has keyboard focus, or -1. The tool buttons are built with
// NoFocus, so clicking one leaves the focus in the part being edited.
int TImprimerDlg::FocusedPart() const {
  QWidget* focus = QApplication::focusWidget();
  for (int p = 0; p < ptCount; ++p)
    if (Parts[size_t(p)] == focus) return p;
  return -1;
}

void TImprimerDlg::PartTool(int bit, bool down) {
  // Only one part may carry the page number. Each part that had it is reset to a style of 0, which
  // drops its size and font flags too, before the focused part gets the bit.
  if (bit == PartStyle::PageNumber)
    for (int p = 0; p < ptCount; ++p)
      if (FStyles[size_t(p)] & PartStyle::PageNumber) {
        FStyles[size_t(p)] = 0;
        ShowPart(p);
      }
  const int p = FocusedPart();
  QToolButton* button = bit == PartStyle::PageNumber ? tbPage : bit == PartStyle::SheetTitle ? tbTitre : tbChamp;
  // With no focused part the click is undone: the button goes back to the state it had before the
  // click.
  if (p < 0) {
    button->setChecked(!down);
    return;
  }
  int& style = FStyles[size_t(p)];
  // Setting the sheet title or the area name clears the other of the two but keeps the page
  // number, so the page number can sit beside either one.
  if (bit != PartStyle::PageNumber) style &= ~(PartStyle::Fields & ~bit & ~PartStyle::PageNumber);
  if (down) style |= bit;
  else style &= ~bit;
  if (!down) Parts[size_t(p)]->clear();
  ShowPart(p);
  // PartEntered then makes this part the last one entered and sets the tool buttons and the size
  // to match its new style.
  PartEntered(p);
}

// Like the page number, the date lives in one part only. Every part that had it is zeroed and
// emptied, then today's text is inserted at the cursor of the focused part.
void TImprimerDlg::DateTool() {
  for (int p = 0; p < ptCount; ++p)
    if (FStyles[size_t(p)] & PartStyle::Date) {
      FStyles[size_t(p)] = 0;
      Parts[size_t(p)]->clear();
      ShowPart(p);
    }
  const int p = FocusedPart();
  if (p < 0) return;
  Parts[size_t(p)]->insert(TodayText());
  // The date part's style is rebuilt from scratch: the date bit with size 9, and no font flags it
  // had before.
  FStyles[size_t(p)] = PartStyle::Date | PartStyle::WithSize(0, 9);
  ShowPart(p);
  PartEntered(p);
}

void TImprimerDlg::StyleTool(int bit, bool down) {
  const int p = FocusedPart();
  // With no focused part, only the button that sent the click is turned back. sender() picks it
  // out, and its checked state still equals `down`, the state the click just set.
  if (p < 0) {
    for (QToolButton* b : tbStyles)
      if (b->isChecked() == down && sender() == b) b->setChecked(!down);
    return;
  }
  if (down) FStyles[size_t(p)] |= bit;
  else FStyles[size_t(p)] &= ~bit;
  ShowPart(p);
}

void TImprimerDlg::SizeTool(int size) {
  // Ignores the size changes that PartEntered makes while FUpdating is set. It applies to
  // FLastPart rather than the focused part, because udTaille takes no focus.
  if (FUpdating) return;
  const int p = FLastPart;
  if (p < 0) return;
  FStyles[size_t(p)] = PartStyle::WithSize(FStyles[size_t(p)], size);
}

// Records the part as FLastPart and sets every tool from its style under FUpdating, so SizeTool
// does not write the shown size back. Then it enables the tools.
void TImprimerDlg::PartEntered(int p) {
  FLastPart = p;
  const int style = FStyles[size_t(p)];
  FUpdating = true;
  // tbStyles[i] shows bit 1 << i, the same bit that StyleTool sets for that button.
  for (int i = 0; i < 4; ++i) tbStyles[size_t(i)]->setChecked(style & (1 << i));
  tbChamp->setChecked(style & PartStyle::AreaName);
  tbPage->setChecked(style & PartStyle::PageNumber);
  tbTitre->setChecked(style & PartStyle::SheetTitle);
  udTaille->setValue(PartStyle::Size(style));
  FUpdating = false;
  for (QWidget* w : {static_cast<QWidget*>(tbPage), static_cast<QWidget*>(tbTitre), static_cast<QWidget*>(udTaille)}) w->setEnabled(true);
  for (QToolButton* b : tbStyles) b->setEnabled(true);
}

// Reads every margin, lets SetMargin adjust the others around the changed one, then writes back
// only the spins whose value moved. FUpdating is held during the writes so they do not call back
// into this method.
void TImprimerDlg::MarginChanged(int m) {
  if (FUpdating) return;
  std::array<int, mgCount> values;
  for (int i = 0; i < mgCount; ++i) values[size_t(i)] = Margins[size_t(i)]->value();
  SetMargin(values, TMargin(m), values[size_t(m)]);
  FUpdating = true;
  for (int i = 0; i < mgCount; ++i)
    if (Margins[size_t(i)]->value() != values[size_t(i)]) Margins[size_t(i)]->setValue(values[size_t(i)]);
  FUpdating = false;
}

void TImprimerDlg::OrientationChanged() {
  const bool landscape = rbPaysage->isChecked();
  // The six-column exception is offered only when both modules are present.
  const bool full = shared::Modules().HistoryModule && shared::Modules().ForecastModule;
  // In landscape, the covers option follows the covers tick, and the six-column box is unticked
  // and locked. In portrait, the covers option is unticked and locked, and the six-column box
  // follows `full`.
  if (landscape) {
    cbPagesgardes->setEnabled(ckPagesGarde->isChecked());
    cb6ColPaysage->setChecked(false);
    cb6ColPaysage->setEnabled(false);
  } else {
    cbPagesgardes->setChecked(false);
    cbPagesgardes->setEnabled(false);
    cb6ColPaysage->setEnabled(full);
    cb6ColPaysage->setChecked(full);
  }
}

// The covers option is on only when covers are ticked and the page is landscape. It is also
// ticked, so ticking covers in landscape turns it on.
void TImprimerDlg::CoversClicked() {
  const bool on = ckPagesGarde->isChecked() && rbPaysage->isChecked();
  cbPagesgardes->setEnabled(on);
  cbPagesgardes->setChecked(on);
}

} // namespace zelvane::print::forms
