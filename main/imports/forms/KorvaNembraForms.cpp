/*
 * Compares one company's accounts from two sources, code by code. TKorvaNembra keeps the last
 * compared number in FNumber and the last result in FLast. Button1Click either finds a number with
 * the vendor's single search or reuses the last one. Compare builds fresh Nembra and Korva
 * sources, runs CompareSources, and ShowComparison redraws the grid from FLast.
 * TfrmListeKorvaNembra runs the same Compare for each line of its memo and reads Last() to stop at
 * the first large difference, so it holds a reference to a TKorvaNembra that must outlive it.
 */
#include "main/imports/forms/KorvaNembraForms.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/KorvaObj.h"
#include "main/imports/NembraObj.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/SourceRequests.h"
#include "main/imports/forms/TrevixForms.h"
#include "main/shell/HelpPages.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/vendor/VendorLibrary.h"
#include "shared/Books.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

namespace {

// The codes of the history's first sheet, column 55, from row 23 on.
QStringList ComparedCodes() {
  // Returns an empty list when there is no history book.
  QStringList codes;
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) return codes;
  // The current sheet is saved and restored around the read, so callers of the shared book find it
  // on the same sheet as before.
  const int sheet = history->Sheet();
  history->SetSheet(1);
  for (int r = 23; r <= history->LastRow(); ++r)
    if (const QString code = history->Text(1, r, 55).trimmed(); !code.isEmpty()) codes << code;
  history->SetSheet(sheet);
  return codes;
}

} // namespace

TKorvaNembra::TKorvaNembra(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TKorvaNembra"));
  setWindowTitle(QStringLiteral("KorvaNembra"));
  // Row 0 holds the source titles, row 1 their dates and row 2 stays empty; code rows start at row
  // 3. The columns are code, Nembra, Korva and difference.
  FGrid = new QTableWidget(3, 4, this);
  FGrid->setObjectName(QStringLiteral("StringGrid1"));
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->horizontalHeader()->hide();
  FGrid->verticalHeader()->hide();
  const int widths[] = {64, 186, 181, 135};
  for (int c = 0; c < 4; ++c) FGrid->setColumnWidth(c, widths[c]);
  FLabel = new QLabel(this);
  FLabel->setObjectName(QStringLiteral("Label1"));
  FYear = new QComboBox(this);
  FYear->addItems({QStringLiteral("N-1"), QStringLiteral("N-2"), QStringLiteral("N-3"), QStringLiteral("N-4"), QStringLiteral("N-5")});
  FScale = new QComboBox(this);
  FScale->addItems({shared::LanguageText(9376, "normal"), shared::LanguageText(9377, "milliers"), shared::LanguageText(9378, "millions")});
  auto* search = new QPushButton(shared::LanguageText(9241, "Chercher"), this);
  auto* refresh = new QPushButton(shared::LanguageText(9379, "Rafraîchir"), this);
  auto* list = new QPushButton(shared::LanguageText(9380, "Liste..."), this);
  search->setObjectName(QStringLiteral("Button1"));
  refresh->setObjectName(QStringLiteral("Button2"));
  list->setObjectName(QStringLiteral("Button3"));
  auto* help = new QPushButton(shared::LanguageText(9252, "Aide"), this);
  connect(help, &QPushButton::clicked, this, [] { app::OpenHelpPage(QStringLiteral("korva-nembra.html")); });
  auto* top = new QHBoxLayout;
  top->addWidget(FYear);
  top->addWidget(FScale);
  top->addWidget(search);
  top->addWidget(refresh);
  top->addWidget(list);
  top->addStretch();
  top->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(FLabel);
  layout->addWidget(FGrid);
  resize(620, 560);
  connect(search, &QPushButton::clicked, this, [this] { Button1Click(true); });
  connect(refresh, &QPushButton::clicked, this, [this] { Button1Click(false); });
  connect(list, &QPushButton::clicked, this, [this] { Button3Click(); });
  // Before any comparison the grid shows only the titles, with empty dates, because FLast is still
  // default.
  ShowComparison();
}

void TKorvaNembra::Button1Click(bool search) {
  if (search) {
    vendor::IVendorLibrary& library = vendor::VendorLibrary();
    // The French database, which the query access opens too.
    if (library.SetDatabase(QStringLiteral("KorvaDVD")) != 1) library.SetDatabase(QStringLiteral("Korva"));
    // A failed search or an empty result returns early, leaving FNumber and the label as they
    // were.
    if (library.AddinSingleSearch(0, 0) != 1 || library.GetCyCount() == 0) return;
    // Every 'U' and 'C' is removed from the id, so "U123456789C" becomes "123456789".
    FNumber = library.GetCyId(0).remove(QLatin1Char('U')).remove(QLatin1Char('C'));
    FLabel->setText(library.GetCyLabel(0));
  }
  // "Rafraîchir" does nothing until a number has been found once.
  if (!FNumber.isEmpty()) Compare(FNumber);
}

