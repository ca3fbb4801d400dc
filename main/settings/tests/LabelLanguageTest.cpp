/*
 * Tests the label-language helpers against a fake host whose copied language column becomes
 * visible only after a recalculation, as in workbooks that keep showing old labels until
 * recalculated. It covers preview restoring state even when a read throws, the three switch
 * scopes, the OK-button rule and the vendor language codes.
 */
#include "main/settings/LabelLanguage.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zelvane::settings;

namespace {

// Workbooks whose shown column follows the last copy, but whose labels change only when recalculated.
class TFakeLanguageHost : public ILabelLanguageHost {
public:
  // Index is the chosen language, Column the copied one, and Shown the one visible after the last
  // recalc. FailOn makes reading throw while that language is shown.
  int Index = 1, Column = 1, Shown = 1, Reloads = 0, FailOn = 0;
  int LanguageIndex() override { return Index; }
  void ReloadInterface() override { ++Reloads; }
  void CopyLanguageColumn(int index) override { Column = index; }
  void RecalcCurrent() override { Shown = Column; }
  QString CurrentRowLabel() override {
    if (Shown == FailOn) throw std::runtime_error("sheet gone");
    // Index 0 maps to an empty label, so the languages run from 1 to 3.
    return QStringList{"", "Chiffre d'affaires", "Turnover", "Umsatz"}[Shown];
  }
};

TEST(LabelLanguageTest, PreviewLeavesTheWorkbooksAsTheyWereOnEveryWayOut) {
  for (int failOn : {0, 2}) {
    TFakeLanguageHost host;
    host.Index = host.Column = host.Shown = 1;
    host.FailOn = failOn;
    if (failOn)
      EXPECT_THROW(PreviewLabels(host), std::runtime_error);
    else
      EXPECT_EQ(PreviewLabels(host), (QStringList{"Chiffre d'affaires", "Turnover", "Umsatz"}));
    // Whether preview finishes or throws on language 2, the column and the shown labels end back
    // at 1, and the interface is never reloaded.
    EXPECT_EQ(host.Column, 1);
    EXPECT_EQ(host.Shown, 1);  // recalculated after the restore: no German labels left on the sheets
    EXPECT_EQ(host.Reloads, 0);
  }
}

TEST(LabelLanguageTest, ScopesOfTheSwitch) {
  struct TCase {
    TLanguageScope Scope;
    int Reloads, Column;
  } cases[] = {{TLanguageScope::Labels, 0, 3}, {TLanguageScope::Interface, 1, 1}, {TLanguageScope::Both, 1, 3}};
  for (const TCase& c : cases) {
    TFakeLanguageHost host;
    host.Index = 3;
    ApplyLabelLanguage(host, c.Scope);
    EXPECT_EQ(host.Reloads, c.Reloads);
    EXPECT_EQ(host.Column, c.Column);
  }
}

TEST(LabelLanguageTest, OkOnlyForAChange) {
  struct TCase {
    int Current, Chosen, Indbil;
    bool AngloSaxon, Enabled;
  } cases[] = {{1, 1, 1, true, false}, {1, 1, 0, false, false}, {1, 3, 1, true, true},
               {1, 1, 0, true, true},  {1, 1, 1, false, true}};
  // With the language unchanged, these cases enable OK only where "Indbil is 1" and AngloSaxon
  // disagree.
  for (const TCase& c : cases)
    EXPECT_EQ(TranslationOkEnabled(c.Current, c.Chosen, c.Indbil, c.AngloSaxon), c.Enabled);
  EXPECT_EQ(VendorLanguageCode(1), "1");
  EXPECT_EQ(VendorLanguageCode(2), "3");
  EXPECT_EQ(VendorLanguageCode(3), "4");
}

} // namespace
