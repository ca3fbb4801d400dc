// The recent list, the start window's rows, the restricted folders and deleting dossiers.
#include "main/dossier/tests/LifecycleFixture.h"

namespace lifecycle {

// Thirty-five distinct paths go in one second apart, then path 10 comes back a day later. It moves
// to the head with its new time, and every other entry keeps its own time. Most recent first, the
// list runs 10, then 34 down to 11, then 9 down to 0. The assertions that the size is kCapacity
// and that the last entry is 5 hold only when kCapacity is 30 and the oldest five (4 down to 0)
// are dropped.
TEST_F(Lifecycle, RecentListKeepsThirtyMostRecentFirstWithTheirOwnTimes) {
  TRecentDossiers recent;
  recent.Load();
  const QDateTime t0(QDate(2026, 1, 1), QTime(8, 0));
  for (int i = 0; i < 35; ++i) recent.Add(QStringLiteral("/d/%1.zt7").arg(i), t0.addSecs(i));
  recent.Add(QStringLiteral("/d/10.zt7"), t0.addDays(1));
  // The checks run on a second instance loaded from disk, so they cover what Save writes and what
  // Load reads, not only the list in memory.
  ASSERT_TRUE(recent.Save());
  TRecentDossiers again;
  again.Load();
  ASSERT_EQ(again.Entries().size(), TRecentDossiers::kCapacity);
  EXPECT_EQ(again.Entries()[0].Path, QStringLiteral("/d/10.zt7"));
  EXPECT_EQ(again.Entries()[0].Opened, t0.addDays(1));
  EXPECT_EQ(again.Entries()[1].Path, QStringLiteral("/d/34.zt7"));
  EXPECT_EQ(again.Entries()[1].Opened, t0.addSecs(34));
  EXPECT_EQ(again.Entries().back().Path, QStringLiteral("/d/5.zt7"));
  // The fixture points ZELVANE_CONFIG_DIR at FConfig, so a default-constructed list is expected to
  // keep its file there as mru.ini.
  EXPECT_TRUE(QFileInfo::exists(FConfig.filePath(QStringLiteral("mru.ini"))));
}

// A section left in the main ini file seeds an empty list on its first load. After the list has
// been saved, a later load must not read that section again, or the removed entry would come back.
TEST_F(Lifecycle, OlderRecentSectionIsImportedOnce) {
  ini::TIniFile main(shared::kZelvaneIni);
  const QString section = QStringLiteral("ZelvaneHistPrev.OvcMenuMRU1.Items");
  // Item1 holds an '=' inside its value; the assertion below expects the whole value, prefix
  // included, as the path.
  main.WriteStrings({{section, QStringLiteral("Count"), QStringLiteral("2")},
                     {section, QStringLiteral("Item0"), QStringLiteral("/old/A.zt7")},
                     {section, QStringLiteral("Item1"), QStringLiteral("x=/old/B.zt7")}});
  TRecentDossiers recent;
  recent.Load();
  ASSERT_EQ(recent.Entries().size(), 2);
  EXPECT_EQ(recent.Entries()[0].Path, QStringLiteral("/old/A.zt7"));
  EXPECT_EQ(recent.Entries()[1].Path, QStringLiteral("x=/old/B.zt7"));
  recent.Remove(QStringLiteral("/old/A.zt7"));
  recent.Save();
  TRecentDossiers again;
  again.Load();
  // The older section is still in the main ini file at this point, so a count of 1 rather than 2
  // shows it was not imported a second time.
  EXPECT_EQ(again.Entries().size(), 1) << "no second import";
}

// Four entries go in: an old-format .ztf file, a path that never existed, a user copy named like a
// model, and the client's own dossier. The rows come out as the three models from the program
// folder first, then Client alone; the copy, the vanished path and the .ztf file get no row.
TEST_F(Lifecycle, StartWindowRowsDropModelsAndVanishedFilesAndHeadWithTheModels) {
  const QString own = WriteDossier(QStringLiteral("Client"));
  QFile::copy(own, Path(QStringLiteral("Historique Reel Normal Vide.zt7")));
  QFile::copy(own, Path(QStringLiteral("Ancien.ztf")));
  // A list on its own file keeps this test from reading or changing the mru.ini that the other
  // tests use.
  TRecentDossiers recent(FConfig.filePath(QStringLiteral("mru-test.ini")));
  const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
  recent.Add(Path(QStringLiteral("Ancien.ztf")), now.addDays(-3));
  recent.Add(Path(QStringLiteral("Parti.zt7")), now.addDays(-2));
  recent.Add(Path(QStringLiteral("Historique Reel Normal Vide.zt7")), now.addDays(-1));
  recent.Add(own, now.addSecs(-60));
  // Building the rows also prunes the list. The closing check shows that the vanished path and the
  // copy named like a model are taken out of the recent entries themselves, while Ancien.ztf stays
  // even though it has no row.
  const QList<TRecentRow> rows = StartWindowRows(recent, kProgramDir);
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].Dossier, QStringLiteral("HISTORIQUE REEL NORMAL VIDE"));
  for (const TRecentRow& r : rows) // the models were never opened: no date, least of all a later one
    EXPECT_EQ(r.Opened.isValid(), !r.Model) << r.Dossier.toStdString();
  EXPECT_EQ(rows[1].Dossier, QStringLiteral("HISTORIQUE REEL SIMPLIFIE VIDE"));
  EXPECT_EQ(rows[2].Path, QDir(kProgramDir).filePath(QStringLiteral("dossiers ZELVANE/HISTORIQUE RAPPORT ANNUEL IFRS VIDE.zt7")));
  EXPECT_TRUE(rows[2].Model);
  EXPECT_EQ(rows[3].Dossier, QStringLiteral("Client"));
  EXPECT_EQ(rows[3].Type, QStringLiteral("ZELVANE 7"));
  // The client's row carries the time given to Add, not the file's modification time.
  EXPECT_EQ(rows[3].Opened, now.addSecs(-60));
  QStringList kept;
  for (const TRecentEntry& e : recent.Entries()) kept << QFileInfo(e.Path).fileName();
  EXPECT_EQ(kept, (QStringList{QStringLiteral("Client.zt7"), QStringLiteral("Ancien.ztf")}));
}

