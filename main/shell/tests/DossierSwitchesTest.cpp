#include "main/shell/DossierParams.h"
#include "main/shell/DossierSettings.h"
#include "main/shell/DossierSwitches.h"
#include "main/shell/ModelBooks.h"
#include "main/shell/ParamCodes.h"
#include "main/shell/Zelvane.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QAction>
#include <QMainWindow>

using namespace zelvane;
using namespace zelvane::app;

namespace {
class DossierSwitches : public shelltest::TShellTest {};
} // namespace

TEST_F(DossierSwitches, EachItemWritesItsParameter) {
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  struct TCase {
    const char* item;
    bool checked;
    const char* code;
    const char* value;
    bool modified;
  };
  const TCase cases[] = {
      {"mnAfficherNumerotation", true, param::kParagraphNumbering, "0", true},
      {"mnAfficherNumerotation", false, param::kParagraphNumbering, "1", true},
      {"mnColHistoDependantes", true, param::kDependentHistoryColumns, "1", true},
      {"MenuPropagerHisto", false, param::kHistoryPropagation, "0", true},
      {"ComptesannuelsselonHisto1", true, param::kCompanyLoadPending, "0", false},
      {"ComptesannuelsselonHisto1", false, param::kCompanyLoadPending, "1", false},
      {"mnInhiberMasquage", true, param::kRowMaskingOff, "1", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << c.checked);
    Zelvane().SetModified(false);
    int recalcs = 0;
    EXPECT_TRUE(ApplyDossierSwitch(c.item, c.checked, [&] { ++recalcs; }));
    EXPECT_EQ(GetParamValue(c.code), c.value);
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(Zelvane().Modified, c.modified);
  }
  RecalcGuard() = true;
  int recalcs = 0;
  ApplyDossierSwitch("MenuPropagerHisto", true, [&] { ++recalcs; });
  EXPECT_EQ(recalcs, 0);
  RecalcGuard() = false;
  EXPECT_FALSE(ApplyDossierSwitch("Inconnu", true, {}));
}

TEST_F(DossierSwitches, LayoutKeepsThePreviousOne) {
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  SetParamInt(param::kHistoryLayout, 0);
  ApplyHistoryLayout(1, {});
  EXPECT_EQ(PreviousHistoryLayout(), "0");
  EXPECT_EQ(GetParamValue(param::kHistoryLayout), "1");
  EXPECT_TRUE(Zelvane().Modified);
}

// A just-opened dossier's settings: the items end with the marks the dossier holds, each applied
// once under the recalculation guard; the label language only when asked for and different.
TEST_F(DossierSwitches, OpenedDossierSettingsReachTheWindow) {
  shelltest::EnsureApplication();
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  QMainWindow window;
  std::vector<std::pair<QString, bool>> applied;
  for (const char* name : {"MenuPropagerHisto", "acCerfa2"}) {
    auto* action = new QAction(QString::fromLatin1(name), &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, [&applied, action](bool checked) {
      EXPECT_TRUE(RecalcGuard());
      applied.emplace_back(action->objectName(), checked);
    });
  }
  struct TCase {
    const char *propagation, *cerfa, *graphs, *language, *startupLanguage;
    bool propagated, cerfaHidden, percentages;
    int switchedTo; // 0: no switch
  } cases[] = {
      {"1", "0", "1", "2", "1", true, false, true, 2},
      {"0", "1", "0", "1", "1", false, true, false, 0}, // the language already shown
      {"x", "1", "", "3", "0", false, true, false, 0},  // the switch not asked for
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.propagation);
    SetParamValue(param::kHistoryPropagation, QString::fromLatin1(c.propagation));
    SetParamValue(param::kCerfaCodesHidden, QString::fromLatin1(c.cerfa));
    SetParamValue(param::kGraphPercentages, QString::fromLatin1(c.graphs));
    SetParamValue(param::kDossierLanguage, QString::fromLatin1(c.language));
    WriteIni(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), QString::fromLatin1(c.startupLanguage));
    shared::SetLanguageIndex(1);
    applied.clear();
    int switchedTo = 0, reportParts = 0;
    TDossierSettingsHost host = MainWindowSettingsHost(window);
    host.SwitchLanguage = [&](int language) { switchedTo = language; };
    host.SelectAllReportParts = [&] { ++reportParts; };
    ApplyDossierSettings(host);
    EXPECT_EQ(applied, (std::vector<std::pair<QString, bool>>{{QStringLiteral("MenuPropagerHisto"), c.propagated},
                                                              {QStringLiteral("acCerfa2"), c.cerfaHidden}}));
    EXPECT_FALSE(RecalcGuard());
    EXPECT_EQ(GraphPercentageMode(), c.percentages);
    EXPECT_EQ(switchedTo, c.switchedTo);
    EXPECT_EQ(reportParts, 1);
  }
}
