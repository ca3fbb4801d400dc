/*
 * Builds the general preferences dialog with start-up, display and currency tabs, plus a
 * valuation-warning tab when the valuation module and its warning cell are present. FormCreate
 * fills the currency and language lists and loads TPreferences, taking the line width from the
 * dossier parameters when that book is open. It also reads the warning mode from the valuation
 * book and adds the warning tab. btOkClick serves both OK and Apply: it writes the warning mode
 * and line width back to the dossier, stores the preferences and currencies, and marks the dossier
 * modified only when the dossier itself changed.
 */
#include "main/settings/forms/PreferencesDlg.h"

#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "main/settings/Preferences.h"
#include "main/settings/forms/FormText.h"
#include "main/settings/forms/TraductionDlg.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelvane::settings::forms {

namespace {

// Dossier parameter holding the graphs' line width; FormCreate reads it and btOkClick writes it.
const QString kLineWidthParam = QStringLiteral("10010004370");

// Label and symbol of a currency in two columns, the symbol at 150 pixels.
class TCurrencyDelegate : public ui::TAccentRoomDelegate {
public:
  using ui::TAccentRoomDelegate::TAccentRoomDelegate;
  // The item text is "label TAB symbol". The base item is drawn with empty text for its background
  // and selection, then both parts are drawn by hand.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString text = o.text;
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    const QRect r = o.rect.adjusted(4, 0, -4, 0);
    // The pen follows the selection state, so the text stays readable on the highlight.
    painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, text.section(QLatin1Char('\t'), 0, 0));
    // The symbol starts 150 pixels right of the inset rectangle; section(1) takes everything after
    // the first tab.
    painter->drawText(r.adjusted(150, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text.section(QLatin1Char('\t'), 1));
  }
};

// The valuation book on one of its sheets (nothing without it or without the sheet).
sheet::TBook* ValuationSheet(const QString& name) {
  sheet::TBook* book = shared::GetBookByIndex(shared::biValuation).get();
  if (!book) return nullptr;
  // The index must fall within 1..NumSheets. Selecting the sheet changes the book's active sheet,
  // which later row and column reads rely on.
  const int index = shared::FindSheetIndexNoCase(book, name);
  if (index < 1 || index > book->NumSheets()) return nullptr;
  book->SetSheet(index);
  return book;
}

// The warning mode cell of "SynthèseValorisations": row coded "1000", column coded "23000".
bool WarningCell(sheet::TBook*& book, int& row, int& col) {
  book = ValuationSheet(QStringLiteral("SynthèseValorisations"));
  if (!book) return false;
  row = shared::FindCodeRow(book, QStringLiteral("1000"));
  col = shared::FindCodeColumn(book, QStringLiteral("23000"));
  // Both code lookups must succeed; book may still be set when this returns false.
  return row > 0 && col > 0;
}

} // namespace

