#include "main/shell/window/HelpCommands.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {
class HelpCommands : public shelltest::TShellTest {};
} // namespace

TEST_F(HelpCommands, TopicsOfRows) {
  EXPECT_EQ(HelpTopicOfText("Chiffre d'affaires 00123"), 123);
  EXPECT_EQ(HelpTopicOfText("42"), 42);
  EXPECT_EQ(HelpTopicOfText("Marge brute"), std::nullopt);
  EXPECT_EQ(HelpTopicOfText(""), std::nullopt);
  EXPECT_EQ(QuilloTopic("BIL-17-Actif"), 17);
  EXPECT_THROW(QuilloTopic("BIL-Actif"), std::exception);

  sheet::TBook book;
  book.DefineName("DecisHelp", "Sheet1!$H$1:$H$50");
  book.SetText(10, 8, "Ventes 00321");
  book.SetText(10, 2, "Ventes 00999");
  book.SetActiveCell(30, 2);
  EXPECT_EQ(RowHelpText(book, shared::ckComponents, 10), "Ventes 00321");
  EXPECT_EQ(RowHelpText(book, shared::ckHistory, 10), "Ventes 00999");
  EXPECT_EQ(book.Row(), 30); // the cursor put back
  EXPECT_EQ(book.Col(), 2);
}

TEST_F(HelpCommands, HelpPagesAndMissingFiles) {
  EXPECT_EQ(HelpPagePath("/opt/zv", kApplicationHelpFile, 11), "/opt/zv/Manuel zelvane 7.html#11");
  EXPECT_EQ(HelpPagePath("/opt/zv", kVariableHelpFile, 123), "/opt/zv/variable.html#123");
  QTemporaryDir folder;
  ini::SetProgramFolder(folder.path());
  EXPECT_FALSE(OpenHelpTopic(kVariableHelpFile, 123));
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].contains(QDir::toNativeSeparators(folder.path() + "/variable.html"))) << Shown()[0].toStdString();
}

TEST_F(HelpCommands, GlossaryCallsAndStartFailures) {
  struct TCase {
    double concept_;
    const char* file;
    const char* number;
  };
  for (const TCase& c : {TCase{34, "Entrepr1.spr", "36"}, TCase{40, "Entrepr2.spr", "8"}, TCase{1, "Entrepr1.spr", "3"},
                         TCase{77.4, "Entrepr2.spr", "45"}, TCase{78, "", "80"}}) {
    const TVeltrisCall call = VeltrisCall("/v/", c.concept_);
    EXPECT_EQ(call.Program, "/v/veltris.exe");
    EXPECT_EQ(call.Arguments, QStringList({QString("/v/") + c.file, c.number})) << c.concept_;
  }
  EXPECT_EQ(VeltrisFolder(), "c:\\veltris/");
  WriteIni("veltris", "path", "/opt/veltris/");
  EXPECT_EQ(VeltrisFolder(), "/opt/veltris/");

  QTemporaryDir folder;
  EXPECT_FALSE(RunProgram(folder.path() + "/veltris.exe", {}, QString()));
  EXPECT_FALSE(RunProgram(folder.path() + "/runapw.exe", {}, folder.path() + "/absent"));
  EXPECT_EQ(Shown(), QStringList({QString::fromUtf8("Erreur : Fichier non trouvé"), QString::fromUtf8("Erreur : Répertoire non trouvé")}));
  EXPECT_EQ(StartFailureMessage(0), QString::fromUtf8("Erreur : Mémoire insuffisante"));
  EXPECT_EQ(StartFailureMessage(31), QString::fromUtf8("Erreur n° :31"));
  EXPECT_EQ(StartFailureMessage(33), QString());
}
