/*
 * Edits the currency settings of each value column: an entry and a result currency with their
 * scales, a rate label, an Activer box and, from the fourth column on, an inflation rate. The
 * widgets themselves hold the state: State reads them into a TColumnCurrencies, and SetState
 * writes one back and refreshes captions and rate labels, so loading, propagation and Apply all
 * pass through that pair. FSelected records the control last pressed, and both the currency menu
 * and the propagation menu act on it. Apply stores the state and asks the main window to
 * recalculate.
 */
#include "main/analysis/forms/DevisesForm.h"
#include "shared/LanguageLibrary.h"

#include "main/analysis/forms/CurrencyFlags.h"
#include "main/analysis/forms/DeviseInfo.h"
#include "main/analysis/forms/DevisesXlForm.h"
#include "main/analysis/forms/FormSupport.h"
#include "main/analysis/forms/MyScollBox.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/CurrencyList.h"
#include "platform/ui/FnpNumericEdit.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVariant>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {

const char* const kPropagationHint = "Cliquez pour dupliquer les choix sur plusieurs scénarios/années ";

// The small button beside a control that opens the propagation menu.
QToolButton* PropagationButton(QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(QStringLiteral("»"));
  b->setAutoRaise(true);
  b->setFixedWidth(16);
  b->setToolTip(shared::LanguageText(8574, kPropagationHint));
  return b;
}

} // namespace

