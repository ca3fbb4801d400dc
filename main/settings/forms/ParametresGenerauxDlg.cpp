/*
 * Edits the title lines of the history and forecast columns and, when the history holds several
 * companies, the short and long company names. TShellColumnTitlesHost answers TColumnTitles'
 * questions from the parameters and history books and the shell flags. The dialog takes a host and
 * builds one tab for each section the host offers, with absolutely placed line edits for 3 to 10
 * year columns. On OK it reads the edits back in pairs into TColumnTitle lists and passes them to
 * TColumnTitles::Save. An event filter widens a long-name edit while it has focus.
 */
#include "main/settings/forms/ParametresGenerauxDlg.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/settings/forms/FormText.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelvane::settings::forms {

namespace {
// Both give null when the book is not open, and every host method below checks for that first.
sheet::TBook* Params() { return shared::GetBookByIndex(shared::biParams).get(); }
sheet::TBook* History() { return shared::GetBookByIndex(shared::biHistory).get(); }
// Any FindSheet result below 1 falls back to sheet 1.
int ParamSheet(sheet::TBook& book) { return std::max(1, book.FindSheet(QStringLiteral("Param Sav"))); }
} // namespace

int TShellColumnTitlesHost::Years() { return app::FiscalYearCount(); }
// Row 0 means "no row" when the parameters book is absent; ParamCell and SetParamCell read or
// write nothing for rows under 1.
int TShellColumnTitlesHost::ParamRow(qint64 code) { return Params() ? app::GetParamRow(QString::number(code)) : 0; }
QString TShellColumnTitlesHost::ParamCell(int row, int column) {
  sheet::TBook* book = Params();
  return book && row > 0 ? book->Text(ParamSheet(*book), row, column) : QString();
}
void TShellColumnTitlesHost::SetParamCell(int row, int column, const QString& text) {
  if (sheet::TBook* book = Params(); book && row > 0) book->SetText(ParamSheet(*book), row, column, text);
}
// Any value other than "0", an empty one included, counts as scenario mode.
bool TShellColumnTitlesHost::ScenarioMode() { return app::GetParamValue(QStringLiteral("10010001200")).trimmed() != QLatin1String("0"); }
// History is offered unless DisplayMode is 1, and forecast unless DisplayMode is 2; each also
// needs its module, and history needs its book.
bool TShellColumnTitlesHost::HasHistory() { return shared::Modules().HistoryModule && History() && app::ShellFlags().DisplayMode != 1; }
bool TShellColumnTitlesHost::HasForecast() { return shared::Modules().ForecastModule && app::ShellFlags().DisplayMode != 2; }
bool TShellColumnTitlesHost::SeveralCompanies() {
  sheet::TBook* book = History();
  if (!book) return false;
  // Several companies means row 5 of the history's first sheet is visible. The active sheet is
  // switched for the check and then restored, so the caller's sheet is unchanged.
  const int saved = book->Sheet();
  book->SetSheet(1);
  const bool shown = !book->RowHidden(5);
  book->SetSheet(saved);
  return shown;
}
QString TShellColumnTitlesHost::HistoryCell(int row, int column) {
  sheet::TBook* book = History();
  return book ? book->Text(1, row, column) : QString();
}
void TShellColumnTitlesHost::SetHistCodeValue(const QString& code, int column, const QString& value) {
  // The app function takes the value before the column, so the arguments are reordered here.
  app::SetHistCodeValue(code, value, column);
}
void TShellColumnTitlesHost::SetModified() { app::Zelvane().SetModified(true); }
void TShellColumnTitlesHost::RefreshGraphTitles() {} // no graph windows yet
void TShellColumnTitlesHost::FinishTitles() {
  // Recalculates through the main window when there is one, then always refreshes the company name
  // rows.
  if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
  app::DossierServices().UpdateCompanyNameRows();
}