bool TKorvaNembra::Compare(const QString& number) {
  ui::TWaitCursor wait;
  FNumber = number;
  // FLast is reset before the try, so a thrown EDataSource shows an empty grid rather than the
  // previous number's rows.
  FLast = TComparison{};
  try {
    TNembraObj nembra;
    TKorvaObj korva(vendor::VendorLibrary(), HistoryCodes(), KorvaInternetLogin());
    // The scale index is multiplied by 3: "normal" passes 0, "milliers" 3 and "millions" 6. The
    // year index 0..4 matches "N-1".."N-5".
    FLast = CompareSources(nembra, korva, number, FYear->currentIndex(), FScale->currentIndex() * 3, ComparedCodes());
  } catch (const EDataSource& e) {
    // The grid is redrawn before the message box, so the cleared state is visible while the
    // message is up.
    ShowComparison();
    ui::ShowMessage(e.Message);
    return false;
  }
  ShowComparison();
  // A skipped comparison still shows its rows but returns false, so the list dialog does not test
  // its differences.
  if (FLast.Skipped) {
    ui::ShowMessage(FLast.Message);
    return false;
  }
  return true;
}

void TKorvaNembra::ShowComparison() {
  // clearContents keeps the row count; setRowCount then fits the grid to the three header rows
  // plus one row per compared code.
  FGrid->clearContents();
  FGrid->setRowCount(3 + int(FLast.Rows.size()));
  const auto put = [this](int row, int column, const QString& text) { FGrid->setItem(row, column, new QTableWidgetItem(text)); };
  put(0, 1, QStringLiteral("NEMBRA"));
  put(0, 2, QStringLiteral("KORVA"));
  put(1, 1, FLast.NembraDate);
  put(1, 2, FLast.KorvaDate);
  for (int i = 0; i < FLast.Rows.size(); ++i) {
    const TComparisonRow& r = FLast.Rows[i];
    put(3 + i, 0, r.Code);
    put(3 + i, 1, r.Nembra);
    put(3 + i, 2, r.Korva);
    put(3 + i, 3, r.Difference);
  }
}

void TKorvaNembra::Button3Click() {
  // The list dialog runs modally on the stack and keeps a reference to this dialog, which lives
  // until exec returns.
  TfrmListeKorvaNembra list(*this, this);
  list.exec();
}

TfrmListeKorvaNembra::TfrmListeKorvaNembra(TKorvaNembra& comparison, QWidget* parent) : QDialog(parent), FComparison(comparison) {
  setObjectName(QStringLiteral("TfrmListeKorvaNembra"));
  setWindowTitle(shared::LanguageText(9370, "Comparaison Korva/NEMBRA"));
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("Memo1"));
  FEdit = new QLineEdit(QStringLiteral("5"), this);
  FEdit->setObjectName(QStringLiteral("Edit1"));
  FProgress = new QProgressBar(this);
  auto* compare = new QPushButton(shared::LanguageText(9371, "Comparer"), this);
  auto* threshold = new QHBoxLayout;
  threshold->addWidget(new QLabel(shared::LanguageText(9372, "Stoper si différence > à :"), this));
  threshold->addWidget(FEdit);
  threshold->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(shared::LanguageText(9373, "Liste de n° SIREN à comparer :"), this));
  layout->addWidget(FMemo);
  layout->addLayout(threshold);
  layout->addWidget(FProgress);
  auto* help = new QPushButton(shared::LanguageText(9252, "Aide"), this);
  connect(help, &QPushButton::clicked, this, [] { app::OpenHelpPage(QStringLiteral("liste-korva-nembra.html")); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(compare);
  layout->addLayout(buttons);
  resize(360, 420);
  connect(compare, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfrmListeKorvaNembra::Button1Click() {
  bool ok = false;
  // The threshold is read with "." (a "," is taken as the same separator).
  const double threshold = QLocale::c().toDouble(FEdit->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
  if (!ok) {
    // An invalid threshold stops before any number is compared.
    ui::ShowMessage(shared::LanguageText(9374, "Seuil de différence invalide : %1").arg(FEdit->text()));
    return;
  }
  const QStringList lines = FMemo->toPlainText().split(QLatin1Char('\n'));
  // The maximum counts every line, blank ones too; each line advances the bar by one.
  FProgress->setMaximum(int(lines.size()));
  FProgress->setValue(0);
  for (const QString& line : lines) {
    // Only the first 9 characters are used, so "123456789 Dupont" compares "123456789".
    const QString number = line.trimmed().left(9);
    // A failed or skipped comparison moves on to the next line after Compare has shown its
    // message. A non-negative index from FirstDifferenceAbove means a row above the threshold was
    // found.
    if (!number.isEmpty() && FComparison.Compare(number) && FirstDifferenceAbove(FComparison.Last(), threshold) >= 0) {
      const QString message = shared::LanguageText(9375, "Différence trouvée pour SIREN : %1").arg(line.trimmed());
      // The main dialog's label and grid are left on the company that stopped the run.
      FComparison.Label1()->setText(message);
      FProgress->setValue(FProgress->value() + 1);
      ui::ShowMessage(message);
      return;
    }
    FProgress->setValue(FProgress->value() + 1);
  }
}

} // namespace zelvane::imports::forms
