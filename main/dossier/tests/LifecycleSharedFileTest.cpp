// A dossier file another instance has open or has changed since it was opened.
#include "main/dossier/tests/LifecycleFixture.h"

namespace lifecycle {

// A dossier another instance has open: the open says who and since when and opens it read-only
// (Save then goes through Save as); once that instance is gone its lock is taken over without a
// question.
TEST_F(Lifecycle, ADossierOpenElsewhereOpensReadOnly) {
  const QString own = WriteDossier(QStringLiteral("Partagé"));
  DossierState() = TDossierState{};
  QProcess other;
  other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(other.waitForStarted());
  ASSERT_TRUE(test::WriteLockOfAnother(own, QStringLiteral("marie"), other.processId()));
  auto asked = [&] {
    for (const ui::TMessageRequest& r : Sink.Requests)
      if (r.text.contains(QStringLiteral("est ouvert par"))) return r.text;
    return QString();
  };
  Sink.Answer(ui::mrNo);
  EXPECT_FALSE(OpenDossier(own, true));
  EXPECT_TRUE(asked().contains(QStringLiteral("marie"))) << asked().toStdString();
  EXPECT_TRUE(asked().contains(QStringLiteral("14/12/2026"))) << asked().toStdString();
  Sink.Requests.clear();
  Sink.Answer(ui::mrYes);
  ASSERT_TRUE(OpenDossier(own, true));
  EXPECT_TRUE(DossierState().LockedBy.contains(QStringLiteral("marie")));
  EXPECT_EQ(TDossierLock::ReadHolder(own)->User, QStringLiteral("marie")) << "the holder keeps its lock";
  const QDateTime written = QFileInfo(own).lastModified();
  // The save says first that the dossier is read-only; declined, nothing more happens.
  Sink.Requests.clear();
  Sink.Answer(ui::mrNo);
  EXPECT_FALSE(SaveCommand());
  ASSERT_EQ(Sink.Requests.size(), 1u);
  EXPECT_TRUE(Sink.Requests[0].text.contains(QStringLiteral("lecture seule"))) << Sink.Requests[0].text.toStdString();
  EXPECT_TRUE(Sink.Requests[0].text.contains(QStringLiteral("marie"))) << Sink.Requests[0].text.toStdString();
  EXPECT_EQ(Services.SaveAsCalls, 0);
  Sink.Answer(ui::mrYes);
  EXPECT_FALSE(SaveCommand());
  EXPECT_EQ(Services.SaveAsCalls, 1) << "Save means Save as";
  EXPECT_EQ(QFileInfo(own).lastModified(), written);

  other.kill();
  other.waitForFinished();
  Sink.Requests.clear();
  ASSERT_TRUE(OpenDossier(own, true));
  EXPECT_TRUE(asked().isEmpty()) << "the lock of a process that is gone is taken over";
  EXPECT_TRUE(DossierState().LockedBy.isEmpty());
  EXPECT_TRUE(TDossierLock::IsThisProcess(*TDossierLock::ReadHolder(own)));
}

// Another process wrote the dossier after it was opened here: the save asks before writing over it.
TEST_F(Lifecycle, ASaveAsksBeforeWritingOverAFileChangedSinceItWasOpened) {
  const QString own = WriteDossier(QStringLiteral("Commun"));
  DossierState() = TDossierState{};
  ASSERT_TRUE(OpenDossier(own, true));
  // The support tool, another process, writes the dossier (forced: this process holds it).
  QProcess tool;
  tool.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("resave"), own, own});
  ASSERT_TRUE(tool.waitForFinished(120000));
  EXPECT_EQ(tool.exitCode(), 1) << "this process holds the dossier";
  tool.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("resave"), own, own, QStringLiteral("--force")});
  ASSERT_TRUE(tool.waitForFinished(120000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  QFile f(own);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray theirs = f.readAll();
  f.close();
  auto asked = [&] {
    for (const ui::TMessageRequest& r : Sink.Requests)
      if (r.text.contains(QStringLiteral("modifié par ailleurs depuis son ouverture"))) return true;
    return false;
  };
  Sink.Answer(ui::mrNo);
  EXPECT_FALSE(SaveDossierFile());
  EXPECT_TRUE(asked());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), theirs);
  f.close();
  Sink.Requests.clear();
  Sink.Answer(ui::mrYes);
  EXPECT_TRUE(SaveDossierFile());
  EXPECT_TRUE(asked());
  // Written here: the next save asks nothing.
  Sink.Requests.clear();
  EXPECT_TRUE(SaveDossierFile());
  EXPECT_FALSE(asked());
}

// The program writes the open dossier's file itself (a scenario's parts as the scenario changes):
// the next save asks nothing; a change by another before that write is still asked about.
TEST_F(Lifecycle, TheProgramsOwnWritesAreNoChangeByAnother) {
  const QString own = WriteDossier(QStringLiteral("Scenarios"));
  DossierState() = TDossierState{};
  ASSERT_TRUE(OpenDossier(own, true));
  auto asked = [&] {
    for (const ui::TMessageRequest& r : Sink.Requests)
      if (r.text.contains(QStringLiteral("modifié par ailleurs depuis son ouverture"))) return true;
    return false;
  };
  auto writeParts = [&] {
    TXmlZelvane file;
    file.FileName = own;
    file.OpenDocument();
    file.Root().append_child("Tresorerie").append_child("Scenario1"); // a part written as the switch writes it
    QString error;
    ASSERT_TRUE(file.WriteDocument(error)) << error.toStdString();
  };
  for (const bool outside : {false, true}) {
    SCOPED_TRACE(outside ? "changed by another first" : "written here only");
    if (outside) {
      QFile f(own);
      ASSERT_TRUE(f.open(QIODevice::Append));
      f.write("\n<!-- another -->\n");
    }
    writeParts();
    Sink.Requests.clear();
    Sink.Answer(ui::mrNo);
    EXPECT_EQ(SaveDossierFile(), !outside);
    EXPECT_EQ(asked(), outside);
  }
}

} // namespace lifecycle