TParametresGenerauxDlg::TParametresGenerauxDlg(IColumnTitlesHost& host, QWidget* parent)
    : TZelvaneForm(parent, 137), FHost(host), FTitles(host) {
  setObjectName(QStringLiteral("ParametresGenerauxDlg"));
  // Keeps a wait cursor for the whole constructor, since reading the titles goes through the
  // books.
  ui::TWaitCursor wait;
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("pcParametresGeneraux"));
  // The column count is held between 3 and 10, so each tab gets that many column pairs whatever
  // Years returns.
  const int years = std::clamp(host.Years(), 3, 10);
  // Each tab is a scroll area around a fixed-size inner widget. The horizontal bar is off, and the
  // dialog is sized to the column width further down.
  const auto page = [&](const char* tab, const char* box, const QString& caption) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QString::fromLatin1(box));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    inner->setObjectName(QString::fromLatin1(tab));
    scroll->setWidget(inner);
    scroll->setWidgetResizable(false);
    FPages->addTab(scroll, caption);
    return inner;
  };
  const auto bold = [](QWidget* parent, int left, int top, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold"));
    l->move(left, top);
    return l;
  };
  // Default dialog height; it grows to 325 when company names are shown.
  int height = 223;
  // Each column takes 120 pixels; for example, 5 years give 610.
  const int width = 120 * years + 10;
  if (host.HasHistory()) {
    // The history tab starts with an empty caption, and Traduire sets it.
    QWidget* inner = page("tsHistorique", "sbHistorique", QString());
    bold(inner, 5, 0, Tr(9873, "Libellés des exercices :"));
    const QList<TColumnTitle> titles = FTitles.History();
    const bool names = host.SeveralCompanies();
    for (int f = 1; f <= years; ++f) {
      // value() returns an empty title when the list is shorter than the year count, so missing
      // titles show as empty edits.
      const TColumnTitle t = titles.value(f - 1);
      // Column f starts at x = 120*f-115 (5, 125, 245, ...). Its two lines are appended one after
      // the other, and btOkClick depends on that order when it reads them in pairs.
      FHistoryLines << AddEdit(inner, 120 * f - 115, 16, 90, t.Line1) << AddEdit(inner, 120 * f - 115, 41, 90, t.Line2);
      // Names are edited only for the first three columns.
      if (names && f <= 3) {
        FShortNames << AddEdit(inner, 120 * f - 115, 96 - 16, 90, t.ShortName);
        // Long names step down 23 pixels per column (y = 119, 142, 165), are not capped at 25
        // characters, and are watched by the event filter.
        QLineEdit* longName = AddEdit(inner, 120 * f - 115, 112 + 23 * f - 16, 110, t.LongName, false);
        longName->installEventFilter(this);
        FLongNames << longName;
      }
    }
    if (names) {
      SetHelpContext(160);
      height = 325;
      bold(inner, 5, 64, Tr(9874, "Noms courts :"));
      bold(inner, 5, 104, Tr(9875, "Noms longs :"));
      // The caption is HTML-escaped before it goes into the anchor, so translated text cannot
      // break the link markup.
      auto* reset = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(Tr(9876, "Réinitialiser les noms").toHtmlEscaped()), inner);
      reset->setObjectName(QStringLiteral("Label7"));
      reset->setToolTip(Tr(9877, "Permet de remettre les noms d'entreprise à leur valeur par défaut"));
      reset->adjustSize();
      // Right-aligned, 10 pixels in from the column area's width.
      reset->move(width - reset->width() - 10, 64);
      connect(reset, &QLabel::linkActivated, this, &TParametresGenerauxDlg::Label7Click);
    }
    // The inner widget is 200 pixels high with names and 70 without.
    inner->resize(width, names ? 200 : 70);
  }
  if (host.HasForecast()) {
    QWidget* inner = page("tsPrevision", "sbPrevision", Tr(9878, "Prévisionnel"));
    bold(inner, 5, 0, host.ScenarioMode() ? Tr(9879, "Intitulés des scénarios") : Tr(9880, "Années"));
    const QList<TColumnTitle> titles = FTitles.Forecast();
    for (int f = 1; f <= years; ++f) {
      const TColumnTitle t = titles.value(f - 1);
      FForecastLines << AddEdit(inner, 120 * f - 115, 16, 90, t.Line1) << AddEdit(inner, 120 * f - 115, 41, 90, t.Line2);
    }
    inner->resize(width, 70);
  }
  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("btOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(QStringLiteral("btAnnuler"));
  connect(ok, &QPushButton::clicked, this, [this] {
    btOkClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPages);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok, cancel, btAide()}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(width + 40, height); // as wide as its N columns
  FormCreate();
}

