// The main window's command bars: menus, actions, tool bars, zoom box, pop-up menus and status
// panels, built from their tables, and the handlers the items run.
#include "main/shell/AnalysisTools.h"
#include "main/dossier/CellNotes.h"
#include "main/shell/Outputs.h"
#include "main/window/AffichageDlg.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/MainCommands.h"
#include "main/shell/document/CellInformation.h"
#include "main/shell/HintWindows.h"
#include "main/window/LabelTranslations.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "main/window/commands/ExpertBridge.h"
#include "main/shell/ImportCommandHook.h"
#include "main/shell/workbook/F1Cell.h"
#include "main/shell/HelpCommands.h"
#include "main/shell/panes/IfrsPaneSync.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/window/MainMenus.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/commands/ModuleProperties.h"
#include "shared/WindowMessages.h"
#include "main/shell/OwnControls.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/ValuationViews.h"
#include "main/shell/Zelvane.h"
#include "main/window/ZelvaneHistPrev.h"

#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <algorithm>

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <cmath>
#include <QToolBar>
#include <QToolButton>
#include <exception>
#include <map>
#include <utility>

namespace zelvane::app {

namespace {

// Index of the QEV page in kTabs. Save, save-as and print check it and only leave a trace while
// that page is current.
constexpr int kQevTab = 11;

// The pictures of the tool bars, by index (our own, from the style's standard icons).
QIcon ToolImage(const QString& bar, int index) {
  // Pictures of the button bar, keyed by the table's Image index.
  static const std::map<int, QStyle::StandardPixmap> speed = {
      {0, QStyle::SP_FileIcon},          {1, QStyle::SP_DialogOpenButton}, {2, QStyle::SP_DialogSaveButton},
      {3, QStyle::SP_FileDialogDetailedView}, {4, QStyle::SP_FileDialogContentsView}, {5, QStyle::SP_DialogApplyButton},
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
  // Every bar other than "Toolbar" uses the speed table. An index missing from the chosen table
  // gives a null icon; assistant index 6, for example, gives no picture.
  const auto& table = bar == QLatin1String("Toolbar") ? assistant : speed;
  const auto it = table.find(index);
  return it == table.end() ? QIcon() : QApplication::style()->standardIcon(it->second);
}

// A status panel: its text, an optional picture, its click. A panel with a width keeps at least that
// width; a fitted one asks for its text's width and, when the bar lacks room, narrows down to a few
// letters with its text cut short, so that no panel runs over the next.
class TStatusPanel : public QLabel {
public:
  // The object name StatusPanel0..15 lets IndexControls and ApplyControlStates reach each panel by
  // name.
  TStatusPanel(int index, int width, QWidget* parent) : QLabel(parent), FIndex(index), FWidth(width) {
    setObjectName(QStringLiteral("StatusPanel%1").arg(index));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
  }
  // Receives the panel's index, so one handler, StatusPanelClick, serves every panel.
  std::function<void(int)> Click;
  // When set, it replaces the text painting entirely; the frame is still drawn.
  std::function<void(QPainter&, const QRect&)> Draw;
  std::function<int()> Wanted; // the content width an owner-drawn panel asks for
  bool Whole = false;          // a short text that never gives way (keyboard state, date, time)

  // A Wanted width replaces the text's width, and the fixed width is a floor. Example: Wanted 120
  // with a 1-pixel frame gives 122; with FWidth 150 the hint is 150.
  QSize sizeHint() const override {
    QSize size = QLabel::sizeHint();
    if (Wanted) size.setWidth(Wanted() + 2 * frameWidth());
    size.setWidth(std::max(size.width(), FWidth));
    return size;
  }
  // A fixed-width panel's minimum is its width, and a Whole panel's minimum is its full hint. A
  // fitted panel may shrink to a frame plus "W…", or to its hint when that is smaller, so a short
  // text is never padded out.
  QSize minimumSizeHint() const override {
    QSize size = QLabel::minimumSizeHint();
    const int few = 2 * frameWidth() + fontMetrics().horizontalAdvance(QStringLiteral("W…"));
    size.setWidth(FWidth > 0 ? FWidth : Whole ? sizeHint().width() : std::min(sizeHint().width(), few));
    return size;
  }

protected:
  // Any button press reports the click, after the label's own handling.
  void mousePressEvent(QMouseEvent* event) override {
    QLabel::mousePressEvent(event);
    if (Click) Click(FIndex);
  }
  void paintEvent(QPaintEvent* event) override {
    // QFrame's paint draws only the frame, which skips QLabel's text painting. The text is then
    // drawn elided to the contents, so a long text ends in "…" instead of spilling over.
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

// An up-down without its own text: the zoom box shows the number.
class TUpDown : public QSpinBox {
public:
  // The read-only editor and the 18-pixel width leave only the arrows visible.
  explicit TUpDown(QWidget* parent) : QSpinBox(parent) {
    lineEdit()->setReadOnly(true);
    setFixedWidth(18);
  }
  std::function<void()> Hovered;

protected:
  // Lets the owner reload the value just before an arrow click, so the step starts from what is in
  // the zoom box.
  void enterEvent(QEnterEvent* event) override {
    QSpinBox::enterEvent(event);
    if (Hovered) Hovered();
  }
};

// A caption as a message names it: no key mark, no "...", no key text or status-bar hint.
QString CleanCaption(QString caption) {
  // Example: "&Enregistrer...\tCtrl+S" gives "Enregistrer". Text after a '|' (a status hint) is
  // also dropped.
  caption = caption.section(QLatin1Char('\t'), 0, 0).section(QLatin1Char('|'), 0, 0);
  return caption.remove(QLatin1Char('&')).remove(QStringLiteral("...")).trimmed();
}

// What the user sees of a command: the item's or the action's text, else the button's text or hint;
// never its object name.
QString ItemCaption(const TZelvaneHistPrev& window, const QString& name) {
  // Candidates in order: the action's text and tooltip, the menu table's caption, then the
  // button's default action text, text and tooltip. The first one that is non-empty after cleaning
  // and differs from the object name wins.
  QStringList candidates;
  if (const QAction* action = window.Command(name)) candidates << action->text() << action->toolTip();
  if (const TMenuItemDef* d = FindMenuItem(name)) candidates << QString::fromUtf8(d->Caption);
  if (const auto* button = window.findChild<const QAbstractButton*>(name)) {
    if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && tool->defaultAction())
      candidates << tool->defaultAction()->text();
    candidates << button->text() << button->toolTip();
  }
  for (const QString& c : candidates)
    if (const QString caption = CleanCaption(c); !caption.isEmpty() && caption != name) return caption;
  return QStringLiteral("Cette commande");
}

void NotAvailable(const TZelvaneHistPrev& window, const QString& name) {
  // The caption goes in French quotation marks in the not-available message.
  ShowNotAvailableYet(QStringLiteral("« %1 »").arg(ItemCaption(window, name)));
}

// When the history or the vendor-database page shows: "0" into row 56, column 7 of the parameter
// book's sheet "Service".
void SetServicePageFlag() {
  // Does nothing when the parameter book is absent or has no such sheet; sheet indices start at 1.
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  if (!params) return;
  if (const int sheet = shared::FindSheetIndexNoCase(params.get(), QStringLiteral("Service")); sheet >= 1)
    params->SetText(sheet, 56, 7, QStringLiteral("0"));
}

// The names whose click belongs to a subsystem that is not in this version yet.
bool PendingCommand(const QString& name) {
  // Names checked by RunCommand after the hooks and before the dialog routes; a match shows the
  // not-available message.
  static const char* const names[] = {
      "A2jouteruneentreprisedanslabaseQEV1",
  };
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

// The file imports, the value converter and the interchange test window (filled by the imports).
bool IsImportCommand(const QString& name) {
  // RunCommand checks this list last, after the import hook has had its chance, so these names
  // reach it only when the hook declined them.
  static const char* const names[] = {
      "MenuImporter", "MenuKorva16", "MenuChargerKorva1", "ChargerundossierTDFC1", "ChargeruneentrepriseETAFI1",
      "ChargerundossierMCC1", "ChargerundossierBeic", "ChargeruneentrepriseWINNERS1", "ChargeruneentrepriseBEICAccess1",
      "RzToolbarButton3", "Button1",
  };
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

// The hand-off to the expert program and its three views.
bool RunExpertCommand(const QString& name) {
  // Returns true for the four names whatever the called function does, so RunCommand stops there.
  if (name == QLatin1String("Expert71")) SendDossierToExpert(ShellExpertBridgeHost());
  else if (name == QLatin1String("MenuAppreciationGlobale")) ShowExpertView(ShellExpertBridgeHost(), 1);
  else if (name == QLatin1String("MenuConsultationFacteurs")) ShowExpertView(ShellExpertBridgeHost(), 2);
  else if (name == QLatin1String("MenuSynthese")) ShowExpertView(ShellExpertBridgeHost(), 3);
  else return false;
  return true;
}

// Settings dialogs by item: class name, and whether OK marks the dossier modified.
struct TDialogRoute {
  const char* Item;
  const char* Class;
  bool OkMarksModified;
};
// Only the preferences route marks the dossier modified, and only when the dialog answers OK.
const TDialogRoute kDialogRoutes[] = {
    {"MenuParametrage", "TParametresGenerauxDlg", false}, {"acTraduction", "TTraductionDlg", false},
    {"MenuLibelleEntier", "TLibelleEntierDlg", false},    {"MenuPreferences", "TPreferencesDlg", true},
    {"mnPrecisiondescontroles", "TControleAnomalieForm", false}, {"acAdministrateur", "TParametresAdministrateurDlg", false},
    {"MenuAPropos", "TAProposDlg", false},                {"RzToolbarButton2", "TDebugCalcul", false},
    {"menuStylesTitres", "TStylesForm", false},          {"btDemosZ7", "TDemosZ7", false},
};

} // namespace

// ------------------------------------------------------------------------------------------------
// Building

void TZelvaneHistPrev::BuildActions() {
  // Each table row becomes a window action; a trigger runs RunCommand with the object name.
  // Actions are indexed at once so that BuildMenus can find them before IndexControls runs.
  for (const TActionDef& d : MainActions()) {
    auto* action = new QAction(QString::fromUtf8(d.Caption), this);
    action->setObjectName(QString::fromLatin1(d.Name));
    action->setShortcut(QKeySequence(QString::fromLatin1(d.Shortcut)));
    action->setCheckable(d.Checkable);
    action->setChecked(d.Checked);
    addAction(action); // the window's shortcuts
    const QString name = action->objectName();
    connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
    FControlIndex.insert(name, action);
  }
  // Stays null when the table lacks this action; SheetHeadersShown then treats headers as shown.
  FacAfficherEntete = Command(QStringLiteral("acAfficherEntete"));
}

// Calls BuildActions first because items that name an action look it up. The item table must list
// a menu before its children: an unknown Parent gives a null entry from the map, and that item is
// dropped.
void TZelvaneHistPrev::BuildMenus() {
  BuildActions();
  std::map<QString, QMenu*> menus;
  std::map<int, QActionGroup*> groups;
  for (const TMenuItemDef& d : MainMenuItems()) {
    const QString name = QString::fromLatin1(d.Name);
    // An empty Parent puts a menu on the menu bar itself.
    QMenu* parent = *d.Parent ? menus[QString::fromLatin1(d.Parent)] : nullptr;
    if (d.Kind == TItemKind::Menu) {
      QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(d.Caption)) : menuBar()->addMenu(QString::fromUtf8(d.Caption));
      menu->setObjectName(name);
      menu->menuAction()->setObjectName(name);
      menu->menuAction()->setVisible(!d.Hidden);
      menus[name] = menu;
      continue;
    }
    // Non-menu rows with no built parent are skipped.
    if (!parent) continue;
    if (d.Kind == TItemKind::Separator) {
      parent->addSeparator()->setObjectName(name);
      continue;
    }
    QAction* item = parent->addAction(QString::fromUtf8(d.Caption));
    item->setObjectName(name);
    item->setData(d.Tag);
    item->setVisible(!d.Hidden);
    // Check and Radio rows are checkable; plain Item rows are not.
    item->setCheckable(d.Kind != TItemKind::Item);
    item->setChecked(d.Checked);
    if (d.Kind == TItemKind::Radio) {
      // One group per Group number, created on first use; every other group allows exactly one
      // checked item.
      QActionGroup*& group = groups[d.Group];
      if (!group) {
        group = new QActionGroup(this);
        // The display-mode pair may both be off (a click on the checked one unchecks it).
        group->setExclusionPolicy(d.Group == 2 ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                               : QActionGroup::ExclusionPolicy::Exclusive);
      }
      group->addAction(item);
    }
    const QKeySequence key(QString::fromLatin1(d.Shortcut));
    if (*d.Action) {
      // The item shows the action's key; the action holds it.
      QAction* action = Command(QString::fromLatin1(d.Action));
      // With a widget-only context the key is just displayed in the menu. Only the action fires
      // it, which avoids an ambiguous shortcut from two holders of the same key.
      item->setShortcut(key);
      item->setShortcutContext(Qt::WidgetShortcut);
      if (!action) continue;
      // This item keeps its own check mark and runs its own handler instead of triggering the
      // action.
      const bool ownMark = name == QLatin1String("MenuLigneEtat");
      item->setCheckable(ownMark || action->isCheckable());
      if (!ownMark) item->setChecked(action->isChecked());
      // The item copies the action's enabled, visible and check states and its status tip each
      // time the action changes.
      auto follow = [item, action, ownMark] {
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
        if (!ownMark && action->isCheckable()) item->setChecked(action->isChecked());
        item->setStatusTip(action->statusTip());
      };
      connect(action, &QAction::changed, item, follow);
      if (ownMark) connect(item, &QAction::triggered, this, [this, name] { RunCommand(name); });
      else connect(item, &QAction::triggered, action, [action, item] {
          // The item's own toggle is undone: the action decides the mark.
          if (action->isCheckable()) item->setChecked(action->isChecked());
          action->trigger();
        });
      continue;
    }
    item->setShortcut(key);
    // The window holds the keys. Of the hidden Administration menu, only the two analysis windows
    // answer their keys for everyone; its other keys change the administrator's settings or modes.
    const bool underAdministration = QLatin1String(d.Parent) == QLatin1String("MenuAdministration");
    const bool keyForEveryone = name == QLatin1String("Rechercherunevaleur1") || name == QLatin1String("Analysedesensibilite");
    if (ShortcutOnlyShown(name)) item->setShortcutContext(Qt::WidgetShortcut);
    else if (!key.isEmpty() && (!underAdministration || keyForEveryone)) addAction(item);
    connect(item, &QAction::triggered, this, [this, name] { RunCommand(name); });
  }
  // The Administration menu's click: each time it opens, and by its key while it is hidden.
  if (QMenu* administration = menus[QStringLiteral("MenuAdministration")]) {
    // Runs on every opening, so the marks it refreshes are current.
    connect(administration, &QMenu::aboutToShow, this, [this] { MenuAdministrationClick(); });
    // Ctrl+A reaches the click even while the menu is hidden. If the click makes the menu visible,
    // it is then opened as the active menu-bar entry.
    auto* key = new QAction(this);
    key->setObjectName(QStringLiteral("MenuAdministrationKey"));
    key->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    addAction(key);
    connect(key, &QAction::triggered, this, [this, administration] {
      MenuAdministrationClick();
      if (administration->menuAction()->isVisible()) menuBar()->setActiveAction(administration->menuAction());
    });
  }
  if (QMenu* recent = menus[QStringLiteral("mnReouvriRecent")])
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
      // Rebuilt on each opening from the current recent-file list; each entry opens its file under
      // a wait cursor.
      recent->clear();
      for (const QString& file : DossierServices().RecentDossierFiles())
        connect(recent->addAction(file), &QAction::triggered, this, [file] {
          ui::TWaitCursor wait;
          DossierServices().OpenDossier(file, true);
        });
    });
  // Starting font for the input-cell style dialog; it is replaced only by a font the dialog
  // accepts.
  FInputCellFont = QFont(QStringLiteral("Arial"));
  FInputCellFont.setPixelSize(16);
  // Pop-up menus come before the tool bars because buttons attach them.
  BuildPopupMenus();
  BuildToolBars();
  // An application-wide filter, so eventFilter sees keys, tips, tooltips and the wheel of every
  // widget.
  qApp->installEventFilter(this);
  Zelvane().AfterDisplayModeBroadcast = [this] { WMDisplayModeChanged(); };
  connect(FPageControl1, &QTabWidget::currentChanged, this, [this](int index) { tsComposantesShow(index); });
  // Needs the zoom box built by BuildToolBars and the auto-recalculation action.
  RestoreCommandSettings();
  // Last, so the index holds every action, menu and widget built above.
  IndexControls();
}

void TZelvaneHistPrev::BuildPopupMenus() {
  FPopupMenu1 = new QMenu(this);
  FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // The two items are exclusive. Each opening re-marks them from FCerfaTag, since RunCommand
  // changes the tag directly.
  auto* cerfaGroup = new QActionGroup(FPopupMenu1);
  QAction* none = FPopupMenu1->addAction(QStringLiteral("&Aucun"));
  none->setObjectName(QStringLiteral("Aucun1"));
  QAction* codes = FPopupMenu1->addAction(QStringLiteral("&France : Codes CERFA"));
  codes->setObjectName(QStringLiteral("CodesCERFA1"));
  for (QAction* a : {none, codes}) {
    a->setCheckable(true);
    cerfaGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] { RunCommand(a->objectName()); });
  }
  connect(FPopupMenu1, &QMenu::aboutToShow, this, [this, none, codes] {
    codes->setChecked(FCerfaTag == 1);
    none->setChecked(FCerfaTag != 1);
  });
  FPopupMenu2 = new QMenu(this);
  FPopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  // Same recent-file list as the File menu, rebuilt on each opening; each action's data is its
  // position in the list.
  connect(FPopupMenu2, &QMenu::aboutToShow, this, [this] {
    FPopupMenu2->clear();
    const QStringList files = DossierServices().RecentDossierFiles();
    for (int i = 0; i < files.size(); ++i) {
      QAction* a = FPopupMenu2->addAction(files[i]);
      a->setData(i);
      connect(a, &QAction::triggered, this, [file = files[i]] {
        ui::TWaitCursor wait;
        DossierServices().OpenDossier(file, true);
      });
    }
  });
  FPopupMenu5 = new QMenu(this);
  FPopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
  for (int tag = 1; tag <= 12; ++tag) {
    QAction* a = FPopupMenu5->addAction(tag == 1 ? QStringLiteral("1 produit/service") : QStringLiteral("%1 produits/services").arg(tag));
    // Names run from "N110" for tag 1 to "N121" for tag 12. Choosing one applies the count and
    // recalculates.
    a->setObjectName(QStringLiteral("N1%1").arg(tag + 9));
    a->setData(tag);
    connect(a, &QAction::triggered, this, [this, tag] {
      ApplyProductCount(tag);
      Recalculate();
    });
  }
  // The outline of the block at the active row, the same command as the Options item.
  FPopupMenu5->addSeparator();
  QAction* outline = FPopupMenu5->addAction(QStringLiteral("Masquer/Afficher..."));
  outline->setObjectName(QStringLiteral("sbProduitsOutline"));
  // Goes through RunCommand under the Options item's name, so both places run one handler.
  connect(outline, &QAction::triggered, this, [this] { RunCommand(QStringLiteral("mnMasquerAfficher")); });
  connect(FPopupMenu5, &QMenu::aboutToShow, this, [this] { PopupMenu5Popup(); });
}

