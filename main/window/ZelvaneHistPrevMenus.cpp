// The main window's menus: the actions, the menu bar and the pop-up menus built from their tables,
// and their translation.
#include "main/window/ZelvaneHistPrev.h"

#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/window/MainMenus.h"
#include "main/shell/MenuTranslations.h"
#include "main/shell/panes/DefinitionWindows.h"
#include "main/shell/panes/FrmCommentaires.h"
#include "platform/ini/Folders.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"

#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <map>

namespace zelvane::app {

void TZelvaneHistPrev::BuildActions() {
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
  FacAfficherEntete = Command(QStringLiteral("acAfficherEntete"));
}

void TZelvaneHistPrev::BuildMenus() {
  BuildActions();
  std::map<QString, QMenu*> menus;
  std::map<int, QActionGroup*> groups;
  for (const TMenuItemDef& d : MainMenuItems()) {
    const QString name = QString::fromLatin1(d.Name);
    QMenu* parent = *d.Parent ? menus[QString::fromLatin1(d.Parent)] : nullptr;
    if (d.Kind == TItemKind::Menu) {
      QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(d.Caption)) : menuBar()->addMenu(QString::fromUtf8(d.Caption));
      menu->setObjectName(name);
      menu->menuAction()->setObjectName(name);
      menu->menuAction()->setVisible(!d.Hidden);
      menus[name] = menu;
      continue;
    }
    if (!parent) continue;
    if (d.Kind == TItemKind::Separator) {
      parent->addSeparator()->setObjectName(name);
      continue;
    }
    QAction* item = parent->addAction(QString::fromUtf8(d.Caption));
    item->setObjectName(name);
    item->setData(d.Tag);
    item->setVisible(!d.Hidden);
    item->setCheckable(d.Kind != TItemKind::Item);
    item->setChecked(d.Checked);
    if (d.Kind == TItemKind::Radio) {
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
      item->setShortcutContext(Qt::WidgetShortcut);
      // The item shows the key only while its menu is open: a closed menu's item counts as in reach
      // while the menu bar has the focus (after Escape), and Qt then runs neither it nor the action.
      if (!key.isEmpty()) {
        connect(parent, &QMenu::aboutToShow, item, [item, key] { item->setShortcut(key); });
        connect(parent, &QMenu::aboutToHide, item, [item] { item->setShortcut(QKeySequence()); });
      }
      item->setProperty(kItemCommand, QString::fromLatin1(d.Action));
      if (!action) continue;
      const bool ownMark = name == QLatin1String("MenuLigneEtat");
      item->setCheckable(ownMark || action->isCheckable());
      if (!ownMark) item->setChecked(action->isChecked());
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
    if (!key.isEmpty() && (!underAdministration || keyForEveryone)) addAction(item);
    connect(item, &QAction::triggered, this, [this, name] { RunCommand(name); });
  }
  // The Administration menu's click: each time it opens, and by its key while it is hidden.
  if (QMenu* administration = menus[QStringLiteral("MenuAdministration")]) {
    connect(administration, &QMenu::aboutToShow, this, [this] { MenuAdministrationClick(); });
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
      recent->clear();
      for (const QString& file : DossierServices().RecentDossierFiles())
        connect(recent->addAction(file), &QAction::triggered, this, [file] {
          ui::TWaitCursor wait;
          DossierServices().OpenDossier(file, true);
        });
    });
  // The saved views of the program folder, one item each.
  if (QMenu* views = menus[QStringLiteral("Chargerunvuesauvegarde1")]) {
    const QStringList files = QDir(ini::ProgramFolder()).entryList({QStringLiteral("*.ztv")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files)
      connect(views->addAction(file), &QAction::triggered, this, [file] { ShowNotAvailableYet(QStringLiteral("« %1 »").arg(file)); });
    views->menuAction()->setEnabled(!files.isEmpty());
  }
  FInputCellFont = QFont(QStringLiteral("Arial"));
  FInputCellFont.setPixelSize(16);
  BuildPopupMenus();
}

void TZelvaneHistPrev::BuildPopupMenus() {
  FPopupMenu1 = new QMenu(this);
  FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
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
  connect(outline, &QAction::triggered, this, [this] { RunCommand(QStringLiteral("mnMasquerAfficher")); });
  connect(FPopupMenu5, &QMenu::aboutToShow, this, [this] { PopupMenu5Popup(); });
}

void TZelvaneHistPrev::PopupMenu5Popup() {
  const std::array<bool, 12> enabled = ProductItemsEnabled();
  const QList<QAction*> items = FPopupMenu5->actions();
  for (int i = 0; i < items.size() && i < 12; ++i) items[i]->setEnabled(enabled[std::size_t(i)]);
}

void TZelvaneHistPrev::TranslateMenus() {
  ApplyMenuTranslations(*this, MainMenuTranslations());
  TranslateMakerSitePanel();
  TranslateStatusBar();
  // The side panes made before the switch.
  if (FEvalDefs) FEvalDefs->SetCaption(TEvalDefs::CaptionText());
  if (FIFRSDefs) FIFRSDefs->SetCaption(TIFRSDefs::CaptionText());
  if (FFrmCommentaires) FFrmCommentaires->SetCaption(TFrmCommentaires::CaptionText());
}

} // namespace zelvane::app