QLineEdit* TParametresGenerauxDlg::AddEdit(QWidget* parent, int left, int top, int width, const QString& text, bool limited) {
  auto* edit = new QLineEdit(text, parent);
  // Titles and short names are limited to 25 characters; long names pass limited as false.
  if (limited) edit->setMaxLength(25);
  // Height comes from sizeHint while position and width are fixed, because the inner widgets have
  // no layout.
  edit->setGeometry(left, top, width, edit->sizeHint().height());
  edit->setCursorPosition(0); // a name longer than its box shows its start
  // FEdits keeps every edit in creation order, the order Edits() documents.
  FEdits << edit;
  return edit;
}

void TParametresGenerauxDlg::Traduire() {
  setWindowTitle(Tr(1800, "Intitulés des colonnes"));
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("btOk"))) ok->setText(Tr(0, "O&k"));
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("btAnnuler"))) cancel->setText(Tr(1, "Annuler"));
  // Tab 0 is the history tab only when history is offered; otherwise it is the forecast tab, whose
  // caption was set when it was created.
  if (FHost.HasHistory() && FPages->count() > 0) FPages->setTabText(0, Tr(5305, "Historique"));
}

void TParametresGenerauxDlg::btOkClick() {
  QList<TColumnTitle> history, forecast;
  // Edits are read in pairs, and the i+1 bound ignores an unpaired last edit. Pair f gets names
  // only while f is below the number of name edits, which is the first three columns when there
  // are several companies.
  for (int i = 0; i + 1 < FHistoryLines.size(); i += 2) {
    TColumnTitle t{FHistoryLines[i]->text(), FHistoryLines[i + 1]->text(), {}, {}};
    const int f = i / 2;
    if (f < FShortNames.size()) {
      t.ShortName = FShortNames[f]->text();
      // FLongNames grows together with FShortNames, so the same index is valid in both.
      t.LongName = FLongNames[f]->text();
    }
    history << t;
  }
  for (int i = 0; i + 1 < FForecastLines.size(); i += 2) forecast << TColumnTitle{FForecastLines[i]->text(), FForecastLines[i + 1]->text(), {}, {}};
  ui::TWaitCursor wait;
  FTitles.Save(history, forecast);
}

void TParametresGenerauxDlg::Label7Click() {
  const QList<TColumnTitle> names = FTitles.DefaultNames();
  // Stops at the shorter of the two lists; edits beyond the defaults keep their text.
  for (int f = 0; f < FShortNames.size() && f < names.size(); ++f) {
    FShortNames[f]->setText(names[f].ShortName);
    FLongNames[f]->setText(names[f].LongName);
  }
}

// A long name widens over the others while it is edited.
bool TParametresGenerauxDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && FLongNames.contains(edit)) {
    if (event->type() == QEvent::FocusIn) {
      // Saves the left edge before widening the edit to the inner width minus 5-pixel margins.
      // raise keeps it above the neighbouring columns.
      FLongLeft = edit->x();
      edit->raise();
      edit->setGeometry(5, edit->y(), edit->parentWidget()->width() - 10, edit->height());
      edit->deselect();
    } else if (event->type() == QEvent::FocusOut) {
      // Restores the saved left edge and the 110-pixel width that AddEdit gave long names.
      edit->setGeometry(FLongLeft, edit->y(), 110, edit->height());
    }
  }
  // The event is always passed on, so the edit still gets its normal focus handling.
  return TZelvaneForm::eventFilter(watched, event);
}

} // namespace zelvane::settings::forms
