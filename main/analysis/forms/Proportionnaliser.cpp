/*
 * Provides one modeless, always-on-top window that rescales up to three history columns to the
 * magnitude of a chosen target column. The window is created on the first ShowWindow call and
 * reused afterwards. FormShow reads the captions and zero references from the history book.
 * rb1Click relabels the two measures for the chosen target and blocks Ok when that target's
 * reference is zero. While "Activer" is checked, every control change goes through Button4Click,
 * which gathers Settings(), applies them to the history book, marks the dossier modified and
 * recalculates the main window.
 */
#include "main/analysis/forms/Proportionnaliser.h"

#include "main/analysis/forms/DialogButtons.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/DossierSettings.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {

// The QPointer becomes null once the window is destroyed, so ShowWindow then builds a new one;
// otherwise the same window is reused and `parent` is ignored.
QPointer<TProportionnaliser>& ProportionnaliserInstance() {
  static QPointer<TProportionnaliser> instance;
  return instance;
}

// The result may be null when no history book is loaded, and every caller checks for that.
sheet::TBook* History() { return shared::GetBookByIndex(shared::biHistory).get(); }

// Formats with no decimals and grouped thousands, so a value such as 0.4 prints as "0", which
// rb1Click treats as a zero reference.
QString Amount(double value) { return text::FormatFloat(QStringLiteral("#,##0"), value); }

} // namespace

TProportionnaliser* TProportionnaliser::ShowWindow(QWidget* parent) {
  if (!ProportionnaliserInstance()) ProportionnaliserInstance() = new TProportionnaliser(parent);
  // FormShow runs before show, on every call, so the captions follow the book's current figures.
  ProportionnaliserInstance()->FormShow();
  ProportionnaliserInstance()->show();
  ProportionnaliserInstance()->raise();
  return ProportionnaliserInstance();
}

TProportionnaliser::TProportionnaliser(QWidget* parent) : TZelvaneForm(parent, 141) {
  setObjectName(QStringLiteral("Proportionnaliser"));
  setWindowTitle(shared::LanguageText(8506, "Proportionner les colonnes"));
  setModal(false);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* columns = new QGroupBox(shared::LanguageText(8507, " &1. Redimensionner les valeurs dans les colonnes : "));
  auto* columnsLayout = new QVBoxLayout(columns);
  for (int k = 0; k < 3; ++k) {
    Fck[std::size_t(k)] = new QCheckBox;
    Fck[std::size_t(k)]->setObjectName(QStringLiteral("ck%1").arg(k + 1));
    Fck[std::size_t(k)]->setChecked(true);
    columnsLayout->addWidget(Fck[std::size_t(k)]);
    // Ticking a column reapplies the proportion at once, but only while the proportion is active.
    connect(Fck[std::size_t(k)], &QCheckBox::clicked, this, [this] {
      if (FckActive->isChecked()) Button4Click();
    });
  }
  auto* all = new QPushButton(shared::LanguageText(8508, "&Tous"));
  all->setObjectName(QStringLiteral("Button5"));
  columnsLayout->addWidget(all);
  connect(all, &QPushButton::clicked, this, &TProportionnaliser::Button5Click);
  auto* measure = new QGroupBox(shared::LanguageText(8509, " 2. en fonction : "));
  auto* measureLayout = new QVBoxLayout(measure);
  FrbCA = new QRadioButton;
  FrbCA->setObjectName(QStringLiteral("rbCA"));
  FrbCA->setChecked(true);
  FrbBilan = new QRadioButton;
  FrbBilan->setObjectName(QStringLiteral("rbBilan"));
  measureLayout->addWidget(FrbCA);
  measureLayout->addWidget(FrbBilan);
  // Switching the measure changes every caption and which columns are usable, so FormShow runs
  // again; this also resets the target to the first column.
  for (QRadioButton* b : {FrbCA, FrbBilan})
    connect(b, &QRadioButton::clicked, this, [this] {
      FormShow();
      if (FckActive->isChecked()) Button4Click();
    });
  auto* target = new QGroupBox(shared::LanguageText(8510, " 3. pour les rendre compatibles aux grandeurs de la colonne : "));
  auto* targetLayout = new QVBoxLayout(target);
  auto* targets = new QButtonGroup(this);
  for (int k = 0; k < 3; ++k) {
    QRadioButton* b = Frb[std::size_t(k)] = new QRadioButton;
    b->setObjectName(QStringLiteral("rb%1").arg(k + 1));
    targets->addButton(b, k);
    targetLayout->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this, b] { rb1Click(b); });
  }
  FLabel4 = new QLabel;
  FLabel4->setObjectName(QStringLiteral("Label4"));
  FckActive = new QCheckBox(shared::LanguageText(8511, "Activer la proportionnalisation "));
  FckActive->setObjectName(QStringLiteral("ckActive"));
  FckActive->setChecked(true);
  FckPourcentage = new QCheckBox(shared::LanguageText(8512, "en pourcentages"));
  FckPourcentage->setObjectName(QStringLiteral("ckPourcentage"));
  FckPourcentage->setChecked(true);
  // The "Activer" box passes `true` so that the percentage box follows its state.
  connect(FckActive, &QCheckBox::clicked, this, [this] { Button4Click(true); });
  connect(FckPourcentage, &QCheckBox::clicked, this, [this] { Button4Click(); });
  QHBoxLayout* buttons = DialogButtons(*this, FButton1);
  FButton1->setObjectName(QStringLiteral("Button1"));
  FButton1->setText(QStringLiteral("&Ok"));
  // DialogButtons creates the cancel button named "btAnnuler"; it is renamed here after it has
  // been found.
  auto* cancel = findChild<QPushButton*>(QStringLiteral("btAnnuler"));
  cancel->setObjectName(QStringLiteral("Button3"));
  cancel->setText(shared::LanguageText(1, "Annuler"));
  // The window is hidden first, then the settings are applied once more whatever "Activer" shows,
  // because the active state travels inside the settings.
  connect(FButton1, &QPushButton::clicked, this, [this] {
    hide();
    Button4Click();
  });
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{columns, measure, target, FLabel4, FckActive, FckPourcentage}) layout->addWidget(w);
  layout->addLayout(buttons);
  FormCreate();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

