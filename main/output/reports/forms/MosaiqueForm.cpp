/*
 * Runs the mosaic page: a TOxSplit of panes, each holding a model sheet window, a graph or a panel
 * of three break-even graphs, chosen from two popup menus. TMosaiqueProfile keeps named
 * arrangements: their names live in the hcbNames box and go through TLayoutStore, and the
 * dossier's own arrangement is kept as text in the dossier parameters. ApplyProfile rebuilds the
 * page by running a layout item, then each pane's content item. Graphs come from a factory set
 * from outside through SetGraphPaneFactory. The form is reachable through MosaiqueForm() once its
 * constructor has finished.
 */
#include "main/output/reports/forms/MosaiqueForm.h"
#include "shared/LanguageLibrary.h"

#include "main/output/reports/forms/ConfirmMosaiq.h"
#include "main/params/DossierParams.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/F1Cell.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/DesignerWindow.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

namespace {

// The box shows the built-in layout in the interface language; the INI file and the dossier keep
// its stored name.
QString LayoutCaption(const QString& name) {
  // The stored name kDefaultLayoutName shows as the translated "<Défaut>", and LayoutName maps it
  // back; a typed name equal to that caption is therefore read as the built-in layout.
  return name == kDefaultLayoutName ? shared::LanguageText(9592, "<Défaut>") : name;
}
QString LayoutName(const QString& caption) {
  return caption == LayoutCaption(kDefaultLayoutName) ? kDefaultLayoutName : caption;
}
// The QPointer turns null when the form is destroyed, so MosaiqueForm() then gives null.
QPointer<TMosaiqueForm>& Instance() {
  static QPointer<TMosaiqueForm> form;
  return form;
}

// Empty until SetGraphPaneFactory fills it.
TGraphPaneFactory& Factory() {
  static TGraphPaneFactory factory;
  return factory;
}

// A layout's picture, drawn from its pane slots.
QIcon LayoutIcon(const TLayoutItem& item) {
  // The slots are in unit coordinates and are scaled into 27×15 inside a one-pixel margin; e.g.
  // the slot (0, 0, 0.5, 1) becomes the rectangle (1, 1, 13.5, 15).
  QPixmap pixmap(30, 18);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.setBrush(QColor(0xC8, 0xD8, 0xF0));
  for (const QRectF& r : PaneSlots(item.Orientation, item.Panes))
    p.drawRect(QRectF(1 + r.left() * 27, 1 + r.top() * 15, r.width() * 27, r.height() * 15));
  return QIcon(pixmap);
}

// Locks the main window's drawing for the time of a scope.
struct TDisplayLock {
  // Made as a const local, the lock is taken for the rest of the scope and released with null on
  // the way out, early returns included.
  TDisplayLock() { app::LockWindowUpdateNested(Window()); }
  ~TDisplayLock() { app::LockWindowUpdateNested(nullptr); }
  static QWidget* Window() { return app::MainWindow() ? app::MainWindow()->Widget() : nullptr; }
};
} // namespace

void SetGraphPaneFactory(TGraphPaneFactory factory) { Factory() = std::move(factory); }

// With no factory yet the request is traced and null comes back; the menu handlers then remove the
// empty pane.
QWidget* CreateGraphPane(const TGraphPaneRequest& request) {
  if (Factory()) return Factory()(request);
  app::DebugTrace(QStringLiteral("not available yet: CreateGraph %1").arg(request.Kind));
  return nullptr;
}

TMosaiqueForm* MosaiqueForm() { return Instance(); }

// ------------------------------------------------------------------------------------------------
// TMosaiqueProfile

