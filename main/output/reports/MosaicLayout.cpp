/*
 * Holds the mosaic's fixed tables, the layout items and the table and graph menu with captions
 * translated through the language library, and the logic around them. Layout texts are built and
 * parsed as "Name;Index=...;PaneCount=...;PaneN=...", and named layouts and their name list live
 * in sections of the main INI file. Menu visibility is computed from a menu context. The pane
 * geometry starts from SplitTree, which Place turns into rectangles on the unit square; PaneSlots
 * returns them, and RotateClockwise compares the slots before and after a quarter turn to decide
 * where each pane goes.
 */
#include "main/output/reports/MosaicLayout.h"

#include "platform/ini/IniFile.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QLineF>

#include <algorithm>
#include <limits>

namespace zelvane::reports {

namespace {
const QString kNamesSection = QStringLiteral("MosaiqueHcb");
QString Section(const QString& name) { return QStringLiteral("hcb.") + name; }
// Each call opens the main INI file afresh; the store's methods share no instance.
ini::TIniFile Ini() { return ini::TIniFile(shared::kZelvaneIni); }
} // namespace

// Picture runs 0 to 6 in list order; each pair of pane count and orientation appears once, so the
// lookup by orientation and count finds at most one item.
const std::vector<TLayoutItem>& LayoutItems() {
  static const std::vector<TLayoutItem> items{
      {"n100", 0, 2, TOxOrientation::Vert},   {"n200", 1, 2, TOxOrientation::Horz}, {"n300", 2, 3, TOxOrientation::Bottom},
      {"n400", 3, 3, TOxOrientation::Right},  {"n500", 4, 3, TOxOrientation::Top},  {"n600", 5, 3, TOxOrientation::Left},
      {"n700", 6, 4, TOxOrientation::Vert},
  };
  return items;
}

const TLayoutItem* FindLayoutItem(const QString& name) {
  for (const TLayoutItem& item : LayoutItems())
    if (name.compare(QLatin1String(item.Name), Qt::CaseInsensitive) == 0) return &item;
  return nullptr;
}

// Both must match exactly: four panes are found only with Vert, and one pane or more than four
// finds nothing.
const TLayoutItem* FindLayoutItem(TOxOrientation orientation, int panes) {
  for (const TLayoutItem& item : LayoutItems())
    if (item.Panes == panes && item.Orientation == orientation) return &item;
  return nullptr;
}

const std::vector<TMenuItemDef>& MosaicMenuItems() {
  using A = TMenuAction;
  static const std::vector<TMenuItemDef> items{
      {"TABLEAUX1", "T&ABLEAUX :", 0, A::Heading, 0, -1},
      {"mHisto", "  &Historique", 1, A::Table, 1, -1},
      {"mCompos", "  &Composantes", 2, A::Table, 2, -1},
      {"mfact", "  &Facteurs généraux", 3, A::Table, 3, -1},
      {"mAnnuels", "  C&omptes annuels", 4, A::Table, 4, -1},
      {"mTres", "  &Trésorerie", 5, A::Table, 5, -1},
      {"mEval", "  &Evaluation", 6, A::Table, 6, -1},
      {"mnAdmin", "  &Admin", 0, A::Table, 0, -1},
      {"GRAPHIQUES1", "G&RAPHIQUES :", 0, A::Heading, 0, -1},
      {"Optimiste1", "&Optimiste", 0, A::BreakEven, 1, 0},
      {"Probable1", "&Probable", 0, A::BreakEven, 1, 1},
      {"Pessimiste1", "&Pessimiste", 0, A::BreakEven, 1, 2},
      {"Touslesseuilsderentabilit1", "&Tous les seuils de rentabilité", 0, A::AllBreakEven, 1, -1},
      {"Structuredescouts1", "  &Structure des coûts", 10, A::Graph, 2, -1},
      {"Structuredesmarges1", "  Structure des &marges", 20, A::Graph, 3, -1},
      {"Bilangrandesmasses1", "  &Bilans en grandes masses", 120, A::Graph, 4, -1},
      {"Bilandtaill1", "  Bilans &détaillés", 30, A::Graph, 5, -1},
      {"Trsorerieexploitation1", "  Trésorer&ie d'exploitation", 90, A::Graph, 6, -1},
      {"ProfilduBFR1", "  &Profil du BFR", 70, A::Graph, 9, -1},
      {"Diversniveauxdersultatscumuls1", "  Di&vers niveaux de résultats cumulés", 80, A::Graph, 10, -1},
      {"Trsoreriegnrale1", "  Trésorerie &générale", 60, A::Graph, 7, -1},
      {"Fraisfinanciers1", "  Frais fi&nanciers", 100, A::Graph, 8, -1},
      {"Billansgrandesmasses1", "  &Evolution mensuelle des bilans", 110, A::Graph, 11, -1},
      {"mnDesigner", "&Formula One Editeur", 0, A::Designer, 0, -1},
      {"Referencessectorielles1", "Références sectorielles", 0, A::SectorStatistics, 0, -1},
  };
  return items;
}

// Headings, the designer and sector statistics cannot fill a pane, so only table, graph and
// break-even items match; case is ignored.
const TMenuItemDef* FindContentItem(const QString& name) {
  for (const TMenuItemDef& item : MosaicMenuItems()) {
    const bool content = item.Action == TMenuAction::Table || item.Action == TMenuAction::Graph ||
                         item.Action == TMenuAction::BreakEven || item.Action == TMenuAction::AllBreakEven;
    if (content && name.compare(QLatin1String(item.Name), Qt::CaseInsensitive) == 0) return &item;
  }
  return nullptr;
}

namespace {

// The caption of the language library's `id` when it names the same thing as `caption` in another
// language; `caption` itself (its accelerator and indentation) when the library's text is the
// same words.
QString CaptionInLanguage(const QString& caption, int id) {
  const QString trimmed = caption.trimmed();
  const QString shown = shared::LanguageText(id, trimmed);
  const auto words = [](QString s) { return s.remove(QLatin1Char('&')).trimmed(); };
  // Ampersands and outer spaces are stripped before comparing, so a library text differing only by
  // its accelerator keeps the original caption and its accelerator.
  if (words(shown).compare(words(trimmed), Qt::CaseInsensitive) == 0) return caption;
  // Otherwise the caption's leading spaces stay in front of the library text: "  &Historique"
  // gives the two spaces followed by the library's words.
  return caption.left(caption.indexOf(trimmed)) + shown;
}

} // namespace

QString MosaicMenuCaption(const TMenuItemDef& item) {
  static const struct {
    const char* Name;
    int Id;
  } ids[] = {{"TABLEAUX1", 8649},
             {"mHisto", 600},
             {"mCompos", 8650},
             {"mfact", 1307},
             {"mAnnuels", 8651},
             {"mTres", 12},
             {"mEval", 8652},
             {"mnAdmin", 8340},
             {"GRAPHIQUES1", 8653},
             {"Optimiste1", 8654},
             {"Probable1", 8655},
             {"Pessimiste1", 8656},
             {"Touslesseuilsderentabilit1", 8657},
             {"Structuredescouts1", 8625},
             {"Structuredesmarges1", 8626},
             {"Bilangrandesmasses1", 8627},
             {"Bilandtaill1", 8658},
             {"Trsorerieexploitation1", 8629},
             {"ProfilduBFR1", 9647},
             {"Diversniveauxdersultatscumuls1", 9649},
             {"Trsoreriegnrale1", 8631},
             {"Fraisfinanciers1", 9651},
             {"Billansgrandesmasses1", 9652},
             {"mnDesigner", 8660}};
  // Items missing from the id table, such as Referencessectorielles1, keep their French caption
  // unchanged.
  const QString caption = QString::fromUtf8(item.Caption);
  for (const auto& i : ids)
    if (qstrcmp(i.Name, item.Name) == 0) return CaptionInLanguage(caption, i.Id);
  return caption;
}

QString MosaicBreakEvenCaption() { return CaptionInLanguage(QStringLiteral("  Se&uil de rentabilité"), 8659); }

QString BuildLayoutText(const TLayoutText& layout) {
  QStringList items{layout.Name, QStringLiteral("Index=") + layout.Index, QStringLiteral("PaneCount=") + QString::number(layout.Panes.size())};
  for (int i = 0; i < layout.Panes.size(); ++i) items << QStringLiteral("Pane%1=%2").arg(i).arg(layout.Panes[i]);
  return items.join(QLatin1Char(';'));
}

// Only the second and third items are checked for Index, and PaneCount's value is never used: each
// non-empty item from the fourth on becomes a pane, whatever its key.
// "A;Index=n300;PaneCount=3;Pane0=mHisto;;Pane2=mEval" gives name "A", Index "n300" and panes
// mHisto, mEval.
TLayoutText ParseLayoutText(const QString& text) {
  const QStringList items = text.split(QLatin1Char(';'));
  TLayoutText layout;
  layout.Name = items.value(0);
  // Everything after the first '=', so a value holding '=' stays whole; an item without '=' gives
  // an empty value.
  auto value = [](const QString& item) { return item.section(QLatin1Char('='), 1); };
  for (int i = 1; i < items.size(); ++i) {
    const QString key = items[i].section(QLatin1Char('='), 0, 0).trimmed();
    if (i < 3) {
      if (key.compare(QLatin1String("Index"), Qt::CaseInsensitive) == 0) layout.Index = value(items[i]);
    } else if (!items[i].isEmpty()) {
      layout.Panes << value(items[i]);
    }
  }
  return layout;
}

QString DefaultLayoutText(bool historyModule) {
  // Both built-ins use the four-pane grid n700 and differ only by name and first pane.
  return historyModule ? QStringLiteral("Historique seul;Index=n700;PaneCount=4;Pane0=mHisto;Pane1=mAnnuels;Pane2=Bilandtaill1;Pane3=Structuredesmarges1")
                       : QStringLiteral("Prévisionnel seul;Index=n700;PaneCount=4;Pane0=mCompos;Pane1=mAnnuels;Pane2=Bilandtaill1;Pane3=Structuredesmarges1");
}

QString LayoutNameError(const QString& name) {
  // A name made only of spaces counts as empty.
  if (name.trimmed().isEmpty()) return QStringLiteral("Le nom de la mosaïque est vide.");
  // These characters would break the INI section name or the ';' and '=' structure of the layout
  // text; Other_Control also catches tabs and other control characters.
  for (const QChar c : name)
    if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('=') || c == QLatin1Char(';') || c == QLatin1Char('\r') ||
        c == QLatin1Char('\n') || c.category() == QChar::Other_Control)
      return QStringLiteral("Le nom de mosaïque \"%1\" ne peut contenir ni [, ], =, ; ni retour à la ligne.").arg(QString(name).replace(QLatin1Char('\n'), QLatin1Char(' ')));
  return QString();
}