TDevisesForm::TDevisesForm(QWidget* parent) : TZelvaneForm(parent, 187) {
  setObjectName(QStringLiteral("DevisesForm"));
  ui::TWaitCursor wait;
  const app::TCurrencyList& list = app::Currencies();
  (void)list;
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* line = PopupMenu1->addAction(QString());
  line->setObjectName(QStringLiteral("Propaligne"));
  QAction* right = PopupMenu1->addAction(QString());
  right->setObjectName(QStringLiteral("Propadroite"));
  QAction* left = PopupMenu1->addAction(QString());
  left->setObjectName(QStringLiteral("Propagauche"));
  connect(line, &QAction::triggered, this, &TDevisesForm::Propaligne);
  connect(right, &QAction::triggered, this, &TDevisesForm::Propadroite);
  connect(left, &QAction::triggered, this, &TDevisesForm::Propagauche);
  // The menu's actions are enabled again each time it opens, from the selected control's column:
  // in column 1 Propagauche is off, in the last column Propadroite is off, and with no column (0)
  // only the left action is off.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this, right, left] {
    const int c = ColumnOf(FSelected);
    right->setEnabled(c < kCurrencyColumns);
    left->setEnabled(c > 1);
  });
  pmDevises = new QMenu(Tr(8391, "Choix des devises"), this);
  pmDevises->setObjectName(QStringLiteral("pmDevises"));
  // Built once here; the two headings it adds are retranslated later by Traduire, which finds them
  // by their object names.
  FillCurrencyMenu();

  // Three boxes that scroll together: headings, currencies, inflation.
  QWidget* pages[3];
  QGridLayout* grids[3];
  // No box has a vertical scroll bar and only box 0 keeps a horizontal one; the other two follow
  // it through OnHScroll below.
  for (int b = 0; b < 3; ++b) {
    ScrollBoxes[std::size_t(b)] = new TMyScollBox(this);
    ScrollBoxes[std::size_t(b)]->setObjectName(QStringLiteral("MyScollBox%1").arg(b + 1));
    ScrollBoxes[std::size_t(b)]->setWidgetResizable(true);
    ScrollBoxes[std::size_t(b)]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (b > 0) ScrollBoxes[std::size_t(b)]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pages[b] = new QWidget;
    grids[b] = new QGridLayout(pages[b]);
    grids[b]->setContentsMargins(2, 2, 2, 2);
    grids[b]->setColumnMinimumWidth(0, 84);
    ScrollBoxes[std::size_t(b)]->setWidget(pages[b]);
  }
  // Each move of box 0 copies its range and position to boxes 1 and 2 and records the position in
  // their LastX, so the three grids stay lined up column by column.
  connect(ScrollBoxes[0], &TMyScollBox::OnHScroll, this, [this](int value, bool&) {
    for (int b = 1; b < 3; ++b) {
      QScrollBar* bar = ScrollBoxes[std::size_t(b)]->horizontalScrollBar();
      bar->setRange(ScrollBoxes[0]->horizontalScrollBar()->minimum(), ScrollBoxes[0]->horizontalScrollBar()->maximum());
      bar->setValue(value);
      ScrollBoxes[std::size_t(b)]->LastX = value;
    }
  });
  // Rows of the currency grid: 0 entry currency, 1 entry scale, 2 result currency, 3 result scale,
  // 4 rate, 5 Activer; column 0 holds the row labels.
  QGridLayout* g = grids[1];
  auto rowLabel = [](const QString& text, const char* name) {
    auto* l = new QLabel(text);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  g->addWidget(rowLabel(QString(), "Lb1Entree"), 0, 0);
  g->addWidget(rowLabel(shared::LanguageText(8404, "divisées/\nmultipliées :"), nullptr), 1, 0);
  g->addWidget(rowLabel(QString(), "Lb2Resultat"), 2, 0);
  g->addWidget(rowLabel(shared::LanguageText(8405, "divisés/\nmultipliés :"), nullptr), 3, 0);
  g->addWidget(rowLabel(shared::LanguageText(8528, "Taux"), nullptr), 4, 0);
  g->addWidget(rowLabel(QString(), "Lb3Activer"), 5, 0);
  grids[2]->addWidget(rowLabel(QString(), "Lb4Activer"), 0, 0);
  // Object names of the headings, indexed by column minus one.
  const char* headingNames[] = {"Label5", "Label6", "Label11", "Label12", "Label13", "Label14"};
  const std::array<QString, kCurrencyColumns> headings = ColumnHeadings();
  // One grid column per value column in the three boxes, widths made equal by AlignColumns.
  const auto withButton = [](QWidget* control, QToolButton* button, bool stretch) {
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(control, stretch ? 0 : 1);
    box->addWidget(button);
    if (stretch) box->addStretch(1);
    return box;
  };
  for (int c = 1; c <= kCurrencyColumns; ++c) {
    const std::size_t i = std::size_t(c - 1);
    const int col = c;
    Headings[i] = new QLabel(headings[i].trimmed());
    Headings[i]->setObjectName(QString::fromLatin1(headingNames[i]));
    Headings[i]->setAlignment(Qt::AlignCenter);
    Headings[i]->setMinimumWidth(86);
    grids[0]->addWidget(Headings[i], 0, col);
    // Entry and result buttons are built alike; the name gets the column number, e.g. LibEntree3.
    auto currencyButton = [&](const QString& name) {
      auto* b = new QToolButton;
      b->setObjectName(name + QString::number(c));
      b->setCheckable(true);
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      b->setMinimumSize(86, 36);
      b->setToolTip(shared::LanguageText(8406, "Cliquez pour accéder au menu de modification de la devise"));
      // pressed fires before clicked, so FSelected already points at this button when
      // LibEntreeClick or a menu choice reads it; the previously selected control loses its style
      // sheet.
      connect(b, &QToolButton::pressed, this, [this, b] {
        if (auto* old = qobject_cast<QWidget*>(FSelected)) old->setStyleSheet(QString());
        FSelected = b;
      });
      connect(b, &QToolButton::clicked, this, [this, b] { LibEntreeClick(b); });
      return b;
    };
    LibEntree[i] = currencyButton(QStringLiteral("LibEntree"));
    LibRes[i] = currencyButton(QStringLiteral("LibRes"));
    auto scaleList = [&](const QString& name) {
      auto* box = new QComboBox;
      box->setObjectName(name + QString::number(c));
      box->addItems(ScaleTexts());
      // Item 0 of the scale list is renamed; the current index is what State stores as the scale.
      box->setItemText(0, Tr(6071, "aucun"));
      return box;
    };
    Multipli[i] = scaleList(QStringLiteral("Multipli"));
    Multiplicateur[i] = scaleList(QStringLiteral("Multiplicateur"));
    cours[i] = new QLabel;
    cours[i]->setObjectName(QStringLiteral("cours%1").arg(c));
    cours[i]->setMinimumHeight(30);
    CheckBox[i] = new QCheckBox;
    CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(c));
    ckTxInflation[i] = new QCheckBox;
    ckTxInflation[i]->setObjectName(QStringLiteral("ckTxInflation%1").arg(c));
    TauxInflation[i] = new ui::TFnpNumericEdit(nullptr, 2);
    TauxInflation[i]->setObjectName(QStringLiteral("TauxInflation%1").arg(c));
    TauxInflation[i]->setMaxLength(6);
    TauxInflation[i]->setMaximumWidth(60);
    // The propagation buttons: a click opens the menu under the button; beside the result scale,
    // the Activer box and the inflation field a right click opens it too.
    const auto propagation = [this](QWidget* control, bool rightClick) {
      QToolButton* p = PropagationButton(nullptr);
      // Named Propa plus the control's name, e.g. PropaLibRes4; hideColumns finds the button again
      // by this name.
      p->setObjectName(QStringLiteral("Propa") + control->objectName());
      connect(p, &QToolButton::pressed, this, [this, control] { FSelected = control; });
      connect(p, &QToolButton::clicked, this, [this, control, p] { OpenPropagation(control, p); });
      if (rightClick) {
        // Only buttons that carry this property open the menu on a right click, through
        // eventFilter.
        p->setProperty("control", QVariant::fromValue(static_cast<QObject*>(control)));
        p->installEventFilter(this);
      }
      return p;
    };
    g->addWidget(LibEntree[i], 0, col);
    g->addLayout(withButton(Multipli[i], propagation(LibEntree[i], false), false), 1, col);
    g->addWidget(LibRes[i], 2, col);
    g->addLayout(withButton(Multiplicateur[i], propagation(LibRes[i], true), false), 3, col);
    g->addWidget(cours[i], 4, col);
    g->addLayout(withButton(CheckBox[i], propagation(CheckBox[i], true), true), 5, col);
    auto* inflation = new QHBoxLayout;
    inflation->setContentsMargins(0, 0, 0, 0);
    inflation->addWidget(ckTxInflation[i]);
    inflation->addWidget(TauxInflation[i]);
    QToolButton* p = propagation(TauxInflation[i], true);
    inflation->addWidget(p);
    inflation->addStretch(1);
    // Lets a mouse press in the field make it the selected control; see eventFilter.
    TauxInflation[i]->installEventFilter(this);
    grids[2]->addLayout(inflation, 0, col);
    // Inflation controls exist for every column but are shown only from column 4; State and
    // SetState also force the rate of the first three columns to 0.
    for (QWidget* w : {static_cast<QWidget*>(ckTxInflation[i]), static_cast<QWidget*>(TauxInflation[i]), static_cast<QWidget*>(p)})
      w->setVisible(c > 3);
  }
  ckInverser = new QCheckBox(this);
  ckInverser->setObjectName(QStringLiteral("ckInverser"));
  // Inverting changes only the rate texts, which RateText rebuilds from State; one entry button
  // per column is enough to reach every rate label.
  connect(ckInverser, &QCheckBox::clicked, this, [this] {
    for (QToolButton* b : LibEntree) RefreshRateLabel(b);
  });
  auto* devises = new QGroupBox(this);
  devises->setObjectName(QStringLiteral("GB1Devises"));
  auto* dv = new QVBoxLayout(devises);
  dv->addWidget(ScrollBoxes[0]);
  dv->addWidget(ScrollBoxes[1]);
  dv->addWidget(ckInverser);
  auto* taux = new QGroupBox(this);
  taux->setObjectName(QStringLiteral("GB2Taux"));
  auto* tv = new QVBoxLayout(taux);
  tv->addWidget(ScrollBoxes[2]);
  // Box 0 holds only the headings row and box 2 only the inflation row, hence their fixed heights.
  ScrollBoxes[0]->setFixedHeight(40);
  ScrollBoxes[2]->setFixedHeight(44);
  ScrollBoxes[1]->setMinimumHeight(300);

  auto button = [this](const char* name) { return NamedButton(this, QString(), name); };
  Button1Modifier = button("Button1Modifier");
  Button2Appliquer = button("Button2Appliquer");
  Button3Ok = button("Button3Ok");
  Button4Annuler = button("Button4Annuler");
  static_cast<QPushButton*>(Button3Ok)->setDefault(true);
  connect(Button1Modifier, &QAbstractButton::clicked, this, &TDevisesForm::ModifierLesDevises);
  connect(Button2Appliquer, &QAbstractButton::clicked, this, &TDevisesForm::Button2AppliquerClick);
  // Ok applies first and then closes with accept; Annuler only rejects.
  connect(Button3Ok, &QAbstractButton::clicked, this, [this] {
    Button2AppliquerClick();
    accept();
  });
  connect(Button4Annuler, &QAbstractButton::clicked, this, &QDialog::reject);
  auto* bar = new QHBoxLayout;
  bar->addWidget(Button1Modifier);
  bar->addStretch();
  for (QAbstractButton* b : {Button2Appliquer, Button3Ok, Button4Annuler}) bar->addWidget(b);
  bar->addWidget(btAide());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(devises);
  layout->addWidget(taux);
  layout->addLayout(bar);

  // Parts the dossier does not show.
  const shared::TModules& m = shared::Modules();
  const int mode = app::ShellFlags().DisplayMode;
  auto hideColumns = [&](int first) {
    for (int c = first; c < first + 3; ++c) {
      const std::size_t i = std::size_t(c - 1);
      for (QWidget* w : {static_cast<QWidget*>(Headings[i]), static_cast<QWidget*>(LibEntree[i]), static_cast<QWidget*>(LibRes[i]),
                         static_cast<QWidget*>(Multipli[i]), static_cast<QWidget*>(Multiplicateur[i]), static_cast<QWidget*>(cours[i]),
                         static_cast<QWidget*>(CheckBox[i])}) {
        w->hide();
        // The scale lists and headings have no propagation button of their own, so their lookups
        // find nothing.
        if (auto* p = findChild<QToolButton*>(QStringLiteral("Propa") + w->objectName())) p->hide();
      }
    }
  };
  // If the forecast module is missing or DisplayMode is 2, columns 4 to 6 and the whole inflation
  // group are hidden, and box 0 loses its scroll bar. Otherwise, a missing history module or
  // DisplayMode 1 hides columns 1 to 3.
  if (!m.ForecastModule || mode == 2) {
    hideColumns(4);
    taux->hide();
    ScrollBoxes[0]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(368);
  } else if (!m.HistoryModule || mode == 1) {
    hideColumns(1);
  }
  // Grids must be filled before AlignColumns, which reads them; it runs after the hiding so that
  // hidden columns collapse to zero width.
  for (int b = 0; b < 3; ++b) Grids[std::size_t(b)] = grids[b];
  AlignColumns();
  // Sized to its content, but at most 1000 by 700.
  resize(qMin(sizeHint().width(), 1000), qMin(sizeHint().height(), 700));

  // The stored settings are in the widgets before FormCreate runs.
  SetState(LoadColumnCurrencies());
  FormCreate();
}