QString TProportionnaliser::ColumnCaption(int k) const {
  const sheet::TBook* book = History();
  if (!book) return QString();
  const int c = k + 3;
  // The heading is in row 9 when row 5 is hidden, otherwise in row 5 - k: k=0 reads row 5 and k=2
  // reads row 3. The date comes from row 11 and the column is k + 3.
  const int headingRow = book->RowHidden(5) ? 9 : 5 - k;
  const QString date = book->Text(1, 11, c);
  return book->Text(1, headingRow, c) + QStringLiteral(" - ") + date + QStringLiteral(" (") +
         Amount(ProportionReference(*book, FrbBilan->isChecked(), k)) + QLatin1Char(')');
}

void TProportionnaliser::FormShow() {
  sheet::TBook* book = History();
  if (!book) return;
  // Sheet 1, the sheet the captions read, is made the current sheet of the history book.
  book->SetSheet(1);
  {
    // Showing writes nothing: the box only follows the dossier's mode.
    const QSignalBlocker quiet(FckActive);
    FckActive->setChecked(app::GraphPercentageMode());
  }
  for (int k = 0; k < 3; ++k) {
    const QString caption = ColumnCaption(k);
    Fck[std::size_t(k)]->setText(caption);
    Frb[std::size_t(k)]->setText(caption);
    // A column whose reference is zero is disabled and loses its tick; an earlier tick is kept
    // only while the column stays usable.
    const bool usable = ProportionReference(*book, FrbBilan->isChecked(), k) != 0;
    Fck[std::size_t(k)]->setEnabled(usable);
    Fck[std::size_t(k)]->setChecked(Fck[std::size_t(k)]->isChecked() && usable);
  }
  // setChecked does not emit `clicked`, so rb1Click is called directly to refresh the measure
  // captions for the first column.
  Frb[0]->setChecked(true);
  rb1Click(Frb[0]);
}

void TProportionnaliser::rb1Click(QRadioButton* sender) {
  const sheet::TBook* book = History();
  if (!book) return;
  // `sender` must be one of Frb; its position in the array gives the column index k used for both
  // references.
  const int k = int(std::find(Frb.begin(), Frb.end(), sender) - Frb.begin());
  FrbCA->setText(shared::LanguageText(8513, "des Produits d'exploitation (") + Amount(ProportionReference(*book, false, k)) + QLatin1Char(')'));
  FrbBilan->setText(shared::LanguageText(8514, "du Total du bilan (") + Amount(ProportionReference(*book, true, k)) + QLatin1Char(')'));
  FButton1->setEnabled(true);
  FckActive->setEnabled(true);
  FLabel4->clear();
  // The zero test reads the rounded caption, so only the checked target's reference is judged, as
  // printed.
  if (sender->isChecked() && sender->text().contains(QStringLiteral("(0)"))) {
    FButton1->setEnabled(false);
    FckActive->setEnabled(false);
    FLabel4->setText(shared::LanguageText(9744, "La référence de proportionnalisation est égale à 0.\rSélectionnez-en une autre."));
  }
  // The isVisible guard keeps the FormShow run inside ShowWindow, made before show, from applying
  // anything to a hidden window.
  if (FckActive->isChecked() && isVisible()) Button4Click();
}

void TProportionnaliser::Button5Click() {
  {
    const QSignalBlocker a(Fck[0]), b(Fck[1]), c(Fck[2]);
    // The first box decides the toggle: every box takes the opposite of its state, and disabled
    // boxes stay unticked. The proportion is then applied once, after the signal blockers are
    // gone.
    const bool on = !Fck[0]->isChecked();
    for (QCheckBox* box : Fck) box->setChecked(on && box->isEnabled());
  }
  if (FckActive->isChecked()) Button4Click();
}

TProportion TProportionnaliser::Settings() const {
  TProportion p;
  for (int k = 0; k < 3; ++k) p.Columns[std::size_t(k)] = Fck[std::size_t(k)]->isChecked();
  p.Balance = FrbBilan->isChecked();
  // Of the three target buttons, the last checked one wins; with none checked, Target keeps
  // TProportion's default.
  for (int k = 0; k < 3; ++k)
    if (Frb[std::size_t(k)]->isChecked()) p.Target = k;
  p.Active = FckActive->isChecked();
  p.Percent = FckPourcentage->isChecked();
  return p;
}

void TProportionnaliser::Button4Click(bool fromActive) {
  sheet::TBook* book = History();
  if (!book) return;
  // The dossier is marked modified on every call, even when the settings did not change.
  app::Zelvane().SetModified(true);
  if (fromActive) {
    // The percentage box is blocked so that following "Activer" does not fire its own handler and
    // apply a second time.
    const QSignalBlocker quiet(FckPourcentage);
    FckPourcentage->setChecked(FckActive->isChecked());
  }
  ApplyProportion(*book, Settings());
  if (app::MainWindow()) app::MainWindow()->Recalculate();
}

} // namespace zelvane::analysis::forms
