/*
 * Shows the history's imbalances in a list with a folding options panel under it. RefreshList
 * rebuilds the rows from the history book and takes the value column width from that book. A
 * custom delegate draws each row's icon, label and three values. A click on a row activates the
 * history window on that row's cell. The radio buttons choose when the pane shows, reporting
 * through the OnHidePane and OnHide callbacks. The panel is tall only while the mouse is over it.
 */
#include "main/dossier/forms/DesequilibresHist.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zelvane::dossier {

namespace {
// Panel heights: folded shows only the heading row, unfolded also shows the three radio buttons;
// eventFilter and rbHiddenMouseDown switch between them.
constexpr int kFolded = 17, kUnfolded = 72;
constexpr int kItemHeight = 16;

// One imbalance: the kind's icon, the label clipped to the value width, then the three values
// right-aligned on the list's right side, one value width apart.
class TImbalanceDelegate : public QStyledItemDelegate {
public:
  // Keeps a reference to the form's FValueWidth, so a width changed by RefreshList reaches
  // painting without replacing the delegate.
  TImbalanceDelegate(const int& valueWidth, QListWidget* list) : QStyledItemDelegate(list), FValueWidth(valueWidth), FList(list) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
  }
  // The display text is split on tabs: part 0 is the label and parts 1–3 are the values. Missing
  // parts come back empty from value() and draw nothing. The label starts 4 px after the icon and
  // is clipped to one value width.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QRect iconRect(r.left(), r.top(), kItemHeight, kItemHeight);
    icon.paint(painter, iconRect);
    const QStringList parts = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
    const int w = FValueWidth;
    const QRect label(iconRect.right() + 1 + 4, r.top(), w, r.height());
    painter->setClipRect(label);
    painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter, parts.value(0));
    painter->setClipping(false);
    // Right edges of the three value boxes, each one value width wide. With a list width of 400, a
    // viewport width of 396 and w = 60, they fall at 250, 310 and 366.
    const int rights[] = {FList->width() - 2 * w - 30, FList->width() - w - 30, FList->viewport()->width() - 30};
    for (int i = 0; i < 3; ++i)
      painter->drawText(QRect(rights[i] - w, r.top(), w, r.height()), Qt::AlignRight | Qt::AlignVCenter, parts.value(i + 1));
    painter->restore();
  }

private:
  const int& FValueWidth;
  QListWidget* FList;
};
} // namespace

// The options panel starts folded, with "Lorsque l'historique est actif" selected.
TDesequilibresHist::TDesequilibresHist(QWidget* parent) : QFrame(parent) {
  Title = new QLabel(this);
  Title->setText(shared::LanguageText(8521, "<b>Déséquilibres de l'historique <font color=red>critiques</font> et "
                                "<font color=fuchsia>secondaires :</font></b>"));
  ListBox1 = new QListWidget(this);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setItemDelegate(new TImbalanceDelegate(FValueWidth, ListBox1));
  MyPanel1 = new QFrame(this);
  MyPanel1->setFixedHeight(kFolded);
  MyPanel1->installEventFilter(this);
  Label1 = new QLabel(QStringLiteral("\u25BE"), MyPanel1);
  Label2 = new QLabel(shared::LanguageText(8482, "Affichage de la fenêtre des déséquilibres"), MyPanel1);
  rbHisto = new QRadioButton(shared::LanguageText(8483, "Lorsque l'historique est actif"), MyPanel1);
  rbHisto->setToolTip(shared::LanguageText(8479, "Affiche cette fenêtre uniquement lorsque l'historique est affiché"));
  rbHisto->setChecked(true);
  rbAnyTime = new QRadioButton(shared::LanguageText(8480, "Permanent"), MyPanel1);
  rbAnyTime->setToolTip(shared::LanguageText(8481, "Affiche cette fenêtre dès que des informations sont disponibles"));
  rbHidden = new QRadioButton(shared::LanguageText(8484, "Masqué"), MyPanel1);
  auto* options = new QVBoxLayout(MyPanel1);
  options->setContentsMargins(2, 0, 2, 0);
  auto* head = new QHBoxLayout;
  head->addWidget(Label1);
  head->addWidget(Label2, 1);
  options->addLayout(head);
  for (QRadioButton* b : {rbHisto, rbAnyTime, rbHidden}) options->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(Title);
  layout->addWidget(ListBox1, 1);
  layout->addWidget(MyPanel1);
  connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListBox1Click(ListBox1->row(item)); });
  connect(rbHidden, &QRadioButton::clicked, this, &TDesequilibresHist::rbHiddenMouseDown);
  // Choosing "active with the history" hides the pane at once unless the history window is the
  // main window's current document. It also hides the pane when the history window or the main
  // window is missing.
  connect(rbHisto, &QRadioButton::clicked, this, [this] {
    const app::TMDIChildForm* history = app::ChildForms()[shared::ckHistory];
    if (OnHidePane && (!history || !app::MainWindow() || app::MainWindow()->CurrentDocument() != history)) OnHidePane();
  });
}

