// Saving a dossier: renamed dossiers, Save as, the dossiers folder, free space and the progress
// window.
#include "main/dossier/tests/LifecycleFixture.h"

namespace lifecycle {

TEST_F(Lifecycle, RenamedDossierKeepsOrReplacesThePreviousFile) {
  struct TCase {
    int Choice;
    bool Written, OldKept;
  } cases[] = {{ui::mrYes, true, true}, {ui::mrOk, true, false}, {ui::mrCancel, false, true}};
  for (const TCase& c : cases) {
    const QString old = WriteDossier(QStringLiteral("Ancien"));
    QFile::remove(Path(QStringLiteral("Nouveau.zt7")));
    DossierState().CurrentDossierFile = old;
    DossierState().DossierHasFile = true;
    DossierState().Name = QStringLiteral("Nouveau");
    Services.RenameChoice = c.Choice;
    EXPECT_EQ(SaveDossierFile(), c.Written);
    EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("Nouveau.zt7"))), c.Written) << c.Choice;
    EXPECT_EQ(QFileInfo::exists(old), c.OldKept) << c.Choice;
    EXPECT_EQ(DossierState().CurrentDossierFile, c.Written ? Path(QStringLiteral("Nouveau.zt7")) : old);
  }
  // A name with a point keeps it whole; the same name asks nothing, but one that differs only by
  // case names another file: the rename question comes first.
  DossierState().Name = QStringLiteral("Bilan 2.1");
  Services.RenameChoice = ui::mrCancel;
  DossierState().CurrentDossierFile = Path(QStringLiteral("Bilan 2.1.zt7"));
  EXPECT_TRUE(SaveDossierFile());
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Bilan 2.1.zt7"))));
  DossierState().CurrentDossierFile = Path(QStringLiteral("bilan 2.1.zt7"));
  EXPECT_FALSE(SaveDossierFile());
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("bilan 2.1.zt7"))));
}

// Two dossiers of one company saved from files of other names both take the company's name: the
// second never writes over the first unasked.
TEST_F(Lifecycle, RenamedDossierAsksBeforeWritingOverAnotherDossier) {
  const QString other = WriteDossier(QStringLiteral("Nouveau"));
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  file.close();
  // The file it had may differ from the other one's name only by case (an import renames the
  // dossier to the company's name in capitals).
  for (const auto& [previous, answer] : {std::pair{"Ancien", ui::mrNo}, std::pair{"Ancien", ui::mrYes},
                                         std::pair{"nouveau", ui::mrNo}, std::pair{"nouveau", ui::mrYes}}) {
    SCOPED_TRACE(previous);
    if (answer == ui::mrNo) {
      // The other dossier as it was before the round.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(kept);
      file.close();
    }
    const QString old = WriteDossier(QString::fromLatin1(previous));
    DossierState().CurrentDossierFile = old;
    DossierState().DossierHasFile = true;
    DossierState().Name = QStringLiteral("Nouveau");
    DossierState().Modified = true;
    Services.RenameChoice = ui::mrYes; // "Conserver"
    Sink.Requests.clear();
    Sink.Answer(answer);
    EXPECT_EQ(SaveDossierFile(), answer == ui::mrYes);
    ASSERT_EQ(Sink.Requests.size(), 1u) << answer;
    EXPECT_EQ(Sink.Requests[0].text, kDossierExistsText);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll() == kept, answer == ui::mrNo) << answer;
    file.close();
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ(DossierState().CurrentDossierFile, answer == ui::mrYes ? other : old);
  }
}