void TZelvaneHistPrev::PopupMenu5Popup() {
  // The first 12 actions are the count items in tag order; the separator and the outline item
  // after them are never touched.
  const std::array<bool, 12> enabled = ProductItemsEnabled();
  const QList<QAction*> items = FPopupMenu5->actions();
  for (int i = 0; i < items.size() && i < 12; ++i) items[i]->setEnabled(enabled[std::size_t(i)]);
}

void TZelvaneHistPrev::BuildToolBars() {
  // The button bar is fixed. A break puts the assistant bar on its own row, and the assistant bar
  // stays hidden until asked for.
  FSpeedpanel = addToolBar(QStringLiteral("Speedpanel"));
  FSpeedpanel->setObjectName(QStringLiteral("Speedpanel"));
  FSpeedpanel->setMovable(false);
  FSpeedpanel->setIconSize(QSize(20, 20));
  addToolBarBreak();
  FToolbar = addToolBar(QStringLiteral("Toolbar"));
  FToolbar->setObjectName(QStringLiteral("Toolbar"));
  FToolbar->setIconSize(QSize(16, 16));
  FToolbar->hide();
  FpnMirtolan = new QWidget(this);
  FpnMirtolan->setObjectName(QStringLiteral("pnMirtolan"));
  auto* mirtolan = new QHBoxLayout(FpnMirtolan);
  mirtolan->setContentsMargins(4, 0, 0, 0);
  for (const TToolButtonDef& d : MainToolButtons()) {
    const QString name = QString::fromLatin1(d.Name);
    const QString barName = QString::fromLatin1(d.Bar);
    // This row only marks where the zoom box goes in the bar.
    if (name == QLatin1String("Panel2")) {
      BuildZoomBox(FSpeedpanel);
      continue;
    }
    if (name == QLatin1String("ToolButton16") || name == QLatin1String("ToolButton26")) {
      // Separators carry the row's name, so IdleCommandBars and WMDisplayModeChanged can find and
      // show or hide them.
      FSpeedpanel->addSeparator()->setObjectName(name);
      continue;
    }
    QWidget* control = nullptr;
    // Only the maker-site panel gets check boxes, chosen by name prefix.
    if (barName == QLatin1String("pnMirtolan") && (name.startsWith(QLatin1String("CheckBox")) || name.startsWith(QLatin1String("ck")))) {
      auto* box = new QCheckBox(QString::fromUtf8(d.Caption), FpnMirtolan);
      box->setChecked(d.Checked);
      connect(box, &QCheckBox::clicked, this, [this, name] { RunCommand(name); });
      control = box;
    } else if (name == QLatin1String("Edit1")) {
      auto* edit = new QLineEdit(FpnMirtolan);
      edit->setPlaceholderText(QString::fromUtf8(d.Caption));
      edit->setMaximumWidth(110);
      // Runs the command when Return is pressed.
      connect(edit, &QLineEdit::returnPressed, this, [this, name] { RunCommand(name); });
      control = edit;
    } else {
      // Buttons bound for a tool bar start without a parent; addWidget below re-parents them.
      auto* button = new QToolButton(barName == QLatin1String("pnMirtolan") ? FpnMirtolan : nullptr);
      button->setAutoRaise(true);
      if (*d.Action) {
        // The button then follows the action's text, check, enabled state and trigger.
        button->setDefaultAction(Command(QString::fromLatin1(d.Action)));
      } else {
        button->setCheckable(d.Checkable);
        button->setChecked(d.Checked);
        button->setText(QString::fromUtf8(d.Caption));
        connect(button, &QToolButton::clicked, this, [this, name] { RunCommand(name); });
      }
      if (d.Image >= 0) {
        // The shared action takes the picture only when it has none, so menu items sharing it show
        // it too; the button's icon is set in either case.
        if (QAction* action = button->defaultAction(); action && action->icon().isNull()) action->setIcon(ToolImage(barName, d.Image));
        button->setIcon(ToolImage(barName, d.Image));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
      }
      if (*d.Hint) button->setToolTip(QString::fromUtf8(d.Hint));
      if (name == QLatin1String("ToolButton1")) {
        button->setMenu(FPopupMenu2);
        // Split buttons: the main part clicks and the arrow opens the menu. The products button
        // opens its menu on any click.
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
      // Maker-site-only buttons are hidden on other installations.
      holder->setVisible(!d.MakerSiteOnly || ShellFlags().MakerSite);
    }
    // The maker-site panel goes into the button bar right after ToolButton17, behind its own
    // holder.
    if (name == QLatin1String("ToolButton17")) FSpeedpanel->addWidget(FpnMirtolan)->setObjectName(QStringLiteral("pnMirtolanHolder"));
  }
  // The valuation button starts from the shared flag; IdleCommandBars keeps it in step afterwards.
  if (auto* down = findChild<QToolButton*>(QStringLiteral("RzToolbarButton4"))) down->setChecked(shared::SharedTexts().ValuationRecalcOn);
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
  // Coarse arrows step by 10 and wrap at the ends; the fine arrows step by 1 without wrapping.
  coarse->setRange(kZoomMin, kZoomMax);
  coarse->setSingleStep(10);
  coarse->setWrapping(true);
  FZoomBox = new QComboBox(panel);
  FZoomBox->setObjectName(QStringLiteral("ebzoom"));
  FZoomBox->setEditable(true);
  FZoomBox->addItems(ZoomChoices());
  FZoomBox->setMaxVisibleItems(20);
  FZoomBox->setCurrentText(QStringLiteral("100"));
  // Typed values never become list entries.
  FZoomBox->setInsertPolicy(QComboBox::NoInsert);
  // eventFilter drops printable keys that ZoomKeyAccepted refuses.
  FZoomBox->lineEdit()->installEventFilter(this);
  auto* fine = new TUpDown(panel);
  fine->setObjectName(QStringLiteral("UpZoom"));
  fine->setRange(kZoomMin, kZoomMax);
  fine->setSingleStep(1);
  FcbF3Zoom = new QCheckBox(panel);
  FcbF3Zoom->setObjectName(QStringLiteral("cbF3Zoom"));
  FcbF3Zoom->setToolTip(QStringLiteral("Ajuster automatiquement la largeur des colonnes\nen fonction du taux de zoom"));
  for (TUpDown* upDown : {coarse, fine}) {
    upDown->setValue(100);
    // On hover, the arrows take the box's value, held to the allowed range, without firing
    // valueChanged. Example: the box shows "85", hover sets 85, and a coarse up-click gives 95.
    upDown->Hovered = [this, upDown] {
      if (const std::optional<int> z = ZoomOfText(FZoomBox->currentText())) {
        const QSignalBlocker block(upDown);
        upDown->setValue(std::clamp(*z, kZoomMin, kZoomMax));
      }
    };
    // Writes the box only when its text differs; that write fires currentTextChanged and so
    // ebZoomChange.
    connect(upDown, &QSpinBox::valueChanged, this, [this](int value) {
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
  // Single shot of 500 ms: with column fitting on, the zoom is applied once typing pauses.
  FTimer1->setSingleShot(true);
  FTimer1->setInterval(500);
  connect(FTimer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(FZoomBox, &QComboBox::currentTextChanged, this, [this] { ebZoomChange(); });
}

void TZelvaneHistPrev::BuildStatusBar() {
  // Sixteen panels from their table; only the last one stretches (factor 1), the others keep their
  // natural size.
  for (int i = 0; i < kStatusPanels; ++i) {
    const TStatusPanelDef& def = StatusPanelDef(i);
    auto* panel = new TStatusPanel(i, def.Width, this);
    if (*def.Hint) panel->setToolTip(QString::fromUtf8(def.Hint));
    panel->Click = [this](int index) { StatusPanelClick(index); };
    statusBar()->addWidget(panel, i == kStatusPanels - 1 ? 1 : 0);
    FPanels.push_back(panel);
  }
  // Panel 0 holds the bare dossier name as its text and paints a plain prefix followed by the name
  // in bold.
  auto* dossier = static_cast<TStatusPanel*>(FPanels[0]);
  static const QString prefix = QStringLiteral(" Dossier : ");
  auto boldFont = [dossier] {
    QFont bold = dossier->font();
    bold.setBold(true);
    return bold;
  };
  // An empty name asks for 0, so the panel falls back to its fixed width. Otherwise it asks for
  // prefix plus bold name plus 4 pixels.
  dossier->Wanted = [dossier, boldFont] {
    const QString name = dossier->text();
    if (name.isEmpty()) return 0;
    return dossier->fontMetrics().horizontalAdvance(prefix) + QFontMetrics(boldFont()).horizontalAdvance(name + QLatin1Char(' ')) + 4;
  };
  dossier->Draw = [dossier, boldFont](QPainter& painter, const QRect& r) {
    const QString name = dossier->text();
    if (name.isEmpty()) return;
    const int prefixWidth = painter.fontMetrics().horizontalAdvance(prefix);
    painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, prefix);
    const QFont bold = boldFont();
    painter.setFont(bold);
    const QRect rest = r.adjusted(prefixWidth, 0, 0, 0);
    // Only the name is elided; the prefix is always drawn whole.
    painter.drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(bold).elidedText(name, Qt::ElideRight, rest.width()));
  };
  static_cast<TStatusPanel*>(FPanels[5])->Draw = [this](QPainter& painter, const QRect& r) {
    // The "no" icon when InfoPanelImage gives 18 for the current mode; otherwise the information
    // icon.
    const QStyle::StandardPixmap icon = InfoPanelImage(InfoMode()) == 18 ? QStyle::SP_DialogNoButton : QStyle::SP_MessageBoxInformation;
    painter.drawPixmap(r.center() - QPoint(8, 8), style()->standardIcon(icon).pixmap(16, 16));
  };
  static_cast<TStatusPanel*>(FPanels[6])->Draw = [](QPainter& painter, const QRect& r) {
    // The flag of the interface language (French: blue, white, red).
    const QRect flag(r.center().x() - 8, r.center().y() - 5, 16, 11);
    const QColor colours[] = {QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)};
    // Stripes start at 0, 5 and 10 pixels and are 6 wide, so each covers the next one's first
    // pixel. The border is drawn last.
    for (int i = 0; i < 3; ++i) painter.fillRect(QRect(flag.x() + i * 16 / 3, flag.y(), 6, flag.height()), colours[i]);
    painter.drawRect(flag);
  };
  static_cast<TStatusPanel*>(FPanels[kDemonstrationPanel])->Draw = [](QPainter& painter, const QRect& r) {
    // Read on every paint; StatusPanelClick calls update after toggling the flag.
    const bool on = ShellFlags().DemonstrationMode;
    painter.drawPixmap(r.center() - QPoint(8, 8),
                       QApplication::style()->standardIcon(on ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop).pixmap(16, 16));
  };
  // Keyboard indicators, date and time never shrink.
  for (int i = 9; i <= 13; ++i) static_cast<TStatusPanel*>(FPanels[std::size_t(i)])->Whole = true;
  FPanels[9]->setText(QStringLiteral(" CAPS "));
  FPanels[10]->setText(QStringLiteral(" NUM "));
  FPanels[11]->setText(QStringLiteral(" SCROLL "));
  FGauge = new QProgressBar(this);
  FGauge->setObjectName(QStringLiteral("StatusGauge"));
  FGauge->setMaximumHeight(14);
  FGauge->setTextVisible(false);
  FGauge->hide();
  // Inserted hidden before panel 3; StartStatusGauge hides that panel so the gauge takes its slot.
  statusBar()->insertWidget(3, FGauge);
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  FClock = new QTimer(this);
  FClock->setInterval(1000);
  auto tick = [this] {
    FPanels[12]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    FPanels[13]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
  };
  connect(FClock, &QTimer::timeout, this, tick);
  // One tick fills date and time at once instead of a second later.
  tick();
  FClock->start();
}

// ------------------------------------------------------------------------------------------------
// State

QAction* TZelvaneHistPrev::Command(const QString& name) const { return qobject_cast<QAction*>(Control(name)); }

QObject* TZelvaneHistPrev::Control(const QString& name) const {
  const auto it = FControlIndex.constFind(name);
  return it == FControlIndex.constEnd() ? nullptr : it->data();
}

void TZelvaneHistPrev::IndexControls() {
  FControlIndex.clear();
  // Actions first (a menu is reached through its action), then the widgets.
  for (QAction* a : findChildren<QAction*>())
    if (!a->objectName().isEmpty() && !FControlIndex.contains(a->objectName())) FControlIndex.insert(a->objectName(), a);
  for (QMenu* m : findChildren<QMenu*>())
    if (!m->objectName().isEmpty()) FControlIndex.insert(m->objectName(), m->menuAction());
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->objectName().isEmpty() && !FControlIndex.contains(w->objectName())) FControlIndex.insert(w->objectName(), w);
}

TInfoMode TZelvaneHistPrev::InfoMode() const {
  const QAction* window = Command(QStringLiteral("mnInfosFenetre"));
  const QAction* none = Command(QStringLiteral("mnInfosAucune"));
  if (window && window->isChecked()) return TInfoMode::Window;
  if (none && none->isChecked()) return TInfoMode::None;
  return TInfoMode::Hints;
}

void TZelvaneHistPrev::SetInfoMode(TInfoMode mode) {
  // Hints and None both go through mnInfosAucuneClick, which checks the item named by its
  // argument.
  if (mode == TInfoMode::Window) mnInfosFenetreClick();
  else mnInfosAucuneClick(mode == TInfoMode::None ? QStringLiteral("mnInfosAucune") : QStringLiteral("mnInfosBulles"));
}

IInfoPanel* TZelvaneHistPrev::InfoPanel() const { return dynamic_cast<IInfoPanel*>(FfrmInfos1.data()); }

void TZelvaneHistPrev::mnInfosFenetreClick() {
  // Checking the item here covers calls from SetInfoMode as well as clicks.
  if (QAction* item = Command(QStringLiteral("mnInfosFenetre"))) item->setChecked(true);
  if (IInfoPanel* panel = InfoPanel()) {
    panel->SetDefinitionsWanted(true);
    panel->ShowDefinitions(true);
  }
  // The panel receives the current cell's information at once.
  if (FCurrent) FCurrent->F1BookSelChange();
  // Repaints the bar so panel 5 redraws its mode icon.
  statusBar()->update();
}

void TZelvaneHistPrev::mnInfosAucuneClick(const QString& sender) {
  if (QAction* item = Command(sender)) item->setChecked(true);
  // Definitions are hidden only when they are showing.
  if (IInfoPanel* panel = InfoPanel(); panel && panel->DefinitionsShown()) panel->ShowDefinitions(false);
  statusBar()->update();
}

void TZelvaneHistPrev::mnAutoriserDesequilibreClick() {
  const QAction* item = Command(QStringLiteral("mnAutoriserDesequilibre"));
  // A missing item counts as unchecked, so imbalances are hidden.
  const bool allowed = item && item->isChecked();
  if (IInfoPanel* panel = InfoPanel()) {
    panel->SetImbalanceDisplay(allowed);
    panel->ShowImbalances(allowed);
  }
}

void TZelvaneHistPrev::StatusPanelClick(int panel) {
  // Panels not listed here do nothing on a click.
  switch (panel) {
  case 0: RunCommand(QStringLiteral("MenuIdentite")); break;
  case 4: FPanels[4]->setEnabled(false); break;
  // InfoModeAfterPanelClick decides which mode follows the current one.
  case 5: SetInfoMode(InfoModeAfterPanelClick(InfoMode())); break;
  case 6: RunCommand(QStringLiteral("acTraduction")); break;
  case 7:
    // trigger() flips the checkable item and emits triggered, so RunCommand updates the flag and
    // panel 7 as for a menu click.
    if (QAction* item = Command(QStringLiteral("mnRecalcAuto"))) item->trigger();
    break;
  case 8: RunCommand(QStringLiteral("MenuAPropos")); break;
  case kDemonstrationPanel:
    // The demonstration toggle works only on the maker site; elsewhere the click is ignored.
    if (ShellFlags().MakerSite) {
      ShellFlags().DemonstrationMode = !ShellFlags().DemonstrationMode;
      FPanels[kDemonstrationPanel]->setToolTip(ShellFlags().DemonstrationMode ? QStringLiteral("Le mode démonstration est activé")
                                                                              : QStringLiteral("Le mode démonstration n'est pas activé"));
      FPanels[kDemonstrationPanel]->update();
    }
    break;
  default: break;
  }
}

void TZelvaneHistPrev::RestoreCommandSettings() {
  const QString zoom = shared::ReadIniString(QStringLiteral("Params"), QStringLiteral("ebzoom.text"), QStringLiteral("100"));
  // FZoom changes only when the stored text parses within range. The box still shows the stored
  // text as it is; for example, "abc" appears in the box while FZoom stays 100.
  if (const std::optional<int> z = ZoomOfText(zoom); z && *z >= kZoomMin && *z <= kZoomMax) FZoom = *z;
  // Blocked so restoring the text does not apply a zoom through ebZoomChange.
  const QSignalBlocker block(FZoomBox);
  FZoomBox->setCurrentText(zoom.isEmpty() ? QStringLiteral("100") : zoom);
  // Auto-recalculation defaults to on when the file has no value.
  const bool recalcAuto = shared::ReadIniBool(QStringLiteral("Params"), QStringLiteral("mnRecalcAuto.Checked"), true);
  if (QAction* item = Command(QStringLiteral("mnRecalcAuto"))) item->setChecked(recalcAuto);
  ShellFlags().RecalcAuto = recalcAuto;
}

void TZelvaneHistPrev::SaveCommandSettings() {
  // Saves FZoom, the last zoom applied outside the IAS/IFRS view, not the box's text.
  shared::WriteIniString(QStringLiteral("Params"), QStringLiteral("ebzoom.Text"), QString::number(FZoom));
  shared::WriteIniBool(QStringLiteral("Params"), QStringLiteral("mnRecalcAuto.Checked"), ShellFlags().RecalcAuto);
}

// The idle steps that concern the command bars.
void TZelvaneHistPrev::IdleCommandBars() {
  const TShellFlags& f = ShellFlags();
  const shared::TModules& m = shared::Modules();
  auto setVisible = [this](const char* name, bool on) {
    if (QAction* a = Command(QString::fromLatin1(name))) a->setVisible(on);
  };
  auto checked = [this](const char* name) {
    const QAction* a = Command(QString::fromLatin1(name));
    return a && a->isChecked();
  };
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  // The expert item is updated only with a normal history outside the CERFA layout. It is enabled
  // when both codes are found and that cell holds 0; a missing code disables it.
  if (m.HistoryModule && m.NormalHistory && !checked("FormatCERFA1") && history && history->NumSheets() >= 1) {
    const int row = shared::FindCodeRow(history.get(), QStringLiteral("365000-300"));
    const int col = shared::FindCodeColumn(history.get(), QStringLiteral("3000"));
    const bool enabled = row > 0 && col > 0 && history->Number(1, row, col) == 0;
    if (QAction* expert = Command(QStringLiteral("Expert71"))) {
      expert->setEnabled(enabled);
      expert->setText(enabled ? QStringLiteral("ZELVANE-Expert 7")
                              : QStringLiteral("ZELVANE-Expert 7 (inaccessible en \"Coût des ventes\")"));
    }
  }
  // Each separator follows the visibility of the button placed before it.
  if (QAction* holder = Command(QStringLiteral("tbTotAnnuelHolder"))) setVisible("ToolButton16", holder->isVisible());
  if (QAction* holder = Command(QStringLiteral("tbCerfaHolder"))) setVisible("ToolButton26", holder->isVisible());
  // Client mode is the opposite of the maker-site flag.
  if (QAction* client = Command(QStringLiteral("ModeClient1"))) client->setChecked(!f.MakerSite);
  setVisible("pnMirtolanHolder", f.MakerSite);
  setVisible("ToolButton17Holder", f.MakerSite);
  setVisible("FormatBRISANT1", f.MakerSite);
  setVisible("FormatULMEX1", f.MakerSite);
  if (m.HistoryModule) {
    if (QAction* dependent = Command(QStringLiteral("mnColHistoDependantes")))
      dependent->setChecked(GetParamValue(QString::fromLatin1(param::kDependentHistoryColumns)).trimmed() == QLatin1String("1"));
    const int layout = HistoryLayout();
    const char* const layouts[] = {"FormatCERFA1", "FormatRapportIFRS1", "FormatBRISANT1"};
    // Layouts 0..2 check their item; any other value leaves the marks unchanged.
    if (layout >= 0 && layout <= 2)
      if (QAction* item = Command(QString::fromLatin1(layouts[layout]))) item->setChecked(true);
    // The mark follows the column; the parameter is the command's alone.
    if (QAction* cerfa2 = Command(QStringLiteral("acCerfa2"))) {
      cerfa2->setChecked(CerfaCodesHidden(layout, GetParamValue(QString::fromLatin1(param::kCerfaCodesHidden))));
      cerfa2->setVisible(checked("FormatCERFA1"));
    }
  }
  // A floating assistant bar is kept above the other children.
  if (FToolbar && FToolbar->isVisible()) FToolbar->raise();
  if (auto* eval = qobject_cast<QToolButton*>(Control(QStringLiteral("RzToolbarButton4")))) eval->setChecked(shared::SharedTexts().ValuationRecalcOn);
}

// ------------------------------------------------------------------------------------------------
// Zoom

void TZelvaneHistPrev::ebZoomChange() {
  // With fitting off, the zoom is applied on every change. With it on, the timer restarts each
  // time, so the costly fitting runs once per pause.
  if (!FcbF3Zoom || !FcbF3Zoom->isChecked()) {
    Timer1Timer();
    return;
  }
  FTimer1->stop();
  FTimer1->start();
}

void TZelvaneHistPrev::Timer1Timer() {
  FTimer1->stop();
  const std::optional<int> z = ZoomOfText(FZoomBox->currentText());
  if (!z || *z < kZoomMin || *z > kZoomMax) return; // letters or a number being typed
  ui::TWaitCursor wait;
  LockWindowUpdateNested(this);
  // Releases the update lock on every return, including the mosaic branch and exceptions.
  struct TRelease {
    ~TRelease() { LockWindowUpdateNested(nullptr); }
  } release;
  if (ShellFlags().MosaicActive && Outputs().MosaicZoom(*z)) { // the mosaic's own zoom and its panes
    Recalculate();
    return;
  }
  TMDIChildForm* current = FCurrent;
  const bool history = current && current->Kind() == shared::ckHistory;
  // In the history's IAS/IFRS view, the zoom goes to the ini file and FZoom is kept, so the main
  // zoom stays as it was. Otherwise FZoom takes the new value, which is also what the valuation
  // definitions receive.
  if (history && IasIfrsView()) shared::WriteIniString(QStringLiteral("Affichage"), QStringLiteral("zoomIAS"), FZoomBox->currentText());
  else FZoom = *z;
  if (current) current->SetZoom(*z, false);
  if (history && FIFRSDefs) FIFRSDefs->ApplyZoom(*z);
  else if (current && shared::Modules().ValuationModule && FEvalDefs) {
    FEvalDefs->ApplyZoom(FZoom);
    FEvalDefs->FormResize();
  }
  Recalculate();
  // While the user types in the zoom box the focus stays there: the next digits belong to the zoom,
  // not to a cell.
  const bool typing = FZoomBox->lineEdit() && FZoomBox->lineEdit()->hasFocus();
  if (current && current->F1Book() && !typing) current->F1Book()->setFocus();
}

// ------------------------------------------------------------------------------------------------
// Tabs

void TZelvaneHistPrev::tsComposantesShow(int index) {
  // Ignored while the display mode hides and shows tabs, since that moves the current index, and
  // also on closing or when no tab is current (-1).
  if (FDisplayModeChanging || ShellFlags().Closing || index < 0) return;
  QWidget* page = FPageControl1->widget(index);
  const QString name = page->objectName();
  ShellFlags().MosaicActive = name == QLatin1String("tsMosaique");
  // Only a window that is a direct child of the page counts; a page without one leaves FCurrent
  // null.
  TMDIChildForm* window = page->findChild<TMDIChildForm*>(QString(), Qt::FindDirectChildrenOnly);
  FCurrent = window;
  if (window) {
    try {
      // The valuation page's first show starts at ChoixMéthodes!A1; the "shown" property is set
      // only afterwards.
      if (name == QLatin1String("tsEvaluation") && !window->property("shown").toBool() && window->Book())
        window->Book()->SetSelection(QStringLiteral("ChoixMéthodes!A1"));
      window->ShowDocument(false);
    } catch (const std::exception& e) {
      // A failure is logged and the method stops, so the side panels are not updated for this
      // show.
      DebugTrace(QStringLiteral("tsComposantesShow: %1").arg(QString::fromUtf8(e.what())));
      return;
    }
    // The first show of a window recalculates the model once (as F9 would).
    if (!window->property("shown").toBool()) {
      window->setProperty("shown", true);
      // Queued so the recalculation runs after the page switch completes; none is queued during
      // start-up.
      if (!ShellFlags().StartingUp)
        QMetaObject::invokeMethod(this, [this] { btCalcClick(true); }, Qt::QueuedConnection);
    }
  }
  // Fitting runs only outside developer mode and with the fit box checked.
  const bool fit = !ShellFlags().DeveloperMode && FitColumnsOnZoom();
  auto rowHeights = [](int bookIndex, int sheet) {
    if (const shared::TBookRef book = shared::GetBookByIndex(bookIndex)) {
      TF1Cell keep(*book);
      ApplyRowHeights(*book, sheet, QString::number(bookIndex == shared::biAnnual ? 30000 : 60000));
    }
  };
  if (fit && window) {
    window->FitColumns();
    if (name == QLatin1String("tsComposantes")) rowHeights(shared::biDecision, 1);
    else if (name == QLatin1String("tsFactGen")) rowHeights(shared::biDecision, 3);
    else if (name == QLatin1String("tsComptes")) rowHeights(shared::biAnnual, 1);
  }
  // The CERFA page has no window of its own; it moves the annual window's view to the tax-form
  // sheet when that sheet exists.
  if (name == QLatin1String("tsCerfa")) {
    if (const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual)) {
      const int sheet = shared::FindSheetIndexNoCase(annual.get(), QString::fromUtf8("Liasse CERFA 30-2970 à 73"));
      if (sheet >= 1 && sheet <= annual->NumSheets())
        if (TMDIChildForm* annualWindow = ChildForms()[shared::ckAnnual]) annualWindow->F1Book()->SetSheet(sheet);
    }
  } else if (name == QLatin1String("tsQev")) {
    // The QEV page holds no document, so no window is current.
    FCurrent = nullptr;
    ShowQevNotInstalled(page);
  } else if (name == QLatin1String("tsMosaique")) {
    Outputs().MosaicPageShown();
  } else if (name == QLatin1String("tsRapport")) {
    Outputs().ShowReport(page);
  } else if (name == QLatin1String("tsEvaluation") && window) {
    // Methods are loaded once per window, as recorded by the property. Unless developer mode is on
    // at the maker site, the window first switches to user mode.
    if (!window->property("methodsLoaded").toBool()) {
      if (!(ShellFlags().DeveloperMode && ShellFlags().MakerSite)) SwitchToUserMode();
      FRecalc.LoadValuationMethods();
      window->setProperty("methodsLoaded", true);
    }
    if (FEvalDefs) FEvalDefs->FormResize();
  } else if (name == QLatin1String("tsTrevix") && window && window->Book()) {
    SetServicePageFlag();
    const int sheet = shared::FindSheetIndexNoCase(window->Book(), QString::fromUtf8("Présentation"));
    if (sheet >= 1) window->F1Book()->SetSheet(sheet);
  } else if (name == QLatin1String("tsHistorique")) {
    SetServicePageFlag();
  }
  // Runs for every page shown, after the page-specific steps.
  UpdateSidePanels();
}

