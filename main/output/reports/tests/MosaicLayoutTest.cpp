/*
 * Tests the mosaic layouts. A layout's text (name, index and pane items in order) must parse and
 * build back, and named layouts go through a store kept in an ini file. Lookups decide which items
 * a layout or a menu may run by name. Other tests check the name rules, which menu items each mode
 * and module shows, the break-even captions, the pane slots of each orientation and their
 * clockwise turns, and the menu captions in French and German.
 */
#include "main/output/reports/MosaicLayout.h"

#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

using namespace zelvane;
using namespace zelvane::reports;

namespace {

// Each test gets a new empty temporary folder, given to the store through the config-folder
// environment variable, so no test sees another's ini entries.
class MosaicStore : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FDir.path().toLocal8Bit());
  }
  void TearDown() override { qunsetenv("ZELVANE_CONFIG_DIR"); }
  // Each call opens the ini file anew, so a read sees what the store has written up to that point.
  ini::TIniFile Ini() const { return ini::TIniFile(shared::kZelvaneIni); }
  QTemporaryDir FDir;
};

} // namespace

TEST(MosaicLayout, LayoutTextsReadBackWholeWithTheirPanesInOrder) {
  // The built-in text for true gives a name, index n700 and four panes in order; built back, it
  // gives the same text character for character.
  const TLayoutText builtIn = ParseLayoutText(DefaultLayoutText(true));
  EXPECT_EQ(builtIn, (TLayoutText{"Historique seul", "n700", {"mHisto", "mAnnuels", "Bilandtaill1", "Structuredesmarges1"}}));
  EXPECT_EQ(BuildLayoutText(builtIn), DefaultLayoutText(true));
  EXPECT_EQ(ParseLayoutText(DefaultLayoutText(false)).Panes.value(0), "mCompos");

  // A long name: nothing is lost past 255 characters.
  TLayoutText longOne{QString(300, QLatin1Char('x')), "n300", {"mHisto", "mTres", "Fraisfinanciers1"}};
  // A 300-character name must survive the build and the parse whole.
  const QString text = BuildLayoutText(longOne);
  ASSERT_GT(text.size(), 255);
  EXPECT_EQ(ParseLayoutText(text), longOne);
}

TEST(MosaicLayout, HandEditedTextsGiveWhatTheyHold) {
  struct TCase {
    const char* text;
    const char* index;
    QStringList panes;
  } cases[] = {
      {"", "", {}},
      {"Nom seul", "", {}},
      {"Nom;Index=n100", "n100", {}},
      {"Nom;Index=n100;PaneCount=2;Pane0=mHisto;;Pane1=mTres;", "n100", {"mHisto", "mTres"}}, // empty items skipped
      {"Nom;index=N200;PaneCount=9;Pane0=acQuitter", "N200", {"acQuitter"}},                   // a name is only read here
      {"Nom;PaneCount=1;Index=n100;Pane0=mHisto", "n100", {"mHisto"}},
  };
  // The cases cover several rules: empty text gives no index and no panes, and keys match whatever
  // their case while values keep theirs. Empty items are skipped, a PaneCount of 9 with one Pane
  // item gives one pane, and the keys may come in any order.
  for (const TCase& c : cases) {
    const TLayoutText layout = ParseLayoutText(QString::fromUtf8(c.text));
    EXPECT_EQ(layout.Index, QString::fromUtf8(c.index)) << c.text;
    EXPECT_EQ(layout.Panes, c.panes) << c.text;
  }
}

TEST(MosaicLayout, OnlyTheLayoutItemsAndTheTableAndGraphItemsAreRunByName) {
  // "N300" finds a layout of three panes; acQuitter, mn1, n800, mnDesigner and the empty name are
  // not layout items.
  EXPECT_NE(FindLayoutItem("n700"), nullptr);
  EXPECT_EQ(FindLayoutItem("N300")->Panes, 3);
  for (const char* name : {"acQuitter", "mn1", "n800", "", "mnDesigner"}) EXPECT_EQ(FindLayoutItem(name), nullptr) << name;
  for (const char* name : {"mHisto", "mnAdmin", "Bilandtaill1", "Probable1", "Touslesseuilsderentabilit1", "billansgrandesmasses1"})
    EXPECT_NE(FindContentItem(name), nullptr) << name;
  // Layout names such as n100, and items such as TABLEAUX1 or acQuitter, are not content items.
  for (const char* name : {"acQuitter", "mnDesigner", "Referencessectorielles1", "TABLEAUX1", "Seuilderentabilite1", "n100", ""})
    EXPECT_EQ(FindContentItem(name), nullptr) << name;
  // Tag to graph kind as the graph window numbers them.
  EXPECT_EQ(FindContentItem("Bilangrandesmasses1")->Kind, 4);
  EXPECT_EQ(FindContentItem("ProfilduBFR1")->Kind, 9);
  EXPECT_EQ(FindContentItem("Pessimiste1")->Group, 2);
}