void TMosaiqueProfile::LoadNames() {
  QComboBox* box = FForm.hcbNames();
  // Signals are blocked so that refilling does not run the box's handlers. A caption already
  // present (exact, case-sensitive match) is skipped, and once the box holds maxCount (15) items
  // the later stored names are left out.
  const QSignalBlocker block(box);
  box->clear();
  for (const QString& name : TLayoutStore::LoadNames())
    if (box->findText(LayoutCaption(name), Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0 && box->count() < box->maxCount())
      box->addItem(LayoutCaption(name));
}

void TMosaiqueProfile::SaveNames() {
  QStringList names;
  // Names are stored as LayoutName gives them, so the built-in layout keeps its stored name
  // whatever the interface language.
  for (int i = 0; i < FForm.hcbNames()->count(); ++i) names << LayoutName(FForm.hcbNames()->itemText(i));
  TLayoutStore::SaveNames(names);
}

void TMosaiqueProfile::LoadDossierLayout() {
  // The dossier's layout text goes to the store first. It is applied at once only while the form
  // is showing; otherwise the first PageShown loads it after show().
  TLayoutStore::CopyDossierLayout(params::GetParamValue(kParamLayoutText));
  if (FForm.isVisible()) ApplyProfile(kDossierLayoutName);
}

namespace {
TLayoutText CurrentLayout(TMosaiqueForm& form, const QString& name) {
  TLayoutText layout{name, form.CurrentLayoutItem(), {}};
  // Only the shown panes are recorded, in order, by their content name; hidden panes and their
  // content are left out of the saved layout.
  for (const ToxPane* pane : form.oxSplit1()->VisiblePanes()) layout.Panes << pane->ContentName;
  return layout;
}
} // namespace

void TMosaiqueProfile::StoreDossierLayout(const QString& name) {
  params::SetParamValue(kParamLayoutText, BuildLayoutText(CurrentLayout(FForm, name)));
}

bool TMosaiqueProfile::SaveProfile(const QString& name) {
  // An empty name is refused silently; a name that LayoutNameError rejects is refused with its
  // message shown.
  if (name.isEmpty()) return false;
  if (const QString error = LayoutNameError(name); !error.isEmpty()) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  QComboBox* box = FForm.hcbNames();
  {
    const QSignalBlocker block(box);
    // A new name is added; when the box already holds 15, its last item is dropped to make room.
    if (box->findText(LayoutCaption(name), Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
      if (box->count() >= box->maxCount()) box->removeItem(box->count() - 1);
      box->addItem(LayoutCaption(name));
    }
    // With signals blocked, selecting the entry does not run UpdateSaveDelete on the half-done
    // change; it runs once after the layout is written.
    box->setCurrentIndex(box->findText(LayoutCaption(name), Qt::MatchFixedString | Qt::MatchCaseSensitive));
  }
  TLayoutStore::Write(name, CurrentLayout(FForm, name));
  if (box->lineEdit()) box->lineEdit()->selectAll();
  FForm.UpdateSaveDelete();
  return true;
}

void TMosaiqueProfile::DeleteProfile(const QString& name) {
  if (name.isEmpty()) return;
  // The store entry is erased even when the name is not in the box.
  TLayoutStore::Erase(name);
  QComboBox* box = FForm.hcbNames();
  const QSignalBlocker block(box);
  if (const int i = box->findText(LayoutCaption(name), Qt::MatchFixedString | Qt::MatchCaseSensitive); i >= 0) box->removeItem(i);
  FForm.UpdateSaveDelete();
}

void TMosaiqueProfile::ApplyProfile(const QString& name) {
  const TDisplayLock lock;
  const TLayoutText layout = TLayoutStore::Read(name);
  // Only the seven layout items choose a layout; any other name applies none.
  if (const TLayoutItem* item = FindLayoutItem(layout.Index)) {
    // The layout item sets the orientation and the number of shown panes before any pane is
    // filled.
    FForm.mn1Click(QLatin1String(item->Name));
    TOxSplit* split = FForm.oxSplit1();
    // Panes are filled last to first, each made current first because the content handlers fill
    // the current pane. The shown list is read again on each turn because a failed item removes
    // its pane; e.g. three names with two shown panes skip the third name, then fill panes 1 and
    // 0.
    for (int n = int(layout.Panes.size()) - 1; n >= 0; --n) {
      const QList<ToxPane*> shown = split->VisiblePanes();
      if (n >= shown.size()) continue; // more panes than the layout item has: left out
      split->SetCurrentPane(shown[n]);
      if (layout.Panes[n].isEmpty()) continue;
      // An unknown content name makes RunContentItem return false, and its pane is removed.
      if (!FForm.RunContentItem(layout.Panes[n])) split->RemovePane(shown[n]);
    }
  }
  FForm.update();
  // Sends the display-mode message so the panes just built get it like any other pane.
  FForm.SendMessage(shared::WM_DISPLAY_MODE_CHANGED);
}

// ------------------------------------------------------------------------------------------------
// TMosaiqueForm

TMosaiqueForm::TMosaiqueForm(QWidget* parent) : TZelvaneForm(parent) {
  bool ok = false;
  // The zoom comes from the INI file; text that is not a number, or a value outside 10..400, gives
  // 80 (e.g. "500" gives 80).
  FZoom = shared::ReadIniString(QStringLiteral("Affichage"), QStringLiteral("zoom"), QStringLiteral("80")).toInt(&ok);
  if (!ok || FZoom < 10 || FZoom > 400) FZoom = 80;
  setObjectName(QStringLiteral("MosaiqueForm"));
  setWindowFlags(Qt::Widget);
  btAide()->hide();
  // The order matters: the profile refers back to this form, BuildControls needs the menus from
  // BuildMenus for its buttons, and LoadNames needs the box that BuildControls makes.
  FProfile = std::make_unique<TMosaiqueProfile>(*this);
  BuildMenus();
  BuildControls();
  FProfile->LoadNames();
  QApplication::setStartDragDistance(5);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // When focus moves into the form, the nearest enclosing pane becomes current. oxSplit1Enter
    // runs only when focus arrives from outside the form (FInside false), not on each move between
    // panes.
    const bool inside = now && isAncestorOf(now);
    if (inside) {
      for (QWidget* w = now; w && w != this; w = w->parentWidget())
        if (auto* pane = qobject_cast<ToxPane*>(w)) {
          FSplit->SetCurrentPane(pane);
          break;
        }
      if (!FInside) oxSplit1Enter();
    }
    FInside = inside;
  });
  EnableButtons();
  // Set only at the end of construction, so MosaiqueForm() does not return a half-built form.
  Instance() = this;
  FormCreate();
}

