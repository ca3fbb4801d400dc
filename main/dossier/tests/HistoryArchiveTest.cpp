// Archiving history years inside the dossier file: the grid of the three columns, archives appended
// in column order and saved once, restore into a chosen column, targets unique, deletion.
#include "main/dossier/HistoryArchive.h"

#include "main/dossier/XmlZelvane.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::dossier {
namespace {

class HistoryArchiveTest : public ::testing::Test {
protected:
  void SetUp() override {
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    shared::Modules().NormalHistory = true;
    DossierState() = TDossierState{};
    SetDossierServices(nullptr);
    auto space = std::make_shared<sheet::TWorkspace>();
    Params = test::MakeBook(space, "admin.ztw", {{"Param sav", {"3000"}, {"10010000040"}}});
    History = test::MakeBook(space, "histo.ztw", {{"Historique", {"3000", "4000", "5000"}, {"3000", "4000", "5000", "17000", "20000", "11000"}}});
    shared::Books()[shared::biParams] = Params;
    shared::Books()[shared::biHistory] = History;
    for (int c = 3; c <= 5; ++c) History->SetNumber(1, 5, c, 100 * c); // row coded 20000
    for (int c = 3; c <= 5; ++c) History->SetText(1, 6, c, "Exercice"); // the heading row coded 11000
    History->SetText(1, 4, 3, "31/12/2023");                            // the closing dates, coded 17000
    History->SetNumber(1, 4, 4, 44926); // 31/12/2022 as a day number
    History->SetRowHidden(1, 3, true);  // one company: the company rows are hidden
    File.FileName = Dir.filePath("dossier.zt7");
    ASSERT_TRUE(File.SaveDossier());
    File.LoadDossier();
  }
  void TearDown() override { shared::ReleaseBooks(); }

  QTemporaryDir Dir;
  ui::TScriptedMessageSink Sink;
  ui::TMessageSinkScope Scope{Sink};
  text::TFormatSettingsScope Format{text::FrenchFormatSettings()};
  std::shared_ptr<sheet::TBook> Params, History;
  TXmlZelvane File;
};

TEST_F(HistoryArchiveTest, ArchiveRestoreAndDelete) {
  auto columns = THistoryArchive::Columns(*History, "Brenval");
  EXPECT_EQ(columns[0].Name, "Brenval") << "company rows hidden: the dossier name";
  EXPECT_EQ(columns[2].Name, "Brenval");
  EXPECT_EQ(columns[0].Closing, "31/12/2023");
  EXPECT_EQ(columns[1].Closing, "31/12/2022");
  EXPECT_TRUE(THistoryArchive::Archived(File).empty());

  for (auto& c : columns) c.Checked = true;
  columns[1].Comment = "avant reprise";
  auto result = THistoryArchive::Archive(File, columns);
  EXPECT_EQ(result.Done, 3);
  EXPECT_EQ(THistoryArchive::ArchiveMessage(result), "Archivage terminé.");
  TXmlZelvane reread;
  reread.FileName = File.FileName;
  reread.OpenDocument();
  auto rows = THistoryArchive::Archived(reread);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].Comment, "avant reprise");
  EXPECT_EQ(rows[1].Closing, "31/12/2022");
  EXPECT_FALSE(rows[0].TimeStamp.isEmpty());

  // Targets are unique; restoring the archive of column 1 into column 2 takes its figures.
  EXPECT_TRUE(THistoryArchive::ChooseTarget(rows, 0, 2));
  EXPECT_FALSE(THistoryArchive::ChooseTarget(rows, 2, 2));
  EXPECT_EQ(rows[2].Target, 0);
  EXPECT_FALSE(rows[2].Checked);
  EXPECT_EQ(Sink.Requests.back().text,
            "Cette colonne a déjà été choisi pour restaurer un autre exercice, veuillez modifier vos choix.");
  History->SetNumber(1, 5, 4, 0);
  EXPECT_EQ(THistoryArchive::Restore(File, rows), 1);
  EXPECT_EQ(History->Number(1, 5, 4), 300);

  // Delete: Cancel at the first question removes nothing; then the first and third go.
  for (auto& r : rows) r.Checked = false;
  rows[0].Checked = rows[2].Checked = true;
  Sink.Answer(ui::mrCancel);
  EXPECT_EQ(THistoryArchive::Delete(File, rows).Done, 0);
  EXPECT_EQ(THistoryArchive::Archived(File).size(), 3u);
  Sink.Answer(ui::mrYes);
  Sink.Answer(ui::mrYes);
  result = THistoryArchive::Delete(File, rows);
  EXPECT_EQ(result.Done, 2);
  EXPECT_TRUE(result.Failures.isEmpty());
  rows = THistoryArchive::Archived(File);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Comment, "avant reprise");
  EXPECT_TRUE(Sink.Requests.back().text.startsWith("Etes-vous sûr de vouloir supprimer définitivement cet historique ? :Brenval"));
}

TEST_F(HistoryArchiveTest, AnUnsavedDossierSaysWhatFailed) {
  DossierState().DossierHasFile = false;
  auto columns = THistoryArchive::Columns(*History, "Brenval");
  columns[0].Checked = true;
  const auto result = THistoryArchive::Archive(File, columns);
  EXPECT_EQ(result.Done, 0);
  EXPECT_NE(THistoryArchive::ArchiveMessage(result), "Archivage terminé.");
  EXPECT_TRUE(THistoryArchive::ArchiveMessage(result).contains("Colonne 1"));
}

} // namespace
} // namespace zelvane::dossier