TPreferencesDlg::TPreferencesDlg(QWidget* parent) : TZelvaneForm(parent, 154) {
  setObjectName(QStringLiteral("PreferencesDlg"));
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("pcDossier"));
  // named returns QWidget*, so callers cast back to the concrete type they just created.
  const auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  // Start-up.
  auto* start = named(new QWidget, "tsDemarrage");
  auto* startLayout = new QVBoxLayout(start);
  auto* opening = static_cast<QGroupBox*>(named(new QGroupBox(start), "gbOuverture"));
  auto* openingLayout = new QVBoxLayout(opening);
  FckLangueActive = static_cast<QCheckBox*>(named(new QCheckBox(opening), "ckLangueActive"));
  FCheckBox7 = static_cast<QCheckBox*>(named(new QCheckBox(shared::LanguageText(8224, "Afficher la fenêtre d'identité "), opening), "CheckBox7"));
  openingLayout->addWidget(FckLangueActive);
  openingLayout->addWidget(FCheckBox7);
  auto* options = static_cast<QGroupBox*>(named(new QGroupBox(start), "gbOptions"));
  auto* optionsLayout = new QGridLayout(options);
  auto* languageLabel = static_cast<QLabel*>(named(new QLabel(options), "stLangueActive"));
  optionsLayout->addWidget(languageLabel, 0, 0);
  FcbLangue = static_cast<QComboBox*>(named(new QComboBox(options), "cbLangue"));
  optionsLayout->addWidget(FcbLangue, 0, 1);
  languageLabel->setBuddy(FcbLangue); // its "&" underlines the shortcut instead of showing
  FckAffichageBoite = static_cast<QCheckBox*>(named(new QCheckBox(options), "ckAffichageBoite"));
  optionsLayout->addWidget(FckAffichageBoite, 1, 0, 1, 2);
  startLayout->addWidget(opening);
  startLayout->addWidget(options);
  startLayout->addStretch();
  // Empty caption; Traduire sets the captions of tabs 0 and 1.
  FPages->addTab(start, QString());
  // Display: six boxes nothing reads, shown checked and disabled; the graphs' line width.
  auto* display = named(new QWidget, "TabSheet1");
  auto* displayLayout = new QGridLayout(display);
  // The six captions come from Traduire, with ids 5968 to 5973 and empty fallbacks.
  for (int i = 1; i <= 6; ++i) {
    auto* box = new QCheckBox(display);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(i));
    box->setChecked(true);
    box->setEnabled(false);
    displayLayout->addWidget(box, i - 1, 0, 1, 2);
  }
  auto* thicknessLabel = static_cast<QLabel*>(named(new QLabel(display), "Label1"));
  displayLayout->addWidget(thicknessLabel, 6, 0);
  FEdit1 = static_cast<QSpinBox*>(named(new QSpinBox(display), "Edit1"));
  thicknessLabel->setBuddy(FEdit1);
  // Range 1 to 5, showing 3 until FormCreate loads the stored width.
  FEdit1->setRange(1, 5);
  FEdit1->setValue(3);
  displayLayout->addWidget(FEdit1, 6, 1);
  FPages->addTab(display, QString());
  // Currencies.
  auto* currencies = named(new QWidget, "TabSheet2");
  auto* currencyLayout = new QVBoxLayout(currencies);
  currencyLayout->addWidget(new QLabel(shared::LanguageText(8225, "Sélectionnez la devise par défaut pour les valeurs entrées :"), currencies));
  FcbDevisesIn = static_cast<QComboBox*>(named(new QComboBox(currencies), "cbDevisesIn"));
  currencyLayout->addWidget(FcbDevisesIn);
  currencyLayout->addWidget(new QLabel(shared::LanguageText(8226, "Sélectionnez la devise par défaut pour les valeurs résultats :"), currencies));
  FcbDevisesOut = static_cast<QComboBox*>(named(new QComboBox(currencies), "cbDevisesOut"));
  currencyLayout->addWidget(FcbDevisesOut);
  currencyLayout->addStretch();
  for (QComboBox* box : {FcbDevisesIn, FcbDevisesOut}) box->setItemDelegate(new TCurrencyDelegate(box));
  FPages->addTab(currencies, shared::LanguageText(8227, "Devises"));
  // Valuation warnings.
  FEval = named(new QWidget, "tsEval");
  auto* evalLayout = new QVBoxLayout(FEval);
  evalLayout->addWidget(named(new QLabel(QStringLiteral("Avertissement dans la synthèse des valorisations"), FEval), "Label4"));
  for (int i = 0; i < 3; ++i) {
    FRadio[i] = new QRadioButton(FEval);
    FRadio[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    evalLayout->addWidget(FRadio[i]);
    // Clicking any radio updates the "Par défaut" box through RadioButton1Click.
    connect(FRadio[i], &QRadioButton::clicked, this, &TPreferencesDlg::RadioButton1Click);
  }
  FCheckBox8 = static_cast<QCheckBox*>(named(new QCheckBox(shared::LanguageText(8616, "Par défaut"), FEval), "CheckBox8"));
  FCheckBox8->setToolTip(shared::LanguageText(8617, "Ce choix s'appliquera désormais à tous les nouveaux dossiers"));
  evalLayout->addWidget(FCheckBox8);
  evalLayout->addStretch();
  // Buttons.
  auto* ok = static_cast<QPushButton*>(named(new QPushButton(this), "btOk"));
  ok->setDefault(true);
  auto* apply = static_cast<QPushButton*>(named(new QPushButton(this), "btAppliquer"));
  auto* cancel = static_cast<QPushButton*>(named(new QPushButton(this), "btAnnuler"));
  connect(ok, &QPushButton::clicked, this, [this] {
    btOkClick();
    accept();
  });
  // Apply saves without closing; btOkClick updates FShownLineWidth, so repeating Apply does not
  // write an unchanged width again.
  connect(apply, &QPushButton::clicked, this, &TPreferencesDlg::btOkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The identity box is stored as soon as it is clicked, whether the dialog then ends with OK or
  // Cancel.
  connect(FCheckBox7, &QCheckBox::clicked, this, &TPreferencesDlg::CheckBox7Click);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPages);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok, apply, cancel, btAide()}) buttons->addWidget(b);
  layout->addLayout(buttons);
  FormCreate();
}

