#pragma once
// The mosaic's layouts without display: the seven layout items with their pane counts and
// orientations, the table and graph menu, the layout texts kept in the dossier, the names a layout
// may take, the pane slots of each orientation and the clockwise rotation.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace zelvane::reports {

// The splitter's orientations: two panes side by side (Vert) or one above the other (Horz); with
// three panes, the side of the one whole pane; four panes are a grid.
enum class TOxOrientation { Vert, Horz, Bottom, Right, Top, Left };

struct TLayoutItem {
  const char* Name; // "n100" ... "n700"
  int Picture;
  int Panes;
  TOxOrientation Orientation;
};
const std::vector<TLayoutItem>& LayoutItems();
// The layout item of that name (without regard to case), null for any other name.
const TLayoutItem* FindLayoutItem(const QString& name);
// The item that shows this many panes in this orientation; none when no item does.
const TLayoutItem* FindLayoutItem(TOxOrientation orientation, int panes);

// What an item of the table and graph menu does.
enum class TMenuAction { Heading, Table, Graph, BreakEven, AllBreakEven, Designer, SectorStatistics };
struct TMenuItemDef {
  const char* Name;
  const char* Caption;
  int Tag;
  TMenuAction Action;
  int Kind;  // workbook kind of a table, graph kind of a graph (1 for the break-even graphs)
  int Group; // break-even choice 0..2, else -1
};
// The items of the menu in order; the break-even items sit in the sub-menu `Seuilderentabilite1`.
const std::vector<TMenuItemDef>& MosaicMenuItems();
// An item a layout may name for a pane: a table, a graph or the break-even items; null otherwise.
const TMenuItemDef* FindContentItem(const QString& name);
// An item's caption in the interface language, its leading spaces kept; French as written above.
QString MosaicMenuCaption(const TMenuItemDef& item);
// The caption of the break-even sub-menu ("  Se&uil de rentabilité").
QString MosaicBreakEvenCaption();

// A layout: its name, its layout item and the content name of each visible pane.
struct TLayoutText {
  QString Name;
  QString Index;
  QStringList Panes;
  bool operator==(const TLayoutText&) const = default;
};
// "Name;Index=n700;PaneCount=4;Pane0=mHisto;..."
QString BuildLayoutText(const TLayoutText& layout);
// Read whole; the items after the first three are the panes, in order.
TLayoutText ParseLayoutText(const QString& text);
// The built-in texts of "<Défaut>".
QString DefaultLayoutText(bool historyModule);

inline const QString kEmptyLayoutName = QStringLiteral("<vide>");
inline const QString kDefaultLayoutName = QStringLiteral("<Défaut>");
inline const QString kDossierLayoutName = QStringLiteral("doss.z6");
// Dossier parameters: the chosen layout name and the dossier's layout text.
inline const QString kParamLayoutName = QStringLiteral("10010006150");
inline const QString kParamLayoutText = QStringLiteral("10010006160");

// A layout name becomes an INI section and an item of the layout text: empty when `name` may be
// used, else the reason it may not.
QString LayoutNameError(const QString& name);
// The save and delete buttons for the list entry at `index` (-1: the text is no entry).
bool CanSaveOrDelete(int index);

// What decides which items of the table and graph menu show.
struct TMenuContext {
  int DisplayMode = 0; // 1 history masked, 2 forecast masked
  bool AdministratorMode = false;
  bool MakerSite = false;
  bool TreasuryModule = false;
  bool ValuationModule = false;
  bool CurrentHoldsTable = false;
};
// The items that show when the menu pops up.
std::map<QString, bool> PopupVisibility(const TMenuContext& c);
// The items that follow a change of the display mode.
std::map<QString, bool> DisplayModeVisibility(int displayMode);
// The captions of `Optimiste1`, `Probable1`, `Pessimiste1` from the dossier parameters.
QStringList BreakEvenCaptions(const std::function<QString(const QString& code)>& param);

// The named layouts and the name list in the main INI file.
class TLayoutStore {
public:
  // "<vide>", then the entries of "MosaiqueHcb" in file order, once each; "<Défaut>" second when
  // the file lacks it.
  static QStringList LoadNames();
  static void SaveNames(const QStringList& names);
  // Section "hcb." + name; an absent "PaneCount" counts 0.
  static TLayoutText Read(const QString& name);
  static void Write(const QString& name, const TLayoutText& layout);
  static void Erase(const QString& name);
  // The dossier's layout text copied into the section of "doss.z6".
  static void CopyDossierLayout(const QString& text);
};

// How the panes sit: a part is one pane or a row (side by side) or column of parts. The first of two
// parts side by side takes 50 percent of the width, the first of two stacked parts 60 percent of the
// height; more parts share evenly.
struct TSplitNode {
  int Pane = -1; // a leaf: the pane's number in splitter order
  bool SideBySide = true;
  std::vector<TSplitNode> Parts;
};
inline constexpr int kHorzSplitPercent = 50;
inline constexpr int kVertSplitPercent = 60;
TSplitNode SplitTree(TOxOrientation orientation, int panes);
// The slots of the panes, in splitter order, on the unit square.
QList<QRectF> PaneSlots(TOxOrientation orientation, int panes);
// A clockwise quarter turn: the new orientation, and for each new slot the pane that moves there.
struct TRotation {
  TOxOrientation Orientation;
  QList<int> Order;
};
TRotation RotateClockwise(TOxOrientation orientation, int panes);

} // namespace zelvane::reports