// Entries 0 and 1 are "<vide>" and "<Défaut>" as LoadNames places them, so only later entries, or
// a text matching no entry, can be saved or deleted.
bool CanSaveOrDelete(int index) { return index > 1 || index == -1; }

std::map<QString, bool> PopupVisibility(const TMenuContext& c) {
  // DisplayMode 1 masks history and 2 masks forecast; 0 masks neither.
  const bool notHistoryMasked = c.DisplayMode != 1, notForecastMasked = c.DisplayMode != 2;
  // Items absent from this map, such as the headings and the cost and margin structure graphs, are
  // not decided here.
  std::map<QString, bool> v{
      {QStringLiteral("Referencessectorielles1"), false}, // no sector-statistics plug-in here
      {QStringLiteral("mnDesigner"), c.AdministratorMode && c.CurrentHoldsTable},
      {QStringLiteral("mnAdmin"), c.AdministratorMode},
      {QStringLiteral("mHisto"), notHistoryMasked},
      {QStringLiteral("mCompos"), notForecastMasked},
      {QStringLiteral("mfact"), notForecastMasked},
      {QStringLiteral("Seuilderentabilite1"), notForecastMasked},
      {QStringLiteral("mTres"), c.TreasuryModule && notForecastMasked},
      {QStringLiteral("mEval"), c.ValuationModule},
  };
  // The treasury graphs follow the same rule as the treasury table.
  for (const char* name : {"Trsorerieexploitation1", "ProfilduBFR1", "Diversniveauxdersultatscumuls1", "Trsoreriegnrale1",
                           "Fraisfinanciers1", "Billansgrandesmasses1"})
    v[QLatin1String(name)] = c.TreasuryModule && notForecastMasked;
  return v;
}

