/*
 * Edits style models with a live sample. The model list selects a model, FModel holds its values,
 * and the text and background lists pick the element that the font, size, style and colour
 * controls change. Each change writes FModel to the INI under the selected name and rebuilds the
 * sample through MettreAJourApercu, which formats sheet 1 of the preview book. FBackup is opened
 * in FormCreate and is committed by OK or cancelled by Annuler. FFilling guards the control
 * handlers while MiseAJourBoutons loads an element's values into the controls.
 */
#include "main/settings/forms/StylesForm.h"

#include "main/shell/FormatBarTexts.h"
#include "main/shell/document/CellCommands.h"

#include "main/settings/forms/StyleHost.h"
#include "main/settings/StyleApplication.h"
#include "main/settings/StyleModels.h"
#include "main/settings/LabelLanguage.h"
#include "shared/LanguageLibrary.h"
#include "main/settings/forms/FormText.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace zelvane::settings::forms {

namespace {

// One cell range of sample sheet 1 per text element, in element order; MettreAJourApercu applies
// element e's format to range e.
const char* const kPreviewRanges[kTextElements] = {"$A$1:$D$7",   "$A$9:$D$9",   "$A$11:$D$11", "$A$13:$D$13", "$A$15:$B$16",
                                                   "$A$14:$D$14", "$C$16",       "$C$15",       "$D$16"};
// Text list: elements 0..8 with their labels; background list: palette 9..14.
const std::pair<int, const char*> kTextLabels[kTextElements] = {
    {5806, "Texte de l'entête"}, {5807, "Texte titre 1"},         {5808, "Texte titre 2"},
    {5809, "Texte titre 3"},     {5812, "Colonne de libellés"},   {5822, "Sous-titre"},
    {5811, "Cellule non modifiable"}, {5820, "Cellule modifiable"}, {5813, "Colonne de pourcentage"}};
// Six background rows; row b edits palette slot b + 9, so the rows cover slots 9..14.
const std::pair<int, const char*> kBackgroundLabels[6] = {{5802, "Fond de l'entête"}, {5803, "Fond titre 1"}, {5804, "Fond titre 2"},
                                                          {5805, "Fond titre 3"},     {5810, "Bordure"},      {5814, "Fond par défaut"}};

// Stored colours keep red in the low byte: 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
QColor ToColor(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// The inverse of ToColor; alpha is dropped.
quint32 FromColor(const QColor& c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

} // namespace

TStylesForm::TStylesForm(QWidget* parent) : TZelvaneForm(parent, 149) {
  setObjectName(QStringLiteral("StylesForm"));
  // The default input box, replaceable through SetInput; nothing on cancel, while an accepted
  // empty text is still returned.
  FInput = [this](const QString& caption, const QString& prompt, const QString& initial) -> std::optional<QString> {
    bool ok = false;
    const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
  };
  // An invalid colour is how the colour dialog reports a cancel.
  FPick = [this](const QColor& initial) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(initial, this);
    if (!c.isValid()) return std::nullopt;
    return c;
  };
  auto* grid = new QGridLayout(this);
  const auto label = [&](const char* name, int row, int col) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    grid->addWidget(l, row, col);
    return l;
  };
  // Unlike label, this does not place the button; the caller adds it to a layout.
  const auto button = [&](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  // Models.
  label("lbChoix", 0, 0);
  FModels = new QListWidget(this);
  FModels->setObjectName(QStringLiteral("lbModeles"));
  grid->addWidget(FModels, 1, 0, 3, 1);
  auto* modelButtons = new QVBoxLayout;
  for (const char* name : {"btNouveau", "btSupprimer", "btRenommer", "btReinitialiser", "btCopier"}) modelButtons->addWidget(button(name));
  modelButtons->addStretch();
  grid->addLayout(modelButtons, 1, 1, 3, 1);
  // Elements.
  label("lbTextes", 0, 2);
  FTexts = new QListWidget(this);
  FTexts->setObjectName(QStringLiteral("lbNiveauTitre"));
  grid->addWidget(FTexts, 1, 2);
  label("lbFondsCaption", 2, 2);
  FBackgrounds = new QListWidget(this);
  FBackgrounds->setObjectName(QStringLiteral("lbFonds"));
  grid->addWidget(FBackgrounds, 3, 2);
  auto* elementControls = new QVBoxLayout;
  elementControls->addWidget(button("btCouleurs"));
  elementControls->addWidget(button("btCouleurs2"));
  FFonts = new QFontComboBox(this);
  FFonts->setObjectName(QStringLiteral("cbPolices"));
  elementControls->addWidget(FFonts);
  FSizes = new QComboBox(this);
  FSizes->setObjectName(QStringLiteral("cbTaille"));
  // Sizes 6..30 are listed as text; MiseAJourBoutons looks a model's size up by that text.
  for (int s = 6; s <= 30; ++s) FSizes->addItem(QString::number(s));
  elementControls->addWidget(FSizes);
  auto* styleRow = new QHBoxLayout;
  const char* styleNames[] = {"btGras", "btItalique", "btSouligne"};
  for (int i = 0; i < 3; ++i) {
    FStyleButtons[i] = new QToolButton(this);
    FStyleButtons[i]->setObjectName(QString::fromLatin1(styleNames[i]));
    FStyleButtons[i]->setCheckable(true);
    styleRow->addWidget(FStyleButtons[i]);
    // The index is captured so each button writes its own style slot.
    connect(FStyleButtons[i], &QToolButton::clicked, this, [this, i] { StyleButtonClick(i); });
  }
  elementControls->addLayout(styleRow);
  elementControls->addStretch();
  grid->addLayout(elementControls, 1, 3, 3, 1);
  // Preview.
  label("lbApercu", 4, 0);
  FPreviewBook = std::make_shared<sheet::TBook>();
  const QString previewPath = ini::ProgramFolder() + QStringLiteral("/apercu.ztw");
  // Any exception while reading or preparing the sample is swallowed so the editor still opens;
  // MettreAJourApercu formats only when the book has a sheet.
  if (QFile::exists(previewPath)) {
    try {
      FPreviewBook->Read(previewPath);
      // The sample's texts in the labels' language.
      settings::CopyLanguageColumn(FPreviewBook.get(), QStringLiteral("langues"), shared::LanguageIndex());
      FPreviewBook->SetSheet(1);
      FPreviewBook->Recalc();
    } catch (const std::exception&) {
    }
  }
  FPreview = new sheet::view::TBookView(this);
  FPreview->setObjectName(QStringLiteral("Apercu"));
  FPreview->setFocusPolicy(Qt::NoFocus);
  // The view is given a raw pointer; FPreviewBook is the member that holds the book for the form.
  FPreview->Attach(FPreviewBook.get());
  FPreview->SetShowTabs(sheet::view::stNone); // one sample sheet: its language sheet stays out of view
  FPreview->setMinimumHeight(220);
  grid->addWidget(FPreview, 5, 0, 1, 4);
  auto* closing = new QHBoxLayout;
  closing->addStretch();
  for (const char* name : {"btOk", "btAnnuler"}) closing->addWidget(button(name));
  closing->addWidget(btAide());
  grid->addLayout(closing, 6, 0, 1, 4);
  // Button() finds buttons by object name, so these names must match the ones given above.
  Button("btOk")->setDefault(true);
  // Handlers.
  connect(Button("btOk"), &QPushButton::clicked, this, &TStylesForm::btOkClick);
  connect(Button("btAnnuler"), &QPushButton::clicked, this, &TStylesForm::btAnnulerClick);
  connect(Button("btNouveau"), &QPushButton::clicked, this, &TStylesForm::btNouveauClick);
  connect(Button("btSupprimer"), &QPushButton::clicked, this, &TStylesForm::btSupprimerClick);
  connect(Button("btRenommer"), &QPushButton::clicked, this, &TStylesForm::btRenommerClick);
  connect(Button("btCopier"), &QPushButton::clicked, this, &TStylesForm::btCopierClick);
  connect(Button("btReinitialiser"), &QPushButton::clicked, this, &TStylesForm::btReinitialiserClick);
  connect(Button("btCouleurs"), &QPushButton::clicked, this, &TStylesForm::btCouleursClick);
  connect(Button("btCouleurs2"), &QPushButton::clicked, this, &TStylesForm::btCouleurs2Click);
  // itemClicked fires only on user clicks, not on setCurrentRow, which is why Select calls
  // cbModelesChange itself.
  connect(FModels, &QListWidget::itemClicked, this, &TStylesForm::cbModelesChange);
  connect(FTexts, &QListWidget::itemClicked, this, &TStylesForm::lbNiveauTitreClick);
  connect(FBackgrounds, &QListWidget::itemClicked, this, &TStylesForm::lbFondsClick);
  connect(FFonts, &QFontComboBox::textActivated, this, &TStylesForm::cbPolicesChange);
  connect(FSizes, &QComboBox::textActivated, this, &TStylesForm::cbTailleChange);
  findChild<QLabel*>(QStringLiteral("lbChoix"))->setBuddy(FModels);
  findChild<QLabel*>(QStringLiteral("lbTextes"))->setBuddy(FTexts);
  findChild<QLabel*>(QStringLiteral("lbFondsCaption"))->setBuddy(FBackgrounds);
  resize(720, 560);
  FormCreate();
}

TStylesForm::~TStylesForm() {
  // Cleared only when it still points at this form, so the global is not left pointing at a
  // destroyed editor.
  if (app::StyleEditor() == this) app::StyleEditor() = nullptr;
}

QPushButton* TStylesForm::Button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }

void TStylesForm::Traduire() {
  setWindowTitle(Tr(5800, "Styles"));
  findChild<QLabel*>(QStringLiteral("lbTextes"))->setText(Tr(3307, "Te&xtes :"));
  findChild<QLabel*>(QStringLiteral("lbApercu"))->setText(Tr(3308, "Apercu :"));
  findChild<QLabel*>(QStringLiteral("lbChoix"))->setText(Tr(5801, "C&hoix d'un modèle :"));
  findChild<QLabel*>(QStringLiteral("lbFondsCaption"))->setText(Tr(5824, "&Fonds :"));
  const std::pair<const char*, std::pair<int, const char*>> buttons[] = {
      {"btSupprimer", {23, "&Supprimer"}}, {"btReinitialiser", {18, "Réini&tialiser"}}, {"btNouveau", {24, "&Nouveau"}},
      {"btCouleurs", {15, "C&ouleur du texte"}}, {"btCouleurs2", {27, "Co&uleur du fond"}}, {"btRenommer", {25, "&Renommer"}},
      {"btCopier", {26, "&Copier"}}, {"btOk", {0, "O&k"}}, {"btAnnuler", {1, "Annuler"}}};
  for (const auto& [name, text] : buttons) Button(name)->setText(Tr(text.first, text.second));
  for (int i = 0; i < 3; ++i) {
    FStyleButtons[i]->setText(app::FontStyleLetter(app::TFontStyleButton(i)));
    FStyleButtons[i]->setToolTip(app::FontStyleHint(app::TFontStyleButton(i)));
  }
}