// ------------------------------------------------------------------------------------------------
// Display mode

void TZelvaneHistPrev::WMDisplayModeChanged() {
  // Mode 1 hides the history, mode 2 the forecast; any other value shows whatever the installed
  // modules allow.
  const int mode = Zelvane().DisplayMode;
  FDisplayModeChanging = true;
  if (QAction* a = Command(QStringLiteral("mnMasquerHistorique"))) a->setChecked(mode == 1);
  if (QAction* a = Command(QStringLiteral("mnMasquerPrevisionnel"))) a->setChecked(mode == 2);
  // The very first formatting runs without the update lock.
  const bool lock = !FFirstFormatting;
  if (lock) LockWindowUpdateNested(this);
  struct TRelease {
    bool On;
    ~TRelease() {
      if (On) LockWindowUpdateNested(nullptr);
    }
  } release{lock};
  auto tab = [this](const char* name, bool visible) {
    for (int i = 0; i < FPageControl1->count(); ++i)
      if (FPageControl1->widget(i)->objectName() == QLatin1String(name)) FPageControl1->setTabVisible(i, visible);
  };
  struct TChanged {
    bool& Flag;
    ~TChanged() { Flag = false; }
  } changed{FDisplayModeChanging};
  const shared::TModules& m = shared::Modules();
  tab("tsHistorique", mode != 1 && m.HistoryModule);
  tab("tsComposantes", mode != 2 && m.ForecastModule);
  tab("tsFactGen", mode != 2 && m.ForecastModule);
  tab("tsTresorerie", mode != 2 && m.TreasuryModule);
  // The parameter switches follow the mode, and the parameter book is recalculated so its formulas
  // see them.
  if (shared::GetBookByIndex(shared::biParams)) {
    for (const char* code : {"10010004050", "10010004060", "10010004070"}) SetParamBool(QString::fromLatin1(code), mode != 1);
    SetParamBool(QStringLiteral("10010004310"), mode == 1);
    for (const char* code : {"10010004150", "10010004160", "10010004170"}) SetParamBool(QString::fromLatin1(code), mode != 2);
    SetParamBool(QStringLiteral("10010004320"), mode == 2);
    shared::GetBookByIndex(shared::biParams)->Recalc();
  }
  if (const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual); annual && annual->NumSheets() >= 1) {
    try {
      annual->SetSheet(1);
      // Columns 4–9 are hidden in mode 1 and columns 10–15 in mode 2.
      annual->SetColHidden(4, 9, mode == 1);
      annual->SetColHidden(10, 15, mode == 2);
      annual->SetSelection(QStringLiteral("go_sr"));
      // The rows come from the two named selections. Rows from go_sr down to go_bilan are hidden
      // in mode 1; when go_bilan lies above go_sr, no row changes.
      const int r1 = annual->Row();
      annual->SetSelection(QStringLiteral("go_bilan"));
      const int r2 = annual->Row();
      if (r2 >= r1) annual->SetRowHidden(r1, r2, mode == 1);
    } catch (const std::exception& e) {
      DebugTrace(QStringLiteral("WMDisplayModeChanged: %1").arg(QString::fromUtf8(e.what())));
    }
  }
  if (QAction* holder = Command(QStringLiteral("tbTotAnnuelHolder"))) holder->setVisible(mode != 2);
  if (QAction* separator = Command(QStringLiteral("ToolButton16"))) separator->setVisible(mode != 2);
  if (QAction* a = Command(QStringLiteral("MenuScenarios"))) a->setVisible(mode != 2 && m.ForecastModule);
  if (QAction* a = Command(QStringLiteral("MenuTresorerie"))) a->setVisible(mode != 2 && m.TreasuryModule);
  // Recalculates only once parameter values have been written.
  if (FParamValuesWritten) Recalculate();
  // Outside the mosaic, the components tab is selected first, else the history tab.
  if (!ShellFlags().MosaicActive) {
    if (m.ForecastModule && mode != 2) SelectKindTab(shared::ckComponents);
    else if (m.HistoryModule && mode != 1) SelectKindTab(shared::ckHistory);
  }
  AnalysisTools().FillGoToTree();
}