std::map<QString, bool> DisplayModeVisibility(int displayMode) {
  // Only mHisto follows the history mask; every forecast item, the cost structure graph included,
  // hides together when the mode is 2.
  std::map<QString, bool> v{{QStringLiteral("mHisto"), displayMode != 1}};
  for (const char* name : {"mCompos", "mfact", "mTres", "Seuilderentabilite1", "Structuredescouts1", "Trsorerieexploitation1", "ProfilduBFR1",
                           "Diversniveauxdersultatscumuls1", "Trsoreriegnrale1", "Fraisfinanciers1", "Billansgrandesmasses1"})
    v[QLatin1String(name)] = displayMode != 2;
  return v;
}

QStringList BreakEvenCaptions(const std::function<QString(const QString& code)>& param) {
  // Any value other than "0", an empty one included, selects the scenario codes.
  const bool scenarios = param(QStringLiteral("10010001200")) != QLatin1String("0");
  const qint64 first = scenarios ? 10010000700 : 10010000760;
  QStringList captions;
  // Each caption joins two parameter values 30 codes apart: with scenarios, 10010000700 and
  // 10010000730, then 710 and 740, then 720 and 750 at the end of that base; without, every code
  // is 60 higher.
  for (int i = 0; i < 3; ++i)
    captions << param(QString::number(first + 10 * i)) + QLatin1Char(' ') + param(QString::number(first + 30 + 10 * i));
  return captions;
}