void TStylesForm::FormCreate() {
  TZelvaneForm::FormCreate();
  FTexts->clear();
  for (const auto& [id, text] : kTextLabels) FTexts->addItem(Tr(id, text));
  FBackgrounds->clear();
  for (const auto& [id, text] : kBackgroundLabels) FBackgrounds->addItem(Tr(id, text));
  // The backup is taken before any handler writes the INI, so Annuler can restore the file as it
  // was here.
  FBackup.Open();
  TStyleModels models;
  FModels->addItems(models.OfferedOrStandard(ColourDepth())); // none offered: "Standard" written, subtitles bold
  const QString current = models.Current();
  // Row 0 stays selected when the current model is not listed; with several matches the last one
  // wins.
  int row = 0;
  for (int i = 0; i < FModels->count(); ++i)
    if (FModels->item(i)->text().compare(current, Qt::CaseInsensitive) == 0) row = i;
  Select(row);
}

QString TStylesForm::Selected() const { return FModels->currentItem() ? FModels->currentItem()->text() : QString(); }
int TStylesForm::TextElement() const { return FTexts->currentRow(); }

void TStylesForm::Select(int row) {
  FModels->setCurrentRow(row);
  // The text element is reset to 0 before the model loads, so the control refresh shows the first
  // text.
  FTexts->setCurrentRow(0);
  cbModelesChange();
}