// ------------------------------------------------------------------------------------------------
// Closing

bool TZelvaneHistPrev::FormCloseQuery() {
  // The shared close logic calls back through this host for its questions and saves. Its answer is
  // kept in FCloseAccepted.
  TCloseQueryHost host;
  host.ConfirmExit = [](const QString& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel, 12) == ui::mrOk;
  };
  host.AskSave = [](const QString& text) {
    switch (ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNoCancel, 11)) {
    case ui::mrYes: return TSaveAnswer::Yes;
    case ui::mrNo: return TSaveAnswer::No;
    default: return TSaveAnswer::Cancel;
    }
  };
  host.SaveEnabled = [this] {
    const QAction* save = Command(QStringLiteral("acSave"));
    return save && save->isEnabled();
  };
  // A dossier that has a file is saved in place; otherwise the save-as path is taken.
  host.Save = [] { return dossier::DossierState().DossierHasFile ? DossierServices().SaveCommand() : DossierServices().SaveAsCommand(); };
  host.SaveAs = [this] {
    // The proposed name is set before the save-as dialog opens.
    Zelvane().SetDossierName(SaveAsProposedName(Zelvane().DossierName, ShellFlags().MakerSite));
    return DossierServices().SaveAsCommand();
  };
  return FCloseAccepted = app::FormCloseQuery(host, Zelvane().Modified, ui::ApplicationTitle(), Zelvane().DossierName, FSaveRefused);
}