QStringList TLayoutStore::LoadNames() {
  QStringList names{kEmptyLayoutName};
  // Each value's text before any '=' is a name; empty names and repeats, a stored "<vide>"
  // included, are skipped.
  for (const ini::TIniValue& v : Ini().ReadSectionValues(kNamesSection))
    if (const QString name = v.Value.section(QLatin1Char('='), 0, 0); !name.isEmpty() && !names.contains(name)) names << name;
  // The built-in layout is always the second entry.
  if (!names.contains(kDefaultLayoutName)) names.insert(1, kDefaultLayoutName);
  return names;
}

void TLayoutStore::SaveNames(const QStringList& names) {
  ini::TIniFile ini = Ini();
  // Erasing first drops names removed from the list; an empty list leaves the section erased with
  // nothing written.
  ini.EraseSection(kNamesSection);
  QList<ini::TIniValue> values;
  for (int i = 0; i < names.size(); ++i) values.push_back({kNamesSection, QStringLiteral("Names%1").arg(i), names[i]});
  if (!values.isEmpty()) ini.WriteStrings(values);
}

TLayoutText TLayoutStore::Read(const QString& name) {
  const ini::TIniFile ini = Ini();
  const QString section = Section(name);
  TLayoutText layout;
  layout.Name = name;
  layout.Index = ini.ReadString(section, QStringLiteral("Index"), QString());
  // A damaged count is held to 0..64 so it cannot drive a huge loop; a missing PaneN key reads as
  // an empty pane.
  const int count = std::clamp(ini.ReadInteger(section, QStringLiteral("PaneCount"), 0), 0, 64);
  for (int n = 0; n < count; ++n) layout.Panes << ini.ReadString(section, QStringLiteral("Pane%1").arg(n), QString());
  return layout;
}

void TLayoutStore::Write(const QString& name, const TLayoutText& layout) {
  const QString section = Section(name);
  QList<ini::TIniValue> values{{section, QStringLiteral("Index"), layout.Index},
                               {section, QStringLiteral("PaneCount"), QString::number(layout.Panes.size())}};
  for (int n = 0; n < layout.Panes.size(); ++n) values.push_back({section, QStringLiteral("Pane%1").arg(n), layout.Panes[n]});
  ini::TIniFile ini = Ini();
  // The values are built before the section is erased, and erasing removes keys of a longer
  // earlier layout: four panes rewritten with two lose Pane2 and Pane3.
  ini.EraseSection(section);
  ini.WriteStrings(values);
}

void TLayoutStore::Erase(const QString& name) { Ini().EraseSection(Section(name)); }

// The text's own name is dropped; the layout lands in section "hcb.doss.z6".
void TLayoutStore::CopyDossierLayout(const QString& text) { Write(kDossierLayoutName, ParseLayoutText(text)); }