TMosaiqueForm::~TMosaiqueForm() {
  // The name list is kept only once a dossier's mosaic was loaded.
  if (FLoaded) FProfile->SaveNames();
  // The zoom is written back on every destruction, whether or not a mosaic was loaded.
  shared::WriteIniString(QStringLiteral("Affichage"), QStringLiteral("zoom"), QString::number(FZoom));
}

void TMosaiqueForm::BuildMenus() {
  FPopupMenu2 = new QMenu(this);
  FPopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  QMenu* n2 = nullptr;
  // Layout items with three panes go under one submenu "N2", made on first need with the picture
  // of item 2; the others sit at the top level. FItems keys are lower-case, so Item() lookups
  // ignore case.
  for (const TLayoutItem& item : LayoutItems()) {
    QMenu* into = FPopupMenu2;
    if (item.Panes == 3) {
      if (!n2) {
        n2 = FPopupMenu2->addMenu(QString());
        n2->setObjectName(QStringLiteral("N2"));
        n2->menuAction()->setObjectName(QStringLiteral("N2"));
        n2->setIcon(LayoutIcon(LayoutItems()[2]));
        n2->setTitle(QStringLiteral("3"));
      }
      into = n2;
    }
    QAction* a = into->addAction(LayoutIcon(item), QString::number(item.Panes));
    a->setObjectName(QLatin1String(item.Name));
    const QString name = QLatin1String(item.Name);
    connect(a, &QAction::triggered, this, [this, name] { mn1Click(name); });
    FItems.insert(name.toLower(), a);
  }

  FPopupMenu1 = new QMenu(this);
  FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* banner = FPopupMenu1->addSection(shared::LanguageText(8460, "Choisissez un tableau ou un graphique :"));
  banner->setObjectName(QStringLiteral("Banner"));
  QMenu* breakEven = nullptr;
  for (const TMenuItemDef& def : MosaicMenuItems()) {
    const QString name = QLatin1String(def.Name);
    QMenu* into = FPopupMenu1;
    // Both break-even kinds go into one submenu, made once and also registered under
    // "seuilderentabilite1" so its visibility can be set by name.
    if (def.Action == TMenuAction::BreakEven || def.Action == TMenuAction::AllBreakEven) {
      if (!breakEven) {
        breakEven = FPopupMenu1->addMenu(MosaicBreakEvenCaption());
        breakEven->setObjectName(QStringLiteral("Seuilderentabilite1"));
        breakEven->menuAction()->setObjectName(QStringLiteral("Seuilderentabilite1"));
        FItems.insert(QStringLiteral("seuilderentabilite1"), breakEven->menuAction());
      }
      into = breakEven;
    }
    // A heading is a separator followed by a disabled entry.
    if (def.Action == TMenuAction::Heading) FPopupMenu1->addSeparator();
    QAction* a = into->addAction(MosaicMenuCaption(def));
    a->setObjectName(name);
    a->setData(def.Tag);
    FItems.insert(name.toLower(), a);
    switch (def.Action) {
    case TMenuAction::Heading: a->setEnabled(false); break;
    case TMenuAction::Table:
      connect(a, &QAction::triggered, this, [this, name, kind = def.Kind] { mTresClick(kind, name); });
      break;
    case TMenuAction::Graph:
    case TMenuAction::BreakEven:
      connect(a, &QAction::triggered, this, [this, name] { Billansgrandesmasses1Click(name); });
      break;
    case TMenuAction::AllBreakEven: connect(a, &QAction::triggered, this, [this] { Touslesseuilsderentabilit1Click(); }); break;
    case TMenuAction::Designer: connect(a, &QAction::triggered, this, [this] { Designer(); }); break;
    case TMenuAction::SectorStatistics: a->setVisible(false); break; // no sector-statistics plug-in
    }
  }
  // Visibility and break-even captions are worked out again each time the menu opens, from the
  // state of that moment.
  connect(FPopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
}

void TMosaiqueForm::BuildControls() {
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("Panel1"));
  top->setFixedHeight(30);
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(new QLabel(shared::LanguageText(8461, "Séparation :"), top));
  auto tool = [top, row](const char* name, const QString& hint) {
    auto* b = new QToolButton(top);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    row->addWidget(b);
    return b;
  };
  FLayoutButton = tool("JvArrowButton1", QString());
  FLayoutButton->setMenu(FPopupMenu2);
  FLayoutButton->setPopupMode(QToolButton::MenuButtonPopup);
  // Until a layout is chosen the button shows the picture of item 6.
  FLayoutButton->setIcon(LayoutIcon(LayoutItems()[6]));
  // The button runs the current layout again (the first one before any was chosen).
  connect(FLayoutButton, &QToolButton::clicked, this, [this] { mn1Click(FCurrentLayoutItem.isEmpty() ? QStringLiteral("n100") : FCurrentLayoutItem); });
  FRearrange = tool("SpeedButton1", shared::LanguageText(8462, "Réorganise automatiquement les fenêtres"));
  FRearrange->setText(QStringLiteral("▦"));
  connect(FRearrange, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  FContentButton = tool("JvArrowButton2", QString());
  FContentButton->setText(shared::LanguageText(8463, "Afficher un tableau/graphique"));
  FContentButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FContentButton->setMenu(FPopupMenu1);
  FContentButton->setPopupMode(QToolButton::InstantPopup);
  FRotate = tool("SpeedButton2", shared::LanguageText(8464, "Effectue une rotation des panneaux\r\ndans le sens des aiguilles d'une montre"));
  FRotate->setText(QStringLiteral("↻"));
  connect(FRotate, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  row->addSpacing(12);
  row->addWidget(new QLabel(shared::LanguageText(8465, "Nom :"), top));
  FNames = new QComboBox(top);
  FNames->setObjectName(QStringLiteral("hcbNames"));
  FNames->setEditable(true);
  FNames->setInsertPolicy(QComboBox::NoInsert);
  // At most 15 names; typing never adds an item (NoInsert), only SaveProfile does.
  FNames->setMaxCount(15);
  FNames->setMaxVisibleItems(15);
  FNames->setMinimumWidth(180);
  FNames->setToolTip(shared::LanguageText(8466, "Choisissez une mosaïque prédéfinie dans la liste\r\nOu sauvegarder la mosaique courante en tapant un nouveau nom puis Entrée"));
  row->addWidget(FNames);
  // activated fires only on the analyst's choice, so setCurrentIndex elsewhere never rebuilds the
  // mosaic.
  connect(FNames, &QComboBox::activated, this, [this](int index) { hcbNamesSelectionChange(LayoutName(FNames->itemText(index))); });
  connect(FNames, &QComboBox::editTextChanged, this, [this] { UpdateSaveDelete(); });
  // Enter in the box saves the current mosaic under the typed name.
  connect(FNames->lineEdit(), &QLineEdit::returnPressed, this, [this] { FProfile->SaveProfile(LayoutName(FNames->currentText())); });
  FSave = tool("sbSave", shared::LanguageText(8467, "Enregistre la mosaique actuelle avec le nom courant"));
  FSave->setText(shared::LanguageText(8468, "Enregistrer"));
  FSave->setEnabled(false);
  connect(FSave, &QToolButton::clicked, this, [this] { FProfile->SaveProfile(LayoutName(FNames->currentText())); });
  FDel = tool("sbDel", shared::LanguageText(8469, "Détruit le profil de mosaique sélectionné"));
  FDel->setText(shared::LanguageText(8470, "Supprimer"));
  FDel->setEnabled(false);
  connect(FDel, &QToolButton::clicked, this, [this] { FProfile->DeleteProfile(LayoutName(FNames->currentText())); });
  row->addStretch();

  FSplit = new TOxSplit(this);
  FSplit->SetPaneMenu(FPopupMenu1);
  connect(FSplit, &TOxSplit::PanesChanged, this, [this] { EnableButtons(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top);
  layout->addWidget(FSplit, 1);
}

TConfirmMosaiq& TMosaiqueForm::ConfirmMosaiq() {
  // Made on first use and kept as a child of the form.
  if (!FConfirm) FConfirm = new TConfirmMosaiq(this);
  return *FConfirm;
}

QAction* TMosaiqueForm::Item(const QString& name) const { return FItems.value(name.toLower()); }

bool TMosaiqueForm::PageActive() const { return app::ShellFlags().MosaicActive && isVisible(); }

void TMosaiqueForm::EnableButtons() {
  // Rotation and rearranging need at least one pane; the layout button always stays usable.
  const bool any = !FSplit->Panes().isEmpty();
  FRotate->setEnabled(any);
  FRearrange->setEnabled(any);
  FLayoutButton->setEnabled(true);
}

void TMosaiqueForm::SetZoom(int percent) {
  FZoom = percent;
  // Only panes holding a sheet window take the zoom; graph panes have no Document. The value is
  // kept for later tables either way.
  for (ToxPane* pane : FSplit->Panes())
    if (app::TMDIChildForm* document = pane->Document()) document->SetZoom(percent, true);
}

void TMosaiqueForm::ReinitMosaique() {
  // With one pane or none the mosaic is left as it is, its content kept.
  if (FSplit->Panes().size() <= 1) return;
  const QList<ToxPane*> panes = FSplit->Panes();
  // Panes are removed last to first.
  for (auto it = panes.rbegin(); it != panes.rend(); ++it) {
    (*it)->TakeContent(); // freed with the pane, without asking for a second removal
    FSplit->RemovePane(*it);
  }
}

void TMosaiqueForm::LoadDossierMosaique() {
  QString name = params::GetParamValue(kParamLayoutName);
  // With no name stored in the dossier, the built-in layout is used.
  if (name.isEmpty()) name = kDefaultLayoutName;
  {
    // The name is selected when it is in the list, otherwise typed as edit text, with signals
    // blocked so no layout is applied from here.
    const QSignalBlocker block(FNames);
    const int index = FNames->findText(LayoutCaption(name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index >= 0) FNames->setCurrentIndex(index);
    else FNames->setEditText(LayoutCaption(name));
  }
  // The default layout text is written when the built-in layout is chosen and either there is no
  // history module or the dossier holds no layout text; with the history module a stored text is
  // kept.
  if (name == kDefaultLayoutName && (!shared::Modules().HistoryModule || params::GetParamValue(kParamLayoutText).isEmpty()))
    params::SetParamValue(kParamLayoutText, DefaultLayoutText(shared::Modules().HistoryModule));
  FProfile->LoadDossierLayout();
  UpdateSaveDelete();
}

void TMosaiqueForm::PageShown() {
  if (app::MainWindow()) app::MainWindow()->ShowZoom(FZoom);
  show();
  // Only the first showing loads the dossier's mosaic; the link's Reset clears FLoaded so that the
  // next dossier is loaded on its first showing.
  if (!FLoaded) {
    LoadDossierMosaique();
    FLoaded = true;
  }
  if (!FSplit->Panes().isEmpty()) oxSplit1Enter();
}

void TMosaiqueForm::mn1Click(const QString& itemName) {
  // An unknown item name changes nothing.
  const TLayoutItem* item = FindLayoutItem(itemName);
  if (!item) return;
  FCurrentLayoutItem = QLatin1String(item->Name);
  FLayoutButton->setIcon(LayoutIcon(*item));
  FSplit->SetOrientation(item->Orientation);
  const QList<ToxPane*> panes = FSplit->Panes();
  // With enough panes the extra ones are hidden, content kept. With too few, all are shown and new
  // ones added, each named oxPane plus the smallest number 0..5 not found in any pane's name, e.g.
  // with oxPane0 and oxPane2 present the new one is oxPane1.
  if (panes.size() >= item->Panes) {
    for (int i = 0; i < panes.size(); ++i) panes[i]->SetShown(i < item->Panes);
  } else {
    for (ToxPane* p : panes) p->SetShown(true);
    while (FSplit->Panes().size() < item->Panes) {
      int number = 0;
      auto used = [this](int n) {
        for (const ToxPane* p : FSplit->Panes())
          if (p->objectName().contains(QString::number(n))) return true;
        return false;
      };
      while (number < 6 && used(number)) ++number;
      ToxPane* pane = FSplit->AddPane(QStringLiteral("oxPane%1").arg(number));
      connect(pane, &ToxPane::Activated, FSplit, &TOxSplit::SetCurrentPane);
      connect(pane, &ToxPane::RemoveRequested, this, [this](ToxPane* p) {
        // A pane asking to go first clears the main window's current document when it is this
        // pane's.
        if (app::MainWindow() && app::MainWindow()->CurrentDocument() == p->Document()) app::MainWindow()->SetCurrentDocument(nullptr);
        FSplit->RemovePane(p);
      });
    }
  }
  FSplit->Realign();
  // When the current pane is missing or now hidden, the first shown pane becomes current (null if
  // none).
  if (!FSplit->CurrentPane() || !FSplit->CurrentPane()->Shown()) FSplit->SetCurrentPane(FSplit->VisiblePanes().value(0));
  if (PageActive() && FSplit->CurrentPane()) FSplit->CurrentPane()->setFocus();
  // The split sizes are evened out for the new arrangement.
  SpeedButton1Click();
}

void TMosaiqueForm::mTresClick(int kind, const QString& itemName) {
  ToxPane* pane = FSplit->CurrentPane();
  if (!pane) return;
  app::IMainWindow* main = app::MainWindow();
  app::TMDIChildForm* window = main ? main->CreateModelChild(kind, pane) : nullptr;
  // When no window can be made for the kind, the empty pane is removed.
  if (!window) {
    FSplit->RemovePane(pane);
    return;
  }
  window->Panel1()->show();
  window->SetInMosaic(true);
  // The lower view starts folded and keeps its height when the pane changes size.
  window->Splitter2()->setStretchFactor(0, 1);
  window->Splitter2()->setStretchFactor(1, 0);
  // {600, 1} leaves the lower view one pixel high, folded under the upper one.
  window->Splitter2()->setSizes({600, 1});
  pane->DockInPane(window);
  pane->HoldsTable = true;
  pane->ContentName = itemName;
  window->SetZoom(FZoom, true);
  window->ShowDocument(true);
  if (PageActive()) window->F1Book()->setFocus();
  window->FitColumns();
  if (kind == shared::ckAnnual) {
    auto* rowHeights = main->Widget() ? main->Widget()->findChild<QCheckBox*>(QStringLiteral("ckHauteurLignes")) : nullptr;
    // For the annual table, row heights are applied only when the main window's "ckHauteurLignes"
    // box is ticked.
    if (rowHeights && rowHeights->isChecked())
      if (sheet::TBook* book = window->Book()) {
        app::TF1Cell keep(*book);
        app::ApplyRowHeights(*book, 1, QStringLiteral("30000"));
      }
  } else if (kind == shared::ckValuation) {
    window->setProperty("methodsLoaded", true);
  }
}

void TMosaiqueForm::Billansgrandesmasses1Click(const QString& itemName) {
  ToxPane* pane = FSplit->CurrentPane();
  const TMenuItemDef* def = FindContentItem(itemName);
  if (!pane || !def) return;
  // The request carries the item's kind and group, the pane as parent and this menu; a null graph
  // removes the pane.
  QWidget* graph = CreateGraphPane({def->Kind, def->Group, pane, FPopupMenu1});
  if (!graph) {
    FSplit->RemovePane(pane);
    return;
  }
  pane->DockInPane(graph);
  pane->HoldsTable = false;
  pane->ContentName = QLatin1String(def->Name);
}

void TMosaiqueForm::Touslesseuilsderentabilit1Click() {
  ToxPane* pane = FSplit->CurrentPane();
  if (!pane) return;
  auto* panel = new ToxPanel(pane);
  // The panel holds the break-even graph (kind 1) for choices 0..2; any graph the factory cannot
  // make is skipped.
  for (int choice = 0; choice < 3; ++choice)
    if (QWidget* graph = CreateGraphPane({1, choice, panel, FPopupMenu1})) panel->AddGraph(graph);
  // With no graph at all the panel is deleted and the pane removed; one or two graphs still make a
  // panel.
  if (panel->GraphCount() == 0) {
    delete panel;
    FSplit->RemovePane(pane);
    return;
  }
  pane->DockInPane(panel);
  pane->HoldsTable = false;
  pane->ContentName = QStringLiteral("Touslesseuilsderentabilit1");
  panel->Rearrange();
}

// False only for an unknown name (ApplyProfile then removes the pane); true even when the handler
// itself removed an empty pane.
bool TMosaiqueForm::RunContentItem(const QString& name) {
  const TMenuItemDef* def = FindContentItem(name);
  if (!def) return false;
  switch (def->Action) {
  case TMenuAction::Table: mTresClick(def->Kind, QLatin1String(def->Name)); break;
  case TMenuAction::AllBreakEven: Touslesseuilsderentabilit1Click(); break;
  default: Billansgrandesmasses1Click(QLatin1String(def->Name)); break;
  }
  return true;
}

void TMosaiqueForm::SpeedButton1Click() {
  const TDisplayLock lock;
  // The splits are evened, then each break-even panel lays out its graphs again.
  FSplit->ResetSplits();
  for (ToxPane* pane : FSplit->Panes())
    if (auto* panel = qobject_cast<ToxPanel*>(pane->Content())) panel->Rearrange();
}

void TMosaiqueForm::SpeedButton2Click() {
  FSplit->Rotate();
  // The layout item follows the turned panes, so that a layout saved now comes back as shown.
  if (const TLayoutItem* item = FindLayoutItem(FSplit->Orientation(), int(FSplit->VisiblePanes().size()))) {
    FCurrentLayoutItem = QLatin1String(item->Name);
    FLayoutButton->setIcon(LayoutIcon(*item));
  }
  SpeedButton1Click();
}

// save records each annual sheet's top row, row and column. Restoring uses them only when the
// saved row and column are both above 0, with the top row at least 1.
void TMosaiqueForm::KeepAnnualPositions(bool save) {
  for (ToxPane* pane : FSplit->Panes()) {
    app::TMDIChildForm* document = pane->Document();
    if (!document || document->Kind() != shared::ckAnnual) continue;
    sheet::view::TBookView* view = document->F1Book();
    if (save) {
      pane->SavedTopRow = view->TopRow();
      pane->SavedRow = view->Row();
      pane->SavedCol = view->Col();
    } else if (pane->SavedRow > 0 && pane->SavedCol > 0) {
      view->SetTopRow(std::max(pane->SavedTopRow, 1));
      view->SetActiveCell(pane->SavedRow, pane->SavedCol);
    }
  }
}

void TMosaiqueForm::RefitPanes() {
  for (ToxPane* pane : FSplit->Panes()) pane->FitContent();
}

void TMosaiqueForm::PopupMenu1Popup() {
  TMenuContext c;
  c.DisplayMode = app::Zelvane().DisplayMode;
  c.AdministratorMode = app::ShellFlags().AdministratorMode;
  c.MakerSite = app::ShellFlags().MakerSite;
  c.TreasuryModule = shared::Modules().TreasuryModule;
  c.ValuationModule = shared::Modules().ValuationModule;
  // True when the current pane holds a sheet window; a graph or an empty pane gives false.
  c.CurrentHoldsTable = FSplit->CurrentPane() && FSplit->CurrentPane()->Document();
  for (const auto& [name, visible] : PopupVisibility(c))
    if (QAction* a = Item(name)) a->setVisible(visible);
  const QStringList captions = BreakEvenCaptions([](const QString& code) { return params::GetParamValue(code); });
  const char* const names[] = {"Optimiste1", "Probable1", "Pessimiste1"};
  // The three scenario entries take the captions read from the dossier parameters; a blank caption
  // leaves the entry's text as it was.
  for (int i = 0; i < 3; ++i)
    if (QAction* a = Item(QLatin1String(names[i])); a && !captions[i].trimmed().isEmpty()) a->setText(captions[i]);
}

void TMosaiqueForm::DisplayModeChanged() {
  for (const auto& [name, visible] : DisplayModeVisibility(app::Zelvane().DisplayMode))
    if (QAction* a = Item(name)) a->setVisible(visible);
  // After the menu visibility, each pane gets the message, last pane first.
  const QList<ToxPane*> panes = FSplit->Panes();
  for (auto it = panes.rbegin(); it != panes.rend(); ++it) {
    app::TWindowMessageEvent m(shared::WM_DISPLAY_MODE_CHANGED, 0, 0);
    QApplication::sendEvent(*it, &m);
  }
}

bool TMosaiqueForm::WindowMessage(app::TWindowMessageEvent& message) {
  switch (message.Message) {
  case shared::WM_DISPLAY_MODE_CHANGED: DisplayModeChanged(); return true;
  // The mosaic message is taken and does nothing more here; any other message is left to the
  // caller.
  case shared::WM_MOSAIC: return true;
  default: return false;
  }
}

void TMosaiqueForm::resizeEvent(QResizeEvent* e) {
  TZelvaneForm::resizeEvent(e);
  // The splits are evened on resize only while the mosaic page is active.
  if (PageActive()) SpeedButton1Click();
}

void TMosaiqueForm::hcbNamesSelectionChange(const QString& text) {
  // The repaint shows the chosen name before the wait cursor and the locked rebuild. The panes are
  // cleared first; the empty layout leaves them so.
  repaint();
  const ui::TWaitCursor wait;
  const TDisplayLock lock;
  ReinitMosaique();
  if (text == kEmptyLayoutName) {
    // the mosaic stays empty
  } else if (text == kDefaultLayoutName) {
    // The built-in layout is rebuilt from the default text written into the dossier; a named
    // layout is applied and its arrangement stored into the dossier.
    params::SetParamValue(kParamLayoutText, DefaultLayoutText(shared::Modules().HistoryModule));
    FProfile->LoadDossierLayout();
  } else {
    FProfile->ApplyProfile(text);
    FProfile->StoreDossierLayout(text);
  }
  // The chosen name is stored in the dossier whatever the case.
  params::SetParamValue(kParamLayoutName, text);
  UpdateSaveDelete();
}

void TMosaiqueForm::UpdateSaveDelete() {
  // Save needs non-empty text that CanSaveOrDelete accepts for its index; Delete also needs the
  // text to be an item already in the list.
  const int index = FNames->findText(FNames->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  const bool on = CanSaveOrDelete(index) && !FNames->currentText().isEmpty();
  FSave->setEnabled(on);
  FDel->setEnabled(on && index >= 0);
}

void TMosaiqueForm::oxSplit1Enter() {
  // Entering the mosaic makes it the active page for the shell and shows its zoom, then the panes
  // are fitted under the display lock.
  app::ShellFlags().MosaicActive = true;
  if (app::MainWindow()) app::MainWindow()->ShowZoom(FZoom);
  const TDisplayLock lock;
  RefitPanes();
}

void TMosaiqueForm::Designer() {
  ToxPane* pane = FSplit->CurrentPane();
  app::TMDIChildForm* document = pane ? pane->Document() : nullptr;
  sheet::TBook* book = document ? document->Book() : nullptr;
  // Only a pane holding a sheet with a book opens the designer; it is its own window and is
  // deleted when closed.
  if (!book) return;
  auto* designer = new sheet::view::TDesignerWindow(*book, this);
  designer->setWindowFlag(Qt::Window);
  designer->setAttribute(Qt::WA_DeleteOnClose);
  designer->show();
}

int TMosaiqueForm::GoTo(int kind, const QString& caption) {
  // While the mosaic is not active the caller gets NotActive and nothing changes.
  if (!app::ShellFlags().MosaicActive) return int(app::TMosaicJump::NotActive);
  ToxPane* pane = FSplit->CurrentPane();
  app::TMDIChildForm* document = pane ? pane->Document() : nullptr;
  // A conflict is a current pane holding anything other than a sheet of this kind. Yes replaces
  // it, No leaves the mosaic (MosaicActive off) with Left, and any other answer gives Cancelled.
  const bool conflict = pane && pane->Content() && (!document || document->Kind() != kind);
  if (conflict) {
    TConfirmMosaiq& confirm = ConfirmMosaiq();
    confirm.setWindowTitle(caption);
    switch (confirm.exec()) {
    case TConfirmMosaiq::Yes: break;
    case TConfirmMosaiq::No: app::ShellFlags().MosaicActive = false; return int(app::TMosaicJump::Left);
    default: return int(app::TMosaicJump::Cancelled);
    }
  }
  if (FSplit->Panes().isEmpty()) {
    // With no panes the name box is cleared, since the mosaic no longer matches a saved layout,
    // and the current or first layout item is run again.
    FNames->setEditText(QString());
    mn1Click(FCurrentLayoutItem.isEmpty() ? QStringLiteral("n100") : FCurrentLayoutItem);
    pane = FSplit->CurrentPane();
    document = nullptr;
  }
  if (!document || document->Kind() != kind) {
    QString name;
    for (const TMenuItemDef& def : MosaicMenuItems())
      if (def.Action == TMenuAction::Table && def.Kind == kind) name = QLatin1String(def.Name);
    mTresClick(kind, name);
    pane = FSplit->CurrentPane();
    document = pane ? pane->Document() : nullptr;
  }
  // With a sheet in place it becomes the main window's current document and the answer is InPane.
  if (!document) return int(app::TMosaicJump::Left); // the kind cannot be shown in a pane
  if (app::MainWindow()) app::MainWindow()->SetCurrentDocument(document);
  return int(app::TMosaicJump::InPane);
}

} // namespace zelvane::reports::forms
