// The main window's tool bars, zoom box and status bar, built from their tables, and their handlers.
#include "main/window/ZelvaneHistPrev.h"

#include "main/shell/MainCommands.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/MainMenus.h"
#include "main/window/MainWindowItems.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <map>

namespace zelvane::app {

namespace {

// Copy: two overlapping sheets; paste: a sheet on a clipboard. Drawn, as the style has neither.
QIcon EditIcon(bool paste) {
  // A 20×20 transparent pixmap; the .5 offsets put 1 px antialiased lines on pixel centres.
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QPen ink(QColor(60, 60, 60), 1);
  auto sheet = [&](const QRectF& r) {
    p.setPen(ink);
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(120, 140, 190), 1));
    // Lines run every 2.5 px from 3 px below the top to 1 px above the bottom. For the rect at y
    // 1.5, height 12, they fall at 4.5, 7, 9.5 and 12: four lines.
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
  };
  if (paste) {
    // Paste: a brown board, a grey clip on top, and one sheet over the board.
    p.setPen(ink);
    p.setBrush(QColor(176, 128, 72));
    p.drawRoundedRect(QRectF(2.5, 3.5, 12, 15), 1.5, 1.5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(5.5, 1.5, 6, 3));
    sheet(QRectF(8.5, 7.5, 9, 11));
  } else {
    // Copy: two sheets offset 5 px right and down; the one drawn second lies on top.
    sheet(QRectF(2.5, 1.5, 10, 12));
    sheet(QRectF(7.5, 6.5, 10, 12));
  }
  return QIcon(pixmap);
}

// The style's icon, looked up once per style: each lookup searches the icon theme's files. A new
// application style (the hint styles wrap the running one) draws its own icons.
const QIcon& StandardIcon(QStyle::StandardPixmap which) {
  // The cache is cleared whenever the application's style differs from the one that filled it.
  // That includes a deleted style, which the QPointer turns into null. A returned reference holds
  // only until that clear.
  static std::map<QStyle::StandardPixmap, QIcon> icons;
  static QPointer<QStyle> filledBy;
  if (filledBy != QApplication::style()) {
    icons.clear();
    filledBy = QApplication::style();
  }
  auto it = icons.find(which);
  if (it == icons.end()) it = icons.emplace(which, QApplication::style()->standardIcon(which)).first;
  return it->second;
}

// A style's icon asked of the style when it is first drawn or measured: the buttons of a hidden
// tool bar and the menus' items cost nothing until they show. It draws as the style's icon.
class TStyleIconEngine : public QIconEngine {
public:
  explicit TStyleIconEngine(QStyle::StandardPixmap which) : FWhich(which) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // The icon is looked up at each paint, so it follows a style change.
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // In device pixels, as the icon asks its engine (the style's icon answers in its own pixels past 1).
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return qApp->devicePixelRatio() > 1.0 ? pixmap(size, mode, state).size() : Icon().actualSize(size, mode, state);
  }
  // Asked at ratio 1.0, so the pixmap is in the pixels requested. At ratios above 1, actualSize
  // above takes its size from this pixmap.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return Icon().pixmap(size, 1.0, mode, state); }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return Icon().availableSizes(mode, state); }
  QString iconName() override { return Icon().name(); }
  // Answering without the style keeps QIcon from treating the icon as empty, and keeps the lookup
  // from happening before the first draw.
  bool isNull() override { return false; } // the style draws each of its standard pictures
  QString key() const override { return QStringLiteral("TStyleIconEngine"); }
  // The clone carries only the picture's identifier; the icon itself stays in the shared cache.
  QIconEngine* clone() const override { return new TStyleIconEngine(FWhich); }

private:
  const QIcon& Icon() const { return StandardIcon(FWhich); }
  QStyle::StandardPixmap FWhich;
};

} // namespace