void TStylesForm::EnableButtons() {
  const bool standard = Selected() == TStyleModels::kStandard; // exactly: "standard" can go
  const bool any = !Selected().isEmpty();
  Button("btSupprimer")->setEnabled(any && !standard);
  Button("btRenommer")->setEnabled(any && !standard);
}

void TStylesForm::cbModelesChange() {
  EnableButtons();
  // With nothing selected the defaults are used and the INI is not read.
  FModel = Selected().isEmpty() ? TStyleModel::Defaults() : TStyleModels().Read(Selected());
  MettreAJourApercu();
}

void TStylesForm::MettreAJourApercu() {
  TStyleApplication formats;
  formats.BuildFormats(FModel);
  sheet::TBook& book = *FPreviewBook;
  if (book.NumSheets() >= 1) {
    const int saved = book.Sheet();
    book.SetSheet(1);
    // Book palette entries are numbered from 1: model slot n goes to entry n + 1, e.g. slot 9 to
    // entry 10.
    for (int n = 0; n < kPaletteSize; ++n) book.SetPaletteEntry(n + 1, BookColour(FModel.Palette[std::size_t(n)]));
    for (int e = 0; e < kTextElements; ++e) {
      book.SetSelection(QString::fromLatin1(kPreviewRanges[e]));
      book.ModifySelectionFormat([&](sheet::TCellFormat& f) { formats.Format(e).ApplyTo(f); });
    }
    // Rows are refitted after the fonts change so larger title fonts are not clipped.
    for (int r = 1; r <= book.LastRow(); ++r) app::FitRowToItsFonts(book, r); // titles whole
    // A one-cell selection replaces the last element's range before the previously shown sheet is
    // restored.
    book.SetSelection(1, 1, 1, 1);
    book.SetSheet(saved);
  }
  FPreview->Refresh(); // its grid repaints: the book changed behind the view
  // Keeps the background list and the element controls in step with the rebuilt model.
  lbNiveauTitreClick();
}

void TStylesForm::lbNiveauTitreClick() {
  Button("btCouleurs")->setEnabled(true);
  Button("btCouleurs2")->setEnabled(true);
  const int e = TextElement();
  // Text rows 0..3 pair with background rows 0..3; any other text element, or none (-1), selects
  // background row 5, e.g. text 6 gives background 5.
  FBackgrounds->setCurrentRow(e >= 0 && e <= 3 ? e : 5);
  MiseAJourBoutons();
}

void TStylesForm::lbFondsClick() {
  Button("btCouleurs2")->setEnabled(true);
  const int b = FBackgrounds->currentRow();
  // The reverse pairing: rows 4 and 5 have no text partner, so the text selection is cleared and
  // the text-colour button is disabled.
  if (b >= 0 && b <= 3) {
    FTexts->setCurrentRow(b);
    Button("btCouleurs")->setEnabled(true);
  } else {
    FTexts->setCurrentRow(-1);
    FTexts->clearSelection();
    Button("btCouleurs")->setEnabled(false);
  }
  MiseAJourBoutons();
}

