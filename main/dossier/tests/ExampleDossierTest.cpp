// The shipped example dossiers: they load on the built models with every code known, every
// history check at zero, and the normal and simplified forms give the same figures.
#include "main/dossier/DossierModels.h"
#include "main/dossier/ExampleDossier.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
const QString kExamples = kProgramDir + QStringLiteral("/Dossiers exemples");

// The history amounts of a loaded example, by row code and column 1..3.
std::map<QString, std::array<double, 3>> LoadExample(const QString& file, bool normal, ui::TScriptedMessageSink& sink) {
  shared::ReleaseBooks();
  shared::Modules() = shared::TModules{};
  shared::Modules().NormalHistory = normal;
  DossierState() = TDossierState{};
  DossierHooks() = TDossierHooks{};
  DossierHooks().Recalculate = [] {
    for (const shared::TBookRef& b : shared::Books())
      if (b) b->RecalcAll();
  };
  DossierComments().Clear();
  std::map<QString, std::array<double, 3>> amounts;
  if (OpenDossierModels(kProgramDir, normal).isEmpty()) return amounts;
  ui::TMessageSinkScope scope(sink);
  TXmlZelvane x;
  x.FileName = file;
  x.LoadDossier();
  DossierHooks().Recalculate();
  sheet::TBook* h = shared::Books()[shared::biHistory].get();
  h->SetSheet(1);
  for (const char* code : {"401000", "442000", "443000", "456000", "520000", "606000", "708000", "901000", "902000",
                           "903000", "904000", "904500", "905000"}) {
    const int row = shared::FindCodeRow(h, QString::fromLatin1(code));
    for (int c = 0; c < 3; ++c) amounts[QString::fromLatin1(code)][size_t(c)] = row > 0 ? h->Number(1, row, 3 + c) : -1;
  }
  return amounts;
}

TEST(ExampleDossiers, LoadWithEveryCodeKnownAndEveryCheckAtZero) {
  text::TFormatSettingsScope format(text::FrenchFormatSettings());
  const QStringList files = QDir(kExamples).entryList({QStringLiteral("*.zt7")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "examples not built";
  ASSERT_EQ(files.size(), 2);
  std::map<QString, std::array<double, 3>> byVariant[2];
  for (const bool normal : {true, false}) {
    const QString file = kExamples + u'/' + files.at(normal ? 0 : 1);
    SCOPED_TRACE(file.toStdString());
    ui::TScriptedMessageSink sink;
    const auto amounts = LoadExample(file, normal, sink);
    ASSERT_FALSE(amounts.empty());
    for (const auto& r : sink.Requests) ADD_FAILURE() << "message while loading: " << r.text.toStdString();
    EXPECT_TRUE(DossierState().Name.startsWith("Exemple - Ateliers Vellorin"));
    EXPECT_TRUE(shared::SharedTexts().DossierComments.contains("fictive"));
    for (const char* check : {"901000", "902000", "903000", "904000", "904500", "905000"})
      for (int c = 0; c < 3; ++c) EXPECT_EQ(amounts.at(check)[size_t(c)], 0) << check << " column " << c + 1;
    EXPECT_GT(amounts.at("401000")[2], amounts.at("401000")[0]);
    if (normal) {
      // Three scenarios, treasury and valuation: their modules and a typed cell of each.
      const shared::TModules& m = shared::Modules();
      EXPECT_TRUE(m.ForecastModule && m.TreasuryModule && m.ValuationModule);
      const auto cell = [](shared::TBookIndex index, const char* sheet, const char* row, const char* col) {
        sheet::TBook* b = shared::Books()[size_t(index)].get();
        if (!b) return -1.0;
        const int s = shared::FindSheetIndexNoCase(b, QString::fromUtf8(sheet));
        b->SetSheet(s);
        return b->Number(s, shared::FindCodeRow(b, QString::fromLatin1(row)), shared::FindCodeColumn(b, QString::fromLatin1(col)));
      };
      EXPECT_EQ(cell(shared::biDecision, "Composantes", "110100", "7000"), 1350);
      EXPECT_EQ(cell(shared::biTreasury, "Trésorerie", "45100", "11000"), 20000);
      EXPECT_EQ(cell(shared::biValuation, "RisqueEntreprise", "10000", "3000"), 2);
    }
    byVariant[normal ? 0 : 1] = amounts;
  }
  for (const char* code : {"401000", "442000", "443000", "520000", "606000"})
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(byVariant[0].at(code)[size_t(c)], byVariant[1].at(code)[size_t(c)], 1e-6) << code << " column " << c + 1;
  shared::ReleaseBooks();
}

TEST(ExampleDossiers, SourceErrorsNameTheLine) {
  QTemporaryDir dir;
  struct Case {
    const char* text;
    const char* said;
  } cases[] = {{"box ZZ9 1 2 3\n", "x.zex:1 : case inconnue ZZ9"},
               {"# comment\ncode 123 1\n", "x.zex:2 : code inconnu 123"},
               {"param 99 \"x\"\n", "x.zex:1 : paramètre inconnu 99"},
               {"cell decis.ztw Nulle 1 2 3\n", "x.zex:1 : feuille inconnue"},
               {"frobnicate\n", "x.zex:1 : ligne incomprise"},
               {"include absent.zex\n", "absent.zex"}};
  if (OpenDossierModels(kProgramDir, true).isEmpty()) GTEST_SKIP() << "no models built";
  for (const Case& c : cases) {
    QFile f(dir.filePath("x.zex"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.text);
    f.close();
    QString error;
    EXPECT_FALSE(TExampleDossier::Write(dir.filePath("x.zex"), kProgramDir, dir.filePath("x.zt7"), error)) << c.text;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.zt7")));
  }
  EXPECT_EQ(TExampleDossier::Tokens(R"(param 1 "a ""b"" c" # note)"), (QStringList{"param", "1", "a \"b\" c"}));
  shared::ReleaseBooks();
}

} // namespace