QIcon ToolImage(const QString& bar, int index) {
  // On any bar but "Toolbar", indexes 4 and 5 are the drawn copy and paste icons (5 is paste).
  if (bar != QLatin1String("Toolbar") && (index == 4 || index == 5)) return EditIcon(index == 5);
  static const std::map<int, QStyle::StandardPixmap> speed = {
      {0, QStyle::SP_FileIcon},          {1, QStyle::SP_DialogOpenButton}, {2, QStyle::SP_DialogSaveButton},
      {3, QStyle::SP_FileDialogDetailedView},
      {6, QStyle::SP_BrowserReload},     {7, QStyle::SP_DriveNetIcon},     {8, QStyle::SP_ArrowRight},
      {9, QStyle::SP_FileDialogListView}, {10, QStyle::SP_DirHomeIcon},    {11, QStyle::SP_FileDialogInfoView},
      {12, QStyle::SP_TitleBarShadeButton}, {13, QStyle::SP_FileDialogNewFolder}, {14, QStyle::SP_DialogCloseButton},
      {15, QStyle::SP_DialogYesButton},
  };
  static const std::map<int, QStyle::StandardPixmap> assistant = {
      {0, QStyle::SP_ArrowUp},  {1, QStyle::SP_ToolBarVerticalExtensionButton}, {2, QStyle::SP_DialogHelpButton},
      {3, QStyle::SP_MessageBoxQuestion}, {4, QStyle::SP_FileDialogDetailedView}, {5, QStyle::SP_FileDialogInfoView},
      {9, QStyle::SP_FileIcon}, {10, QStyle::SP_MessageBoxInformation}, {11, QStyle::SP_FileLinkIcon},
  };
  // "Toolbar" uses the assistant table and every other bar the speed table. For example,
  // ("Toolbar", 5) gives the info-view icon, and an index in neither table, such as ("Toolbar",
  // 6), gives a null icon.
  const auto& table = bar == QLatin1String("Toolbar") ? assistant : speed;
  const auto it = table.find(index);
  // The style is asked only when the icon is first drawn or measured.
  return it == table.end() ? QIcon() : QIcon(new TStyleIconEngine(it->second));
}

namespace {

// A status panel: its text, an optional picture, its click. A panel with a width keeps at least that
// width; a fitted one asks for its text's width and, when the bar lacks room, narrows down to a few
// letters with its text cut short, so that no panel runs over the next.
class TStatusPanel : public QLabel {
public:
  TStatusPanel(int index, int width, QWidget* parent) : QLabel(parent), FIndex(index), FWidth(width) {
    setObjectName(QStringLiteral("StatusPanel%1").arg(index));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
  }
  std::function<void(int)> Click;
  std::function<void(QPainter&, const QRect&)> Draw;
  std::function<int()> Wanted; // the content width an owner-drawn panel asks for
  bool Whole = false;          // a short text that never gives way (keyboard state, date, time)

