/*
 * Tests the main window's command helpers and tables. These cover the close question driven by
 * scripted answers, the proposed save-as name, the administration menu's width limit, the zoom box
 * input, the information-mode cycle, the wheel direction and a reentry guard. The menu, action and
 * tool button tables must share no shortcut and must name existing actions. The enabling table and
 * the translations must address only controls those tables define.
 */
#include "main/shell/MainCommands.h"
#include "main/window/MainMenus.h"
#include "main/window/MenuEnabling.h"
#include "main/shell/MenuTranslations.h"

#include <QKeySequence>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace zelvane::app;

TEST(MainCommands, CloseQueryWithScriptedAnswers) {
  // Each case gives the dossier's modified flag, the answers to the exit and save questions, and
  // whether Save is enabled and succeeds, followed by the expected close result, refusal flag and
  // number of save questions.
  struct TCase {
    const char* name;
    bool modified;
    bool confirm;
    TSaveAnswer save;
    bool saveEnabled;
    bool saveWorks; // false: the user cancelled the save dialog
    bool canClose;
    bool refused;
    int saveQuestions;
  };
  const TCase cases[] = {
      {"exit refused", true, false, TSaveAnswer::Yes, true, true, false, false, 0},
      {"not modified: one question", false, true, TSaveAnswer::Cancel, true, true, true, false, 0},
      {"no", true, true, TSaveAnswer::No, true, true, true, false, 1},
      {"cancel", true, true, TSaveAnswer::Cancel, true, true, false, false, 1},
      {"yes, saved", true, true, TSaveAnswer::Yes, true, true, true, false, 1},
      {"yes, save as cancelled", true, true, TSaveAnswer::Yes, false, false, false, true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    int saveQuestions = 0, saves = 0, savesAs = 0;
    QString exitText, saveText;
    TCloseQueryHost host;
    host.ConfirmExit = [&](const QString& text) {
      exitText = text;
      return c.confirm;
    };
    host.AskSave = [&](const QString& text) {
      saveText = text;
      ++saveQuestions;
      return c.save;
    };
    host.SaveEnabled = [&] { return c.saveEnabled; };
    host.Save = [&] {
      ++saves;
      return c.saveWorks;
    };
    host.SaveAs = [&] {
      ++savesAs;
      return c.saveWorks;
    };
    // Starting at true proves that FormCloseQuery also writes false.
    bool refused = true;
    EXPECT_EQ(FormCloseQuery(host, c.modified, "ZELVANE 7", "SARL X", refused), c.canClose);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(saveQuestions, c.saveQuestions);
    // Every case asks the exit question first, even the one where the exit is refused.
    EXPECT_EQ(exitText, "Veuillez confirmer la sortie de ZELVANE 7");
    if (c.saveQuestions) EXPECT_EQ(saveText, "Souhaitez-vous enregistrer les modifications\rdu dossier courant : SARL X ?");
    // Save when its item is enabled, else Save as.
    if (c.save == TSaveAnswer::Yes && c.confirm && c.modified) EXPECT_EQ(c.saveEnabled ? saves : savesAs, 1);
  }
}

TEST(MainCommands, SaveAsNameAndAdministrationUnlock) {
  struct TCase {
    const char* name;
    bool makerSite;
    const char* proposed;
  };
  // An empty name proposes the default name. The blank history templates in capitals propose
  // nothing except at the maker's site, and the lower-case spelling passes unchanged, so the match
  // is case-sensitive.
  const TCase cases[] = {
      {"", false, "TALVORIN"},
      {"HISTORIQUE REEL NORMAL VIDE", false, ""},
      {"HISTORIQUE REEL SIMPLIFIE VIDE", false, ""},
      {"HISTORIQUE REEL NORMAL VIDE", true, "HISTORIQUE REEL NORMAL VIDE"},
      {"historique reel normal vide", false, "historique reel normal vide"},
      {"SARL X", false, "SARL X"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SaveAsProposedName(c.name, c.makerSite), c.proposed) << c.name;
  // The menu needs both the switch and a width above 800, so 800 fails and 801 passes.
  EXPECT_FALSE(AdministrationMenuVisible(false, 1920));
  EXPECT_FALSE(AdministrationMenuVisible(true, 800));
  EXPECT_TRUE(AdministrationMenuVisible(true, 801));
}

TEST(MainCommands, ZoomBoxInfoModeWheelAndPrintGuard) {
  const QStringList choices = ZoomChoices();
  ASSERT_EQ(choices.size(), 20);
  EXPECT_EQ(choices.front(), "10");
  EXPECT_EQ(choices.back(), "200");
  // Only digits, Backspace and Escape are accepted in the zoom box; signs, the decimal point,
  // spaces and letters are refused.
  for (int key : {int(Qt::Key_0), int(Qt::Key_9), int(Qt::Key_Backspace), int(Qt::Key_Escape)}) EXPECT_TRUE(ZoomKeyAccepted(key));
  for (int key : {int(Qt::Key_A), int(Qt::Key_Minus), int(Qt::Key_Period), int(Qt::Key_Space)}) EXPECT_FALSE(ZoomKeyAccepted(key));
  EXPECT_EQ(ZoomOfText("150"), 150);
  // Empty or partly non-numeric text gives no zoom at all.
  EXPECT_FALSE(ZoomOfText("").has_value());
  EXPECT_FALSE(ZoomOfText("1a").has_value());
  // Clicking the information panel twice comes back to the first mode.
  for (TInfoMode mode : {TInfoMode::Hints, TInfoMode::Window, TInfoMode::None}) {
    const TInfoMode once = InfoModeAfterPanelClick(mode);
    EXPECT_NE(once, mode);
    // Hints and None lead to each other; Window goes to None, whose next click gives Hints, so
    // only the first two are checked both ways.
    if (mode != TInfoMode::Window) EXPECT_EQ(InfoModeAfterPanelClick(once), mode);
  }
  EXPECT_EQ(InfoPanelImage(TInfoMode::None), 18);
  EXPECT_EQ(InfoPanelImage(TInfoMode::Hints), 7);
  // A positive wheel delta moves up.
  EXPECT_TRUE(WheelMovesUp(120));
  EXPECT_FALSE(WheelMovesUp(-120));
  // A nested Run while the guard is busy returns false without running its body, so the count
  // stays at 1.
  TReentryGuard guard;
  int runs = 0;
  bool inner = true;
  EXPECT_TRUE(guard.Run([&] {
    ++runs;
    inner = guard.Run([&] { ++runs; });
  }));
  EXPECT_FALSE(inner);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(guard.Busy());
  EXPECT_THROW(guard.Run([] { throw std::runtime_error("x"); }), std::runtime_error);
  EXPECT_FALSE(guard.Busy()); // released after an error
}

// Two window shortcuts with the same key make neither work: only the items that show the key of
// an action may repeat one.
TEST(MainMenus, WindowShortcutsAreUnique) {
  // Maps each normalised key sequence to the first name that claims it, so emplace fails on any
  // duplicate. Normalising through QKeySequence makes different spellings of one key compare
  // equal.
  std::map<QString, QString> owners;
  auto claim = [&](const QString& key, const QString& name) {
    if (key.isEmpty()) return;
    const QString normalised = QKeySequence(key).toString();
    EXPECT_TRUE(owners.emplace(normalised, name).second) << normalised.toStdString() << " " << name.toStdString() << " and "
                                                          << owners[normalised].toStdString();
  };
  for (const TActionDef& a : MainActions()) claim(QString::fromLatin1(a.Shortcut), a.Name);
  // An item with a non-empty action name shows that action's key, so only items without an action
  // claim their own shortcut.
  for (const TMenuItemDef& d : MainMenuItems())
    if (!*d.Action) claim(QString::fromLatin1(d.Shortcut), d.Name);
  EXPECT_EQ(owners[QStringLiteral("Ctrl+S")], "acSave");
  // Every item that names an action finds it.
  for (const TMenuItemDef& d : MainMenuItems())
    if (*d.Action) EXPECT_NE(FindAction(d.Action), nullptr) << d.Name;
  for (const TToolButtonDef& b : MainToolButtons())
    if (*b.Action) EXPECT_NE(FindAction(b.Action), nullptr) << b.Name;
}

// The enabling table and the translations address controls by name: each must exist.
TEST(MainMenus, EnablingAndTranslationsNameExistingControls) {
  // Collects every menu item, action and tool button name, plus the zoom box controls, which are
  // not in those tables.
  std::set<QString> names;
  for (const TMenuItemDef& d : MainMenuItems()) names.insert(d.Name);
  for (const TActionDef& a : MainActions()) names.insert(a.Name);
  for (const TToolButtonDef& b : MainToolButtons()) names.insert(b.Name);
  for (const char* zoom : {"ebzoom", "UpDown1", "UpZoom", "cbF3Zoom"}) names.insert(zoom);
  TEnablingState state;
  state.HasCurrentDocument = true;
  // The enabling table is computed with a current document, so it lists its items for that state.
  const TControlStates states = EnableMenuItems(state);
  for (const auto& [name, control] : states.Items()) {
    // Names starting with "ts" are left out of the check.
    if (name.startsWith(QLatin1String("ts"))) continue;
    // Items the menus leave out (no effect of their own).
    if (name == QLatin1String("MenuCouper") || name == QLatin1String("N40")) continue;
    EXPECT_TRUE(names.count(name)) << name.toStdString();
  }
  for (const char* translated : {"acCerfa2", "acOpen", "acImprimer", "MenuHelp", "MenuAPropos", "MenuKorva32", "MenuAffichage",
                                 "MenuLibelleEntier", "acAffichageTresorerie", "acEuro", "acHelp"})
    EXPECT_TRUE(names.count(translated)) << translated;
  EXPECT_EQ(EaoLesson(5), "marg");
  EXPECT_EQ(EaoLesson(21), "apropos");
  // A lesson number past the mapped ones gives an empty name.
  EXPECT_EQ(EaoLesson(22), "");
}