TEST(MosaicLayout, NamesThatWouldBreakTheIniFileOrTheTextAreRefused) {
  // Accents, digits, parentheses and dots pass. Blank names, square brackets, "=", ";", line
  // breaks and control characters each give an error text.
  for (const char* ok : {"Ma mosaïque", "Bilan 2024 (détail)", "a.b"}) EXPECT_TRUE(LayoutNameError(QString::fromUtf8(ok)).isEmpty()) << ok;
  for (const char* bad : {"", "  ", "a[b", "a]", "x=y", "deux;items", "ligne\nligne", "retour\r", "tab\x01"})
    EXPECT_FALSE(LayoutNameError(QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST(MosaicLayout, TheFirstTwoEntriesCanNeitherBeSavedOverNorDeleted) {
  // Entries 0 and 1 are locked while 2, and -1 too, are allowed.
  EXPECT_FALSE(CanSaveOrDelete(0));
  EXPECT_FALSE(CanSaveOrDelete(1));
  EXPECT_TRUE(CanSaveOrDelete(2));
  EXPECT_TRUE(CanSaveOrDelete(-1));
}

TEST(MosaicLayout, MenuItemsFollowModesAndModules) {
  TMenuContext c;
  // A default context shows mHisto and hides mTres, mnDesigner and Referencessectorielles1.
  auto v = PopupVisibility(c);
  EXPECT_TRUE(v["mHisto"]);
  EXPECT_FALSE(v["mTres"]);
  EXPECT_FALSE(v["mnDesigner"]);
  EXPECT_FALSE(v["Referencessectorielles1"]);
  // Mode 1 with every flag set hides mHisto and shows mTres, ProfilduBFR1, mnDesigner and mnAdmin.
  c.DisplayMode = 1;
  c.TreasuryModule = true;
  c.AdministratorMode = true;
  c.CurrentHoldsTable = true;
  c.MakerSite = true;
  v = PopupVisibility(c);
  EXPECT_FALSE(v["mHisto"]);
  EXPECT_TRUE(v["mTres"]);
  EXPECT_TRUE(v["ProfilduBFR1"]);
  EXPECT_TRUE(v["mnDesigner"]);
  EXPECT_TRUE(v["mnAdmin"]);
  EXPECT_FALSE(v["Referencessectorielles1"]); // no plug-in, whatever the mode
  // Mode 2 shows mHisto again and hides mCompos and Trsoreriegnrale1.
  c.DisplayMode = 2;
  v = PopupVisibility(c);
  EXPECT_FALSE(v["mCompos"]);
  EXPECT_FALSE(v["Trsoreriegnrale1"]);
  EXPECT_TRUE(v["mHisto"]);

  // DisplayModeVisibility takes the mode alone: 2 hides Structuredescouts1 and 1 hides mHisto.
  auto d = DisplayModeVisibility(2);
  EXPECT_FALSE(d["Structuredescouts1"]);
  EXPECT_TRUE(d["mHisto"]);
  d = DisplayModeVisibility(1);
  EXPECT_FALSE(d["mHisto"]);
  EXPECT_TRUE(d["Billansgrandesmasses1"]);
}

TEST(MosaicLayout, BreakEvenCaptionsComeFromTheScenarioOrTheRangeTitles) {
  auto param = [](const char* mode) {
    // The fake lookup returns the mode for code 10010001200 and, for any other code, "t" followed
    // by its last three characters.
    return [mode](const QString& code) { return code == "10010001200" ? QString::fromLatin1(mode) : "t" + code.right(3); };
  };
  // Mode "1" pairs the titles ending 700 to 720 with those 30 above, giving "t700 t730", "t710
  // t740" and "t720 t750"; mode "0" does the same from 760.
  EXPECT_EQ(BreakEvenCaptions(param("1")), (QStringList{"t700 t730", "t710 t740", "t720 t750"}));
  EXPECT_EQ(BreakEvenCaptions(param("0")), (QStringList{"t760 t790", "t770 t800", "t780 t810"}));
}

TEST_F(MosaicStore, NamedLayoutsAndTheNameListRoundTrip) {
  // Write stores the layout in section hcb.<name>, with a PaneCount key and one PaneN key per
  // pane.
  TLayoutStore::Write("Bilan", {"Bilan", "n300", {"mAnnuels", "Bilandtaill1", "mHisto"}});
  EXPECT_EQ(Ini().ReadString("hcb.Bilan", "PaneCount", ""), "3");
  EXPECT_EQ(Ini().ReadString("hcb.Bilan", "Pane2", ""), "mHisto");
  EXPECT_EQ(TLayoutStore::Read("Bilan"), (TLayoutText{"Bilan", "n300", {"mAnnuels", "Bilandtaill1", "mHisto"}}));
  // A smaller layout under the same name leaves no pane behind.
  TLayoutStore::Write("Bilan", {"Bilan", "n100", {"mHisto", "mTres"}});
  EXPECT_FALSE(Ini().ValueExists("hcb.Bilan", "Pane2"));
  TLayoutStore::Erase("Bilan");
  EXPECT_FALSE(Ini().SectionExists("hcb.Bilan"));

  // No "PaneCount": no pane.
  Ini().WriteString("hcb.Main", "Index", "n200");
  Ini().WriteString("hcb.Main", "Pane0", "mHisto");
  EXPECT_TRUE(TLayoutStore::Read("Main").Panes.isEmpty());

  // SaveNames stores each name under NamesN in section MosaiqueHcb, N being its position, so
  // "Bilan" at position 2 is Names2.
  TLayoutStore::SaveNames({"<vide>", "<Défaut>", "Bilan"});
  EXPECT_EQ(Ini().ReadString("MosaiqueHcb", "Names2", ""), "Bilan");
  EXPECT_EQ(TLayoutStore::LoadNames(), (QStringList{"<vide>", "<Défaut>", "Bilan"}));
  // The text between the first "=" and the next one.
  Ini().EraseSection("MosaiqueHcb");
  Ini().WriteString("MosaiqueHcb", "Names0", "Tréso=vieux");
  EXPECT_EQ(TLayoutStore::LoadNames(), (QStringList{"<vide>", "<Défaut>", "Tréso"}));
}

TEST_F(MosaicStore, TheDossierLayoutIsCopiedIntoItsOwnSection) {
  // The default text for false is copied in and read back under kDossierLayoutName; copying an
  // empty text leaves a layout with no index.
  TLayoutStore::CopyDossierLayout(DefaultLayoutText(false));
  EXPECT_EQ(TLayoutStore::Read(kDossierLayoutName), (TLayoutText{"doss.z6", "n700", {"mCompos", "mAnnuels", "Bilandtaill1", "Structuredesmarges1"}}));
  TLayoutStore::CopyDossierLayout(QString());
  EXPECT_TRUE(TLayoutStore::Read(kDossierLayoutName).Index.isEmpty());
}

TEST(MosaicGeometry, EverySplitFillsTheAreaWithoutOverlap) {
  // Slots are fractions of a unit square. For every layout item and one to four panes they must
  // not overlap and their areas must add up to 1; edges that only touch give an empty
  // intersection, which isValid rejects.
  for (const TLayoutItem& item : LayoutItems())
    for (int panes = 1; panes <= 4; ++panes) {
      const QList<QRectF> rects = PaneSlots(item.Orientation, panes);
      ASSERT_EQ(rects.size(), panes);
      double area = 0;
      for (int i = 0; i < panes; ++i) {
        area += rects[i].width() * rects[i].height();
        for (int j = i + 1; j < panes; ++j) EXPECT_FALSE(rects[i].intersected(rects[j]).isValid()) << item.Name << panes;
      }
      EXPECT_NEAR(area, 1.0, 1e-9) << item.Name << panes;
    }
  // The first of two side by side takes half the width, the top one 60 percent of the height.
  EXPECT_DOUBLE_EQ(PaneSlots(TOxOrientation::Vert, 2)[0].width(), 0.5);
  EXPECT_DOUBLE_EQ(PaneSlots(TOxOrientation::Horz, 2)[0].height(), 0.6);
  EXPECT_DOUBLE_EQ(PaneSlots(TOxOrientation::Bottom, 3)[2].top(), 0.6);
  EXPECT_DOUBLE_EQ(PaneSlots(TOxOrientation::Right, 3)[2].left(), 0.5);
}

TEST(MosaicGeometry, RotationTurnsPanesClockwiseAndFourTurnsComeBack) {
  // Side by side: the left pane goes on top.
  TRotation r = RotateClockwise(TOxOrientation::Vert, 2);
  EXPECT_EQ(r.Orientation, TOxOrientation::Horz);
  EXPECT_EQ(r.Order, (QList<int>{0, 1}));
  // Stacked: the top pane goes to the right.
  r = RotateClockwise(TOxOrientation::Horz, 2);
  EXPECT_EQ(r.Orientation, TOxOrientation::Vert);
  EXPECT_EQ(r.Order, (QList<int>{1, 0}));
  // The whole bottom pane goes to the left.
  r = RotateClockwise(TOxOrientation::Bottom, 3);
  EXPECT_EQ(r.Orientation, TOxOrientation::Left);
  EXPECT_EQ(r.Order, (QList<int>{2, 0, 1}));
  // Grid: top left goes top right.
  r = RotateClockwise(TOxOrientation::Vert, 4);
  EXPECT_EQ(r.Order, (QList<int>{2, 0, 3, 1}));

  for (const TLayoutItem& item : LayoutItems()) {
    TOxOrientation o = item.Orientation;
    // at[i] is the pane now in slot i, starting as the identity cut down to the item's pane count.
    QList<int> at{0, 1, 2, 3};
    at.resize(item.Panes);
    for (int turn = 0; turn < 4; ++turn) {
      const TRotation t = RotateClockwise(o, item.Panes);
      QList<int> next;
      for (int p : t.Order) next << at[p];
      at = next;
      o = t.Orientation;
    }
    // Four clockwise turns must give back every item's orientation and put every pane back in its
    // starting slot.
    EXPECT_EQ(o, item.Orientation) << item.Name;
    for (int i = 0; i < item.Panes; ++i) EXPECT_EQ(at[i], i) << item.Name;
  }
}

// The mosaic's menu (a graph pane's right button too) speaks the interface language; in French
// every caption stays as written, accelerators and indentation included.
TEST(MosaicLayout, MenuCaptionsFollowTheInterfaceLanguage) {
  // The program folder comes from a build definition. The TFree destructor frees the library, goes
  // back to language 1 and clears the folder however the test ends.
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  struct TFree {
    ~TFree() {
      shared::FreeLanguageLibrary();
      shared::SetLanguageIndex(1);
      ini::SetProgramFolder(QString());
    }
  } free;
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  // In French each caption is its definition's own text, unchanged.
  for (const TMenuItemDef& item : MosaicMenuItems()) EXPECT_EQ(MosaicMenuCaption(item).toStdString(), item.Caption);
  EXPECT_EQ(MosaicBreakEvenCaption().toStdString(), "  Se&uil de rentabilité");

  // With language 3 loaded, no caption may keep an accented letter or any word of the pattern
  // below, and six captions are checked exactly.
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  const std::map<std::string, std::string> german = {{"TABLEAUX1", "T&ABELLEN:"},
                                                     {"mHisto", "  &Historie"},
                                                     {"Probable1", "&Wahrscheinlich"},
                                                     {"Structuredescouts1", "  &Kostenstruktur"},
                                                     {"Trsoreriegnrale1", "  Gesamt&liquidität"},
                                                     {"Fraisfinanciers1", "  Finanzaufwendungen"}};
  static const QRegularExpression french(QStringLiteral("[éèêàç]|\\b(tableaux|graphiques|structure|bilans|trésorerie|seuils?|frais|"
                                                        "divers|profil du|evolution|probable|composantes|comptes)\\b"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  for (const TMenuItemDef& item : MosaicMenuItems()) {
    if (item.Action == TMenuAction::SectorStatistics) continue; // never shown
    const QString caption = MosaicMenuCaption(item);
    EXPECT_FALSE(caption.contains(french)) << item.Name << ": " << caption.toStdString();
    if (const auto it = german.find(item.Name); it != german.end()) EXPECT_EQ(caption.toStdString(), it->second);
  }
  EXPECT_EQ(MosaicBreakEvenCaption().toStdString(), "  Gewinn&schwelle");
}