QWidget* TPreferencesDlg::Control(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }

void TPreferencesDlg::FormCreate() {
  TZelvaneForm::FormCreate();
  // Valuation tab: only with the valuation module and its book.
  sheet::TBook* book = nullptr;
  int row = 0, col = 0;
  // The && skips the book lookup entirely when the valuation module is off.
  FValuation = shared::Modules().ValuationModule && WarningCell(book, row, col);
  if (FValuation) {
    // The mode is read while the book is on the warning sheet, because looking up "Langues" below
    // switches the same book's active sheet.
    const int mode = int(book->Number(row, col));
    if (sheet::TBook* langues = ValuationSheet(QStringLiteral("Langues"))) {
      // The four codes match the label and the three radio captions in order, and each text is
      // taken from column 2 of that row.
      const char* codes[] = {"1851000", "1852000", "1856000", "1860000"};
      // The tab is not in the dialog yet: its label is found in the tab itself.
      QWidget* targets[] = {FEval->findChild<QLabel*>(QStringLiteral("Label4")), FRadio[0], FRadio[1], FRadio[2]};
      for (int i = 0; i < 4; ++i)
        if (const int r = shared::FindCodeRow(langues, QString::fromLatin1(codes[i])); r > 0 && targets[i]) {
          const QString text = langues->Text(r, 2);
          if (auto* label = qobject_cast<QLabel*>(targets[i])) label->setText(text);
          else if (auto* radio = qobject_cast<QRadioButton*>(targets[i])) radio->setText(text);
        }
    }
    // setChecked emits no clicked signal, so RadioButton1Click is called directly to bring the
    // default box in line with the mode.
    FRadio[ButtonOfWarningMode(mode)]->setChecked(true);
    RadioButton1Click();
    FPages->addTab(FEval, shared::LanguageText(8228, "Evaluation"));
  }
  // Currencies of devises.xml: label TAB symbol.
  for (int i = 0; i < app::Currencies().Count(); ++i) {
    const app::TCurrency* c = app::Currencies().At(i);
    // Both boxes get the same items in the same order, so one index means the same currency in
    // either.
    for (QComboBox* box : {FcbDevisesIn, FcbDevisesOut}) box->addItem(app::ShownName(*c) + QLatin1Char('\t') + c->Symbole);
  }
  FcbLangue->addItems(LabelLanguageNames());
  const QString lineWidthParam = shared::GetBookByIndex(shared::biParams) ? app::GetParamValue(kLineWidthParam) : QString();
  const TPreferences p = TPreferences::Read(lineWidthParam);
  FCheckBox7->setChecked(p.IdentiteOnLoad);
  FckAffichageBoite->setChecked(p.StartupDialog);
  FckLangueActive->setChecked(p.StartupLangueDossier);
  FEdit1->setValue(p.LineWidth);
  FShownLineWidth = p.LineWidth;
  // The stored language is 1-based and the combo is 0-based; for example, Language 2 selects the
  // second name.
  FcbLangue->setCurrentIndex(p.Language - 1);
  // Stored currency indexes past the list are reduced to the last item; with an empty list min
  // gives -1, which leaves nothing selected.
  FcbDevisesIn->setCurrentIndex(std::min(p.CurrencyIn, FcbDevisesIn->count() - 1));
  FcbDevisesOut->setCurrentIndex(std::min(p.CurrencyOut, FcbDevisesOut->count() - 1));
}