// The archives of past years live only in the file: a save under another name takes them along.
TEST_F(Lifecycle, SavingUnderANewNameKeepsTheArchivesOfTheFile) {
  const auto archives = [](const QString& path) {
    TXmlZelvane file;
    file.FileName = path;
    file.OpenDocument();
    int n = 0;
    for (pugi::xml_node a = file.Root().child("Historique").child("Archives").first_child(); a; a = a.next_sibling()) ++n;
    return n;
  };
  struct TCase {
    const char* What;
    int Choice; // rename question; 0: save-as into a sub-folder under the same name
  } cases[] = {{"Conserver", ui::mrYes}, {"Remplacer", ui::mrOk}, {"Enregistrer sous", 0}};
  for (const TCase& c : cases) {
    const QString old = WriteDossier(QStringLiteral("Ancien"));
    DossierState().CurrentDossierFile = old;
    DossierState().DossierHasFile = true;
    TXmlZelvane& file = DossierFile();
    file.FileName = old;
    file.OpenDocument();
    ASSERT_TRUE(file.ArchiveHistoColumn(QStringLiteral("3000"), QStringLiteral("Ancien"), QStringLiteral("31/12/2022"),
                                        QStringLiteral("avant")));
    QString error;
    ASSERT_TRUE(file.WriteDocument(error)) << error.toStdString();
    ASSERT_EQ(archives(old), 1);
    Sink.Requests.clear();
    QString target;
    if (c.Choice) {
      QFile::remove(Path(QStringLiteral("Nouveau.zt7")));
      Services.RenameChoice = c.Choice;
      DossierState().Name = QStringLiteral("Nouveau");
      ASSERT_TRUE(SaveDossierFile()) << c.What;
      target = Path(QStringLiteral("Nouveau.zt7"));
    } else {
      QDir(FDir.path()).mkpath(QStringLiteral("copie"));
      ASSERT_TRUE(AcceptSaveAs(Path(QStringLiteral("copie")), QStringLiteral("Ancien"), QString(), QString())) << c.What;
      target = Path(QStringLiteral("copie/Ancien.zt7"));
    }
    EXPECT_TRUE(Sink.Requests.empty()) << c.What << ": " << (Sink.Requests.empty() ? "" : Sink.Requests.back().text.toStdString());
    EXPECT_EQ(archives(target), 1) << c.What;
    EXPECT_TRUE(DossierFile().CarryFrom.isEmpty()) << c.What;
    QFile::remove(target);
  }
}

// A dossier opened from a temporary folder (a mail program's) is saved into the dossiers folder,
// its archives with it; the file it came from stays as it was. A dossier of that name there is
// replaced only when the user says so.
TEST_F(Lifecycle, ADossierOpenedFromATemporaryFolderIsSavedIntoTheDossiersFolder) {
  const QString written = WriteDossier(QStringLiteral("Courrier"));
  {
    TXmlZelvane file;
    file.FileName = written;
    file.OpenDocument();
    DossierState().CurrentDossierFile = written;
    DossierState().DossierHasFile = true;
    ASSERT_TRUE(file.ArchiveHistoColumn(QStringLiteral("3000"), QStringLiteral("N-1"), QStringLiteral("31/12/2022"), QString()));
    QString error;
    ASSERT_TRUE(file.WriteDocument(error)) << error.toStdString();
  }
  QDir(FDir.path()).mkpath(QStringLiteral("Temp"));
  const QString mail = Path(QStringLiteral("Temp/Courrier.zt7"));
  ASSERT_TRUE(QFile::rename(written, mail));
  const QByteArray sent = test::ReadAll(mail);
  const QString dossiers = Path(QStringLiteral("Dossiers"));
  const QString target = dossiers + QStringLiteral("/Courrier.zt7");
  for (const int answer : {0, int(ui::mrNo), int(ui::mrYes)}) { // 0: no file there yet
    SCOPED_TRACE(answer);
    DossierState().CurrentDossierFile = mail;
    DossierState().DossierHasFile = true;
    DossierState().Name = QStringLiteral("Courrier");
    DossierState().SaveFolder = dossiers;
    DossierState().Stamp = TDiskStamp::Of(mail); // as its open left it
    if (answer) {
      QFile::remove(target);
      QDir().mkpath(dossiers);
      QFile other(target);
      ASSERT_TRUE(other.open(QIODevice::WriteOnly));
      other.write("autre");
    }
    Sink.Requests.clear();
    if (answer) Sink.Answer(answer);
    const bool saved = SaveDossierFile();
    EXPECT_EQ(saved, answer != int(ui::mrNo));
    EXPECT_EQ(Sink.Requests.size(), answer ? 1u : 0u);
    EXPECT_EQ(test::ReadAll(mail), sent) << "the mail program's file is left as it was";
    if (!saved) {
      EXPECT_EQ(test::ReadAll(target), QByteArray("autre"));
      EXPECT_EQ(DossierState().CurrentDossierFile, mail);
      EXPECT_EQ(DossierState().SaveFolder, dossiers);
      continue;
    }
    EXPECT_EQ(DossierState().CurrentDossierFile, target);
    EXPECT_TRUE(DossierState().SaveFolder.isEmpty()) << "the next save writes the file it has";
    TXmlZelvane file;
    file.FileName = target;
    file.OpenDocument();
    EXPECT_TRUE(file.Root().child("Historique").child("Archives").child("Archive")) << "the archives come along";
  }
}

