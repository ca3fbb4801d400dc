/*
 * Provides a modeless, always-on-top editor for the seasonality sheet of the treasury book. A list
 * of items read from the params book chooses which columns of that sheet are shown. The embedded
 * book view edits the percentages, two check boxes switch the item's seasonality and adjustment
 * flags, and year buttons scroll to the first of four 15-row blocks. Each cell edit, paste and
 * flag change is first recorded in FUndo, so Annuler can replay it. OK closes only when every
 * year's percentages add up to 100%. One instance exists at a time; it is deleted on close, and
 * the destructor unhides the rows and columns it hid.
 */
#include "main/analysis/forms/SaisonnaliteDlg.h"
#include "shared/LanguageLibrary.h"

#include "main/analysis/forms/DialogButtons.h"
#include "main/settings/forms/FormText.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <exception>

namespace zelvane::analysis::forms {

using settings::forms::Tr;

namespace {
// The QPointer becomes null when WA_DeleteOnClose destroys the window, so the next ShowWindow
// builds a new one.
QPointer<TSaisonnaliteDlg>& SaisonnaliteInstance() {
  static QPointer<TSaisonnaliteDlg> instance;
  return instance;
}
sheet::TBook* TreasuryBook() { return shared::GetBookByIndex(shared::biTreasury).get(); }
} // namespace

TSaisonnaliteDlg* TSaisonnaliteDlg::ShowWindow(QWidget* parent) {
  if (!SaisonnaliteInstance()) {
    SaisonnaliteInstance() = new TSaisonnaliteDlg(parent);
    SaisonnaliteInstance()->setAttribute(Qt::WA_DeleteOnClose);
  }
  SaisonnaliteInstance()->show();
  SaisonnaliteInstance()->raise();
  return SaisonnaliteInstance();
}

TSaisonnaliteDlg::TSaisonnaliteDlg(QWidget* parent) : TZelvaneForm(parent, 176) {
  setObjectName(QStringLiteral("SaisonnaliteDlg"));
  setModal(false);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* listLabel = new QLabel;
  listLabel->setObjectName(QStringLiteral("lbListe"));
  FListe = new QListWidget;
  FListe->setObjectName(QStringLiteral("Liste"));
  listLabel->setBuddy(FListe);
  FF = new sheet::view::TBookView;
  FF->setObjectName(QStringLiteral("F"));
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->setToolTip(shared::LanguageText(8529, "Permet d'agrandir/réduire la liste des éléments"));
  splitter->addWidget(FListe);
  splitter->addWidget(FF);
  splitter->setSizes({120, 380});
  auto* activation = new QGroupBox;
  activation->setObjectName(QStringLiteral("gbActivation"));
  FcbSaisonnalite = new QCheckBox;
  FcbSaisonnalite->setObjectName(QStringLiteral("cbSaisonnalite"));
  FcbAjustement = new QCheckBox;
  FcbAjustement->setObjectName(QStringLiteral("cbAjustement"));
  auto* activationLayout = new QVBoxLayout(activation);
  activationLayout->addWidget(FcbSaisonnalite);
  activationLayout->addWidget(FcbAjustement);
  auto* years = new QGroupBox;
  years->setObjectName(QStringLiteral("Exercice"));
  FExercice = new QButtonGroup(this);
  auto* yearsLayout = new QVBoxLayout(years);
  // The four year buttons take ids 0 to 3, which ExerciceClick turns into rows.
  for (int y = 0; y < 4; ++y) {
    auto* b = new QRadioButton;
    b->setObjectName(QStringLiteral("rbAnnee%1").arg(y + 1));
    FExercice->addButton(b, y);
    yearsLayout->addWidget(b);
  }
  auto* side = new QVBoxLayout;
  side->addWidget(activation);
  side->addWidget(years);
  // These buttons get their text in Traduire, and their handlers are connected by object name
  // further down.
  for (const char* name : {"btCopier", "btColler", "btCalculer"}) {
    auto* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(name));
    side->addWidget(b);
  }
  side->addStretch();
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(listLabel);
  left->addWidget(splitter, 1);
  FTotals = new QLabel;
  FTotals->setObjectName(QStringLiteral("lbTotaux"));
  FTotals->setStyleSheet(QStringLiteral("color: #B00000;"));
  FTotals->setWordWrap(true);
  left->addWidget(FTotals);
  body->addLayout(left, 1);
  body->addLayout(side);
  QPushButton* ok = nullptr;
  QHBoxLayout* buttons = DialogButtons(*this, ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
  resize(900, 600);
  FormCreate();

  // Without a params book FItems stays empty, the list shows nothing and no row is selected.
  if (const shared::TBookRef params = shared::GetBookByIndex(shared::biParams)) FItems = ReadSeasonItems(*params);
  for (const TSeasonItem& item : FItems) FListe->addItem(item.Label);
  if (sheet::TBook* book = TreasuryBook()) {
    // An exception during setup is only traced, which leaves the view in whatever state it had
    // reached.
    try {
      book->SetWantAllWindowInfoChanges(false);
      FF->Attach(book);
      // Selecting the named cell moves the view to the sheet that holds it, and that sheet becomes
      // FSheet for every later read and write.
      FF->SetSelection(QStringLiteral("F_SAISONN_A1"));
      FSheet = FF->Sheet();
      book->SetSheet(FSheet);
      // Rows 1 to 5 stay hidden while the dialog lives; the destructor shows them again.
      book->SetRowHidden(1, 5, true);
      FF->SetShowRowHeading(false);
      FF->SetShowColHeading(false);
      FF->SetShowGridLines(false);
      FF->SetShowTabs(sheet::view::stNone);
      FF->SetShowEditBar(true);
      FF->SetShowEditBarCellRef(true);
      // The view stops at column 50, the same bound that listeClick hides columns up to.
      FF->SetMaxRow(72);
      FF->SetMaxCol(50);
      book->Recalc();
      FF->SetFixedRow(1);
      FF->SetFixedRows(12);
      FF->SetFixedCol(1);
      FF->SetFixedCols(2);
      FF->SetShowHScrollBar(sheet::view::smOff);
      book->SetAutoRecalc(true);
      book->SetEnableProtection(true);
      FF->SetSelection(QStringLiteral("F_SAISONN_A1"));
      FF->SetExtraColor(FF->BackColor());
      FF->SetViewScale(80);
    } catch (const std::exception& e) {
      app::DebugTrace(QStringLiteral("TSaisonnaliteDlg: %1").arg(QString::fromUtf8(e.what())));
    }
  }
  // The cell is recorded before it is edited. A false result, which btCollerClick reports as a
  // locked cell, or a missing book refuses the edit.
  FF->Events.StartEdit = [this](int row, int col) {
    if (sheet::TBook* book = TreasuryBook()) return FUndo.RecordCell(*book, FSheet, row, col);
    return false;
  };
  FF->Events.EndEdit = [this](int row, int col, QString& text) { return FEndEdit(row, col, text); };
  // Any selection change not caused by a year button clears the year button. Exclusivity is lifted
  // briefly because an exclusive group cannot uncheck its checked button. FYearMove lasts for one
  // change only.
  FF->Events.SelChange = [this] {
    if (!FYearMove) {
      FExercice->setExclusive(false);
      if (QAbstractButton* b = FExercice->checkedButton()) b->setChecked(false);
      FExercice->setExclusive(true);
    }
    FYearMove = false;
  };
  connect(FListe, &QListWidget::currentRowChanged, this, [this] { listeClick(); });
  connect(FcbSaisonnalite, &QCheckBox::clicked, this, [this] { cbSaisonnaliteClick(FcbSaisonnalite); });
  connect(FcbAjustement, &QCheckBox::clicked, this, [this] { cbSaisonnaliteClick(FcbAjustement); });
  connect(FExercice, &QButtonGroup::idClicked, this, &TSaisonnaliteDlg::ExerciceClick);
  connect(findChild<QPushButton*>(QStringLiteral("btCopier")), &QPushButton::clicked, this, &TSaisonnaliteDlg::btCopierClick);
  connect(findChild<QPushButton*>(QStringLiteral("btColler")), &QPushButton::clicked, this, &TSaisonnaliteDlg::btCollerClick);
  connect(findChild<QPushButton*>(QStringLiteral("btCalculer")), &QPushButton::clicked, this, [] {
    if (app::MainWindow()) app::MainWindow()->Recalculate();
  });
  connect(ok, &QPushButton::clicked, this, &TSaisonnaliteDlg::btOKClick);
  // Annuler undoes; the frame's close keeps the edits.
  QPushButton* cancel = findChild<QPushButton*>(QStringLiteral("btAnnuler"));
  // Cancel's existing connections to this dialog are dropped, so a click runs only btAnnulerClick.
  cancel->disconnect(this);
  connect(cancel, &QPushButton::clicked, this, &TSaisonnaliteDlg::btAnnulerClick);
  // Selecting row 0 emits currentRowChanged, which runs listeClick for the first item.
  if (!FItems.empty()) FListe->setCurrentRow(0);
}

TSaisonnaliteDlg::~TSaisonnaliteDlg() {
  if (sheet::TBook* book = TreasuryBook()) {
    try {
      const int keep = book->Sheet();
      // The current sheet is saved and restored around the unhide, because the hidden rows and
      // columns belong to FSheet.
      book->SetSheet(FSheet);
      book->SetColHidden(1, 50, false);
      book->SetRowHidden(1, 5, false);
      book->SetSheet(keep);
    } catch (const std::exception&) {
    }
  }
  // The view is detached from the shared treasury book, which outlives this dialog.
  FF->Attach(nullptr);
}

void TSaisonnaliteDlg::Traduire() {
  setWindowTitle(Tr(5851, "Saisonnalité"));
  findChild<QLabel*>(QStringLiteral("lbListe"))->setText(Tr(5854, "&Sélectionnez un élément dans la liste et modifiez les valeurs :"));
  findChild<QGroupBox*>(QStringLiteral("gbActivation"))->setTitle(Tr(5857, "Activation"));
  FcbSaisonnalite->setText(Tr(5855, "&Activer la saisonnalité"));
  FcbAjustement->setText(Tr(5856, "Activer les ajuste&ments"));
  findChild<QGroupBox*>(QStringLiteral("Exercice"))->setTitle(Tr(5995, "Afficher l'exercice :"));
  // The year captions come from text ids 6014 to 6017.
  for (int y = 0; y < 4; ++y) FExercice->button(y)->setText(Tr(6014 + y, ""));
  findChild<QPushButton*>(QStringLiteral("btCopier"))->setText(Tr(26, "&Copier"));
  findChild<QPushButton*>(QStringLiteral("btColler"))->setText(Tr(5853, "Co&ller"));
  findChild<QPushButton*>(QStringLiteral("btCalculer"))->setText(Tr(5852, "Calc&uler"));
  findChild<QPushButton*>(QStringLiteral("btOk"))->setText(Tr(0, "O&k"));
  findChild<QPushButton*>(QStringLiteral("btAnnuler"))->setText(Tr(1, "Annuler"));
}

TFlagRows TSaisonnaliteDlg::CurrentRows() const { return FlagRows(FItems, FListe->currentRow()); }

void TSaisonnaliteDlg::listeClick() {
  sheet::TBook* book = TreasuryBook();
  const int i = FListe->currentRow();
  if (!book || i < 0 || i >= int(FItems.size())) return;
  const TSeasonItem& item = FItems[std::size_t(i)];
  try {
    const int keep = book->Sheet();
    book->SetSheet(FSheet);
    // Columns 1 to 50 are all shown, then the item's outside columns are hidden again; column 1
    // always stays visible. For FirstCol 10 and LastCol 21, columns 2–9 and 22–50 are hidden.
    book->SetColHidden(1, 50, false);
    if (item.FirstCol > 2) book->SetColHidden(2, item.FirstCol - 1, true);
    if (item.LastCol + 1 < 50) book->SetColHidden(item.LastCol + 1, 50, true);
    book->SetSheet(keep);
    // Row 15 is the first year's row, the same row ExerciceClick uses for index 0.
    FF->SetActiveCell(15, std::max(1, item.FirstCol));
    FF->SetTopRow(13);
    FF->SetLeftCol(std::max(1, item.FirstCol));
  } catch (const std::exception&) {
  }
  RefreshOptions();
  RefreshTotals();
}

void TSaisonnaliteDlg::RefreshTotals() {
  sheet::TBook* book = TreasuryBook();
  const int i = FListe->currentRow();
  QStringList lines;
  // One line is added for each year whose sum is not 100%; the label is hidden when there are
  // none.
  if (book && i >= 0 && i < int(FItems.size()))
    for (const TYearTotal& y : YearsOffHundred(FItems[std::size_t(i)], *book, FSheet))
      lines << shared::LanguageText(8880, "Année %1 : la somme des pourcentages fait %2 au lieu de 100 %.")
                   .arg(QString::number(y.Year), PercentText(y.Total));
  FTotals->setText(lines.join(u'\n'));
  FTotals->setVisible(!lines.isEmpty());
}

QString TSaisonnaliteDlg::PercentText(double fraction) {
  // The fraction is shown as a percentage with one decimal and the decimal separator from the
  // format settings: 0.98 becomes "98.0 %", or "98,0 %" with a comma separator.
  return QString::number(fraction * 100, 'f', 1).replace(u'.', text::FormatSettings().DecimalSeparator) + QStringLiteral(" %");
}

void TSaisonnaliteDlg::RefreshOptions() {
  sheet::TBook* book = TreasuryBook();
  const int i = FListe->currentRow();
  if (!book || i < 0 || i >= int(FItems.size())) return;
  // The boxes only copy the book's flags here, and the blockers keep this from being taken as a
  // user change.
  const QSignalBlocker a(FcbSaisonnalite), b(FcbAjustement);
  const TFlagRows rows = CurrentRows();
  // An item with no seasonality row, shown as a row ≤ 0, leaves that box disabled and unticked,
  // while the adjustment box always stays usable.
  FcbSaisonnalite->setEnabled(rows.Seasonality > 0);
  FcbSaisonnalite->setChecked(rows.Seasonality > 0 && FlagOn(*book, rows.Seasonality));
  FcbAjustement->setChecked(FlagOn(*book, rows.Adjustment));
}

void TSaisonnaliteDlg::cbSaisonnaliteClick(QCheckBox*) {
  sheet::TBook* book = TreasuryBook();
  if (!book || FListe->currentRow() < 0) return;
  const TFlagRows rows = CurrentRows();
  // Both flags are recorded and then written from both boxes, whichever box was clicked.
  FUndo.RecordOption(*book, rows);
  if (rows.Seasonality > 0) SetFlag(*book, rows.Seasonality, FcbSaisonnalite->isChecked());
  SetFlag(*book, rows.Adjustment, FcbAjustement->isChecked());
}

void TSaisonnaliteDlg::ExerciceClick(int index) {
  FYearMove = true;
  // Index 0 to 3 maps to rows 15, 30, 45 and 60, with the top row two rows above. The column is
  // kept but is at least 1.
  const int row = 15 * (index + 1);
  FF->SetActiveCell(row, std::max(FF->Col(), 1));
  FF->SetTopRow(row - 2);
}

bool TSaisonnaliteDlg::FEndEdit(int row, int col, QString& text) {
  // In developer mode any entry is accepted unchecked.
  if (app::ShellFlags().DeveloperMode) return true;
  sheet::TBook* book = TreasuryBook();
  if (!book) return true;
  try {
    const TSeasonEntry entry = CheckSeasonEntry(text, book->Type(FSheet, row, col), !book->CellFormat(FSheet, row, col).Locked,
                                                text::FormatSettings().DecimalSeparator);
    // A rejected entry shows its message and refuses the edit; an accepted one may replace the
    // typed text with entry.Text. An exception accepts the text as typed.
    if (!entry.Accepted) {
      ui::ShowMessage(entry.Message);
      return false;
    }
    text = entry.Text;
  } catch (const std::exception&) {
  }
  // The totals once the entry is in the book.
  QMetaObject::invokeMethod(this, [this] { RefreshTotals(); }, Qt::QueuedConnection);
  return true;
}

sheet::TArea TSaisonnaliteDlg::Selected() const {
  // With no selection area, the active cell alone serves as the selection.
  return FF->SelectionAreas().empty() ? sheet::TArea{FF->Row(), FF->Col(), FF->Row(), FF->Col()} : FF->SelectionAreas().front();
}

// The selection as it stands; its extent is kept for the paste.
void TSaisonnaliteDlg::btCopierClick() {
  const sheet::TArea a = Selected();
  // Extents are stored as span minus one, so a 3-column selection stores 2.
  FCopyCols = a.Col2 - a.Col1;
  FCopyRows = a.Row2 - a.Row1;
  FF->EditCopy();
  FF->setFocus();
}

void TSaisonnaliteDlg::btCollerClick() {
  sheet::TBook* book = TreasuryBook();
  if (!book) return;
  const sheet::TArea a = Selected();
  // The paste covers the larger of the copied extent and the current selection, anchored at the
  // active cell. Copying 3 columns by 1 row and pasting onto a single cell fills 3 columns by 1
  // row.
  const int rows = std::max(FCopyRows, a.Row2 - a.Row1), cols = std::max(FCopyCols, a.Col2 - a.Col1);
  const int r0 = FF->Row(), c0 = FF->Col();
  FF->SetSelection(r0, c0, r0 + rows, c0 + cols);
  // Every target cell is recorded before pasting. A refused cell stops the paste, while the cells
  // already recorded stay in FUndo.
  for (int r = r0; r <= r0 + rows; ++r)
    for (int c = c0; c <= c0 + cols; ++c)
      if (!FUndo.RecordCell(*book, FSheet, r, c)) {
        ui::MessageDlg(shared::LanguageText(8530, "Une cellule où doit s'effectuer le coller est verrouillée"), ui::TMsgDlgType::mtError, ui::mbOK);
        return;
      }
  if (FF->CanEditPaste()) {
    // Protection is lifted only while the guard lives, that is, for the paste itself.
    shared::TProtectionGuard unprotected(*book);
    FF->EditPaste();
  }
  book->Recalc();
  RefreshTotals();
  FF->setFocus();
}

void TSaisonnaliteDlg::btOKClick() {
  sheet::TBook* book = TreasuryBook();
  if (book)
    if (const std::optional<TFaultyTotal> faulty = CheckTotals(FItems, *book, FSheet)) {
      FListe->setCurrentRow(faulty->Item);
      FF->SetActiveCell(faulty->Row, faulty->Col);
      FF->ShowActiveCell();
      ui::MessageDlg(shared::LanguageText(8531, "La somme des pourcentages ne fait pas 100%"), ui::TMsgDlgType::mtError, ui::mbOK);
      FF->setFocus();
      return;
    }
  // The dossier is marked modified only when something was recorded.
  if (!FUndo.Empty()) app::Zelvane().SetModified(true);
  if (app::MainWindow()) app::MainWindow()->Recalculate();
  close();
}

void TSaisonnaliteDlg::btAnnulerClick() {
  // Replaying FUndo restores the recorded cells and flags before the recalculation and close.
  if (sheet::TBook* book = TreasuryBook()) FUndo.Replay(*book, FSheet);
  if (app::MainWindow()) app::MainWindow()->Recalculate();
  close();
}

} // namespace zelvane::analysis::forms