void TDevisesForm::Traduire() {
  setWindowTitle(Tr(6087, "Paramétrages des devises"));
  Button1Modifier->setText(Tr(6075, "Modifier les devises..."));
  Button2Appliquer->setText(Tr(6076, "Appliquer"));
  Button3Ok->setText(Tr(6077, "Ok"));
  Button4Annuler->setText(Tr(6078, "Annuler"));
  findChild<QGroupBox*>(QStringLiteral("GB1Devises"))->setTitle(Tr(6079, "Devises"));
  findChild<QLabel*>(QStringLiteral("Lb1Entree"))->setText(Tr(6080, "Entrées"));
  findChild<QLabel*>(QStringLiteral("Lb2Resultat"))->setText(Tr(6081, "Résultats"));
  ckInverser->setText(Tr(6082, "Inverser le cours"));
  findChild<QLabel*>(QStringLiteral("Lb3Activer"))->setText(Tr(6083, "Activer"));
  findChild<QGroupBox*>(QStringLiteral("GB2Taux"))->setTitle(Tr(6084, "Taux d'inflation en %"));
  findChild<QLabel*>(QStringLiteral("Lb4Activer"))->setText(Tr(6085, "Activer"));
  // The three propagation actions are reached by their creation order in the constructor: line,
  // right, left.
  PopupMenu1->actions()[0]->setText(Tr(6088, "Propager sur toute la ligne"));
  PopupMenu1->actions()[1]->setText(Tr(6089, "Propager à droite de cette colonne"));
  PopupMenu1->actions()[2]->setText(Tr(6090, "Propager à gauche de cette colonne"));
  if (QAction* out = pmDevises->findChild<QAction*>(QStringLiteral("MnOut"))) out->setText(Tr(6091, "_ Out ______________________"));
  if (QAction* other = pmDevises->findChild<QAction*>(QStringLiteral("MnAutres"))) other->setText(Tr(6092, "_ Autres ___________________"));
}