  QSize sizeHint() const override {
    QSize size = QLabel::sizeHint();
    // An owner-drawn panel's width is what Wanted asks for plus both frame sides, never less than
    // the fixed width.
    if (Wanted) size.setWidth(Wanted() + 2 * frameWidth());
    size.setWidth(std::max(size.width(), FWidth));
    return size;
  }
  QSize minimumSizeHint() const override {
    QSize size = QLabel::minimumSizeHint();
    const int few = 2 * frameWidth() + fontMetrics().horizontalAdvance(QStringLiteral("W…"));
    // A fixed width stays as it is. A Whole panel keeps its full hint. Any other panel may shrink
    // to "W…" plus its frame, or to its hint if that is smaller: a hint of 200 with "W…" at 30
    // gives 30, a hint of 20 gives 20.
    size.setWidth(FWidth > 0 ? FWidth : Whole ? sizeHint().width() : std::min(sizeHint().width(), few));
    return size;
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The label handles the press first, then the panel reports its index.
    QLabel::mousePressEvent(event);
    if (Click) Click(FIndex);
  }
  void paintEvent(QPaintEvent* event) override {
    // QFrame draws only the frame, which skips QLabel's own text. The panel then draws through
    // Draw, or its text cut short with an ellipsis to fit.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect r = contentsRect();
    if (Draw) Draw(painter, r);
    else painter.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
  }

private:
  int FIndex;
  int FWidth;
};

// The flag of a language index: French blue, white, red upright; British crosses on blue; German
// black, red, gold across.
void DrawLanguageFlag(QPainter& painter, const QRect& flag, int languageIndex) {
  // Save and restore keep the fill, clip and pen from reaching the caller. The outline after
  // restore uses the caller's pen.
  painter.save();
  // Index 3: horizontal bands whose integer edges sum to the full height. A height of 11 gives
  // edges 0, 3, 7, 11, that is bands of 3, 4 and 4.
  if (languageIndex == 3) {
    const QColor colours[] = {Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)};
    for (int i = 0; i < 3; ++i)
      painter.fillRect(QRect(flag.x(), flag.y() + i * flag.height() / 3, flag.width(), (i + 1) * flag.height() / 3 - i * flag.height() / 3), colours[i]);
  } else if (languageIndex == 2) {
    const QColor red(200, 16, 46);
    painter.fillRect(flag, QColor(1, 33, 105));
    // The clip keeps the wide diagonals inside the flag.
    painter.setClipRect(flag);
    const QLine diagonals[] = {QLine(flag.topLeft(), flag.bottomRight()), QLine(flag.bottomLeft(), flag.topRight())};
    painter.setPen(QPen(Qt::white, 3));
    for (const QLine& d : diagonals) painter.drawLine(d);
    painter.setPen(QPen(red, 1));
    for (const QLine& d : diagonals) painter.drawLine(d);
    const QPoint c = flag.center();
    // A 5 px white cross, then a 3 px red one over it.
    painter.fillRect(QRect(c.x() - 2, flag.y(), 5, flag.height()), Qt::white);
    painter.fillRect(QRect(flag.x(), c.y() - 2, flag.width(), 5), Qt::white);
    painter.fillRect(QRect(c.x() - 1, flag.y(), 3, flag.height()), red);
    painter.fillRect(QRect(flag.x(), c.y() - 1, flag.width(), 3), red);
  } else {
    // Any other index gives vertical bands. A width of 16 gives edges 0, 5, 10, 16.
    const QColor colours[] = {QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)};
    for (int i = 0; i < 3; ++i)
      painter.fillRect(QRect(flag.x() + i * flag.width() / 3, flag.y(), (i + 1) * flag.width() / 3 - i * flag.width() / 3, flag.height()), colours[i]);
  }
  painter.restore();
  painter.drawRect(flag);
}

// The dossier panel is the one that gives way: it stretches before the status text but never past
// the width its name asks for, so the other panels keep their whole texts while the bar has room
// for them. Its bound follows each new layout of the bar (a new text, a new width).
class TDossierPanelBound : public QObject {
public:
  // The bound is applied at once, then again at each layout request or resize of the watched bar.
  // The event is always passed on.
  TDossierPanelBound(QLabel* panel, QObject* parent) : QObject(parent), FPanel(panel) { Apply(); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) Apply();
    return QObject::eventFilter(watched, event);
  }

private:
  // The maximum is the larger of the two hints, so the panel's stretch in the bar stops at the
  // width its name asks for.
  void Apply() { FPanel->setMaximumWidth(std::max(FPanel->minimumSizeHint().width(), FPanel->sizeHint().width())); }
  QLabel* FPanel;
};

// An up-down without its own text: the zoom box shows the number.
class TUpDown : public QSpinBox {
public:
  explicit TUpDown(QWidget* parent) : QSpinBox(parent) {
    // Only the arrows show: the text is read-only and the width is 18 px.
    lineEdit()->setReadOnly(true);
    setFixedWidth(18);
  }
  std::function<void()> Hovered;

protected:
  void enterEvent(QEnterEvent* event) override {
    QSpinBox::enterEvent(event);
    // Hovered runs after the base handler, each time the mouse enters.
    if (Hovered) Hovered();
  }
};

} // namespace