void TZelvaneHistPrev::SaveCommand() {
  if (FPageControl1->currentIndex() == kQevTab) {
    DebugTrace(QStringLiteral("QEVSauveRapport: the sector-statistics module is not installed"));
    return;
  }
  if (dossier::DossierState().DossierHasFile) DossierServices().SaveCommand();
  else SaveAsCommand();
}

void TZelvaneHistPrev::SaveAsCommand() {
  if (FPageControl1->currentIndex() == kQevTab) {
    DebugTrace(QStringLiteral("DoQEVCommand 1: the sector-statistics module is not installed"));
    return;
  }
  const QString proposed = SaveAsProposedName(Zelvane().DossierName, ShellFlags().MakerSite);
  // The name changes only when the proposal differs.
  if (proposed != Zelvane().DossierName) Zelvane().SetDossierName(proposed);
  DossierServices().SaveAsCommand();
}

// ------------------------------------------------------------------------------------------------
// Administration

void TZelvaneHistPrev::MenuAdministrationClick() {
  TShellFlags& f = ShellFlags();
  // Refreshes the marks each time before the menu opens.
  if (FCurrent && FCurrent->F1Book())
    if (QAction* pointer = Command(QStringLiteral("Afficherlepointeurdecellule1")))
      pointer->setChecked(FCurrent->F1Book()->ShowSelections() != sheet::view::smOff);
  if (QAction* annual = Command(QStringLiteral("ComptesannuelsselonHisto1")))
    annual->setChecked(shared::GetBookByIndex(shared::biParams) &&
                       GetParamValue(QString::fromLatin1(param::kCompanyLoadPending)).trimmed() == QLatin1String("0"));
  if (QAction* anticipated = Command(QStringLiteral("EvaluationHistoriqueanticip1"))) {
    // Disabled without a valuation window or when no mark can be read; the mark changes only when
    // one is read.
    const std::optional<bool> mark = ChildForms()[shared::ckValuation] ? AnticipatedHistoryChecked() : std::nullopt;
    anticipated->setEnabled(mark.has_value());
    if (mark) anticipated->setChecked(*mark);
  }
  if (!f.AdministratorMode) {
    // For non-administrators: the password dialog, then the menu's visibility from the
    // administrator flag and the screen width (0 without a screen).
    ShowShellDialog(QStringLiteral("TPasswordDlg"), QStringLiteral("Mot de passe administrateur"));
    const int width = screen() ? screen()->size().width() : 0;
    if (QAction* menu = Command(QStringLiteral("MenuAdministration"))) menu->setVisible(AdministrationMenuVisible(f.AdministratorMode, width));
  }
}

// ------------------------------------------------------------------------------------------------
// Help

