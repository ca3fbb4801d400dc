#include "platform/richtext/RichTextButtonBar.h"

#include "platform/richtext/RichTextEditor.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace zelvane::richtext {

namespace {
QToolButton* Button(QWidget* parent, const QString& text, const QString& tip, bool toggle) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(tip);
  b->setCheckable(toggle);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
QToolButton* Toggle(QWidget* parent, const QString& text, const QString& tip) { return Button(parent, text, tip, true); }

// A square of the colour, framed, for the colour menu and button.
QIcon Swatch(const QColor& c, int size) {
  QPixmap p(size, size);
  p.fill(c);
  QPainter painter(&p);
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, size - 1, size - 1);
  return QIcon(p);
}
} // namespace

TRichTextButtonBar::TRichTextButtonBar(QWidget* parent, int items) : QWidget(parent) {
  FLayout = new QHBoxLayout(this);
  FLayout->setContentsMargins(2, 2, 2, 2);
  FFont = new QFontComboBox(this);
  FSize = new QComboBox(this);
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    FSize->addItem(QString::number(s));
  FSize->setEditable(true);
  FBold = Toggle(this, QStringLiteral("G"), QStringLiteral("Gras"));
  FItalic = Toggle(this, QStringLiteral("I"), QStringLiteral("Italique"));
  FUnderline = Toggle(this, QStringLiteral("S"), QStringLiteral("Souligné"));
  QFont f = FBold->font();
  f.setBold(true);
  FBold->setFont(f);
  f = FItalic->font();
  f.setItalic(true);
  FItalic->setFont(f);
  f = FUnderline->font();
  f.setUnderline(true);
  FUnderline->setFont(f);
  auto* group = new QButtonGroup(this);
  const char* texts[] = {"\u2190", "\u2192", "\u2194", "\u2261"};
  const char* tips[] = {"Aligné à gauche", "Aligné à droite", "Centré", "Justifié"};
  for (int a = 0; a < 4; ++a) {
    FAlign[a] = Toggle(this, QString::fromUtf8(texts[a]), QString::fromUtf8(tips[a]));
    group->addButton(FAlign[a], a);
  }
  FLayout->addWidget(FFont);
  FLayout->addWidget(FSize);
  for (QToolButton* b : {FBold, FItalic, FUnderline})
    FLayout->addWidget(b);
  if (items & biColour) {
    FColour = Button(this, QStringLiteral("A"), QStringLiteral("Couleur"), false);
    FColour->setPopupMode(QToolButton::MenuButtonPopup);
    FColourMenu = new QMenu(FColour);
    for (Qt::GlobalColor c : {Qt::black, Qt::darkRed, Qt::darkGreen, Qt::darkYellow, Qt::darkBlue, Qt::darkMagenta, Qt::darkCyan,
                              Qt::gray, Qt::darkGray, Qt::red, Qt::green, Qt::yellow, Qt::blue, Qt::magenta, Qt::cyan, Qt::white}) {
      const QColor colour(c);
      QAction* a = FColourMenu->addAction(Swatch(colour, 14), colour.name());
      connect(a, &QAction::triggered, this, [this, colour] {
        SetColour(colour);
        ApplyColour();
      });
    }
    FColourMenu->addSeparator();
    connect(FColourMenu->addAction(QStringLiteral("&Autre...")), &QAction::triggered, this, &TRichTextButtonBar::ChooseOtherColour);
    FColour->setMenu(FColourMenu);
    SetColour(FColourValue);
    connect(FColour, &QToolButton::clicked, this, &TRichTextButtonBar::ApplyColour);
    FLayout->addWidget(FColour);
  }
  for (int a : {alLeft, alCenter, alRight, alJustify})
    FLayout->addWidget(FAlign[a]);
  if (items & biLists) {
    FBullets = Toggle(this, QStringLiteral("\u2022"), QStringLiteral("Puces"));
    FNumbering = Toggle(this, QStringLiteral("1."), QStringLiteral("Numérotation"));
    FLayout->addWidget(FBullets);
    FLayout->addWidget(FNumbering);
  }
  if (items & biFile) {
    FSave = Button(this, QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer"), false);
    FPrint = Button(this, QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), false);
    FLayout->addWidget(FSave);
    FLayout->addWidget(FPrint);
    connect(FSave, &QToolButton::clicked, this, &TRichTextButtonBar::SaveRequested);
    connect(FPrint, &QToolButton::clicked, this, &TRichTextButtonBar::PrintRequested);
  }
  if (items & biZoom) {
    FZoomLabel = new QLabel(QStringLiteral("Zoom : "), this);
    FZoom = new QComboBox(this);
    for (int z : {50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 200})
      FZoom->addItem(QString::number(z));
    FZoom->setCurrentText(QStringLiteral("100"));
    FLayout->addWidget(FZoomLabel);
    FLayout->addWidget(FZoom);
    connect(FZoom, &QComboBox::currentIndexChanged, this, [this](int index) {
      bool ok = false;
      const int zoom = FZoom->itemText(index).toInt(&ok);
      if (FEditor && ok && zoom > 0)
        FEditor->Document().SetZoomFactor(zoom);
      emit ZoomChosen(index);
    });
    // Once the list is closed the typing goes back to the text.
    connect(FZoom, &QComboBox::activated, this, [this] {
      if (FEditor)
        FEditor->setFocus();
    });
  }
  if (items & biTile) {
    FTile = Button(this, QStringLiteral("\u21bb"), QStringLiteral("Tile"), false);
    connect(FTile, &QToolButton::clicked, this, &TRichTextButtonBar::TileRequested);
    FLayout->addWidget(FTile);
  }
  FLayout->addStretch();

  auto act = [this](auto fn) {
    return [this, fn](auto&&... args) {
      if (!FEditor || FRefreshing)
        return;
      fn(FEditor->Document(), args...);
      FEditor->setFocus();
    };
  };
  connect(FFont, &QFontComboBox::currentFontChanged,
          this, act([](TRichTextDocument& d, const QFont& font) { d.SetFontName(font.family()); }));
  connect(FSize, &QComboBox::currentTextChanged, this, act([](TRichTextDocument& d, const QString& text) {
            bool ok = false;
            const int size = text.toInt(&ok);
            if (ok && size > 0)
              d.SetFontSize(size);
          }));
  connect(FBold, &QToolButton::toggled, this, act([](TRichTextDocument& d, bool on) { d.SetFontBold(on); }));
  connect(FItalic, &QToolButton::toggled, this, act([](TRichTextDocument& d, bool on) { d.SetFontItalic(on); }));
  connect(FUnderline, &QToolButton::toggled, this,
          act([](TRichTextDocument& d, bool on) { d.SetFontUnderline(on); }));
  connect(group, &QButtonGroup::idClicked, this, act([](TRichTextDocument& d, int id) { d.SetAlignment(id); }));
  if (FBullets) {
    connect(FBullets, &QToolButton::clicked, this,
            act([](TRichTextDocument& d, bool on) { d.SetListType(on ? ltBullets : ltNone); }));
    // The numbering button only shows the list under the caret.
    connect(FNumbering, &QToolButton::clicked, this, &TRichTextButtonBar::Refresh);
  }
}