TEST_F(Lifecycle, FreeSpaceAtTheLimitSavesAndOneByteLessAsks) {
  for (const qint64 free : {kMinFreeSpace, kMinFreeSpace - 1}) {
    FreeSpaceProbe() = [free](const QString&) { return TFreeSpace{free, QStringLiteral("/media/cle")}; };
    DossierState().Name = QStringLiteral("Disque");
    DossierState().CurrentDossierFile = Path(QStringLiteral("Disque.zt7"));
    DossierState().DossierHasFile = false;
    QFile::remove(DossierState().CurrentDossierFile);
    Sink.Requests.clear();
    if (free < kMinFreeSpace) Sink.Answer(ui::mrNo);
    const bool written = SaveDossierFile();
    EXPECT_EQ(written, free == kMinFreeSpace);
    EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("Disque.zt7"))), written);
    EXPECT_EQ(Sink.Requests.size(), written ? 0u : 1u);
    if (!written)
      EXPECT_EQ(Sink.Requests.back().text,
                QStringLiteral("Le disque /media/cle ne comporte plus que 1.457.663 octets disponibles (ou quota disponible pour "
                               "l'utilisateur courant).\r\rEtes-vous sûr de vouloir enregistrer sur ce disque ?"));
  }
}

TEST_F(Lifecycle, SaveOwnsTheProgressWindowAndEndsItWhateverTheWriterDid) {
  // A folder that is a file: the writer fails.
  QFile blocker(Path(QStringLiteral("fichier")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  struct TCase {
    QString File;
    bool Written;
  } cases[] = {{Path(QStringLiteral("Progres.zt7")), true}, {Path(QStringLiteral("fichier/Progres.zt7")), false}};
  for (const TCase& c : cases) {
    Services.SilentWhileRecalculating.clear();
    Services.Finished = Services.ExtrasCleared = 0;
    DossierState().Name = QStringLiteral("Progres");
    DossierState().CurrentDossierFile = c.File;
    DossierState().DossierHasFile = false;
    Sink.Requests.clear();
    ProgressSilence() = false;
    EXPECT_EQ(SaveDossierFile(), c.Written) << c.File.toStdString();
    // Silent through the recalculation, down again after, the window finished and the extras back.
    EXPECT_EQ(Services.SilentWhileRecalculating, std::vector<bool>{true}) << c.File.toStdString();
    EXPECT_FALSE(ProgressSilence()) << c.File.toStdString();
    EXPECT_EQ(Services.Finished, 1) << c.File.toStdString();
    EXPECT_EQ(Services.ExtrasCleared, 1) << c.File.toStdString();
  }
  // An outer operation that already owns the window keeps it after the save.
  ProgressSilence() = true;
  DossierState().CurrentDossierFile = Path(QStringLiteral("Progres.zt7"));
  EXPECT_TRUE(SaveDossierFile());
  EXPECT_TRUE(ProgressSilence());
  ProgressSilence() = false;
}

TEST_F(Lifecycle, DossierNamesThatCannotNameAFileGoThroughSaveAs) {
  struct TCase {
    const char* Name;
    bool Valid;
  } cases[] = {{"Bilan 2.1", true}, {"Société été", true}, {"a/b", false}, {".", false}, {"..", false},
               {"ligne\nsuite", false}, {"tab\tnom", false}, {"", false}, {"...", true}};
  for (const TCase& c : cases) EXPECT_EQ(DossierNameError(QString::fromUtf8(c.Name)).isEmpty(), c.Valid) << c.Name;

  DossierState().Name = QStringLiteral("../../etc/x");
  DossierState().CurrentDossierFile = Path(QStringLiteral("A.zt7"));
  EXPECT_FALSE(SaveDossierFile());
  EXPECT_EQ(Services.SaveAsCalls, 1);
  EXPECT_FALSE(AcceptSaveAs(FDir.path(), QStringLiteral("a/b"), QString(), QString()));
  EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());

  // The save-as target exists: No keeps the dialog, Yes writes.
  const QString existing = WriteDossier(QStringLiteral("Existant"));
  Sink.Answer(ui::mrNo);
  EXPECT_FALSE(AcceptSaveAs(FDir.path(), QStringLiteral("Existant"), QStringLiteral("C"), QStringLiteral("F")));
  Sink.Answer(ui::mrYes);
  EXPECT_TRUE(AcceptSaveAs(FDir.path(), QStringLiteral("Existant"), QStringLiteral("C"), QStringLiteral("F")));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010000040LL), 0), QStringLiteral("C"));
  EXPECT_TRUE(DossierState().DossierHasFile);
  EXPECT_EQ(DossierState().CurrentDossierFile, existing);
}