void TZelvaneHistPrev::HelpCommand(const QString& name) {
  // The topics below read rows and columns of the current book.
  sheet::TBook* book = FCurrent ? FCurrent->Book() : nullptr;
  // The row the user stands on in the main view.
  if (book && FCurrent->F1Book()) FCurrent->F1Book()->SyncBook(true);
  try {
    if (name == QLatin1String("Aide1")) {
      OpenHelpTopic(QString::fromLatin1(kApplicationHelpFile), 0);
    } else if (name == QLatin1String("acHelp")) {
      OpenContextHelp(book, book ? FCurrent->Kind() : -1);
    } else if (name == QLatin1String("menuQuilloBank") || name == QLatin1String("sbQuillo")) {
      // Column 21 of the current row picks the topic; nothing happens without a book.
      if (book) OpenHelpTopic(QString::fromLatin1(kStructureHelpFile), QuilloTopic(book->Text(book->Row(), 21)));
    } else if (name == QLatin1String("menuVELTRIS")) {
      // Column 53: empty means nothing happens, "-1" shows a message, and any other number is
      // passed to the program.
      if (!book || book->Text(book->Row(), 53).isEmpty()) return;
      if (book->Text(book->Row(), 53).trimmed() == QLatin1String("-1")) {
        ui::MessageDlg(QStringLiteral("Aucun concept dans Veltris ne correspond à cette ligne"), ui::TMsgDlgType::mtInformation, ui::mbOK);
        return;
      }
      const TVeltrisCall call = VeltrisCall(VeltrisFolder(), book->Number(book->Row(), 53));
      RunProgram(call.Program, call.Arguments, QString());
    } else if (QAction* item = Command(name); item && name.startsWith(QLatin1String("Eao"))) {
      // The lesson comes from the item's data tag. On the maker site, the folder is the one of the
      // launcher ini's "Path"; "d:\zelveaow\runapw.exe" gives "d:/zelveaow/".
      const QString lesson = EaoLesson(item->data().toInt());
      QString folder = ini::ProgramFolder() + QStringLiteral("/zelveaow/");
      if (ShellFlags().MakerSite) {
        const QString path = ini::TIniFile(QStringLiteral("zelvanelauncher7.ini"))
                                 .ReadString(QStringLiteral("3"), QStringLiteral("Path"), QStringLiteral("d:\\zelveaow\\runapw.exe"));
        folder = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).path() + QLatin1Char('/');
      }
      RunProgram(folder + QStringLiteral("runapw.exe"), {folder + lesson}, folder);
    }
  } catch (const std::exception& e) {
    // Any failure above is shown to the user as an error message.
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

// ------------------------------------------------------------------------------------------------
// The handlers

void TZelvaneHistPrev::RunCommand(const QString& name) {
  // Handlers are tried in a fixed order: company hook, analysis tools, outputs, import hook,
  // expert, pending, dialog routes, panes, dossier switches, then the branches below. A name
  // claimed by an earlier stage never reaches a later one.
  if (const QAction* item = Command(name); RunCompanyCommandHook(name, item && item->isChecked())) return;
  if (AnalysisTools().RunCommand(name) || Outputs().RunCommand(name)) return;
  if (RunImportCommandHook(name) || RunExpertCommand(name)) return;
  if (PendingCommand(name)) {
    NotAvailable(*this, name);
    return;
  }
  for (const TDialogRoute& route : kDialogRoutes)
    if (name == QLatin1String(route.Item)) {
      const int result = ShowShellDialog(QString::fromLatin1(route.Class), ItemCaption(*this, name));
      if (route.OkMarksModified && result == ui::mrOk) Zelvane().SetModified(true);
      // After the styles dialog, FInfoDlg is told it has finished.
      if (name == QLatin1String("menuStylesTitres") && FInfoDlg) FInfoDlg->Finished();
      return;
    }
  if (RunPaneCommand(name)) return;
  QAction* item = Command(name);
  const bool checked = item && item->isChecked();
  // Handed to helpers that decide themselves whether to recalculate.
  auto recalc = [this] { Recalculate(); };
  if (ApplyDossierSwitch(name, checked, recalc)) return;

  // File
  if (name == QLatin1String("acNouveau")) DossierServices().ShowNewDossierWindow();
  else if (name == QLatin1String("acOpen")) {
    DossierServices().ShowStartWindow(true);
    // The wait cursor is ended once the start window has been shown.
    ui::EndWaitCursor();
  } else if (name == QLatin1String("OuvrirundossierdeDmonstration1")) DossierServices().ShowExampleWindow();
  else if (name == QLatin1String("acSave")) SaveCommand();
  else if (name == QLatin1String("MenuEnregistrerDossierSous")) SaveAsCommand();
  else if (name == QLatin1String("acArchiver") || name == QLatin1String("acRestaurer")) {
    ui::TWaitCursor wait;
    DossierServices().ArchiveDossier(name == QLatin1String("acArchiver") ? 0 : 1);
  } else if (name == QLatin1String("Dtuireundossier1")) DossierServices().ShowDeleteWindow();
  else if (name == QLatin1String("acImprimer")) {
    // The print branch runs through FPrintGuard.
    FPrintGuard.Run([this] {
      if (FPageControl1->currentIndex() == kQevTab) DebugTrace(QStringLiteral("QEVImprimeRapport: the sector-statistics module is not installed"));
      else if (!Outputs().RunCommand(QStringLiteral("PrintDialog"))) NotAvailable(*this, QStringLiteral("MenuImpression"));
    });
  } else if (name == QLatin1String("acQuitter")) close();
  // Edit
  else if (name == QLatin1String("MenuIdentite")) DossierServices().ShowIdentityCard();
  else if (name == QLatin1String("Proprits1")) Proprits1Click(ModuleHost());
  else if (name == QLatin1String("acRaz")) MenuRAZClick(ModuleHost(), [this] { PostMessage(shared::WM_TAX_FORM_ADVICE); });
  // Options
  else if (name == QLatin1String("mnMasquerHistorique") || name == QLatin1String("mnMasquerPrevisionnel")) {
    // The update lock is released when the branch ends, whichever way it leaves.
    struct TRelease {
      ~TRelease() { LockWindowUpdateNested(nullptr); }
    } release;
    // The sender's mark flips; the marks follow the display mode.
    const int mode = Zelvane().DisplayMode;
    const bool history = name == QLatin1String("mnMasquerHistorique");
    // The clicked item's mark is the opposite of what the mode gave it; the other mark keeps the
    // mode's value. Example: mode 1 and a click on the history item gives (false, false).
    Zelvane().SetDisplayMode(DisplayModeOfMarks(history ? mode != 1 : mode == 1, history ? mode == 2 : mode != 2));
  } else if (name == QLatin1String("mnRecalcAuto")) {
    // The flag, panel 7's text, and a recalculation when turned on.
    ShellFlags().RecalcAuto = checked;
    SetStatusPanel(7, checked ? QStringLiteral("Recalcul auto") : QStringLiteral("Recalcul manuel"));
    if (checked) Recalculate();
  } else if (name == QLatin1String("MenuAffichage")) {
    TAffichageDlg dialog(this);
    dialog.exec();
  } else if (name == QLatin1String("mnInfosFenetre")) mnInfosFenetreClick();
  else if (name == QLatin1String("mnInfosBulles") || name == QLatin1String("mnInfosAucune")) mnInfosAucuneClick(name);
  else if (name == QLatin1String("acAfficherbarreBouton")) FSpeedpanel->setVisible(checked);
  else if (name == QLatin1String("acAfficherOngletFeuille")) {
    if (auto* bar = FPageControl1->findChild<QTabBar*>()) bar->setVisible(checked);
  } else if (name == QLatin1String("acAfficherOngletGraphiques")) FPageControl2->setVisible(checked && FPageControl2->count() > 0);
  else if (name == QLatin1String("acAfficherLigneEdition")) {
    for (const auto& child : ChildForms())
      if (child && child->F1Book()) child->F1Book()->SetShowEditBar(checked);
  } else if (name == QLatin1String("MenuLigneEtat")) statusBar()->setVisible(checked);
  else if (name == QLatin1String("acAfficherEntete")) SwitchToUserMode();
  // History
  else if (name == QLatin1String("FormatCERFA1")) ApplyHistoryLayout(0, [this] { btCalcClick(true); });
  else if (name == QLatin1String("FormatRapportIFRS1")) ApplyHistoryLayout(1, recalc);
  else if (name == QLatin1String("FormatBRISANT1")) ApplyHistoryLayout(2, recalc);
  else if (name == QLatin1String("mnAutoriserDesequilibre")) mnAutoriserDesequilibreClick();
  else if (name == QLatin1String("Gestiondesnomsdentreprisescolonnes1")) {
    if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory); history && history->NumSheets() >= 1) {
      // Company-name rows 3–5 of the history's first sheet are unhidden before the dialog opens.
      history->SetSheet(1);
      history->SetRowHidden(3, 5, false);
    }
    ShowShellDialog(QStringLiteral("TParametresGenerauxDlg"), ItemCaption(*this, QStringLiteral("MenuParametrage")));
    DossierServices().UpdateCompanyNameRows();
  } else if (name == QLatin1String("ArchiverRestaurerHisto1")) DossierServices().ArchiveHistoryYears();
  else if (name == QLatin1String("acCerfa2")) {
    // Without the history module the click is undone.
    if (!shared::Modules().HistoryModule) {
      if (item) item->setChecked(!checked); // no flip without the history
      return;
    }
    ApplyCerfaCodes(checked);
    if (TMDIChildForm* history = ChildForms()[shared::ckHistory]) history->FitColumns();
  }
  // Administration
  else if (name == QLatin1String("Afficherlesalertestraduction1")) {
    // Stored as "1" or "0", and mirrored in the Strict flag.
    shared::WriteIniString(QStringLiteral("Administrateur"), QStringLiteral("AlertesTraduction"), checked ? QStringLiteral("1") : QStringLiteral("0"));
    ShellFlags().Strict = checked;
  } else if (name == QLatin1String("Afficherlepointeurdecellule1")) {
    if (FCurrent && FCurrent->F1Book()) FCurrent->F1Book()->SetShowSelections(checked ? sheet::view::smOn : sheet::view::smOff);
  } else if (name == QLatin1String("ChargerlesfichierdeRAZenremplacementdesdonnescourantes1")) {
    DossierServices().RazFiles(1);
    Recalculate();
  } else if (name == QLatin1String("EnregistrerlefichierdeRAZ1")) DossierServices().RazFiles(0);
  else if (name == QLatin1String("EvaluationHistoriqueanticip1")) {
    if (ApplyAnticipatedHistory(checked)) Recalculate();
  } else if (name == QLatin1String("KorvaInternet1")) DebugTrace(QStringLiteral("not available yet: vendor Internet switch"));
  else if (name == QLatin1String("ModeClient1")) ShellFlags().MakerSite = !checked;
  else if (name == QLatin1String("MenuEnregistrerTout")) {
    if (ShellFlags().AdministratorMode) DossierServices().ShowSaveAll();
  } else if (name == QLatin1String("mnModedeveloppeur")) SwitchToDeveloperMode();
  else if (name == QLatin1String("mnModeUtilisateur")) SwitchToUserMode();
  else if (name == QLatin1String("Benchmarks1")) {
    TBenchForm bench(this);
    bench.exec();
  }
  // Help
  else if (name == QLatin1String("Aide1") || name == QLatin1String("acHelp") || name == QLatin1String("menuQuilloBank") ||
           name == QLatin1String("sbQuillo") || name == QLatin1String("menuVELTRIS") || name.startsWith(QLatin1String("Eao")))
    HelpCommand(name);
  // Tool bars
  else if (name == QLatin1String("acCalc")) btCalcClick(true);
  else if (name == QLatin1String("acShowToolbar")) FToolbar->setVisible(checked);
  else if (name == QLatin1String("acCerfa") || name == QLatin1String("CodesCERFA1") || name == QLatin1String("Aucun1")) {
    // "Aucun1" always sets 0; the other two names toggle between 0 and 1. Example: with tag 1,
    // clicking the checked codes item gives 0, so it switches off. The tab, the separator and
    // ApplyCerfaTab follow the new tag.
    FCerfaTag = name == QLatin1String("Aucun1") ? 0 : 1 - FCerfaTag;
    const bool down = FCerfaTag == 1;
    if (QAction* cerfa = Command(QStringLiteral("acCerfa"))) cerfa->setChecked(down);
    for (int i = 0; i < FPageControl1->count(); ++i)
      if (FPageControl1->widget(i)->objectName() == QLatin1String("tsCerfa")) FPageControl1->setTabVisible(i, down);
    if (QAction* separator = Command(QStringLiteral("ToolButton26"))) separator->setVisible(down);
    ApplyCerfaTab(down);
  } else if (name == QLatin1String("ToolButton17")) {
    // Recalculates only when the valuation window exists and TickValuationMethods returns true.
    if (ChildForms()[shared::ckValuation] && TickValuationMethods()) Recalculate();
  } else if (name == QLatin1String("ckHauteurLignes") || name == QLatin1String("ckREF")) {
    // Read by the row heights and after the recalculation.
  } else if (name == QLatin1String("Edit1")) NotAvailable(*this, QStringLiteral("MenuKorva32"));
  else if (name == QLatin1String("RzToolbarButton4")) {
    if (auto* button = findChild<QToolButton*>(name)) shared::SharedTexts().ValuationRecalcOn = button->isChecked();
  } else if (name == QLatin1String("sbUpDown")) ToggleAssistantPosition();
  else if (name == QLatin1String("sbTraduction")) {
    // Its hint shows the translations.
  } else if (name == QLatin1String("sbDetails")) {
    if (shared::Modules().PersonnelModule) SelectKindTab(shared::ckPersonnel);
  } else if (name == QLatin1String("acCopy") || name == QLatin1String("acPaste")) {
    CellClipboardCommand(name == QLatin1String("acCopy"));
  } else if (name == QLatin1String("MenuEntreeEntiere")) {
    // The book is moved to the view's cell before the editability test; a cell that is not
    // editable stops the command.
    if (FCurrent && FCurrent->F1Book()) FCurrent->F1Book()->SyncBook();
    if (FCurrent && FCurrent->Book() && !SelectionEditable(*FCurrent->Book(), FCurrent->Kind())) return;
    if (!AnalysisTools().RunCommand(QStringLiteral("EntreeEntiereDlg"))) NotAvailable(*this, name);
  } else if (name == QLatin1String("Lacelluleslectionne1")) {
    if (FCurrent && FCurrent->Book() && FCurrent->F1Book()) {
      sheet::TBook& book = *FCurrent->Book();
      // The book stands on the view's sheet and cell before ToggleBlankCell reads it.
      book.SetSheet(FCurrent->F1Book()->Sheet());
      book.SetActiveCell(FCurrent->F1Book()->Row(), FCurrent->F1Book()->Col());
      ToggleBlankCell(book, FCurrent->Kind());
    }
  } else if (name == QLatin1String("Touteslescellulesdesaisie1") || name == QLatin1String("Touteslescellulesdecalcul1")) {
    ui::TWaitCursor wait;
    const shared::TModules& m = shared::Modules();
    // History and the three forecast kinds when their modules are installed, annual always; kinds
    // without a window or book are skipped. The calculation item hides calculation cells, the
    // other item input cells.
    std::vector<int> kinds;
    if (m.HistoryModule) kinds.push_back(shared::ckHistory);
    if (m.ForecastModule) kinds.insert(kinds.end(), {shared::ckComponents, shared::ckGeneralFactors, shared::ckTreasury});
    kinds.push_back(shared::ckAnnual);
    for (int kind : kinds)
      if (TMDIChildForm* window = ChildForms()[std::size_t(kind)]; window && window->Book())
        HideCells(*window->Book(), kind, name == QLatin1String("Touteslescellulesdecalcul1"));
  } else if (name == QLatin1String("Afficherlepointeurdecellule1")) {
    if (FCurrent && FCurrent->F1Book()) {
      sheet::view::TBookView* view = FCurrent->F1Book();
      view->SetShowSelections(view->ShowSelections() == sheet::view::smAuto ? sheet::view::smOff : sheet::view::smAuto);
      if (item) item->setChecked(view->ShowSelections() == sheet::view::smAuto);
    }
  } else if (name == QLatin1String("MenuStyleCelluleEdition")) {
    // The dialog's font is applied whatever the answer; cancelling changes nothing here.
    bool ok = false;
    // The dialog starts from the last accepted font; cancelling stops here.
    const QFont chosen = QFontDialog::getFont(&ok, FInputCellFont, this);
    if (!ok) return;
    FInputCellFont = chosen;
    sheet::TFont font;
    font.Name = chosen.family();
    // Points to twips times 20: 10.5 pt gives 210.
    font.SizeTwips = int(std::lround(chosen.pointSizeF() * 20));
    font.Bold = chosen.bold();
    font.Italic = chosen.italic();
    font.Underline = chosen.underline();
    font.Strikeout = chosen.strikeOut();
    font.Color = 0x0000FF;
    ui::TWaitCursor wait;
    SetStatusTextById(2020);
    LockWindowUpdateNested(this);
    struct TRelease {
      ~TRelease() { LockWindowUpdateNested(nullptr); }
    } release;
    StyleInputCells(font);
  } else if (name == QLatin1String("mnVerifierlesformules")) {
    // The formula check window listens to its entry and its key itself.
  } else if (IsImportCommand(name)) {
    NotAvailable(*this, name); // the imports are not installed in this program
  } else {
    DebugTrace(QStringLiteral("RunCommand: no handler for %1").arg(name));
  }
}