void TZelvaneHistPrev::BuildToolBars() {
  FSpeedpanel = addToolBar(QStringLiteral("Speedpanel"));
  FSpeedpanel->setObjectName(QStringLiteral("Speedpanel"));
  FSpeedpanel->setMovable(false);
  FSpeedpanel->setIconSize(QSize(20, 20));
  // The break puts the two bars on separate rows.
  addToolBarBreak();
  FToolbar = addToolBar(QStringLiteral("Toolbar"));
  FToolbar->setObjectName(QStringLiteral("Toolbar"));
  FToolbar->setIconSize(QSize(16, 16));
  FToolbar->hide();
  FpnMirtolan = new QWidget(this);
  FpnMirtolan->setObjectName(QStringLiteral("pnMirtolan"));
  auto* mirtolan = new QHBoxLayout(FpnMirtolan);
  mirtolan->setContentsMargins(4, 0, 0, 0);
  // The table's order is the order of the controls on the bars. The "Panel2" entry becomes the
  // zoom box, and three names become separators.
  for (const TToolButtonDef& d : MainToolButtons()) {
    const QString name = QString::fromLatin1(d.Name);
    const QString barName = QString::fromLatin1(d.Bar);
    if (name == QLatin1String("Panel2")) {
      BuildZoomBox(FSpeedpanel);
      continue;
    }
    if (name == QLatin1String("ToolButton9") || name == QLatin1String("ToolButton16") || name == QLatin1String("ToolButton26")) {
      FSpeedpanel->addSeparator()->setObjectName(name);
      continue;
    }
    QWidget* control = nullptr;
    if (barName == QLatin1String("pnMirtolan") && (name.startsWith(QLatin1String("CheckBox")) || name.startsWith(QLatin1String("ck")))) {
      auto* box = new QCheckBox(QString::fromUtf8(d.Caption), FpnMirtolan);
      box->setChecked(d.Checked);
      // Check boxes and the edit run their command through RunCommand by their own name.
      connect(box, &QCheckBox::clicked, this, [this, name] { RunCommand(name); });
      control = box;
    } else if (name == QLatin1String("Edit1")) {
      auto* edit = new QLineEdit(FpnMirtolan);
      edit->setPlaceholderText(QString::fromUtf8(d.Caption));
      edit->setMaximumWidth(110);
      connect(edit, &QLineEdit::returnPressed, this, [this, name] { RunCommand(name); });
      control = edit;
    } else {
      // Buttons for a bar get no parent here; addWidget below gives them the bar.
      auto* button = new QToolButton(barName == QLatin1String("pnMirtolan") ? FpnMirtolan : nullptr);
      button->setAutoRaise(true);
      // With an action named, the button takes its text, check state and trigger from that
      // command. Otherwise it keeps its own caption and click.
      if (*d.Action) {
        button->setDefaultAction(Command(QString::fromLatin1(d.Action)));
      } else {
        button->setCheckable(d.Checkable);
        button->setChecked(d.Checked);
        button->setText(QString::fromUtf8(d.Caption));
        connect(button, &QToolButton::clicked, this, [this, name] { RunCommand(name); });
      }
      if (d.Image >= 0) {
        // The command's icon is filled only when it has none, so an icon set elsewhere stays.
        if (QAction* action = button->defaultAction(); action && action->icon().isNull()) action->setIcon(ToolImage(barName, d.Image));
        button->setIcon(ToolImage(barName, d.Image));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
      }
      if (*d.Hint) button->setToolTip(QString::fromUtf8(d.Hint));
      if (name == QLatin1String("ToolButton1")) {
        // BuildMenus runs before this in the constructor, so the popup menus already exist.
        // MenuButtonPopup gives a separate arrow; InstantPopup opens the menu from the whole
        // button.
        button->setMenu(FPopupMenu2);
        button->setPopupMode(QToolButton::MenuButtonPopup);
      } else if (name == QLatin1String("tbCerfa")) {
        button->setMenu(FPopupMenu1);
        button->setPopupMode(QToolButton::MenuButtonPopup);
      } else if (name == QLatin1String("sbProduits")) {
        button->setMenu(FPopupMenu5);
        button->setPopupMode(QToolButton::InstantPopup);
      }
      control = button;
    }
    control->setObjectName(name);
    if (barName == QLatin1String("pnMirtolan")) {
      mirtolan->addWidget(control);
    } else {
      QToolBar* bar = barName == QLatin1String("Toolbar") ? FToolbar : FSpeedpanel;
      // The tool bar's own action carries the visibility of the button.
      QAction* holder = bar->addWidget(control);
      holder->setObjectName(name + QStringLiteral("Holder"));
      // Maker-site-only entries stay hidden unless the program runs on the maker site.
      holder->setVisible(!d.MakerSiteOnly || ShellFlags().MakerSite);
    }
    // The maker-site panel takes its place on the speed panel right after ToolButton17. Its own
    // controls are added to it wherever they come in the table.
    if (name == QLatin1String("ToolButton17")) FSpeedpanel->addWidget(FpnMirtolan)->setObjectName(QStringLiteral("pnMirtolanHolder"));
  }
  // The button's mark is read from the valuation-recalculation flag as it is when the bars are
  // built.
  if (auto* down = findChild<QToolButton*>(QStringLiteral("RzToolbarButton4"))) down->setChecked(shared::SharedTexts().ValuationRecalcOn);
  TranslateMakerSitePanel();
}