void TDevisesForm::FillCurrencyMenu() {
  const app::TCurrencyList& list = app::Currencies();
  // Lists tags 0 to 19, each with its flag icon; a disabled heading goes before tag 13 and another
  // before tag 16.
  for (int tag = 0; tag < 20; ++tag) {
    if (tag == 13 || tag == 16) {
      QAction* heading = pmDevises->addAction(tag == 13 ? QStringLiteral("_ Out ______________________") : QStringLiteral("_ Autres ___________________"));
      heading->setObjectName(tag == 13 ? QStringLiteral("MnOut") : QStringLiteral("MnAutres"));
      heading->setEnabled(false);
    }
    QString caption = app::FixedCurrencyName(tag);
    // A tag whose list entry carries the same code shows its symbol and name separated by a tab;
    // any other tag keeps its fixed name.
    if (const app::TCurrency* c = list.At(tag); c && c->Code == tag) caption = c->Symbole + QLatin1Char('\t') + app::ShownName(*c);
    QAction* item = pmDevises->addAction(CurrencyFlagIcon(tag), caption);
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag] { ChooseCurrency(tag); });
  }
  QAction* others = pmDevises->addAction(Tr(8390, "&Autres devises..."));
  others->setObjectName(QStringLiteral("mnAutresdevises"));
  connect(others, &QAction::triggered, this, &TDevisesForm::AutresDevises);
  pmDevises->addSeparator();
  QAction* edit = pmDevises->addAction(Tr(6075, "Modifier les devises..."));
  edit->setObjectName(QStringLiteral("Modifierlesdevises1"));
  connect(edit, &QAction::triggered, this, &TDevisesForm::ModifierLesDevises);
}