// Folders are compared as canonical paths. An existing sub-folder and one not yet created count as
// inside. A sibling whose name starts with the root's name, a link inside the root that points at
// that sibling, and a path that climbs out with '..' all count as outside.
TEST_F(Lifecycle, RestrictedFoldersAreCanonicalPathsInsideTheRoot) {
  QDir(FDir.path()).mkpath(QStringLiteral("racine/client"));
  QDir(FDir.path()).mkpath(QStringLiteral("racine-bis"));
  // racine/lien lies under the root by its path but leads to racine-bis, so only a check that
  // resolves links can place it outside.
  QFile::link(Path(QStringLiteral("racine-bis")), Path(QStringLiteral("racine/lien")));
  const QString root = Path(QStringLiteral("racine"));
  struct TCase {
    QString Folder;
    bool Inside;
  } cases[] = {{root, true},
               {Path(QStringLiteral("racine/client")), true},
               {Path(QStringLiteral("racine/nouveau/sous")), true},
               {Path(QStringLiteral("racine-bis")), false},
               {Path(QStringLiteral("racine/lien")), false},
               {Path(QStringLiteral("racine/client/../../racine-bis")), false}};
  for (const TCase& c : cases) EXPECT_EQ(FolderInsideRoot(c.Folder, root), c.Inside) << c.Folder.toStdString();

  const QString section = QStringLiteral("ConfigVostrel");
  // With the restriction on, an OpenPath outside the root makes the browse start fall back to the
  // root itself; an OpenPath inside the root is kept as it is.
  shared::WriteIniBool(section, QStringLiteral("RestrictPath"), true);
  shared::WriteIniString(section, QStringLiteral("RootPath"), root);
  shared::WriteIniString(section, QStringLiteral("OpenPath"), Path(QStringLiteral("racine-bis")));
  EXPECT_EQ(BrowseFolders().Start, root);
  shared::WriteIniString(section, QStringLiteral("OpenPath"), Path(QStringLiteral("racine/client")));
  EXPECT_EQ(BrowseFolders().Start, Path(QStringLiteral("racine/client")));

  TNewDossierChoices c;
  c.Name = QStringLiteral("Dehors");
  c.Directory = Path(QStringLiteral("racine-bis"));
  EXPECT_FALSE(AcceptWizardStep2(c));
  // A folder refused at step 2 of the wizard leaves OutsideRootText as the last message shown.
  EXPECT_EQ(Sink.Requests.back().text, OutsideRootText());
  c.Directory = Path(QStringLiteral("racine/client"));
  EXPECT_TRUE(AcceptWizardStep2(c));
}