void TZelvaneHistPrev::TranslateMakerSitePanel() {
  // Each pair holds a caption id and a hint id; 0 leaves that text as it is. A missing translation
  // falls back to the table's own text.
  if (!FpnMirtolan) return;
  // Names ("DemosZ7", "IFRS", "SIRET KORVA") stay as they are.
  static const std::map<QString, std::pair<int, int>> ids = {
      {QStringLiteral("btnSyncIFRS"), {0, 9145}},      {QStringLiteral("RzToolbarButton1"), {9143, 9144}},
      {QStringLiteral("CheckBox1"), {9140, 0}},        {QStringLiteral("ckHauteurLignes"), {9141, 0}},
      {QStringLiteral("ckREF"), {9142, 0}},            {QStringLiteral("Button1"), {9148, 0}},
      {QStringLiteral("RzToolbarButton2"), {9146, 9147}}, {QStringLiteral("RzToolbarButton4"), {9149, 9150}}};
  for (const TToolButtonDef& d : MainToolButtons()) {
    const auto it = ids.find(QString::fromLatin1(d.Name));
    if (QLatin1String(d.Bar) != QLatin1String("pnMirtolan") || it == ids.end()) continue;
    auto* button = FpnMirtolan->findChild<QAbstractButton*>(it->first);
    // Entries that are not buttons, such as the edit, are skipped.
    if (!button) continue;
    const auto [captionId, hintId] = it->second;
    if (captionId) button->setText(shared::LanguageText(captionId, d.Caption));
    if (hintId) button->setToolTip(shared::LanguageText(hintId, d.Hint));
  }
}