// ------------------------------------------------------------------------------------------------
// Module properties and reset

TModuleHost TZelvaneHistPrev::ModuleHost() {
  // Callbacks for the properties and reset helpers; FullRecalculation is the internal kind, with
  // userStarted false.
  TModuleHost host;
  host.WindowExists = [](int kind) { return ChildForms()[std::size_t(kind)] != nullptr; };
  host.CreateWindow = [this](int kind) { CreateModelChild(kind); };
  host.PostDossierLoaded = [this] { PostMessage(shared::WM_DOSSIER_LOADED, 0, 0); };
  host.Recalculate = [this] { Recalculate(); };
  host.FullRecalculation = [this] { btCalcClick(false); };
  host.ProcessEvents = [] { QApplication::processEvents(); };
  return host;
}

// ------------------------------------------------------------------------------------------------
// The assistant tool bar: at the top of the window, or beside the input cell (F8)

void TZelvaneHistPrev::ToggleAssistantPosition() {
  auto* upDown = qobject_cast<QToolButton*>(Control(QStringLiteral("sbUpDown")));
  // Hidden first so the bar does not show at a stale place while it moves.
  FToolbar->hide();
  if (FAssistantAtTop) {
    // Out of the tool bar area: the bar floats over the window beside the input cell.
    FAssistantAtTop = false;
    // Out of the tool-bar area and re-parented as a plain child of the window, it can be moved
    // freely.
    removeToolBar(FToolbar);
    FToolbar->setParent(this);
    FToolbar->resize(FToolbar->sizeHint());
    if (upDown) {
      upDown->setIcon(ToolImage(QStringLiteral("Toolbar"), 2));
      upDown->setToolTip(QStringLiteral("Place l'assistant utilisateur en haut de l'écran (F8)"));
    }
    // The document's top-left and selection handlers run again for the new placement.
    if (FCurrent) FCurrent->F1BookTopLeftChanged();
    if (FCurrent) FCurrent->F1BookSelChange();
    FToolbar->raise();
    FToolbar->show();
    // Its width is settled once shown.
    FToolbar->resize(FToolbar->sizeHint());
    if (FCurrent && FCurrent->F1Book()) PlaceAssistantBesideCell(FCurrent->F1Book());
  } else {
    FAssistantAtTop = true;
    if (upDown) upDown->setIcon(ToolImage(QStringLiteral("Toolbar"), 3));
    // Back at the top on its own row; it is not shown during start-up.
    addToolBar(Qt::TopToolBarArea, FToolbar);
    insertToolBarBreak(FToolbar);
    if (upDown) upDown->setToolTip(QStringLiteral("Place l'assistant utilisateur à côté de la cellule de saisie (F8)"));
    if (!ShellFlags().StartingUp) FToolbar->show();
  }
}

// The assistant bar beside the active cell: on its row, its right edge just left of the cell
// (developer mode) or of the first scrolling column.
void TZelvaneHistPrev::PlaceAssistantBesideCell(sheet::view::TBookView* view) {
  try {
    // In developer mode the range is the active cell. Otherwise it runs on the active row from the
    // left column to the active column.
    const int row = view->Row(), col = view->Col();
    const QRect range = ShellFlags().DeveloperMode ? view->RangeRect(row, col, row + 1, col + 1)
                                                   : view->RangeRect(row, view->LeftCol(), row + 1, col);
    if (range.isEmpty()) return; // the cell is out of view
    const QPoint at = view->mapTo(this, range.topLeft());
    // The bar's right edge ends 2 pixels left of the range. Example: range left at 300 and a bar
    // 120 wide put the bar at x = 178.
    FToolbar->move(at.x() - (FToolbar->width() + 2), at.y());
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("assistant bar: %1").arg(QString::fromUtf8(e.what())));
  }
}

bool TZelvaneHistPrev::AssistantAtTop() const { return FAssistantAtTop; }

// The tool buttons that follow the active cell of the current document.
// The view that holds the keyboard focus, null when none does.
static sheet::view::TBookView* FocusedView() {
  // Walks up from the focused widget, so focus on a view's child still finds the view.
  for (QObject* o = QApplication::focusWidget(); o; o = o->parent())
    if (auto* view = qobject_cast<sheet::view::TBookView*>(o)) return view;
  return nullptr;
}

void TZelvaneHistPrev::SelectionChanged(TMDIChildForm* window) {
  // A failure in a follower is logged instead of leaving the selection handler.
  try {
    SelectionFollowers(window);
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("selection change: %1").arg(QString::fromUtf8(e.what())));
  }
}

void TZelvaneHistPrev::SelectionFollowers(TMDIChildForm* window) {
  const TShellFlags& f = ShellFlags();
  if (!window) return;
  sheet::view::TBookView* sender = window->SelectionSender();
  // The two history panes of the IAS/IFRS work stay on corresponding rows.
  const auto* sync = qobject_cast<QAbstractButton*>(Control(QStringLiteral("btnSyncIFRS")));
  // Panes are synced only when the sync button is checked, on sheet 1, and when the sender holds
  // focus. The echo move made in the other pane does not sync back.
  if (window->Kind() == shared::ckHistory && sync && sync->isChecked() && sender && sender == FocusedView() && sender->Sheet() == 1 &&
      window->Book())
    SyncIfrsPanes(*window->Book(), *window->F1Book(), *window->F2Book(), sender == window->F2Book());
  // The comments window shows the comment of the row; loading it never stores it back.
  if (FFrmCommentaires && FFrmCommentaires->isVisible() && window == FCurrent && sender == window->F1Book() && window->Book()) {
    const sheet::TBook* b = window->Book();
    const int s = sender->Sheet();
    FFrmCommentaires->SetText(dossier::DossierComments().GetCommentaire(shared::GetRowCode(b, sender->Row()), b->SheetName(s), b->TableName()));
  }
  // Runs for every window, current or not.
  FollowValuationSheet(*window);
  // The definitions beside the valuation and the normal history follow the active cell.
  if (FCurrent && FCurrent == ChildForms()[shared::ckValuation]) {
    if (FEvalDefs) try {
        FEvalDefs->SyncToActiveSheet();
      } catch (const std::exception& e) {
        DebugTrace(QStringLiteral("SyncToActiveSheet: %1").arg(QString::fromUtf8(e.what())));
      }
  } else if (FCurrent && FCurrent == ChildForms()[shared::ckHistory] && shared::Modules().NormalHistory && FIFRSDefs)
    FIFRSDefs->SyncToHistoryRow();
  UpdateSidePanels();
  // The focused view gets its arrow keys back.
  if (sheet::view::TBookView* focused = FocusedView()) focused->SetAllowArrows(true);
  // The steps below run only for the current document outside start-up and closing.
  if (window != FCurrent || f.StartingUp || f.Closing) return;
  RefreshLabelDialog();
  AnalysisTools().SelectionChanged(); // the notes window shows the note of the cell
  sheet::TBook* book = window->Book();
  sheet::view::TBookView* view = window->F1Book();
  if (!book || !view) return;
  // The book stands where the user stands in the current document: what reads the book's own
  // sheet and active cell (help, labels, buttons) reads that cell.
  view->SyncBook(true);
  const int kind = window->Kind(), sheet = view->Sheet(), row = view->Row(), col = view->Col();
  // In window mode the panel gets the row's definition; a failure is logged and stops everything
  // after it.
  if (IInfoPanel* panel = InfoPanel(); panel && InfoMode() == TInfoMode::Window) {
    try {
      panel->SetRatioDefinition(GetRowHintText(*book, kind, sheet, row), true);
    } catch (const std::exception& e) {
      DebugTrace(QStringLiteral("GetRowHintText: %1").arg(QString::fromUtf8(e.what())));
      return;
    }
  }
  if (f.SuppressSelectionExtras) return;
  const bool forecastKind = kind == shared::ckComponents || kind == shared::ckGeneralFactors;
  auto setVisible = [this](const char* holder, bool on) {
    if (QAction* a = Command(QString::fromLatin1(holder))) a->setVisible(on);
  };
  auto setEnabled = [this](const char* name, bool on) {
    if (auto* w = qobject_cast<QWidget*>(Control(QString::fromLatin1(name)))) w->setEnabled(on);
  };
  // Products button and notes button show on the two forecast kinds only.
  setVisible("sbProduitsHolder", forecastKind);
  // The outline codes of column 27 exist on the forecast sheets only.
  if (QAction* outline = findChild<QAction*>(QStringLiteral("mnMasquerAfficher"))) outline->setEnabled(forecastKind);
  // Help is enabled only when the row has help.
  if (QAction* help = Command(QStringLiteral("acHelp"))) help->setEnabled(HasRowHelp(*book, kind, row));
  setVisible("sbQuilloHolder", f.MakerSite && book->TableName() == QLatin1String("annuel.ztw"));
  setEnabled("sbQuillo", f.MakerSite && kind == shared::ckAnnual && !book->Text(sheet, row, 21).isEmpty());
  setEnabled("sbTraduction", !book->Text(sheet, row, 1).isEmpty());
  setVisible("tbNotesHolder", forecastKind);
  if (auto* notes = qobject_cast<QToolButton*>(Control(QStringLiteral("tbNotes"))))
    notes->setIcon(ToolImage(QStringLiteral("Toolbar"), dossier::CellNotes().Note(*book, sheet, row, col).isEmpty() ? 9 : 11));
  // A floating assistant bar follows the cell.
  if (!FAssistantAtTop) PlaceAssistantBesideCell(view);
}

