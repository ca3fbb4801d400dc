/*
 * Tests for the base form's translation and help button, and for the main menu translation table.
 * TCountingForm counts the calls to its translation hook, so a test can see when a form
 * retranslates. App lazily builds the one QApplication the widgets need. Its argument storage is
 * static because QApplication keeps references to argc and argv.
 */
#include "main/shell/MenuTranslations.h"
#include "main/shell/ZelvaneForm.h"
#include "platform/ini/Folders.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>
#include <utility>

using namespace zelvane;
using namespace zelvane::app;

namespace {

class TCountingForm : public TZelvaneForm {
public:
  using TZelvaneForm::TZelvaneForm;
  void Traduire() override { ++Count; }
  int Count = 0;
};

THelpRequest gLastHelp;

QApplication& App() {
  static int argc = 1;
  static char name[] = "main_shell_tests";
  static char* argv[] = {name};
  static QApplication app(argc, argv);
  return app;
}

TEST(ZelvaneForm, TranslatesAtCreationAndOnRetranslate) {
  App();
  TCountingForm a, b;
  a.FormCreate();
  EXPECT_EQ(a.Count, 1);
  // The broadcast reaches every live form. Form a goes from 1 to 2, while b, never passed through
  // FormCreate, counts only this call.
  Broadcast(shared::WM_RETRANSLATE);
  EXPECT_EQ(a.Count, 2);
  EXPECT_EQ(b.Count, 1);
  EXPECT_EQ(a.btAide()->text(), "Aide");
  // With a language library the help button follows it, like the rest of the form.
  const QString savedProgram = ini::ProgramFolder();
  // The program folder is pointed at the build's program directory so the language libraries can
  // be found. It is put back at the end so later tests see the saved folder.
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  for (const auto& [language, caption] : {std::pair{3, "&Hilfe"}, std::pair{1, "A&ide"}}) {
    EXPECT_TRUE(shared::LoadLanguageLibrary(language));
    Broadcast(shared::WM_RETRANSLATE);
    EXPECT_EQ(a.btAide()->text(), caption);
  }
  shared::FreeLanguageLibrary();
  ini::SetProgramFolder(savedProgram);
}

TEST(ZelvaneForm, HelpButtonOpensTopicOrContents) {
  App();
  SetHelpHandler([](const THelpRequest& r) { gLastHelp = r; });
  // A form with help context 0 sends command 11 with no topic. A nonzero context sends command 1
  // together with that context.
  TCountingForm none(nullptr, 0), topic(nullptr, 154);
  none.btAide()->click();
  EXPECT_EQ(gLastHelp.command, 11);
  topic.btAide()->click();
  EXPECT_EQ(gLastHelp.command, 1);
  EXPECT_EQ(gLastHelp.context, 154);
  SetHelpHandler(nullptr);
}

TEST(MenuTranslations, LaterHintWins) {
  int last = 0;
  for (const auto& t : MainMenuTranslations())
    if (QString::fromLatin1(t.objectName) == "acQuitter" && t.target == TTranslationTarget::Hint) last = t.textId;
  EXPECT_EQ(last, 3509);
}

} // namespace
