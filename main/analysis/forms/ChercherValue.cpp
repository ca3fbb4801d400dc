/*
 * Search window that finds cells by number (with a tolerance below and above), by text, or by
 * #REF/#VALUE error. It searches the current sheet, the current file or all books, and lists the
 * hits in a table; double-clicking a hit opens its window at that cell. One instance is kept in a
 * guarded pointer; ShowWindow creates it if missing, and closing only hides it. Settings and the
 * two recent-input lists are read in the constructor and written on close and on destruction. A
 * search runs in the calling thread, pumping events so that Escape or closing can clear FRunning
 * during it.
 */
#include "main/analysis/forms/ChercherValue.h"
#include "platform/text/NumberText.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FnpNumericEdit.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {

QPointer<TChercherValue>& ChercherValueWindow() {
  static QPointer<TChercherValue> window;
  return window;
}

// Tool tip of the numeric fields. It describes the keys that eventFilter handles through StepValue
// and the recent-entries menu.
QString Hint() { return shared::LanguageText(9160, "Fléche haut : +10\nFléche bas : -10\nPage haut : +0,10\npage bas : -0,10\nClic droit : dernières saisies"); }
// Name under which the two recent lists save and load themselves.
const QString kRegistryKey = QStringLiteral("SOFTWARE\\MIRTOLAN\\ZELVANE 5\\5.0.0.0");

} // namespace

TChercherValue* TChercherValue::Instance() { return ChercherValueWindow(); }

TChercherValue* TChercherValue::ShowWindow(QWidget* owner) {
  // An existing window is reused, keeping its fields and its last results.
  if (!ChercherValueWindow()) ChercherValueWindow() = new TChercherValue(owner);
  ChercherValueWindow()->show();
  ChercherValueWindow()->raise();
  ChercherValueWindow()->activateWindow();
  return ChercherValueWindow();
}