// The panel unfolds when the mouse enters and folds when it leaves; the event always continues to
// QFrame.
bool TDesequilibresHist::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MyPanel1 && event->type() == QEvent::Enter) MyPanel1->setFixedHeight(kUnfolded);
  else if (watched == MyPanel1 && event->type() == QEvent::Leave) MyPanel1->setFixedHeight(kFolded);
  return QFrame::eventFilter(watched, event);
}

int TDesequilibresHist::Count() const { return int(FItems.size()); }

// Repainting is suspended during the rebuild. Without a history book the list stays empty and
// FValueWidth keeps its last value. A column width of 1500 twips gives 100 px; a width of zero or
// less is ignored. The method returns whether any imbalance was found.
bool TDesequilibresHist::RefreshList() {
  ListBox1->setUpdatesEnabled(false);
  ListBox1->clear();
  FItems.clear();
  if (sheet::TBook* history = shared::Books()[shared::biHistory].get()) {
    FItems = TImbalanceList::Build(*history);
    // The width of history column 3 on screen (twips, 15 to a pixel).
    if (const int twips = history->RangeRect(1, 3, 1, 3).Width; twips > 0) FValueWidth = twips / 15;
  }
  const QIcon critical = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon secondary = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (const TImbalanceList::TItem& item : FItems) {
    auto* row = new QListWidgetItem(item.Kind() == TImbalanceList::Secondary ? secondary : critical, item.Text, ListBox1);
    row->setData(Qt::UserRole, item.Data);
    // The row height is fixed at 16, the same as the delegate's sizeHint, in line with uniform
    // item sizes.
    row->setSizeHint(QSize(row->sizeHint().width(), kItemHeight));
  }
  ListBox1->setUpdatesEnabled(true);
  return !FItems.empty();
}

// Indexes outside the list, such as -1, and a missing history window or book are ignored. The
// method selects sheet 1 and puts the active cell in column 3 of the imbalance's row. The top row
// is never above the first row under the fixed rows: with 2 fixed rows, row 1 scrolls to top row
// 3.
void TDesequilibresHist::ListBox1Click(int index) {
  if (index < 0 || size_t(index) >= FItems.size()) return;
  app::TMDIChildForm* window = app::ChildForms()[shared::ckHistory];
  if (!window || !window->Book()) return;
  window->show();
  sheet::TBook* book = window->Book();
  book->SetSheet(1);
  const int row = FItems[size_t(index)].Row();
  book->SetActiveCell(row, 3);
  book->SetTopRow(std::max(row, book->FixedRows() + 1));
  window->activateWindow();
  window->setFocus();
}

// Cancelling reselects "active with the history", whatever was chosen before. Confirming selects
// "Masqué", folds the panel and calls OnHide if it is set.
void TDesequilibresHist::rbHiddenMouseDown() {
  const QString text = shared::LanguageText(8522, "Vous souhaitez masquer la fenêtre des déséquilibres.\nVous pouvez à tout moment la "
                                      "réafficher par la commande de menu \"Historique-Autoriser l'affichage des déséquilibres\"");
  if (ui::MessageDlgCaption(shared::LanguageText(8485, "Avertissement"), text, ui::TMsgDlgType::mtInformation, ui::mbOKCancel) != ui::mrOk) {
    rbHisto->setChecked(true);
    return;
  }
  rbHidden->setChecked(true);
  MyPanel1->setFixedHeight(kFolded);
  if (OnHide) OnHide();
}

} // namespace zelvane::dossier