TColumnCurrencies TDevisesForm::State() const {
  TColumnCurrencies s;
  for (std::size_t i = 0; i < kCurrencyColumns; ++i) {
    // A button without a tag property reads as 0.
    s.EntryTag[i] = LibEntree[i]->property("tag").toInt();
    s.ResultTag[i] = LibRes[i]->property("tag").toInt();
    s.EntryScale[i] = Multipli[i]->currentIndex();
    s.ResultScale[i] = Multiplicateur[i]->currentIndex();
    s.Active[i] = CheckBox[i]->isChecked();
    s.InflationOn[i] = ckTxInflation[i]->isChecked();
    // Inflation of the first three columns is always 0, whatever their fields hold.
    s.Inflation[i] = i < 3 ? 0 : TauxInflation[i]->Value();
  }
  s.Invert = ckInverser->isChecked();
  return s;
}

void TDevisesForm::SetState(const TColumnCurrencies& s) {
  ckInverser->setChecked(s.Invert);
  for (std::size_t i = 0; i < kCurrencyColumns; ++i) {
    LibEntree[i]->setProperty("tag", s.EntryTag[i]);
    LibRes[i]->setProperty("tag", s.ResultTag[i]);
    Multipli[i]->setCurrentIndex(s.EntryScale[i]);
    Multiplicateur[i]->setCurrentIndex(s.ResultScale[i]);
    CheckBox[i]->setChecked(s.Active[i]);
    ckTxInflation[i]->setChecked(s.InflationOn[i]);
    TauxInflation[i]->SetValue(i < 3 ? 0 : s.Inflation[i]);
  }
  // Refreshing waits until every widget is set, because RateText reads the whole state through
  // State; refreshing inside the first loop would use the old values of later columns.
  for (QToolButton* b : LibEntree) RefreshCurrencyButton(b), RefreshRateLabel(b);
  for (QToolButton* b : LibRes) RefreshCurrencyButton(b), RefreshRateLabel(b);
}