void TRichTextButtonBar::AddWidget(QWidget* widget) {
  // Before the "write again" button when there is one, else before the closing stretch.
  const int at = FTile ? FLayout->indexOf(FTile) : FLayout->count() - 1;
  FLayout->insertWidget(at, widget);
}

void TRichTextButtonBar::SetColour(const QColor& colour) {
  FColourValue = colour;
  if (FColour)
    FColour->setIcon(Swatch(colour, 16));
}

void TRichTextButtonBar::ApplyColour() {
  if (!FEditor)
    return;
  FEditor->Document().SetForeColor(ColorToWin(FColourValue));
  FEditor->setFocus();
}

void TRichTextButtonBar::ChooseOtherColour() {
  const QColor c = QColorDialog::getColor(FColourValue, this);
  if (!c.isValid())
    return;
  SetColour(c);
  ApplyColour();
}

void TRichTextButtonBar::SetEditor(TRichTextEditor* editor) {
  if (FEditor)
    disconnect(&FEditor->Document(), nullptr, this, nullptr);
  FEditor = editor;
  if (FEditor) {
    connect(&FEditor->Document(), &TRichTextDocument::PosChange, this, &TRichTextButtonBar::Refresh);
    if (FZoom) {
      bool ok = false;
      const int zoom = FZoom->currentText().toInt(&ok);
      if (ok && zoom > 0)
        FEditor->Document().SetZoomFactor(zoom);
    }
  }
  Refresh();
}

void TRichTextButtonBar::Refresh() {
  // Not while the text is written with its updates locked: the writer refreshes once done.
  if (!FEditor || FEditor->Document().LockWindowUpdate())
    return;
  TRichTextDocument& d = FEditor->Document();
  FRefreshing = true;
  FFont->setCurrentFont(QFont(d.FontName()));
  // The list's item of that size (none when the list has no such item), the size shown in its edit.
  const QString size = QString::number(d.FontSize());
  FSize->setCurrentIndex(FSize->findText(size));
  FSize->setEditText(size);
  FBold->setChecked(d.FontBold());
  FItalic->setChecked(d.FontItalic());
  FUnderline->setChecked(d.FontUnderline());
  FAlign[d.Alignment() & 3]->setChecked(true);
  if (FBullets) {
    const int list = d.ListType();
    FBullets->setChecked(list == ltBullets);
    FNumbering->setChecked(list == ltNumbers);
  }
  FRefreshing = false;
}

} // namespace zelvane::richtext