TChercherValue::TChercherValue(QWidget* owner) : TZelvaneForm(owner) {
  setObjectName(QStringLiteral("ChercherValue"));
  setWindowTitle(shared::LanguageText(9161, "Chercher"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  // Closing only hides the window, so Instance() stays valid and the fields survive between opens.
  setAttribute(Qt::WA_DeleteOnClose, false);
  ChercherValueWindow() = this;

  auto number = [this](const char* name) {
    auto* e = new ui::TFnpNumericEdit(this, 4);
    e->setObjectName(QString::fromLatin1(name));
    // Each numeric field sends its keys and context menu through this window's eventFilter.
    e->installEventFilter(this);
    e->setToolTip(Hint());
    e->setFixedWidth(110);
    return e;
  };
  FNum = number("NumEdit");
  // The searched value is bounded to ±1e15. The tolerances get no bound here, but are kept at zero
  // or more whenever they are read.
  FNum->SetMinValue(-1e15);
  FNum->SetMaxValue(1e15);
  FMinus = number("Moins");
  FPlus = number("Plus");
  FText = new QLineEdit(this);
  FText->setObjectName(QStringLiteral("TextEdit"));
  FText->installEventFilter(this);
  FMaxLines = new QLineEdit(this);
  FMaxLines->setObjectName(QStringLiteral("MaxLines"));
  FMaxLines->setMaximumWidth(70);
  FrbValeur = new QRadioButton(shared::LanguageText(9162, "Chercher la valeur &numérique suivante :"), this);
  FrbTexte = new QRadioButton(shared::LanguageText(9163, "Chercher la valeur &texte suivante :"), this);
  FrbRef = new QRadioButton(shared::LanguageText(9164, "#REF ou #VALUE"), this);
  FrbValeur->setObjectName(QStringLiteral("rbValeur"));
  FrbTexte->setObjectName(QStringLiteral("rbTexte"));
  FrbRef->setObjectName(QStringLiteral("rbRef"));
  FrbValeur->setChecked(true);
  auto* where = new QGroupBox(shared::LanguageText(9165, " Où : "), this);
  where->setObjectName(QStringLiteral("rbOu"));
  auto* whereLayout = new QVBoxLayout(where);
  const std::pair<int, const char*> scopes[] = {{9184, "&Feuille courante"}, {9185, "F&ichier courant"}, {9193, "&Tout"}};
  for (int i = 0; i < 3; ++i) {
    FScope[i] = new QRadioButton(shared::LanguageText(scopes[i].first, scopes[i].second), where);
    whereLayout->addWidget(FScope[i]);
  }
  // Defaults: current sheet, cell result searched, partial text match.
  FScope[0]->setChecked(true);
  FResult = new QCheckBox(shared::LanguageText(9166, "&Résultat de la cellule"), this);
  FResult->setObjectName(QStringLiteral("cbResultat"));
  FResult->setChecked(true);
  FContent = new QCheckBox(shared::LanguageText(9167, "&Contenu de la cellule"), this);
  FContent->setObjectName(QStringLiteral("cbContenu"));
  auto* match = new QGroupBox(this);
  auto* matchLayout = new QHBoxLayout(match);
  FEqual = new QRadioButton(shared::LanguageText(9168, "&Egal"), match);
  FPartial = new QRadioButton(shared::LanguageText(9169, "&Partiel"), match);
  FEqual->setObjectName(QStringLiteral("rbEgal"));
  FPartial->setObjectName(QStringLiteral("rbPartiel"));
  FPartial->setChecked(true);
  matchLayout->addWidget(FEqual);
  matchLayout->addWidget(FPartial);
  FCase = new QCheckBox(shared::LanguageText(9170, "Respect Maj/Min"), this);
  FCase->setObjectName(QStringLiteral("cbCasse"));
  // The four columns match the hit fields File, Address, Value and Formula that ShowResults fills.
  FGrid = new QTableWidget(0, 4, this);
  FGrid->setObjectName(QStringLiteral("sg"));
  FGrid->setHorizontalHeaderLabels({shared::LanguageText(9171, "Fichier"), shared::LanguageText(9172, "Adresse"), shared::LanguageText(9173, "Valeur"), shared::LanguageText(9174, "Formule")});
  FGrid->horizontalHeader()->setStretchLastSection(true);
  FGrid->verticalHeader()->hide();
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGauge = new QProgressBar(this);
  // A 0..0 range gives a busy bar with no percentage, shown only while a search runs.
  FGauge->setRange(0, 0);
  FGauge->setMaximumHeight(12);
  FGauge->hide();
  auto* search = new QPushButton(shared::LanguageText(9175, "&Chercher"), this);
  search->setObjectName(QStringLiteral("Button1"));
  search->setDefault(true);
  auto* close = new QPushButton(shared::LanguageText(9176, "&Fermer"), this);
  close->setObjectName(QStringLiteral("Button2"));

  auto* grid = new QGridLayout;
  grid->addWidget(FrbValeur, 0, 0, 1, 4);
  grid->addWidget(FNum, 1, 0);
  grid->addWidget(new QLabel(shared::LanguageText(9177, "moins"), this), 1, 1);
  grid->addWidget(FMinus, 1, 2);
  grid->addWidget(new QLabel(shared::LanguageText(9178, "plus"), this), 1, 3);
  grid->addWidget(FPlus, 1, 4);
  grid->addWidget(FrbTexte, 2, 0, 1, 4);
  grid->addWidget(FText, 3, 0, 1, 3);
  grid->addWidget(match, 3, 3, 1, 2);
  grid->addWidget(FrbRef, 4, 0, 1, 4);
  auto* side = new QVBoxLayout;
  side->addWidget(where);
  side->addWidget(FResult);
  side->addWidget(FContent);
  side->addWidget(FCase);
  auto* limit = new QHBoxLayout;
  auto* limitLabel = new QLabel(shared::LanguageText(9179, "&Limiter la recherche à :"), this);
  limitLabel->setBuddy(FMaxLines);
  limit->addWidget(limitLabel);
  limit->addWidget(FMaxLines);
  limit->addWidget(new QLabel(shared::LanguageText(9180, "lignes"), this));
  limit->addStretch();
  limit->addWidget(search);
  limit->addWidget(close);
  auto* top = new QHBoxLayout;
  top->addLayout(grid, 1);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(limit);
  layout->addWidget(FGrid, 1);
  layout->addWidget(FGauge);
  btAide()->hide();
  resize(760, 460);

  // Stored settings: numbers with "." (read with either separator), the limit, the recent lists.
  FNum->SetValue(ReadSearchNumber(shared::ReadIniString(QStringLiteral("params"), QStringLiteral("NumEdit"), QStringLiteral("0"))));
  // Tolerances read back from the settings never go below zero.
  FMinus->SetValue(std::max(0.0, ReadSearchNumber(shared::ReadIniString(QStringLiteral("params"), QStringLiteral("Moins"), QStringLiteral("0")))));
  FPlus->SetValue(std::max(0.0, ReadSearchNumber(shared::ReadIniString(QStringLiteral("params"), QStringLiteral("Plus"), QStringLiteral("0")))));
  FMaxLines->setText(QString::number(SearchLimit(shared::ReadIniString(QStringLiteral("Chercher"), QStringLiteral("ChercherMaxLines"), QStringLiteral("5000")))));
  // Both recent lists keep at most 20 entries and load from the key set here.
  for (auto [list, key] : {std::pair{&FRecentNumbers, "LastSearches"}, std::pair{&FRecentTexts, "LastSearchesText"}}) {
    list->SetMaximum(20);
    list->AutoSaveName = kRegistryKey;
    list->AutoSaveKey = QString::fromLatin1(key);
    list->Loaded();
  }
  UpdateValueCaption();

  connect(search, &QPushButton::clicked, this, &TChercherValue::Button1Click);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  for (QLineEdit* e : {FNum, FMinus, FPlus})
    connect(e, &QLineEdit::textChanged, this, [this] {
      // Typing in any number field selects the numeric mode and refreshes the range shown in its
      // caption.
      FrbValeur->setChecked(true);
      UpdateValueCaption();
    });
  // textEdited fires only for user edits, not when ShowRecent fills the field, so ShowRecent
  // checks the text mode itself.
  connect(FText, &QLineEdit::textEdited, this, [this] { FrbTexte->setChecked(true); });
  auto textModes = [this] {
    // Equal and partial matching only concern text searches, so they are disabled in the other
    // modes.
    FEqual->setEnabled(FrbTexte->isChecked());
    FPartial->setEnabled(FrbTexte->isChecked());
  };
  for (QRadioButton* r : {FrbValeur, FrbTexte, FrbRef}) connect(r, &QRadioButton::toggled, this, textModes);
  textModes();
  connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { sgDblClick(row); });
  // The window's tool tip shows the 1-based row of the current hit.
  connect(FGrid, &QTableWidget::currentCellChanged, this, [this](int row) { setToolTip(shared::LanguageText(9181, "Ligne ") + QString::number(row + 1)); });
  FormCreate();
}

TChercherValue::~TChercherValue() {
  // Settings are saved again, and both recent lists are told the window is being destroyed.
  SaveSettings();
  FRecentNumbers.Destroying();
  FRecentTexts.Destroying();
}

void TChercherValue::SaveSettings() const {
  // Numbers with "." whatever the regional separator; the process-wide settings stay as they are.
  shared::WriteIniString(QStringLiteral("params"), QStringLiteral("NumEdit"), QString::number(FNum->Value(), 'g', 15));
  shared::WriteIniString(QStringLiteral("params"), QStringLiteral("Moins"), QString::number(FMinus->Value(), 'g', 15));
  shared::WriteIniString(QStringLiteral("params"), QStringLiteral("Plus"), QString::number(FPlus->Value(), 'g', 15));
  shared::WriteIniString(QStringLiteral("Chercher"), QStringLiteral("ChercherMaxLines"), QString::number(SearchLimit(FMaxLines->text())));
}

// Out-of-range scopes are clamped: -1 selects the current sheet and 7 selects everything.
void TChercherValue::SetScope(int scope) { FScope[std::clamp(scope, 0, 2)]->setChecked(true); }

TSearchQuery TChercherValue::Query() const {
  TSearchQuery q;
  // Text takes precedence over error, and error over number; number is the fallback.
  q.Mode = FrbTexte->isChecked() ? TSearchQuery::TMode::Text : FrbRef->isChecked() ? TSearchQuery::TMode::Error : TSearchQuery::TMode::Number;
  q.Value = FNum->Value();
  q.Minus = std::max(0.0, FMinus->Value());
  q.Plus = std::max(0.0, FPlus->Value());
  q.Text = FText->text();
  q.Result = FResult->isChecked();
  q.Content = FContent->isChecked();
  q.Equal = FEqual->isChecked();
  q.CaseSensitive = FCase->isChecked();
  q.Limit = SearchLimit(FMaxLines->text());
  return q;
}

std::vector<TSearchScope> TChercherValue::Scopes() const {
  std::vector<TSearchScope> out;
  // Sheet and file scopes search only the current document's book. With no current document, the
  // returned list is empty.
  if (!FScope[2]->isChecked()) {
    app::IMainWindow* main = app::MainWindow();
    app::TMDIChildForm* current = main ? main->CurrentDocument() : nullptr;
    if (!current) return out;
    TSearchScope scope{shared::ChildKindToBookIndex(current->Kind(), 0), {}};
    // The sheet scope uses the view's current sheet, or sheet 1 when the window has no view. The
    // file scope leaves Sheets empty.
    if (FScope[0]->isChecked()) scope.Sheets = {current->F1Book() ? current->F1Book()->Sheet() : 1};
    out.push_back(scope);
    return out;
  }
  // The all-books scope covers book indexes 0 to 3, up to 4 when a treasury book exists, and up to
  // 5 when a valuation book exists. With treasury but no valuation, that gives five scopes, 0..4.
  const int last = shared::GetBookByIndex(shared::biValuation) ? 5 : shared::GetBookByIndex(shared::biTreasury) ? 4 : 3;
  for (int i = 0; i <= last; ++i) out.push_back({i, {}});
  return out;
}

void TChercherValue::Button1Click() {
  // A second click while a search runs is ignored; processEvents in the callback can deliver such
  // a click.
  if (FRunning) return;
  const TSearchQuery q = Query();
  // Only number searches and non-empty text searches are remembered; error searches add nothing.
  if (q.Mode == TSearchQuery::TMode::Number) FRecentNumbers.AddFile(QString::number(q.Value, 'g', 15));
  else if (q.Mode == TSearchQuery::TMode::Text && !q.Text.isEmpty()) FRecentTexts.AddFile(q.Text);
  ui::TWaitCursor wait;
  FRunning = true;
  FGauge->show();
  // Clears the running flag and hides the gauge however the search ends, including by exception.
  const auto done = qScopeGuard([this] {
    FRunning = false;
    FGauge->hide();
  });
  FGrid->setRowCount(0);
  // The callback pumps events so the window stays responsive, and returns FRunning, which Escape
  // or closing clear while the search runs.
  const TSearchResult result = SearchValues(Scopes(), q, [this] {
    QApplication::processEvents();
    return FRunning;
  });
  ShowResults(result);
}

void TChercherValue::ListEvaluationErrors() {
  if (!shared::GetBookByIndex(shared::biValuation)) return;
  TSearchQuery q;
  q.Mode = TSearchQuery::TMode::Error;
  // Error search over the valuation book only, with the same line limit, no callback, and FRunning
  // left untouched.
  q.Limit = SearchLimit(FMaxLines->text());
  TSearchResult result;
  {
    ui::TWaitCursor wait;
    FGauge->show();
    const auto done = qScopeGuard([this] { FGauge->hide(); });
    FGrid->setRowCount(0);
    result = SearchValues({{shared::biValuation, {}}}, q);
  }
  ShowResults(result);
  // The window is shown only when errors were found; otherwise its visibility is unchanged.
  if (!FHits.empty()) show();
}

void TChercherValue::ShowResults(const TSearchResult& result) {
  // Hits are kept so that a double-click can find the sheet and cell of its row.
  FHits = result.Hits;
  FGrid->setRowCount(int(FHits.size()));
  for (int row = 0; row < int(FHits.size()); ++row) {
    const TSearchHit& h = FHits[size_t(row)];
    const QString cells[] = {h.File, h.Address, h.Value, h.Formula};
    for (int col = 0; col < 4; ++col) FGrid->setItem(row, col, new QTableWidgetItem(cells[col]));
  }
  // When the limit cut the search short, the message gives the number of hits kept.
  if (result.LimitExceeded)
    ui::ShowMessage(shared::LanguageText(9182, "plus de %1 occurences ont été trouvées. Recherche interrompue.").arg(FHits.size()));
}

void TChercherValue::sgDblClick(int row) {
  // Rows outside the kept hits are ignored.
  if (row < 0 || row >= int(FHits.size())) return;
  const TSearchHit& h = FHits[size_t(row)];
  app::TMDIChildForm* window = app::GetChildForm(HitWindowKind(h));
  if (!window) return;
  window->ShowDocument(false);
  // When the window has a view, it switches to the hit's sheet, selects the cell and scrolls it
  // into sight.
  if (sheet::view::TBookView* view = window->F1Book()) {
    view->SetSheet(h.Sheet);
    view->SetActiveCell(h.Row, h.Col);
    view->ShowActiveCell();
  }
}

// Up and Down step by 10, PageUp and PageDown by 0.1, and other keys return the value unchanged.
// For example, a tolerance of 0.05 with PageDown gives -0.05, which becomes 0 when nonNegative is
// set.
double TChercherValue::StepValue(double value, int key, bool nonNegative) {
  double step = 0;
  switch (key) {
  case Qt::Key_Up: step = 10; break;
  case Qt::Key_Down: step = -10; break;
  case Qt::Key_PageUp: step = 0.1; break;
  case Qt::Key_PageDown: step = -0.1; break;
  default: return value;
  }
  const double v = value + step;
  return nonNegative && v < 0 ? 0 : v;
}

void TChercherValue::UpdateValueCaption() {
  const TSearchQuery q = Query();
  // The range shows once either tolerance is non-zero: a value of 100 with minus 5 and plus 10
  // gives the bounds 95 and 110.
  if (q.Minus != 0 || q.Plus != 0)
    FrbValeur->setText(shared::LanguageText(9183, "Chercher la valeur &numérique suivante (entre %1 et %2) :")
                           .arg(text::FloatToStr(q.Value - q.Minus), text::FloatToStr(q.Value + q.Plus)));
  else
    FrbValeur->setText(shared::LanguageText(9162, "Chercher la valeur &numérique suivante :"));
}

void TChercherValue::ShowRecent(QLineEdit* field, const QPoint& at) {
  // The text field uses the text list; every other field uses the number list.
  settings::TMRUFileList& list = field == FText ? FRecentTexts : FRecentNumbers;
  if (list.Items().isEmpty()) return;
  QMenu menu(this);
  for (const QString& item : list.Items()) menu.addAction(item);
  if (QAction* chosen = menu.exec(field->mapToGlobal(at))) {
    // A numeric field reads the chosen entry back as a number, while the text field takes it as it
    // is.
    if (auto* n = qobject_cast<ui::TFnpNumericEdit*>(field)) n->SetValue(ReadSearchNumber(chosen->text()));
    else field->setText(chosen->text());
    if (field == FText) FrbTexte->setChecked(true);
    else {
      FrbValeur->setChecked(true);
      UpdateValueCaption();
    }
  }
}

bool TChercherValue::eventFilter(QObject* watched, QEvent* e) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  auto* number = qobject_cast<ui::TFnpNumericEdit*>(watched);
  if (number && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      // The searched value in FNum may go negative, while the tolerances are kept at zero or more.
      number->SetValue(StepValue(number->Value(), key, number != FNum));
      FrbValeur->setChecked(true);
      UpdateValueCaption();
      // Arrow and page keys are consumed, so the edit itself never receives them.
      return true;
    }
  }
  // Every watched line edit, numeric or text, opens the recent list instead of the standard
  // context menu.
  if (field && e->type() == QEvent::ContextMenu) {
    field->setFocus();
    ShowRecent(field, static_cast<QContextMenuEvent*>(e)->pos());
    return true;
  }
  return TZelvaneForm::eventFilter(watched, e);
}

void TChercherValue::keyPressEvent(QKeyEvent* e) {
  // With a search running, Escape only stops it; a second Escape then closes the window.
  if (e->key() == Qt::Key_Escape) {
    if (FRunning) FRunning = false; // stops the search, the window stays
    else close();
    e->accept();
    return;
  }
  TZelvaneForm::keyPressEvent(e);
}

void TChercherValue::closeEvent(QCloseEvent* e) {
  // Closing also stops a running search, and saves the settings now, because the window is only
  // hidden and its destructor may run much later.
  FRunning = false;
  SaveSettings();
  TZelvaneForm::closeEvent(e);
}

} // namespace zelvane::analysis::forms
