/*
 * Tests TDemosBatch::Run with a host that logs every call and can throw while loading or
 * recalculating a chosen dossier. The tests check the call order and that the first error stops
 * the batch.
 */
#include "main/settings/DemosBatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zelvane::settings;

namespace {

// Current holds the last loaded path, so FailRecalcAfter can make recalculation fail for one given
// dossier.
class TFakeBatchHost : public IDemosBatchHost {
public:
  QStringList Log;
  QString FailLoad, FailRecalcAfter;
  QString Current;
  void SetMaximum(int n) override { Log << QStringLiteral("max %1").arg(n); }
  void Load(const QString& p) override {
    if (p == FailLoad) throw std::runtime_error("unreadable");
    Current = p;
    Log << "load " + p;
  }
  void Recalculate() override {
    if (Current == FailRecalcAfter) throw std::runtime_error("bad formula");
    Log << "recalc";
  }
  void SetModified() override { Log << "modified"; }
  void Save(const QString& p) override { Log << "save " + p; }
  void FinishProgress() override { Log << "finish"; }
  void Step() override { Log << "step"; }
  void ShowError(const QString& m) override { Log << "error " + m; }
};

TEST(DemosBatchTest, EachDossierReloadedRecalculatedAndSavedInPlace) {
  TFakeBatchHost host;
  // The blank entry is skipped and left out of the maximum. Each dossier is loaded, recalculated,
  // marked modified, saved to its own path, then progress finishes and steps. The return value
  // counts the dossiers saved.
  EXPECT_EQ(TDemosBatch::Run({"/d/a.zt7", "  ", "/d/b.zt7"}, host), 2);
  EXPECT_EQ(host.Log, (QStringList{"max 2", "load /d/a.zt7", "recalc", "modified", "save /d/a.zt7", "finish", "step",
                                   "load /d/b.zt7", "recalc", "modified", "save /d/b.zt7", "finish", "step"}));
}

TEST(DemosBatchTest, AnErrorEndsTheBatchWithoutSavingTheFailingDossier) {
  // Whichever step fails on the second dossier, the first one is still counted and the third is
  // never loaded. Progress finishes before the error is shown, and the error message starts with
  // the path and " : ".
  for (const char* failing : {"load", "recalc"}) {
    TFakeBatchHost host;
    (QString(failing) == "load" ? host.FailLoad : host.FailRecalcAfter) = "/d/b.zt7";
    EXPECT_EQ(TDemosBatch::Run({"/d/a.zt7", "/d/b.zt7", "/d/c.zt7"}, host), 1) << failing;
    EXPECT_FALSE(host.Log.contains("save /d/b.zt7"));
    EXPECT_FALSE(host.Log.contains("load /d/c.zt7"));
    EXPECT_EQ(host.Log[host.Log.size() - 2], "finish");
    EXPECT_TRUE(host.Log.last().startsWith("error /d/b.zt7 : "));
  }
}

} // namespace