// The folder holds a real sub-folder with a file, a link to a folder outside and a link to a file
// outside. Deleting the folder must remove the links themselves and leave what they point at.
TEST_F(Lifecycle, WholeFolderDeleteNeverFollowsLinksNorLeavesTheFolder) {
  const QString outside = Path(QStringLiteral("dehors"));
  QDir().mkpath(outside);
  QFile keep(QDir(outside).filePath(QStringLiteral("garde.zt7")));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  const QString folder = Path(QStringLiteral("a-detruire"));
  QDir().mkpath(folder + QStringLiteral("/sous"));
  QFile::copy(keep.fileName(), folder + QStringLiteral("/sous/x.zt7"));
  QFile::link(outside, folder + QStringLiteral("/lien-dossier"));
  QFile::link(keep.fileName(), folder + QStringLiteral("/sous/lien-fichier"));

  Sink.Answer(ui::mrOk);
  // The trailing slash together with true selects the whole-folder delete, and the scripted mrOk
  // answers its confirmation.
  EXPECT_TRUE(DeleteDossier(folder + u'/', true));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(QFileInfo::exists(keep.fileName()));
  EXPECT_EQ(Sink.Requests.back().text, QStringLiteral("Suppression du dossier terminée"));

  // Each guarded folder, the parent of the program folder among them, is refused: DeleteFolderTree
  // returns a list holding only that path and fills the reason.
  for (const QString& guarded : {QStringLiteral("/"), QDir::homePath(), kProgramDir, ini::ConfigFolder(), ini::UserDataFolder(),
                                 QFileInfo(kProgramDir).absolutePath()}) {
    QString reason;
    EXPECT_EQ(DeleteFolderTree(guarded, &reason), QStringList{guarded});
    EXPECT_FALSE(reason.isEmpty()) << guarded.toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(kProgramDir));
}

// The file is the dossier loaded in memory, so the confirmation warns about that first. Cancel
// leaves the file in place; Ok deletes it and takes its path out of the recent list.
TEST_F(Lifecycle, DeletingAFileAsksFirstAndCleansTheRecentList) {
  const QString file = WriteDossier(QStringLiteral("Jetable"));
  RecentDossiers().Load();
  RecentDossiers().Add(file);
  DossierState().CurrentDossierFile = file;
  Sink.Answer(ui::mrCancel);
  EXPECT_FALSE(DeleteDossier(file, false));
  EXPECT_TRUE(Sink.Requests.back().text.startsWith(QStringLiteral("Le dossier que vous voulez détruire est le dossier chargé en mémoire !")));
  EXPECT_TRUE(QFileInfo::exists(file));
  Sink.Answer(ui::mrOk);
  EXPECT_TRUE(DeleteDossier(file, false));
  EXPECT_FALSE(QFileInfo::exists(file));
  for (const TRecentEntry& e : RecentDossiers().Entries()) EXPECT_NE(e.Path, file);
}

// The program folder is moved to a temporary one so the protection can be checked on files the
// test can afford to lose.
TEST_F(Lifecycle, ShippedDossiersAreNeverDeleted) {
  // A program folder of our own, with a model dossier and an example as shipped.
  const QString program = Path(QStringLiteral("programme"));
  const QString model = program + QStringLiteral("/dossiers ZELVANE/HISTORIQUE REEL NORMAL VIDE.ZT7");
  const QString example = program + QStringLiteral("/exemples/Exemple.zt7");
  // Empty files are enough here, since the refusal depends on where a file lies. Each QFile closes
  // as its loop body ends.
  for (const QString& file : {model, example}) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ini::SetProgramFolder(program);

  for (const QString& file : {model, example}) {
    Sink.Requests.clear();
    Sink.Answer(ui::mrOk);
    // Exactly one request, and one that names the file, shows the refusal comes before any
    // confirmation.
    EXPECT_FALSE(DeleteDossier(file, false));
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(Sink.Requests.size(), 1u) << "refused before any confirmation";
    EXPECT_TRUE(Sink.Requests.back().text.contains(file)) << Sink.Requests.back().text.toStdString();
  }
  Sink.Answer(ui::mrOk);
  // The folder holding the model is refused as well, and the examples folder also has a reason to
  // be protected.
  EXPECT_FALSE(DeleteDossier(QFileInfo(model).absolutePath() + u'/', true));
  EXPECT_TRUE(QFileInfo::exists(model));
  EXPECT_FALSE(ProtectedFolderReason(QFileInfo(example).absolutePath()).isEmpty());
  // A copy of a model outside the program folder is the user's own.
  const QString copy = Path(QStringLiteral("HISTORIQUE REEL NORMAL VIDE.ZT7"));
  ASSERT_TRUE(QFile::copy(model, copy));
  Sink.Answer(ui::mrOk);
  // The copy has the model's name and bytes but lies outside the program folder, so it is deleted.
  EXPECT_TRUE(DeleteDossier(copy, false));
  EXPECT_FALSE(QFileInfo::exists(copy));
  // The program folder is set back to the one SetUp uses, because the setting is process-wide.
  ini::SetProgramFolder(kProgramDir);
}

} // namespace lifecycle