// ------------------------------------------------------------------------------------------------
// Clipboard

void TZelvaneHistPrev::CellClipboardCommand(bool copy) {
  QWidget* focus = QApplication::focusWidget();
  // Copy with focus on a workbook copies cells and remembers the locked state for the paste. In a
  // line edit the copy is the edit's own; elsewhere nothing is copied.
  const bool onWorkbook = FocusedView() != nullptr;
  sheet::TBook* book = FCurrent ? FCurrent->Book() : nullptr;
  // The cells the user selected in the main view, not those the book was left on.
  if (onWorkbook && book && FCurrent->F1Book()) FCurrent->F1Book()->SyncBook();
  if (copy) {
    if (onWorkbook && book) FCopiedLocked = CopyCells(*book);
    else if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->copy();
    return;
  }
  // A paste marks the dossier modified even when it goes to a line edit or nowhere.
  Zelvane().SetModified(true);
  if (!onWorkbook || !book) {
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->paste();
    return;
  }
  PasteCells(*book, FCurrent->Kind(), FCopiedLocked);
  sheet::view::TBookView::RefreshBook(book);
  // Recalculates after a paste only with auto-recalculation on and no cell being edited.
  if (!ShellFlags().Editing && ShellFlags().RecalcAuto) Recalculate();
}

// ------------------------------------------------------------------------------------------------
// Hints of the cells

bool TZelvaneHistPrev::ShowCellHint(sheet::view::TBookView* view, QWidget* receiver, QHelpEvent* event) {
  TMDIChildForm* window = nullptr;
  // The document window is the nearest ancestor of that type; without one, or without a book, the
  // default tooltip stays.
  for (QObject* o = view; o && !window; o = o->parent()) window = qobject_cast<TMDIChildForm*>(o);
  sheet::TBook* book = window ? window->Book() : nullptr;
  if (!book) return false;
  // The receiver may be a child such as the viewport, so the position is mapped into view
  // coordinates.
  const QPoint at = receiver && receiver != view ? receiver->mapTo(view, event->pos()) : event->pos();
  const sheet::view::THit hit = view->HitTest(at);
  // Over a row heading the view's own hint stays.
  if (hit.Col == 0) return false;
  const int sheet = view->Sheet();
  // The label is measured in its own font, scaled by the view's zoom. It fits when narrower than
  // column 1 (columns 1–2 when column 2 is empty) less 10 pixels. Example: 150 px at 120 % gives
  // 180, which fits columns 200 wide since 180 < 190.
  auto labelFits = [view, book, sheet](int row) {
    const sheet::TFont f = book->CellFormat(sheet, row, 1).Font;
    QFont font(f.Name);
    font.setPointSizeF(f.SizeTwips / 20.0);
    font.setBold(f.Bold);
    const int width = int(std::lround(QFontMetrics(font, view).horizontalAdvance(book->Text(sheet, row, 1)) * view->ViewScale() / 100.0));
    const int lastCol = book->Text(sheet, row, 2).isEmpty() ? 2 : 1;
    return width < view->RangeWidthPixels(1, lastCol) - 10;
  };
  std::optional<QString> hint;
  try {
    hint = BuildCellHint(*book, window->Kind(), sheet, hit.Row, hit.Col, labelFits);
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("BuildCellHint: %1").arg(QString::fromUtf8(e.what())));
  }
  // The company's identity over a history column heading shows whatever the information mode.
  const bool identity = hit.Row == 0;
  const TInfoMode mode = InfoMode();
  // In window mode the hint goes to the status bar and the panel, with no pop-up.
  if (!identity && mode == TInfoMode::Window && hint) {
    HintToStatus(*hint);
    if (IInfoPanel* panel = InfoPanel()) panel->SetRatioDefinition(*hint, true);
    return true;
  }
  // No hint, an empty one, or a mode other than Hints hides any pop-up. True still suppresses the
  // default tooltip.
  if (!hint || hint->isEmpty() || (!identity && mode != TInfoMode::Hints)) {
    if (FHintWindow) FHintWindow->hide();
    return true;
  }
  HintToStatus(*hint);
  // The cell (or the heading above the column) keeps the hint while the mouse stays on it.
  const QRect cell = hit.Row == 0 ? view->RangeRect(1, hit.Col, 1, hit.Col).translated(0, -view->RangeRect(1, hit.Col, 1, hit.Col).height())
                                  : view->RangeRect(hit.Row, hit.Col, hit.Row, hit.Col);
  // Created on first use and reused afterwards.
  if (!FHintWindow) FHintWindow = new TDefHintWindow(this);
  FHintWindow->ActivateHint(event->globalPos(), *hint, QRect(view->mapToGlobal(cell.topLeft()), cell.size()));
  return true;
}

// A chart's own hint, at the chart's top-left corner, gone as soon as the mouse moves.
void TZelvaneHistPrev::ShowChartHint(QWidget* chart, QHelpEvent* event) {
  bool detailOpen = false;
  // The detail window counts as open when any top-level widget has that object name.
  for (const QWidget* w : QApplication::topLevelWidgets()) detailOpen = detailOpen || w->objectName() == QLatin1String("frmBFRH");
  const TChartHintKind kind = ChartHintWindowKind(detailOpen, WorkingCapitalHover());
  // Slot 1 for the working-capital window, slot 0 for the chart window. Each is created on first
  // use and the other one is hidden.
  THintWindowBase*& window = FChartHints[kind == TChartHintKind::WorkingCapital ? 1 : 0];
  if (!window) window = kind == TChartHintKind::WorkingCapital ? static_cast<THintWindowBase*>(new TBFRHHintWindow(this)) : new TChartHintWindow(this);
  for (THintWindowBase* other : FChartHints)
    if (other && other != window) other->hide();
  FChartHint = window;
  // A chart without a tooltip hides the hint instead.
  if (chart->toolTip().isEmpty()) {
    window->hide();
    return;
  }
  window->ActivateHintAt(chart->mapToGlobal(QPoint(0, 0)), chart->toolTip(), QRect(event->globalPos(), QSize(1, 1)));
}

// ------------------------------------------------------------------------------------------------
// Keys and wheel of the whole application

bool TZelvaneHistPrev::eventFilter(QObject* watched, QEvent* event) {
  // Refit is queued so it runs after the splitter has laid the panel out.
  if (watched == FfrmInfos1 && FfrmInfos1 &&
      (event->type() == QEvent::Show || (event->type() == QEvent::Resize && FfrmInfos1->maximumHeight() < QWIDGETSIZE_MAX)))
    QMetaObject::invokeMethod(this, [this] { FitInfoPanel(); }, Qt::QueuedConnection);
  if (FZoomBox && watched == FZoomBox->lineEdit() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Digits, Backspace and Escape only; editing keys (arrows, Delete) pass too.
    if (!ZoomKeyAccepted(key->key()) && !key->text().isEmpty() && key->text().at(0).isPrint()) return true;
  }
  // Only while the main window is active. Escape releases any pending update lock and wait cursor
  // and is not consumed; F6 is always consumed.
  if (event->type() == QEvent::KeyPress && isActiveWindow()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      LockWindowUpdateNested(nullptr, true);
      ui::EndWaitCursor();
    }
    if (key->key() == Qt::Key_F6) {
      if (!AnalysisTools().RunCommand(QStringLiteral("F6"))) ShowNotAvailableYet(QStringLiteral("« F6 »"));
      return true;
    }
  }
  // Status tips from any widget are consumed, so the bar's own tip handling never runs.
  if (event->type() == QEvent::StatusTip) {
    // Hints go to the last status panel; the other panels stay.
    HintToStatus(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  // Each existing hint window is given the cursor position on every mouse move.
  if (event->type() == QEvent::MouseMove)
    for (THintWindowBase* hint : {static_cast<THintWindowBase*>(FHintWindow), FChartHints[0], FChartHints[1]})
      if (hint) hint->MouseAt(QCursor::pos());
  // Charts are recognised by class name, not by cast.
  if (event->type() == QEvent::ToolTip && watched->inherits("zelvane::chart::TChart")) {
    ShowChartHint(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
    return true;
  }
  if (event->type() == QEvent::ToolTip && watched == Control(QStringLiteral("sbTraduction"))) {
    if (FCurrent && FCurrent->Book() && FCurrent->F1Book()) {
      sheet::view::TBookView* view = FCurrent->F1Book();
      // The cell pointer is set to automatic for the row the lookup reads; the view does not
      // repaint during the lookup.
      view->SetShowSelections(sheet::view::smAuto);
      QString text;
      try {
        view->setUpdatesEnabled(false);
        text = GetLabelTranslations(*FCurrent->Book(), FCurrent->Kind(), view->Sheet(), view->Row());
      } catch (const std::exception& e) {
        DebugTrace(QStringLiteral("GetLabelTranslations: %1").arg(QString::fromUtf8(e.what())));
      }
      view->setUpdatesEnabled(true);
      // Carriage returns become line breaks; the tip stays for 10 seconds.
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text.replace(QLatin1Char('\r'), QLatin1Char('\n')), view, {}, 10000);
    }
    return true;
  }
  // Tooltips inside a book view go to the first view found above them; when ShowCellHint declines,
  // the event continues as usual.
  if (event->type() == QEvent::ToolTip)
    for (QObject* o = watched; o; o = o->parent())
      if (auto* view = qobject_cast<sheet::view::TBookView*>(o)) {
        if (ShowCellHint(view, qobject_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event))) return true;
        break;
      }
  if (event->type() == QEvent::Wheel && event != FLastWheel) {
    // The same event object also reaches the filter on each parent; remembering it keeps one notch
    // from moving twice.
    FLastWheel = event; // a wheel event passed on to the parents is seen once
    for (QObject* o = watched; o; o = o->parent())
      if (auto* view = qobject_cast<sheet::view::TBookView*>(o)) {
        const bool up = WheelMovesUp(static_cast<QWheelEvent*>(event)->angleDelta().y());
        // One wheel notch becomes kWheelRows arrow-key presses sent to the view.
        for (int i = 0; i < kWheelRows; ++i) {
          QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
          QApplication::sendEvent(view, &press);
        }
        break;
      }
  }
  return QMainWindow::eventFilter(watched, event);
}

} // namespace zelvane::app

namespace zelvane::app {
bool TZelvaneHistPrev::FitColumnsOnZoom() const { return FcbF3Zoom && FcbF3Zoom->isChecked(); }
} // namespace zelvane::app