// Returns the 1-based column of a currency button, Activer box or inflation control, and 0 for
// anything else, including the scale lists, the propagation buttons and a null pointer.
int TDevisesForm::ColumnOf(const QWidget* control) const {
  for (int c = 1; c <= kCurrencyColumns; ++c) {
    const std::size_t i = std::size_t(c - 1);
    if (control == LibEntree[i] || control == LibRes[i] || control == CheckBox[i] || control == TauxInflation[i] ||
        control == ckTxInflation[i])
      return c;
  }
  return 0;
}

void TDevisesForm::RefreshCurrencyButton(QToolButton* button) {
  const int tag = button->property("tag").toInt();
  // Each '\r' in the caption becomes a line break in the button text.
  button->setText(CurrencyButtonCaption(app::Currencies(), tag).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  button->setIcon(CurrencyFlagIcon(CurrencyFlag(app::Currencies(), tag)));
}

void TDevisesForm::RefreshRateLabel(QToolButton* button) {
  const int c = ColumnOf(button);
  if (c < 1) return;
  cours[std::size_t(c - 1)]->setText(RateText(app::Currencies(), State(), c - 1).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TDevisesForm::LibEntreeClick(QToolButton* button) {
  FSelected = button;
  // The button is checkable and a click toggles it, so the menu opens only on the click that
  // checks it; a click that unchecks it only selects it.
  if (!button->isChecked()) return;
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1366, 768);
  QPoint at = button->mapToGlobal(QPoint(button->width(), button->height()));
  const int width = pmDevises->sizeHint().width();
  // If the menu would pass the screen's right edge, it opens left of the button. For example, at x
  // 1286 with button width 86, menu width 200 and right edge 1365, x becomes 1286 - 86 - 200 =
  // 1000.
  if (at.x() + width > screen.right()) at.setX(at.x() - button->width() - width);
  pmDevises->popup(at);
  // Single-shot, so each popup adds one connection that unchecks this button when the menu closes
  // and then removes itself.
  connect(pmDevises, &QMenu::aboutToHide, button, [button] { button->setChecked(false); }, Qt::SingleShotConnection);
}

void TDevisesForm::ChooseCurrency(int position) {
  auto* button = qobject_cast<QToolButton*>(FSelected);
  // Nothing happens unless the selected control is a currency button in a column.
  if (!button || ColumnOf(button) < 1) return;
  // Only an entry currency change calls ShowDeviseInfo, which skips the box once its preference is
  // set. The stored tag is CurrencyTag of the column and the menu position, not the position
  // itself.
  if (button->objectName().contains(QLatin1String("LibEntree"))) ShowDeviseInfo(this);
  button->setChecked(false);
  button->setProperty("tag", CurrencyTag(ColumnOf(button), position));
  RefreshCurrencyButton(button);
  RefreshRateLabel(button);
}

void TDevisesForm::AutresDevises() {
  TDevisesXlForm chooser(this);
  chooser.setWindowTitle(shared::LanguageText(8407, "Sélectionnez une devise"));
  if (chooser.exec() != QDialog::Accepted) return;
  const int position = chooser.CurrentPosition();
  // A refused dialog or a position below 0 leaves the button as it was.
  if (position >= 0) ChooseCurrency(position);
}

void TDevisesForm::ModifierLesDevises() {
  TDevisesXlForm editor(this);
  editor.setWindowTitle(shared::LanguageText(8408, "Modifier les devises"));
  editor.exec();
}

void TDevisesForm::AlignColumns() {
  // Each column as wide in the three boxes: the widest of what it holds in any of them.
  int columns = 0;
  // The widest grid bounds the loop, so a column missing from one grid still gets the same width
  // there.
  for (QGridLayout* g : Grids) columns = std::max(columns, g->columnCount());
  for (int col = 0; col < columns; ++col) {
    int width = 0;
    // Column 0 holds the row labels and keeps its width even if it is empty.
    bool shown = col == 0;
    for (QGridLayout* g : Grids)
      for (int row = 0; row < g->rowCount(); ++row)
        if (QLayoutItem* item = g->itemAtPosition(row, col); item && !item->isEmpty()) {
          width = std::max(width, std::max(item->sizeHint().width(), item->minimumSize().width()));
          shown = true;
        }
    for (QGridLayout* g : Grids) {
      g->setHorizontalSpacing(0);
      g->setColumnMinimumWidth(col, shown ? width + 6 : 0);
      g->setColumnStretch(col, shown && col > 0 ? 1 : 0);
    }
  }
}

bool TDevisesForm::eventFilter(QObject* watched, QEvent* event) {
  // A mouse down in an inflation field makes it the control propagation acts on.
  if (event->type() == QEvent::MouseButtonPress)
    for (ui::TFnpNumericEdit* field : TauxInflation)
      if (watched == field) FSelected = field;
  // A right click on a propagation button that carries its control opens the menu where it is.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    if (auto* control = qobject_cast<QWidget*>(watched->property("control").value<QObject*>())) {
      FSelected = control;
      PopupMenu1->popup(static_cast<QWidget*>(watched)->mapToGlobal(static_cast<QMouseEvent*>(event)->position().toPoint()));
      // Returning true consumes the release, so the button itself does not also react to it.
      return true;
    }
  return TZelvaneForm::eventFilter(watched, event);
}

void TDevisesForm::changeEvent(QEvent* event) {
  TZelvaneForm::changeEvent(event);
  // Once open and active, the pointer goes to the first entry button shown.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || FPointerPlaced) return;
  // Set before moving, so later activations leave the pointer alone.
  FPointerPlaced = true;
  // isVisibleTo skips hidden columns, so when columns 1 to 3 are hidden the pointer goes to column
  // 4.
  for (QToolButton* b : LibEntree)
    if (b->isVisibleTo(this)) {
      QCursor::setPos(b->mapToGlobal(b->rect().center()));
      break;
    }
}

void TDevisesForm::OpenPropagation(QWidget* control, QWidget* under) {
  FSelected = control;
  // Opens at the button's lower left corner.
  PopupMenu1->popup(under->mapToGlobal(QPoint(0, under->height())));
}

void TDevisesForm::Propagate(int first, int last) {
  const int source = ColumnOf(FSelected);
  if (source < 1) return;
  const std::size_t s = std::size_t(source - 1);
  // The row follows from which control of the source column is selected; an inflation field or box
  // gives the Inflation row.
  const TCurrencyRow row = FSelected == LibEntree[s] ? TCurrencyRow::Entry
                           : FSelected == LibRes[s]  ? TCurrencyRow::Result
                           : FSelected == CheckBox[s] ? TCurrencyRow::Active
                                                      : TCurrencyRow::Inflation;
  // Works on a copy of the whole state and writes it back with SetState, which also refreshes
  // every caption and rate label.
  TColumnCurrencies state = State();
  analysis::Propagate(state, row, source, first, last);
  SetState(state);
}

// Propagation runs from the selected column to the last or to the first column; e.g. from column
// 3, Propagauche calls Propagate(3, 1).
void TDevisesForm::Propadroite() { Propagate(ColumnOf(FSelected), kCurrencyColumns); }
void TDevisesForm::Propagauche() { Propagate(ColumnOf(FSelected), 1); }

void TDevisesForm::Button2AppliquerClick() {
  ui::TWaitCursor wait;
  // Stores the whole state read from the widgets; the recalculation happens only when a main
  // window exists.
  StoreColumnCurrencies(State());
  if (app::MainWindow()) app::MainWindow()->Recalculate();
}

} // namespace zelvane::analysis::forms