void TStylesForm::MiseAJourBoutons() {
  // Raised so the font, size and style handlers ignore the values being loaded here.
  FFilling = true;
  const int e = TextElement();
  const bool text = e >= 0 && e < kTextElements;
  FFonts->setEnabled(text);
  // Element 0 has no size of its own: the size combo is disabled and shown empty, and
  // cbTailleChange rejects it.
  FSizes->setEnabled(text && e != 0);
  for (QToolButton* b : FStyleButtons) b->setEnabled(text);
  if (text) {
    FFonts->setCurrentFont(QFont(FModel.Font[std::size_t(e)]));
    FFonts->setEditText(FModel.Font[std::size_t(e)]);
    // findText gives -1 for a size outside 6..30, which leaves the combo blank.
    FSizes->setCurrentIndex(e == 0 ? -1 : FSizes->findText(QString::number(FModel.Size[std::size_t(e)])));
    for (int i = 0; i < 3; ++i) FStyleButtons[i]->setChecked(FModel.Style[std::size_t(e)][std::size_t(i)]);
  } else {
    FFonts->setEditText(QString());
    FSizes->setCurrentIndex(-1);
  }
  FFilling = false;
}

// Each edit goes straight to the INI at the current colour depth; only FBackup can undo it.
void TStylesForm::WriteModel(const QString& name) { TStyleModels().Write(name, FModel, ColourDepth()); }

void TStylesForm::btCouleursClick() {
  const int e = TextElement();
  if (e < 0 || e >= kTextElements) return;
  // Text element e's colour is palette slot e; on cancel nothing changes and nothing is written.
  if (const std::optional<QColor> c = FPick(ToColor(FModel.Palette[std::size_t(e)]))) {
    FModel.Palette[std::size_t(e)] = FromColor(*c);
    MettreAJourApercu();
    WriteModel(Selected());
  }
}

void TStylesForm::btCouleurs2Click() {
  const int b = FBackgrounds->currentRow();
  if (b < 0 || b > 5) return;
  // Background row b maps to palette slot b + 9, e.g. row 5 to slot 14.
  if (const std::optional<QColor> c = FPick(ToColor(FModel.Palette[std::size_t(b + 9)]))) {
    FModel.Palette[std::size_t(b + 9)] = FromColor(*c);
    MettreAJourApercu();
    WriteModel(Selected());
  }
}

void TStylesForm::cbPolicesChange() {
  const int e = TextElement();
  // A blank font name is ignored, so clearing the edit field never blanks the model's font.
  if (FFilling || e < 0 || e >= kTextElements || FFonts->currentText().trimmed().isEmpty()) return;
  FModel.Font[std::size_t(e)] = FFonts->currentText().trimmed();
  WriteModel(Selected());
  MettreAJourApercu();
}

void TStylesForm::cbTailleChange() {
  const int e = TextElement();
  if (FFilling || e < 1 || e >= kTextElements || FSizes->currentIndex() < 0) return;
  FModel.Size[std::size_t(e)] = FSizes->currentText().toInt();
  WriteModel(Selected());
  MettreAJourApercu();
}

void TStylesForm::StyleButtonClick(int index) {
  const int e = TextElement();
  if (FFilling || e < 0 || e >= kTextElements) return;
  FModel.Style[std::size_t(e)][std::size_t(index)] = FStyleButtons[index]->isChecked();
  WriteModel(Selected());
  MettreAJourApercu();
}

void TStylesForm::btReinitialiserClick() {
  // Replaces every value of the selected model and writes it at once; Annuler can still restore
  // the INI.
  FModel = TStyleModel::Defaults(true);
  WriteModel(Selected());
  MettreAJourApercu();
}

bool TStylesForm::Warn(int id, const char* fallback) {
  ui::MessageDlg(Tr(id, fallback), ui::TMsgDlgType::mtWarning, ui::mbOK);
  // Always false, whatever the answer to the message.
  return false;
}

