/*
 * This fixture starts a session on folders made for the test, then opens a main window of the
 * chosen type on it at 1200 x 800. It also keeps the session, the batch message sink and the form
 * so that tests can reach them. Lookups find the notebook, scenario menu items, actions by their
 * text and the object editor's current node. Shared view state is reset before and after each
 * test, and the form is released before the session.
 */
#pragma once
// The main window started on a copy of the shipped knowledge base, for the tests of its pages,
// menus and note.
#include "KnowledgeBaseRun.h"
#include "NoteTestSupport.h"
#include "ScriptedNoteAnswers.h"

#include "expert/app/ExpertMainForm.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmObjEdition.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/note/EtatVues.h"

#include <QAction>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace zelvane::expert::testing {

class MainFormTest : public AnalysisRunTest {
protected:
  // The application must exist before the base setup runs. Resetting the view state stops one
  // test's settings from leaking into the next.
  void SetUp() override {
    note::testing::EnsureApplication();
    AnalysisRunTest::SetUp();
    note::ResetEtatVues();
  }
  void TearDown() override {
    // The form was built on the session and the batch sink, so it is destroyed before the session.
    FForm.reset();
    FSession.reset();
    note::ResetEtatVues();
    AnalysisRunTest::TearDown();
  }
  // TForm lets a test start a subclass with scripted answers. FForm holds it as the base type, and
  // the static_cast gives it back as the type it was created with.
  template <class TForm = TfrmExpertMainform>
  TForm& Start(bool zelvane7, int vue = 0) {
    TExpertFolders f;
    // The program files come from the base fixture's folder, while user copies and exchange files
    // both go to FUser. The trailing slash is added because these folders are joined directly with
    // file names.
    f.RepertoireExe = FDir.path() + QLatin1Char('/');
    f.UserCopies = FUser.path() + QLatin1Char('/');
    f.Exchange = f.UserCopies;
    FSession = std::make_unique<TExpertSession>(f);
    EXPECT_EQ(FSession->Start(), ecOk) << FSession->Error().toStdString();
    TLaunchSettings launch;
    launch.bZelvane7 = zelvane7;
    launch.Vue = vue;
    FBatch = std::make_unique<TBatchMessageSink>(FUser.filePath("batch.log"));
    FForm = std::make_unique<TForm>(*FSession, launch, *FBatch);
    FForm->resize(1200, 800);
    FForm->show();
    // Lets the events queued by show run, so the window is fully laid out before the test reads
    // it.
    QCoreApplication::processEvents();
    return static_cast<TForm&>(*FForm);
  }
  QTabWidget* Notebook() const { return FForm->findChild<QTabWidget*>(); }
  // Returns null when no action is named mnScenario followed by n.
  QAction* Item(int n) const { return FForm->findChild<QAction*>(QStringLiteral("mnScenario%1").arg(n)); }
  // The window's action showing `text`, if any.
  QAction* ActionShowing(const QString& text) const {
    // If several actions share the text, the first one findChildren returns is used.
    for (QAction* a : FForm->findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  }

  QTemporaryDir FUser;
  std::unique_ptr<TExpertSession> FSession;
  std::unique_ptr<TBatchMessageSink> FBatch;
  std::unique_ptr<TfrmExpertMainform> FForm;
};

using ScriptedNoteWindow = TScriptedNoteAnswers<TfrmExpertMainform>;

// The object the open object editor shows, by its node.
inline QString NoeudObjEdition(editors::TEditeurs& e) {
  // This expects the object editor to be open and to contain a tree. With no current item it
  // returns an empty string.
  QTreeWidgetItem* n = e.ObjEdition()->findChild<QTreeWidget*>()->currentItem();
  return n ? n->text(0) : QString();
}

} // namespace zelvane::expert::testing
