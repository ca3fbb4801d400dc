/*
 * Builds the synthesis note editor: a rich-text editor joined to a formatting bar, a ruler and a
 * status bar, plus a "par défaut" check box and a developer bar. The developer bar is always built
 * but shown only when `developpeur` is true. The zoom item and the "par défaut" state are kept in
 * section "Marges" of the settings file. The stored zoom is restored at construction only when
 * "par défaut" is checked. Save, print, tile and header/footer actions are passed on to
 * std::function members and do nothing while those are unset. The developer buttons act on the
 * document directly.
 */
#include "expert/note/FrmNoteSynthese.h"

#include "platform/ini/IniFile.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::expert::note {

namespace {
const QString kSectionMarges = QStringLiteral("Marges");
// The zoom is stored as the zoom box's item index, not as a factor.
const QString kCleZoom = QStringLiteral("OvcComponentState1.Tag");
const QString kCleParDefaut = QStringLiteral("CheckBox1.Checked");

// A flat tool button that never takes focus, so clicking it leaves keyboard focus in the editor.
QToolButton* Outil(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
} // namespace

TfrmNoteSynthese::TfrmNoteSynthese(const QString& settings, bool developpeur, const QString& dossierTest, QWidget* parent)
    : QWidget(parent), FSettings(settings), FDossierTest(dossierTest) {
  using richtext::TRichTextButtonBar;
  setObjectName(QStringLiteral("TfrmNoteSynthese"));
  FTx = new richtext::TRichTextEditor(this);
  FTx->setObjectName(QStringLiteral("Tx"));
  richtext::TRichTextDocument& tx = FTx->Document();
  tx.SetViewMode(2);
  tx.SetPageWidth(11905);
  tx.SetPageHeight(16837);
  tx.SetScrollBars(3);
  tx.SetZoomFactor(100);

  FBar = new TRichTextButtonBar(this, TRichTextButtonBar::biColour | TRichTextButtonBar::biLists | TRichTextButtonBar::biFile |
                                          TRichTextButtonBar::biZoom | TRichTextButtonBar::biTile);
  FBar->setObjectName(QStringLiteral("RzToolbar"));
  {
    // The note's sizes, set before the bar acts on a control.
    const QSignalBlocker b(FBar->SizeBox());
    FBar->SizeBox()->clear();
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 78}) FBar->SizeBox()->addItem(QString::number(s));
  }
  // Gives each bar control a fixed object name, so it can be found with findChild.
  const std::pair<QWidget*, const char*> noms[] = {
      {FBar->FontBox(), "RzFont"}, {FBar->SizeBox(), "RzFontSize"}, {FBar->BoldButton(), "BtnBold"},
      {FBar->ItalicButton(), "BtnItalic"}, {FBar->UnderlineButton(), "BtnUnderline"}, {FBar->ColourButton(), "JvColorButton1"},
      {FBar->AlignButton(richtext::alLeft), "BtnLeftJustify"}, {FBar->AlignButton(richtext::alCenter), "BtnCenterJustify"},
      {FBar->AlignButton(richtext::alRight), "BtnRightJustify"}, {FBar->AlignButton(richtext::alJustify), "BtnJustify"},
      {FBar->BulletsButton(), "BtnBullets"}, {FBar->NumberingButton(), "BtnNumbering"}, {FBar->SaveButton(), "BtnSave"},
      {FBar->PrintButton(), "BtnPrint"}, {FBar->ZoomBox(), "ComboBox1"}, {FBar->TileButton(), "BtnTile"}};
  for (const auto& [w, nom] : noms) w->setObjectName(QString::fromLatin1(nom));
  const std::pair<QWidget*, const char*> bulles[] = {
      {FBar->BoldButton(), "Bold"}, {FBar->ItalicButton(), "Italic"}, {FBar->AlignButton(richtext::alLeft), "Left Justify"},
      {FBar->AlignButton(richtext::alCenter), "Center Justify"}, {FBar->AlignButton(richtext::alRight), "Right Justify"},
      {FBar->AlignButton(richtext::alJustify), "Justify"}, {FBar->BulletsButton(), "Bullets"}, {FBar->SaveButton(), "Save"},
      {FBar->PrintButton(), "Print"}, {FBar->TileButton(), "Tile"}};
  for (const auto& [w, bulle] : bulles) w->setToolTip(QString::fromLatin1(bulle));
  // Left alignment starts out checked.
  FBar->AlignButton(richtext::alLeft)->setChecked(true);

  FParDefaut = new QCheckBox(QStringLiteral("par défaut"), this);
  FParDefaut->setObjectName(QStringLiteral("CheckBox1"));
  FParDefaut->setFocusPolicy(Qt::NoFocus);
  FBar->AddWidget(FParDefaut);

  // The developer bar.
  FDevBar = new QWidget(this);
  FDevBar->setObjectName(QStringLiteral("RzToolbarDeveloppeur"));
  auto* dev = new QHBoxLayout(FDevBar);
  dev->setContentsMargins(0, 0, 0, 0);
  FEntetes = new QCheckBox(QStringLiteral("Entêtes"), FDevBar);
  FEntetes->setObjectName(QStringLiteral("CheckBox3"));
  FEntetes->setChecked(true);
  FEntetes->setFocusPolicy(Qt::NoFocus);
  FSaveTxw = Outil(FDevBar, "RzBitBtn1", QStringLiteral("txw"), QStringLiteral("Interne : permet d'enregistrer le rapport au format Tx Control *.txw"));
  FControlChars = Outil(FDevBar, "BtnBlankButton", QStringLiteral("¶"), QString());
  FControlChars->setCheckable(true);
  FGrid = Outil(FDevBar, "BtnNote", QStringLiteral("#"), QStringLiteral("Interne : affiche/Masque le quadrillage des tableaux"));
  FGrid->setCheckable(true);
  for (QWidget* w : std::initializer_list<QWidget*>{FEntetes, FSaveTxw, FControlChars, FGrid}) dev->addWidget(w);
  // Hiding the bar rather than skipping it keeps every developer pointer valid whatever
  // `developpeur` is.
  FDevBar->setVisible(developpeur);
  FBar->AddWidget(FDevBar);

  FRuler = new richtext::TRichTextRuler(this);
  FRuler->setObjectName(QStringLiteral("Ruler"));
  FStatus = new richtext::TRichTextStatusBar(this);
  FStatus->setObjectName(QStringLiteral("StatusBar"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FBar);
  layout->addWidget(FRuler);
  layout->addWidget(FTx, 1);
  layout->addWidget(FStatus);

  // The stored zoom item, when "par défaut" was left checked.
  const ini::TIniFile reglages(FSettings);
  // "par défaut" counts as checked when the key is missing. setChecked does not emit clicked, so
  // this read does not write the value back.
  FParDefaut->setChecked(reglages.ReadBool(kSectionMarges, kCleParDefaut, true));
  // A missing key falls back to the current item, which leaves the zoom unchanged.
  const int index = reglages.ReadInteger(kSectionMarges, kCleZoom, FBar->ZoomBox()->currentIndex());
  // A stale index is ignored: a stored 20 with 10 items in the box leaves the zoom as it is.
  if (FParDefaut->isChecked() && index >= 0 && index < FBar->ZoomBox()->count()) {
    // The restore emits no combo signals.
    const QSignalBlocker b(FBar->ZoomBox());
    FBar->ZoomBox()->setCurrentIndex(index);
  }

  // The editor is joined to its ruler, status bar and button bar only after the stored zoom has
  // been set.
  FTx->SetRulerHandle(FRuler);
  FTx->SetStatusBarHandle(FStatus);
  FTx->SetButtonBarHandle(FBar);

  connect(FBar, &richtext::TRichTextButtonBar::ZoomChosen, this, &TfrmNoteSynthese::SaveZoomState);
  connect(FBar, &richtext::TRichTextButtonBar::SaveRequested, this, [this] {
    if (Save) Save();
  });
  connect(FBar, &richtext::TRichTextButtonBar::PrintRequested, this, [this] {
    if (Print) Print();
  });
  connect(FBar, &richtext::TRichTextButtonBar::TileRequested, this, [this] {
    if (Tile) Tile();
  });
  // Shared by both check boxes, so each one rebuilds the header and footer through the same
  // callback.
  auto entetes = [this] {
    if (WriteHeaderFooter) WriteHeaderFooter();
  };
  connect(FEntetes, &QCheckBox::clicked, this, entetes);
  // clicked fires only on user action. The new state is saved before the header and footer are
  // rebuilt.
  connect(FParDefaut, &QCheckBox::clicked, this, [this, entetes](bool on) {
    ini::TIniFile(FSettings).WriteBool(kSectionMarges, kCleParDefaut, on);
    entetes();
  });
  connect(FSaveTxw, &QToolButton::clicked, this, &TfrmNoteSynthese::SaveTxw);
  // Shows or hides control characters according to the button's checked state.
  connect(FControlChars, &QToolButton::clicked, this, [this](bool on) { Document().SetControlChars(on); });
  // Shows or hides table grid lines according to the button's checked state.
  connect(FGrid, &QToolButton::clicked, this, [this](bool on) { Document().SetTableGridLines(on); });
}

richtext::TRichTextDocument& TfrmNoteSynthese::Document() const { return FTx->Document(); }

// The "Entêtes" box starts out checked.
bool TfrmNoteSynthese::EntetesOn() const { return FEntetes->isChecked(); }

void TfrmNoteSynthese::SaveZoomState(int index) { ini::TIniFile(FSettings).WriteInteger(kSectionMarges, kCleZoom, index); }

void TfrmNoteSynthese::SaveTxw() {
  // The folder is joined without a separator, so it must end in one: "tests/" gives
  // "tests/test.txw".
  const QString file = FDossierTest + QStringLiteral("test.txw");
  // A failed save shows the document's last error in an error box.
  if (!Document().RichTextSaveFile(file, richtext::sfNative))
    ui::MessageDlg(Document().LastError(), ui::TMsgDlgType::mtError, ui::mbOK);
}

} // namespace zelvane::expert::note
