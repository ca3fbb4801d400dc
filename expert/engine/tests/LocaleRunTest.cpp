// The same analysis on a desktop whose locale writes numbers with a decimal comma: the C library
// then reads "12,5" as 12 unless the program reads and writes its numbers itself. The locale is
// set as a desktop session sets it, once directly and once through a QCoreApplication, which
// takes it from the environment.
#include "SixPeriodRun.h"

#include <QCoreApplication>
#include <clocale>
#include <cstdlib>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

class LocaleRunTest : public SixPeriodRunTest {
protected:
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    qunsetenv("LC_ALL");
    SixPeriodRunTest::TearDown();
  }
  // The results of the first choice of periods and of all six periods analysed.
  QStringList Analyse() {
    FBuilder.reset();
    FChoix = TChoixPeriodes();
    FModule.reset();
    // Each run starts as the program does, in units.
    const QString dossier = Defs().RepertoireExe;
    ResetExpertDefs();
    Defs().RepertoireExe = Defs().RepertoireDonnees = dossier;
    Demarre();
    QStringList out = Resultats();
    ToutesLesPeriodes();
    return out << Resultats();
  }
};

TEST_F(LocaleRunTest, FiguresTextsAndLogDoNotDependOnTheDesktopLocale) {
  ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
  const QStringList reference = Analyse();
  // The figures are those of the knowledge base: the forced separator in the texts, and a
  // score on the scale read with its decimals.
  ASSERT_FALSE(reference.isEmpty());
  EXPECT_TRUE(reference.first().contains(QStringLiteral(";6,")) || reference.first().contains(QStringLiteral(";5,")) ||
              reference.first().contains(QStringLiteral(";7,")))
      << reference.first().toStdString();

  for (const char* locale : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    ASSERT_TRUE(std::setlocale(LC_ALL, locale)) << locale << " is missing: scripts/install-deps.sh generates it";
    // The C library of this desktop reads a decimal comma.
    EXPECT_EQ(std::strtod("0,5", nullptr), 0.5);
    const QStringList direct = Analyse();
    EXPECT_EQ(direct, reference);
    for (qsizetype i = 0; i < std::min(direct.size(), reference.size()); ++i)
      if (direct[i] != reference[i]) ADD_FAILURE() << reference[i].toStdString() << "\n  became\n" << direct[i].toStdString();

    std::setlocale(LC_ALL, "C");
    qputenv("LC_ALL", locale);
    int argc = 1;
    char name[] = "expert_locale_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Qt takes the locale from the environment once per process; a second application of the
    // same process is given it as the first was.
    if (QByteArray(std::setlocale(LC_NUMERIC, nullptr)) != locale) std::setlocale(LC_ALL, "");
    EXPECT_EQ(std::strtod("0,5", nullptr), 0.5);
    EXPECT_EQ(Analyse(), reference);
  }
}

} // namespace