void TZelvaneHistPrev::BuildZoomBox(QToolBar* bar) {
  auto* panel = new QWidget(bar);
  panel->setObjectName(QStringLiteral("Panel2"));
  auto* l = new QHBoxLayout(panel);
  l->setContentsMargins(4, 0, 4, 0);
  l->setSpacing(1);
  l->addWidget(new QLabel(QStringLiteral("Zoom"), panel));
  auto* coarse = new TUpDown(panel);
  coarse->setObjectName(QStringLiteral("UpDown1"));
  coarse->setRange(kZoomMin, kZoomMax);
  // Coarse steps of 10 wrap around at the range's ends; the fine up-down moves by 1 and does not
  // wrap.
  coarse->setSingleStep(10);
  coarse->setWrapping(true);
  FZoomBox = new QComboBox(panel);
  FZoomBox->setObjectName(QStringLiteral("ebzoom"));
  FZoomBox->setEditable(true);
  FZoomBox->addItems(ZoomChoices());
  FZoomBox->setMaxVisibleItems(20);
  FZoomBox->setCurrentText(QStringLiteral("100"));
  FZoomBox->setInsertPolicy(QComboBox::NoInsert);
  FZoomBox->lineEdit()->installEventFilter(this);
  auto* fine = new TUpDown(panel);
  fine->setObjectName(QStringLiteral("UpZoom"));
  fine->setRange(kZoomMin, kZoomMax);
  fine->setSingleStep(1);
  FcbF3Zoom = new QCheckBox(panel);
  FcbF3Zoom->setObjectName(QStringLiteral("cbF3Zoom"));
  FcbF3Zoom->setToolTip(shared::LanguageText(5895, "Ajuster automatiquement la largeur des colonnes\nen fonction du taux de zoom").replace(u'\r', u'\n'));
  for (TUpDown* upDown : {coarse, fine}) {
    upDown->setValue(100);
    upDown->Hovered = [this, upDown] {
      // On entering, the up-down takes the box's number, clamped to the range. Signals are blocked
      // so the box is not rewritten. With 137 typed, the coarse up arrow then gives 147.
      if (const std::optional<int> z = ZoomOfText(FZoomBox->currentText())) {
        const QSignalBlocker block(upDown);
        upDown->setValue(std::clamp(*z, kZoomMin, kZoomMax));
      }
    };
    connect(upDown, &QSpinBox::valueChanged, this, [this](int value) {
      // The box is written only when its text differs, which avoids a second change for the same
      // value.
      if (FZoomBox->currentText() != QString::number(value)) FZoomBox->setCurrentText(QString::number(value));
    });
  }
  l->addWidget(coarse);
  l->addWidget(FZoomBox);
  l->addWidget(fine);
  l->addWidget(FcbF3Zoom);
  bar->addWidget(panel)->setObjectName(QStringLiteral("Panel2Holder"));
  FTimer1 = new QTimer(this);
  FTimer1->setObjectName(QStringLiteral("Timer1"));
  FTimer1->setSingleShot(true);
  // A single 500 ms shot, restarted by ebZoomChange, so typed digits are applied together.
  FTimer1->setInterval(500);
  connect(FTimer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(FZoomBox, &QComboBox::currentTextChanged, this, [this] { ebZoomChange(); });
}

void TZelvaneHistPrev::TranslateStatusBar() {
  // Bounded by both the panel count and kStatusPanels.
  for (int i = 0; i < int(FPanels.size()) && i < kStatusPanels; ++i) {
    const TStatusPanelDef& def = StatusPanelDef(i);
    if (*def.Hint) FPanels[std::size_t(i)]->setToolTip(shared::LanguageText(def.HintId, def.Hint));
  }
  if (FPanels.empty()) return;
  // The dossier panel is measured again, because its prefix is translated.
  FPanels[0]->updateGeometry();
  FPanels[0]->update();
  // The words the panels show: idle, which keeps them, waits while a dialog has the focus.
  if (!StatusPanelText(7).isEmpty() || !StatusPanelText(8).isEmpty()) ShowStateTexts();
  Zelvane().UpdateApeStatusPanel();
  UpdateCaption(); // the title and a read-only dossier's mark
}

void TZelvaneHistPrev::BuildStatusBar() {
  for (int i = 0; i < kStatusPanels; ++i) {
    const TStatusPanelDef& def = StatusPanelDef(i);
    auto* panel = new TStatusPanel(i, def.Width, this);
    if (*def.Hint) panel->setToolTip(shared::LanguageText(def.HintId, def.Hint));
    panel->Click = [this](int index) { StatusPanelClick(index); };
    // The dossier panel takes almost all spare room, up to the bound set below. The last panel
    // takes a little; every other panel takes none.
    statusBar()->addWidget(panel, i == 0 ? 100 : i == kStatusPanels - 1 ? 1 : 0);
    FPanels.push_back(panel);
  }
  auto* dossier = static_cast<TStatusPanel*>(FPanels[0]);
  // Read at each paint: the interface language can change while the window lives.
  const auto prefix = [] { return u' ' + shared::LanguageText(7400, "Dossier :") + u' '; };
  auto boldFont = [dossier] {
    QFont bold = dossier->font();
    bold.setBold(true);
    return bold;
  };
  dossier->Wanted = [dossier, boldFont, prefix] {
    const QString name = dossier->text();
    // No name asks for no width. Otherwise the width is the prefix in the normal font, plus the
    // name and a space in bold, plus 4 px.
    if (name.isEmpty()) return 0;
    return dossier->fontMetrics().horizontalAdvance(prefix()) + QFontMetrics(boldFont()).horizontalAdvance(name + QLatin1Char(' ')) + 4;
  };
  dossier->Draw = [dossier, boldFont, prefix](QPainter& painter, const QRect& r) {
    const QString name = dossier->text();
    if (name.isEmpty()) return;
    const QString shown = prefix();
    const int prefixWidth = painter.fontMetrics().horizontalAdvance(shown);
    painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, shown);
    const QFont bold = boldFont();
    painter.setFont(bold);
    const QRect rest = r.adjusted(prefixWidth, 0, 0, 0);
    // The bold name gets only what the prefix leaves, and DossierPanelShown fits it to that width.
    painter.drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, DossierPanelShown(QFontMetrics(bold), name, rest.width()));
  };
  // The bound is parented to the status bar and watches it for new layouts and sizes.
  statusBar()->installEventFilter(new TDossierPanelBound(dossier, statusBar()));
  static_cast<TStatusPanel*>(FPanels[5])->Draw = [this](QPainter& painter, const QRect& r) {
    // When InfoPanelImage gives 18, the panel draws the no-button picture; otherwise the
    // information one.
    const QStyle::StandardPixmap icon = InfoPanelImage(InfoMode()) == 18 ? QStyle::SP_DialogNoButton : QStyle::SP_MessageBoxInformation;
    painter.drawPixmap(r.center() - QPoint(8, 8), StandardIcon(icon).pixmap(16, 16));
  };
  static_cast<TStatusPanel*>(FPanels[6])->Draw = [](QPainter& painter, const QRect& r) {
    DrawLanguageFlag(painter, QRect(r.center().x() - 8, r.center().y() - 5, 16, 11), shared::LibraryLanguageIndex());
  };
  static_cast<TStatusPanel*>(FPanels[kDemonstrationPanel])->Draw = [](QPainter& painter, const QRect& r) {
    const bool on = ShellFlags().DemonstrationMode;
    painter.drawPixmap(r.center() - QPoint(8, 8),
                       StandardIcon(on ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop).pixmap(16, 16));
  };
  // Panels 9 to 13 (the keyboard state, date and time) never shrink below their text.
  for (int i = 9; i <= 13; ++i) static_cast<TStatusPanel*>(FPanels[std::size_t(i)])->Whole = true;
  FPanels[9]->setText(QStringLiteral(" CAPS "));
  FPanels[10]->setText(QStringLiteral(" NUM "));
  FPanels[11]->setText(QStringLiteral(" SCROLL "));
  FGauge = new QProgressBar(this);
  FGauge->setObjectName(QStringLiteral("StatusGauge"));
  FGauge->setMaximumHeight(14);
  FGauge->setTextVisible(false);
  FGauge->hide();
  // The gauge sits at position 3 of the bar and starts hidden.
  statusBar()->insertWidget(3, FGauge);
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  FClock = new QTimer(this);
  FClock->setInterval(1000);
  auto tick = [this] {
    FPanels[12]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    FPanels[13]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
  };
  connect(FClock, &QTimer::timeout, this, tick);
  // One tick now, so the date and time show before the first second passes. After that, both are
  // rewritten every second.
  tick();
  FClock->start();
}