namespace {
TSplitNode Leaf(int pane) { return TSplitNode{pane, true, {}}; }
TSplitNode Row(bool sideBySide, std::vector<TSplitNode> parts) { return TSplitNode{-1, sideBySide, std::move(parts)}; }
TSplitNode Line(bool sideBySide, int first, int count) {
  std::vector<TSplitNode> parts;
  for (int i = 0; i < count; ++i) parts.push_back(Leaf(first + i));
  return Row(sideBySide, std::move(parts));
}
// Orientations whose two-pane form puts the panes side by side; Horz, Top and Bottom stack them.
bool Across(TOxOrientation o) { return o == TOxOrientation::Vert || o == TOxOrientation::Left || o == TOxOrientation::Right; }

// Fills rects by pane number, growing the list so leaves may come in any order. A two-part node
// splits by kHorzSplitPercent or kVertSplitPercent, other nodes evenly: two stacked parts of a
// 1-high rectangle get heights 0.6 and 0.4, three side-by-side parts a third of the width each.
void Place(const TSplitNode& node, const QRectF& r, QList<QRectF>& rects) {
  if (node.Pane >= 0) {
    if (node.Pane >= rects.size()) rects.resize(node.Pane + 1);
    rects[node.Pane] = r;
    return;
  }
  const int n = int(node.Parts.size());
  double start = 0;
  for (int i = 0; i < n; ++i) {
    double share = 1.0 / n;
    if (n == 2) {
      const double first = (node.SideBySide ? kHorzSplitPercent : kVertSplitPercent) / 100.0;
      share = i == 0 ? first : 1 - first;
    }
    const QRectF part = node.SideBySide ? QRectF(r.left() + start * r.width(), r.top(), share * r.width(), r.height())
                                        : QRectF(r.left(), r.top() + start * r.height(), r.width(), share * r.height());
    Place(node.Parts[size_t(i)], part, rects);
    start += share;
  }
}
} // namespace

// Fewer than two panes give a single leaf for pane 0; five or more are one line, side by side for
// Vert, Left or Right.
TSplitNode SplitTree(TOxOrientation o, int panes) {
  using O = TOxOrientation;
  if (panes <= 1) return Leaf(0);
  if (panes == 2) return Line(Across(o), 0, 2);
  if (panes == 3) {
    switch (o) {
    // With three panes the orientation names the side of the whole pane: Bottom puts panes 0 and 1
    // side by side over pane 2, Left puts pane 0 left of a stack of panes 1 and 2.
    case O::Bottom: return Row(false, {Line(true, 0, 2), Leaf(2)});
    case O::Top: return Row(false, {Leaf(0), Line(true, 1, 2)});
    case O::Left: return Row(true, {Leaf(0), Line(false, 1, 2)});
    case O::Right: return Row(true, {Line(false, 0, 2), Leaf(2)});
    // Vert and Horz with three panes give three in a row or three stacked.
    default: return Line(o == O::Vert, 0, 3);
    }
  }
  // Four panes are a 2x2 grid whatever the orientation: panes 0 and 1 on top, 2 and 3 below.
  if (panes == 4) return Row(false, {Line(true, 0, 2), Line(true, 2, 2)});
  return Line(Across(o), 0, panes);
}

QList<QRectF> PaneSlots(TOxOrientation orientation, int panes) {
  QList<QRectF> rects;
  // A zero or negative count gives no slots.
  if (panes <= 0) return rects;
  Place(SplitTree(orientation, panes), QRectF(0, 0, 1, 1), rects);
  return rects;
}

TRotation RotateClockwise(TOxOrientation o, int panes) {
  using O = TOxOrientation;
  O next = o;
  // Only two and three panes change orientation; other counts keep it, and the pane order below is
  // still computed.
  if (panes == 2 || panes == 3) {
    switch (o) {
    case O::Vert: next = O::Horz; break;
    case O::Horz: next = O::Vert; break;
    case O::Bottom: next = O::Left; break;
    case O::Left: next = O::Top; break;
    case O::Top: next = O::Right; break;
    case O::Right: next = O::Bottom; break;
    }
  }
  const QList<QRectF> from = PaneSlots(o, panes), to = PaneSlots(next, panes);
  // Each pane's centre turned a quarter clockwise: (x, y) -> (1 - y, x).
  QList<QPointF> turned;
  for (const QRectF& r : from) turned << QPointF(1 - r.center().y(), r.center().x());
  TRotation rotation{next, {}};
  QList<bool> used(panes, false);
  // Each new slot, in splitter order, takes the unused pane whose turned centre lies nearest, ties
  // going to the lower pane. Horz to Vert with two panes: centres (0.5,0.3) and (0.5,0.8) turn to
  // (0.7,0.5) and (0.2,0.5); slot 0, centred (0.25,0.5), takes pane 1 and slot 1 pane 0, giving
  // order 1, 0.
  for (const QRectF& slot : to) {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (int p = 0; p < panes; ++p) {
      const double d = QLineF(turned[p], slot.center()).length();
      if (!used[p] && d < bestDistance) bestDistance = d, best = p;
    }
    used[best] = true;
    rotation.Order << best;
  }
  return rotation;
}

} // namespace zelvane::reports