void TPreferencesDlg::Traduire() {
  setWindowTitle(Tr(3000, "Préférences générales"));
  // Tries button, then label, then group box; a name that matches none of these changes nothing.
  const auto set = [this](const char* name, int id, const char* fallback) {
    QWidget* w = Control(name);
    const QString text = Tr(id, fallback);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  };
  set("btOk", 0, "O&k");
  set("btAnnuler", 1, "Annuler");
  set("btAppliquer", 5966, "&Appliquer");
  set("gbOptions", 3001, "Au chargement d'un dossier");
  set("stLangueActive", 3003, "&Activer la langue :");
  set("gbOuverture", 6140, "Ouverture");
  set("ckAffichageBoite", 3005, "A&fficher la boîte de démarrage");
  set("ckLangueActive", 3010, "&Reprendre la langue active lors de la dernière sauvegarde");
  const char* boxes[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"};
  for (int i = 0; i < 6; ++i) set(boxes[i], 5968 + i, "");
  set("Label1", 5974, "Epaisseur des lignes des graphiques :");
  // Only the first two tabs are captioned here; the currency and evaluation tabs keep the captions
  // they were given when created.
  FPages->setTabText(0, Tr(3002, "Options de chargement"));
  FPages->setTabText(1, Tr(5967, "Affichage"));
}

void TPreferencesDlg::CheckBox7Click() { TPreferences::WriteIdentiteOnLoad(FCheckBox7->isChecked()); }

// Only the checked radio counts; when WarningDefaultChecked returns nothing, the default box keeps
// its state.
void TPreferencesDlg::RadioButton1Click() {
  for (int i = 0; i < 3; ++i)
    if (FRadio[i]->isChecked())
      if (const std::optional<bool> checked = WarningDefaultChecked(WarningModeOfButton(i))) FCheckBox8->setChecked(*checked);
}

void TPreferencesDlg::btOkClick() {
  bool dossierChanged = false;
  sheet::TBook* book = nullptr;
  int row = 0, col = 0;
  // WarningCell is called again, which also switches the valuation book back from "Langues" to the
  // warning sheet before the cell is read and written by row and column.
  if (FValuation && WarningCell(book, row, col)) {
    int mode = 0;
    // If no radio is checked, the mode stays 0.
    for (int i = 0; i < 3; ++i)
      if (FRadio[i]->isChecked()) mode = WarningModeOfButton(i);
    // The default is written whenever the box is checked, even if the mode has not changed.
    if (FCheckBox8->isChecked()) WriteWarningDefault(mode);
    // The book is written, and the main window recalculated, only when the mode actually differs.
    if (int(book->Number(row, col)) != mode) {
      book->SetNumber(row, col, mode);
      dossierChanged = true;
      if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
    }
  }
  TPreferences p;
  p.IdentiteOnLoad = FCheckBox7->isChecked();
  p.StartupDialog = FckAffichageBoite->isChecked();
  p.StartupLangueDossier = FckLangueActive->isChecked();
  p.LineWidth = FEdit1->value();
  p.Language = FcbLangue->currentIndex() + 1;
  p.Write();
  // The dossier keeps the line width it was given; an untouched one is left as it stands.
  if (p.LineWidth != FShownLineWidth && shared::GetBookByIndex(shared::biParams)) {
    app::SetParamValue(kLineWidthParam, QString::number(p.LineWidth));
    dossierChanged = true;
  }
  // Updated even when nothing was written, so a later Apply compares against what the dialog last
  // saved.
  FShownLineWidth = p.LineWidth;
  // A currentIndex of -1 (nothing selected) is stored as 0.
  TPreferences::WriteCurrencies(std::max(0, FcbDevisesIn->currentIndex()), std::max(0, FcbDevisesOut->currentIndex()));
  // Preference-only changes do not mark the dossier modified.
  if (dossierChanged) app::Zelvane().SetModified(true);
}

} // namespace zelvane::settings::forms