void TZelvaneHistPrev::StatusPanelClick(int panel) {
  switch (panel) {
  case 0: RunCommand(QStringLiteral("MenuIdentite")); break;
  // A click only disables the panel; the recalculation host's CheckPanel enables it again.
  case 4: FPanels[4]->setEnabled(false); break;
  case 5: SetInfoMode(InfoModeAfterPanelClick(InfoMode())); break;
  case 6: RunCommand(QStringLiteral("acTraduction")); break;
  case 7:
    if (QAction* item = Command(QStringLiteral("mnRecalcAuto"))) item->trigger();
    break;
  case 8: RunCommand(QStringLiteral("MenuAPropos")); break;
  case kDemonstrationPanel:
    // Demonstration mode can be toggled only on the maker site. Its tooltip is changed and the
    // panel repainted, so the drawn icon follows the new mode.
    if (ShellFlags().MakerSite) {
      ShellFlags().DemonstrationMode = !ShellFlags().DemonstrationMode;
      FPanels[kDemonstrationPanel]->setToolTip(ShellFlags().DemonstrationMode
                                                   ? shared::LanguageText(7413, "Le mode démonstration est activé")
                                                   : shared::LanguageText(7414, "Le mode démonstration n'est pas activé"));
      FPanels[kDemonstrationPanel]->update();
    }
    break;
  default: break;
  }
}