// The typed name, trimmed, when it is usable and not listed; warnings 5818 and 5819 otherwise.
std::optional<QString> TStylesForm::AskName(int captionId, const char* caption, const QString& initial, QString* name) {
  // The copy caption (5823) gets the source model's name appended to it.
  const std::optional<QString> typed = FInput(Tr(captionId, caption) + (captionId == 5823 ? Selected() : QString()),
                                              Tr(5817, "&Nom du modèle :"), initial);
  // A cancelled input box returns nothing, with no warning.
  if (!typed) return std::nullopt;
  QStringList listed;
  for (int i = 0; i < FModels->count(); ++i) listed << FModels->item(i)->text();
  // The name is checked against the names currently listed; CheckNewName writes the usable form
  // into *name, and a copy of it is returned.
  switch (TStyleModels::CheckNewName(*typed, listed, name)) {
    case TStyleModels::TNameCheck::Invalid: Warn(5818, "Nom de modèle non valide"); return std::nullopt;
    case TStyleModels::TNameCheck::Duplicate: Warn(5819, "Modèle déja existant"); return std::nullopt;
    case TStyleModels::TNameCheck::Ok: break;
  }
  return *name;
}

void TStylesForm::btNouveauClick() {
  QString name;
  if (!AskName(5816, "Création d'un nouveau modèle", QString(), &name)) return;
  // The new model goes to the end of the list, is selected, and its defaults are written before
  // the preview is rebuilt.
  FModels->addItem(name);
  FModels->setCurrentRow(FModels->count() - 1);
  FModel = TStyleModel::Defaults(true);
  WriteModel(name);
  for (const char* b : {"btSupprimer", "btRenommer", "btCouleurs", "btReinitialiser"}) Button(b)->setEnabled(true);
  FTexts->setEnabled(true);
  FModels->setEnabled(true);
  FTexts->setCurrentRow(0);
  // Runs after the blanket enabling so that Supprimer and Renommer follow the rule for the new
  // name.
  EnableButtons();
  MettreAJourApercu();
}

void TStylesForm::btSupprimerClick() {
  const QString name = Selected();
  if (name.isEmpty() || name == TStyleModels::kStandard) return;
  const QString question = Tr(5815, "Veuillez confirmer la suppression du style: ") + QLatin1Char('"') + name + QStringLiteral("\".");
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk) return;
  // When the delete fails the list is left unchanged.
  if (!TStyleModels().Delete(name)) return;
  delete FModels->takeItem(FModels->currentRow());
  if (FModels->count() == 0) FModels->addItems(TStyleModels().OfferedOrStandard(ColourDepth())); // the last one: "Standard" again
  Select(0);
}

void TStylesForm::btRenommerClick() {
  const QString old = Selected();
  if (old.isEmpty() || old == TStyleModels::kStandard) return;
  QString name;
  if (!AskName(5821, "Renommer modèle", old, &name)) return;
  // The list entry is renamed only after the INI rename succeeds, so the list and the file agree.
  if (!TStyleModels().Rename(old, name, FModel, ColourDepth())) return;
  FModels->currentItem()->setText(name);
  EnableButtons();
}

void TStylesForm::btCopierClick() {
  QString name;
  if (!AskName(5823, "Copie du modèle: ", QString(), &name)) return;
  // FModel, with any edits shown, is written under the new name.
  WriteModel(name);
  FModels->addItem(name); // the selection stays on the source
}

void TStylesForm::btOkClick() {
  const QString name = Selected();
  TStyleModels().SetCurrent(name);
  // Committed before the model is applied, so the written INI is kept even if applying throws.
  FBackup.Commit();
  app::StyleEditor() = this; // the application hides the editor instead of checking the depth
  // Resets the editor pointer on every exit from this function, including exceptions that are not
  // std::exception.
  struct TClear {
    ~TClear() { app::StyleEditor() = nullptr; }
  } clear;
  setResult(QDialog::Accepted); // hiding the editor ends its modal loop
  try {
    settings::StyleApplication().ApplyStyleModel(name, app::ShellStyleHost());
  } catch (const std::exception& e) {
    // The error is shown and the dialog still closes with accept().
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  accept();
}

void TStylesForm::btAnnulerClick() {
  // Restores the INI as it was when FormCreate opened the backup.
  FBackup.Cancel();
  reject();
}

} // namespace zelvane::settings::forms