// A save-as whose file cannot be written leaves the dossier as it was: name, file, fields and
// modified state; the next save goes to the old file.
TEST_F(Lifecycle, FailedSaveAsChangesNothing) {
  QFile blocker(Path(QStringLiteral("fichier"))); // a folder that is a file: the writer fails
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString consultant = QString::number(10010000040LL), name = QString::number(10010000060LL);
  struct TCase { const char* What; bool HasFile; bool Modified; } cases[] = {
      {"saved dossier, changed", true, true}, {"saved dossier, unchanged", true, false}, {"new dossier", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const QString old = WriteDossier(QStringLiteral("Premier"));
    DossierState().CurrentDossierFile = old;
    DossierState().DossierHasFile = c.HasFile;
    DossierState().Modified = c.Modified;
    params::SetParamTextAt(consultant, 0, QStringLiteral("Avant"));
    Sink.Requests.clear();
    EXPECT_FALSE(AcceptSaveAs(Path(QStringLiteral("fichier")), QStringLiteral("Second"), QStringLiteral("Apres"), QString()));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Second.zt7"))));
    EXPECT_EQ(DossierState().Name, QStringLiteral("Premier"));
    EXPECT_EQ(DossierState().CurrentDossierFile, old);
    EXPECT_EQ(DossierState().DossierHasFile, c.HasFile);
    EXPECT_EQ(DossierState().Modified, c.Modified);
    EXPECT_EQ(params::GetParamTextAt(name, 0), QStringLiteral("Premier"));
    EXPECT_EQ(params::GetParamTextAt(consultant, 0), QStringLiteral("Avant"));
    EXPECT_TRUE(DossierFile().CarryFrom.isEmpty());
    // Ctrl+S: the old place.
    QFile::remove(old);
    EXPECT_TRUE(SaveDossierFile());
    EXPECT_TRUE(QFileInfo::exists(old));
  }
}

} // namespace lifecycle