// ------------------------------------------------------------------------------------------------
// Zoom

void TZelvaneHistPrev::ebZoomChange() {
  // Without automatic column fitting, the zoom is applied at once. With it, each change restarts
  // the timer, so the zoom is applied 500 ms after the last change.
  if (!FcbF3Zoom || !FcbF3Zoom->isChecked()) {
    Timer1Timer();
    return;
  }
  FTimer1->stop();
  FTimer1->start();
}

void TZelvaneHistPrev::Timer1Timer() {
  // The timer is stopped in case this is called directly rather than by the timer.
  FTimer1->stop();
  const std::optional<int> z = ZoomOfText(FZoomBox->currentText());
  if (!z || *z < kZoomMin || *z > kZoomMax) return; // letters or a number being typed
  ui::TWaitCursor wait;
  LockWindowUpdateNested(this);
  struct TRelease {
    ~TRelease() { LockWindowUpdateNested(nullptr); }
  } release;
  // If the mosaic does not take the zoom, it goes to the current document as usual.
  if (ShellFlags().MosaicActive && Outputs().MosaicZoom(*z)) { // the mosaic's own zoom and its panes
    Recalculate();
    return;
  }
  TMDIChildForm* current = FCurrent;
  const bool history = current && current->Kind() == shared::ckHistory;
  // In the history's IAS/IFRS view, the zoom is written to the settings under "zoomIAS" and FZoom
  // is left alone. Switching the view off then goes back to FZoom.
  if (history && IasIfrsView()) shared::WriteIniString(QStringLiteral("Affichage"), QStringLiteral("zoomIAS"), FZoomBox->currentText());
  else FZoom = *z;
  if (current) current->SetZoom(*z, false);
  if (history && FIFRSDefs) FIFRSDefs->ApplyZoom(*z);
  else if (current && shared::Modules().ValuationModule && FEvalDefs) {
    // The valuation definitions are given FZoom and refitted to their window.
    FEvalDefs->ApplyZoom(FZoom);
    FEvalDefs->FormResize();
  }
  Recalculate();
  // While the user types in the zoom box the focus stays there: the next digits belong to the zoom,
  // not to a cell.
  const bool typing = FZoomBox->lineEdit() && FZoomBox->lineEdit()->hasFocus();
  // The focus returns to the sheet, unless the user is typing in the zoom box.
  if (current && current->F1Book() && !typing) current->F1Book()->setFocus();
}

} // namespace zelvane::app
