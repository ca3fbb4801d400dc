#pragma once
// The running program in a test: the normal example, the main window shown and started, and the
// fixture of the program's tests (the offscreen screen 1366 pixels wide, the open requests kept to
// this process, the configuration and HOME in the test's folder).
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ui/Dialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

class QProcess;
class QWidget;

namespace zelvane::dossier::test {

inline const QString kExampleFolder = kProgramDir + QStringLiteral("/Dossiers exemples");
inline const QString kExample = QStringLiteral("Ateliers Vellorin - liasse normale.zt7");

// The example copied to `own`; with a holder, that live process ("marie") holds its lock.
void CopyTheExample(const QString& own, QProcess* holder);
// A dossier context as at start, the identity card not shown at each load.
void FreshDossierContext();
// Lets events run until `done`, twenty seconds at most.
void WaitUntil(const std::function<bool()>& done);
// Lets the posted events and what they post in turn run a few rounds.
void Settle();
// The main window shown, active, its start-up done.
void ShowStarted(app::TZelvaneHistPrev& main);

class ProgramLifecycle : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The example dossier archived by the program's own archive command.
  QString ArchiveOfTheExample();
  // What the temporary folder of the user data folder holds.
  static QStringList TempFolders();
  // The normal example copied into the test's folder as "Vellorin.zt7", writable; then the main
  // window (FMain) of a fresh dossier context, with the dossier forms, shown and its start-up
  // done. Gives the copy's path.
  QString StartBesideTheExample();

  QTemporaryDir FDir;
  QByteArray FHome;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
  std::unique_ptr<app::TZelvaneHistPrev> FMain;
  std::vector<std::unique_ptr<QWidget>> FForms;
};

} // namespace zelvane::dossier::test
