/*
 * Tests how typed anomaly thresholds are parsed into fractions and shown back, how Apply writes
 * the ini only when asked, and how TInfoPanelState derives its height.
 */
#include "main/settings/AnomalyThreshold.h"
#include "main/settings/InfoPanelState.h"

#include "shared/ZelvaneIni.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::settings;

namespace {

// The input is a percentage divided by 100, so "1.5" gives 0.015. A comma and surrounding spaces
// are accepted. Negatives, non-numbers, overflow and empty input give no value.
TEST(AnomalyThresholdTest, TypedPercentagesAndStoredFractions) {
  const struct {
    const char* Typed;
    std::optional<double> Fraction;
  } cases[] = {{"1.5", 0.015}, {"1,5", 0.015}, {" 0,5 ", 0.005}, {"abc", std::nullopt}, {"-1", std::nullopt},
               {"1e999", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) {
    const auto v = TAnomalyThreshold::Parse(c.Typed);
    ASSERT_EQ(v.has_value(), c.Fraction.has_value()) << c.Typed;
    if (v) EXPECT_DOUBLE_EQ(*v, *c.Fraction) << c.Typed;
  }
  // A whole percentage is shown without decimals; others get one decimal in the current locale.
  EXPECT_EQ(TAnomalyThreshold::Shown(0.015), QLocale().toString(1.5, 'f', 1));
  EXPECT_EQ(TAnomalyThreshold::Shown(0.02), "2");
}

TEST(AnomalyThresholdTest, OkWritesTheDefaultOnlyWhenAsked) {
  QTemporaryDir config;
  // Pointing the configuration at a temporary folder lets the test read back exactly what Apply
  // wrote.
  qputenv("ZELVANE_CONFIG_DIR", config.path().toLocal8Bit());
  double stored = -1;
  int recalcs = 0;
  auto set = [&](double v) { stored = v; };
  auto recalc = [&] { ++recalcs; };
  EXPECT_TRUE(TAnomalyThreshold::Apply("1,5", false, set, recalc));
  EXPECT_DOUBLE_EQ(stored, 0.015);
  EXPECT_EQ(zelvane::shared::ReadIniString("Params", "SeuilAnomalie", "none"), "none");
  EXPECT_TRUE(TAnomalyThreshold::Apply("2", true, set, recalc));
  EXPECT_EQ(zelvane::shared::ReadIniString("Params", "SeuilAnomalie", "none"), "2");
  // Invalid input returns false and calls neither callback, so the stored value stays 0.02 and
  // there are still only two recalculations.
  EXPECT_FALSE(TAnomalyThreshold::Apply("x", true, set, recalc));
  EXPECT_DOUBLE_EQ(stored, 0.02);
  EXPECT_EQ(recalcs, 2);
}

// Resizing while visible records 140, which a later reopening restores. An empty definition hides
// the panel unless AnyTime is set. A non-workbook window hides the definitions. Close clears
// DefinitionsWanted, so later definitions stay hidden.
TEST(InfoPanelTest, HeightFollowsThePanes) {
  TInfoPanelState panel(90);
  EXPECT_EQ(panel.Height(), 0);
  panel.ShowImbalances(true);
  EXPECT_EQ(panel.Height(), 90);
  panel.Resized(140);
  panel.ShowImbalances(false);
  EXPECT_EQ(panel.Height(), 0);
  panel.SetRatioDefinition("Marge = ...", true);
  EXPECT_TRUE(panel.DefinitionsShown());
  EXPECT_EQ(panel.Height(), 140);  // the last height comes back
  panel.SetRatioDefinition("", true);
  EXPECT_FALSE(panel.Visible());
  panel.AnyTime = true;
  panel.SetRatioDefinition("", true);
  EXPECT_TRUE(panel.DefinitionsShown());
  panel.SetRatioDefinition("x", false);  // not a workbook window
  EXPECT_FALSE(panel.DefinitionsShown());
  panel.ShowImbalances(true);
  panel.Close();
  EXPECT_EQ(panel.Height(), 0);
  EXPECT_FALSE(panel.DefinitionsWanted);
  panel.SetRatioDefinition("x", true);
  EXPECT_FALSE(panel.Visible());
}

} // namespace
