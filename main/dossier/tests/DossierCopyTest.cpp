// Archiving and restoring dossier files: the button and folder rules, the round trip through a
// ".ztz", overwrite questions, hostile archives and failures that are listed, never hidden.
#include "main/dossier/DossierCopy.h"

#include "main/dossier/DossierLock.h"
#include "platform/archive/ZipArchive.h"
#include "platform/ini/Folders.h"
#include "platform/text/AtomicFile.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace zelvane::dossier {
namespace {

void Write(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DossierCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ZELVANE_CONFIG_DIR", Dir.filePath("config").toUtf8());
    Write(Src("Société.zt7"), QByteArray("<zelvane>") + QByteArray(20000, 'x') + "</zelvane>");
  }
  QString Src(const QString& name = {}) const { return Dir.filePath("src/" + name); }
  TDossierCopy::TResult Run(TDossierCopy& copy) {
    ui::TMessageSinkScope scope(Sink);
    return copy.Run();
  }
  QString LastMessage() const { return Sink.Requests.empty() ? QString() : Sink.Requests.back().text; }
  QTemporaryDir Dir;
  ui::TScriptedMessageSink Sink;
};

TEST_F(DossierCopyTest, FileFilterIgnoresCase) {
  struct Case {
    TDossierCopy::TMode mode;
    const char* file;
    bool listed;
  } cases[] = {{TDossierCopy::Archive, "a.zt7", true},  {TDossierCopy::Archive, "A.ZT7", true},
               {TDossierCopy::Archive, "a.ztz", false}, {TDossierCopy::Restore, "b.ZTZ", true},
               {TDossierCopy::Restore, "b.Zt7", true},  {TDossierCopy::Restore, "c.xml", false}};
  for (const Case& c : cases) EXPECT_EQ(TDossierCopy::Accepts(c.mode, c.file), c.listed) << c.file;
}

TEST_F(DossierCopyTest, CopyButtonComparesCanonicalFolders) {
  QDir().mkpath(Dir.filePath("other"));
  ASSERT_TRUE(QFile::link(Src(), Dir.filePath("alias")));
  struct Case {
    TDossierCopy::TMode mode;
    QString file, dest;
    bool compress, enabled;
  } cases[] = {
      {TDossierCopy::Archive, "Société.zt7", Src(), true, true},   // archive made beside the dossier
      {TDossierCopy::Archive, "Société.zt7", Src(), false, false}, // a copy onto itself
      {TDossierCopy::Archive, "Société.zt7", Dir.filePath("alias"), false, false},
      {TDossierCopy::Archive, "Société.zt7", Src() + "/../src/", false, false},
      {TDossierCopy::Archive, "Société.zt7", Dir.filePath("other"), false, true},
      {TDossierCopy::Restore, "s.ZTZ", Dir.filePath("alias"), false, true}, // extracted in place
      {TDossierCopy::Restore, "s.zt7", Src(), false, false},
      {TDossierCopy::Archive, "", Dir.filePath("other"), true, false},
      {TDossierCopy::Archive, "Société.zt7", "   ", true, false},
  };
  for (const Case& c : cases) {
    TDossierCopy copy(c.mode);
    copy.SourceFolder = Src();
    copy.SelectedFile = c.file;
    copy.Compress = c.compress;
    copy.SetDestinationText(c.dest);
    EXPECT_EQ(copy.CanCopy(), c.enabled) << c.file.toStdString() << " -> " << c.dest.toStdString();
  }
}

TEST_F(DossierCopyTest, DestinationFollowsTheSourceFolderWhenAsked) {
  TDossierCopy copy(TDossierCopy::Archive);
  copy.SourceFolder = "/home/u/Clients";
  EXPECT_EQ(copy.DestinationForDestFolder("/mnt/usb"), "/mnt/usb");
  EXPECT_EQ(copy.DestinationForDestFolder(""), "");
  copy.AddSourceFolder = true;
  EXPECT_EQ(copy.DestinationForDestFolder("/mnt/usb"), "/mnt/usb/Clients");
  EXPECT_EQ(copy.DestinationForSourceFolder("/home/u/Autres", "/mnt/usb"), "/mnt/usb/Autres");
  EXPECT_EQ(copy.DestinationForCheckBox("/mnt/usb"), "/mnt/usb/Clients");
  copy.AddSourceFolder = false;
  EXPECT_EQ(copy.DestinationForCheckBox("/mnt/usb"), "/mnt/usb");
}

TEST_F(DossierCopyTest, ArchiveThenRestoreElsewhere) {
  TDossierCopy archive(TDossierCopy::Archive);
  archive.SourceFolder = Src();
  archive.SelectedFile = "Société.zt7";
  archive.SetDestinationText(Dir.filePath("usb"));
  auto r = Run(archive);
  EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join("\n").toStdString();
  // The archive stays beside the dossier and its copy goes to the destination.
  EXPECT_EQ(LastMessage(), QStringLiteral("Opération Terminée : ") + QDir::toNativeSeparators(Src("Société.ztz")) + u'\n' +
                               QDir::toNativeSeparators(Dir.filePath("usb/Société.ztz")));
  ASSERT_TRUE(QFile::exists(Dir.filePath("usb/Société.ztz")));
  EXPECT_EQ(QDir(Src()).entryList(QDir::Files, QDir::Name), (QStringList{"Société.zt7", "Société.ztz"}));
  EXPECT_EQ(Read(Src("Société.ztz")), Read(Dir.filePath("usb/Société.ztz")));
  QStringList entries;
  QString error;
  ASSERT_TRUE(archive::TZipArchive::List(Dir.filePath("usb/Société.ztz"), entries, error));
  EXPECT_EQ(entries, QStringList{"Société.zt7"});

  TDossierCopy restore(TDossierCopy::Restore);
  restore.SourceFolder = Dir.filePath("usb");
  restore.SelectedFile = "Société.ztz";
  restore.SetDestinationText(Dir.filePath("back"));
  r = Run(restore);
  EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join("\n").toStdString();
  EXPECT_EQ(Read(Dir.filePath("back/Société.zt7")), Read(Src("Société.zt7")));
  // The archive is copied into the destination and unpacked there.
  EXPECT_EQ(QDir(Dir.filePath("back")).entryList(QDir::Files, QDir::Name), (QStringList{"Société.zt7", "Société.ztz"}));

  // Again into the same place: the question for the archive's copy (Cancel ends the run), then
  // the one for the dossier (No keeps it).
  Write(Dir.filePath("back/Société.zt7"), "modifié");
  Sink.Requests.clear();
  Sink.Answer(ui::mrCancel);
  r = Run(restore);
  EXPECT_TRUE(r.Cancelled);
  ASSERT_EQ(Sink.Requests.size(), 2u);
  EXPECT_TRUE(Sink.Requests[0].text.contains("Confirmer l'écrasement")) << Sink.Requests[0].text.toStdString();
  EXPECT_EQ(Read(Dir.filePath("back/Société.zt7")), "modifié");
  Sink.Requests.clear();
  Sink.Answer(ui::mrOk);
  Sink.Answer(ui::mrNo);
  r = Run(restore);
  EXPECT_EQ(Read(Dir.filePath("back/Société.zt7")), "modifié");
  ASSERT_EQ(Sink.Requests.size(), 3u);
  EXPECT_TRUE(Sink.Requests[1].text.contains("Souhaitez-vous le remplacer"));

  // Into the folder that holds it: unpacked in place, no copy and no question for the archive.
  QFile::remove(Dir.filePath("usb/Société.zt7"));
  restore.SetDestinationText(Dir.filePath("usb"));
  Sink.Requests.clear();
  r = Run(restore);
  EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join("\n").toStdString();
  EXPECT_EQ(Read(Dir.filePath("usb/Société.zt7")), Read(Src("Société.zt7")));
  EXPECT_EQ(Sink.Requests.size(), 1u);
}

// The archive into the dossier's own folder is made there once; "select all" takes every dossier
// of the folder: one archive under the selected file's name, or one plain copy each; a restore
// takes each file by its kind.
TEST_F(DossierCopyTest, AllFilesOfTheFolderInOneRun) {
  Write(Src("Autre.zt7"), "<zelvane>autre</zelvane>");
  TDossierCopy here(TDossierCopy::Archive);
  here.SourceFolder = Src();
  here.SelectedFile = "Société.zt7";
  here.SetDestinationText(Src());
  EXPECT_TRUE(here.CanCopy());
  here.Compress = false;
  EXPECT_FALSE(here.CanCopy()) << "a plain copy onto itself";
  here.Compress = true;
  auto r = Run(here);
  EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join("\n").toStdString();
  EXPECT_EQ(r.Copied, QStringList{Src("Société.ztz")});

  TDossierCopy all(TDossierCopy::Archive);
  all.SourceFolder = Src();
  all.SelectedFile = "Autre.zt7";
  all.AllFiles = QStringList{"Autre.zt7", "Société.zt7"};
  all.SetDestinationText(Dir.filePath("usb"));
  r = Run(all);
  EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join("\n").toStdString();
  QStringList entries;
  QString error;
  ASSERT_TRUE(archive::TZipArchive::List(Dir.filePath("usb/Autre.ztz"), entries, error));
  EXPECT_EQ(entries, (QStringList{"Autre.zt7", "Société.zt7"}));
  all.Compress = false;
  all.SetDestinationText(Dir.filePath("plain"));
  r = Run(all);
  EXPECT_EQ(QDir(Dir.filePath("plain")).entryList(QDir::Files, QDir::Name), (QStringList{"Autre.zt7", "Société.zt7"}));

  TDossierCopy restore(TDossierCopy::Restore);
  restore.SourceFolder = Dir.filePath("usb");
  Write(Dir.filePath("usb/Seul.zt7"), "<zelvane>seul</zelvane>");
  restore.AllFiles = QStringList{"Autre.ztz", "Seul.zt7"};
  restore.SetDestinationText(Dir.filePath("back"));
  EXPECT_TRUE(restore.CanCopy());
  r = Run(restore);
  EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join("\n").toStdString();
  EXPECT_EQ(QDir(Dir.filePath("back")).entryList(QDir::Files, QDir::Name),
            (QStringList{"Autre.zt7", "Autre.ztz", "Seul.zt7", "Société.zt7"}));
  EXPECT_EQ(Read(Dir.filePath("back/Société.zt7")), Read(Src("Société.zt7")));
}

// A dossier of the program folder (a shipped example) is archived into the destination alone:
// nothing is written beside it.
TEST_F(DossierCopyTest, AShippedDossierIsArchivedIntoTheDestinationAlone) {
  ini::SetProgramFolder(Src());
  struct TReset {
    ~TReset() { ini::SetProgramFolder(QString()); }
  } reset;
  TDossierCopy archive(TDossierCopy::Archive);
  archive.SourceFolder = Src();
  archive.SelectedFile = "Société.zt7";
  archive.SetDestinationText(Dir.filePath("usb"));
  const auto r = Run(archive);
  EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join("\n").toStdString();
  EXPECT_EQ(r.Copied, QStringList{Dir.filePath("usb/Société.ztz")});
  EXPECT_EQ(QDir(Src()).entryList(QDir::Files), QStringList{"Société.zt7"});
}

TEST_F(DossierCopyTest, FailuresAreListedAndOldArchiveKept) {
  Write(Src("Perdu.ztz"), "ancienne archive");
  TDossierCopy archive(TDossierCopy::Archive);
  archive.SourceFolder = Src();
  archive.SelectedFile = "Perdu.zt7"; // vanished since it was listed
  archive.SetDestinationText(Dir.filePath("usb"));
  const auto r = Run(archive);
  ASSERT_FALSE(r.Failures.isEmpty());
  EXPECT_FALSE(LastMessage().startsWith("Opération Terminée"));
  EXPECT_TRUE(LastMessage().contains("Perdu.zt7"));
  EXPECT_EQ(Read(Src("Perdu.ztz")), "ancienne archive");

  // A hostile archive: refused whole, the message names the entry.
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(Src("hostile.ztz")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  zip_file_add(z, "bon.zt7", zip_source_buffer(z, "x", 1, 0), 0);
  zip_file_add(z, "../../evade.zt7", zip_source_buffer(z, "x", 1, 0), 0);
  ASSERT_EQ(zip_close(z), 0);
  TDossierCopy restore(TDossierCopy::Restore);
  restore.SourceFolder = Src();
  restore.SelectedFile = "hostile.ztz";
  restore.SetDestinationText(Dir.filePath("r/s"));
  const auto h = Run(restore);
  EXPECT_TRUE(LastMessage().contains("../../evade.zt7"));
  EXPECT_FALSE(QFile::exists(Dir.filePath("r/s/bon.zt7")));
  EXPECT_FALSE(QFile::exists(Dir.filePath("evade.zt7")));

  // Not a zip at all.
  Write(Src("faux.ztz"), "pas une archive");
  restore.SelectedFile = "faux.ztz";
  EXPECT_FALSE(Run(restore).Failures.isEmpty());
  EXPECT_TRUE(LastMessage().contains("faux.ztz"));
}

// Refusing to replace one file of a plain copy skips that file alone: the others are copied.
TEST_F(DossierCopyTest, PlainCopyAsksBeforeReplacing) {
  Write(Dir.filePath("usb/Société.zt7"), "autre");
  Write(Src("Autre.zt7"), "<zelvane>autre</zelvane>");
  Write(Src("Zeta.zt7"), "<zelvane>zeta</zelvane>");
  Write(Dir.filePath("usb/Zeta.zt7"), "ancien");
  TDossierCopy copy(TDossierCopy::Archive);
  copy.SourceFolder = Src();
  copy.SelectedFile = "Société.zt7";
  copy.AllFiles = QStringList{"Société.zt7", "Autre.zt7", "Zeta.zt7"};
  copy.Compress = false;
  copy.SetDestinationText(Dir.filePath("usb"));
  Sink.Answer(ui::mrCancel); // Société: kept
  Sink.Answer(ui::mrOk);     // Zeta: replaced
  auto r = Run(copy);
  EXPECT_FALSE(r.Cancelled);
  EXPECT_EQ(Read(Dir.filePath("usb/Société.zt7")), "autre");
  EXPECT_EQ(Read(Dir.filePath("usb/Autre.zt7")), Read(Src("Autre.zt7")));
  EXPECT_EQ(Read(Dir.filePath("usb/Zeta.zt7")), Read(Src("Zeta.zt7")));
  EXPECT_EQ(LastMessage(), QStringLiteral("Opération Terminée : ") + QDir::toNativeSeparators(Dir.filePath("usb/Autre.zt7")) + u'\n' +
                               QDir::toNativeSeparators(Dir.filePath("usb/Zeta.zt7")));
  copy.AllFiles.clear();
  Sink.Answer(ui::mrOk);
  r = Run(copy);
  EXPECT_EQ(Read(Dir.filePath("usb/Société.zt7")), Read(Src("Société.zt7")));
  EXPECT_FALSE(QFile::exists(Src("Société.ztz"))) << "no archive without compression";

  // A destination that cannot be created (a file stands in the way).
  Write(Dir.filePath("bloc"), "fichier");
  copy.SetDestinationText(Dir.filePath("bloc/sous"));
  r = Run(copy);
  ASSERT_FALSE(r.Failures.isEmpty());
  EXPECT_TRUE(r.Failures.first().startsWith("Impossible de créer le répertoire "));
}

// A link named like the written file in the destination is never written through, whether the
// copy is plain, an archive made or an archive restored; nothing outside changes and no
// overwrite question is asked.
TEST_F(DossierCopyTest, ALinkAtTheDestinationIsRefused) {
  {
    TDossierCopy archive(TDossierCopy::Archive);
    archive.SourceFolder = Src();
    archive.SelectedFile = "Société.zt7";
    archive.SetDestinationText(Dir.filePath("usb"));
    ASSERT_TRUE(Run(archive).Failures.isEmpty());
  }
  struct Case {
    TDossierCopy::TMode mode;
    const char *source, *file;
    bool compress;
  } cases[] = {{TDossierCopy::Archive, "src", "Société.zt7", false},
               {TDossierCopy::Archive, "src", "Société.zt7", true},
               {TDossierCopy::Restore, "usb", "Société.ztz", false}};
  for (const Case& c : cases) {
    const QString outside = Dir.filePath("dehors/victime"), dest = Dir.filePath("piege");
    Write(outside, "intact");
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    // A restore reads the archive where it lies: the link stands where its entry would be written.
    const QString copied = c.compress ? QString("Société.ztz") : c.mode == TDossierCopy::Restore ? QString("Société.zt7") : QString(c.file);
    ASSERT_TRUE(QFile::link(outside, dest + "/" + copied));
    TDossierCopy copy(c.mode);
    copy.SourceFolder = Dir.filePath(c.source);
    copy.SelectedFile = c.file;
    copy.Compress = c.compress;
    copy.SetDestinationText(dest);
    Sink.Requests.clear();
    const auto r = Run(copy);
    ASSERT_FALSE(r.Failures.isEmpty()) << c.file;
    // A restore names the entry that would pass through the link.
    EXPECT_TRUE(r.Failures.first().contains(c.mode == TDossierCopy::Restore ? copied : dest + "/" + copied))
        << r.Failures.first().toStdString();
    EXPECT_TRUE(r.Failures.first().contains("lien")) << r.Failures.first().toStdString();
    EXPECT_EQ(Read(outside), "intact");
    EXPECT_EQ(Sink.Requests.size(), 1u) << "only the closing message, no overwrite question";
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
  }
}

// A dossier another running program holds is never written over by a copy or a restore: the
// failure names who has it, the file stays as it is, no question is asked first.
TEST_F(DossierCopyTest, ADossierOpenElsewhereIsNotReplaced) {
  TDossierCopy archive(TDossierCopy::Archive);
  archive.SourceFolder = Src();
  archive.SelectedFile = "Société.zt7";
  archive.SetDestinationText(Dir.filePath("usb"));
  ASSERT_TRUE(Run(archive).Failures.isEmpty());
  QFile::copy(Src("Société.zt7"), Dir.filePath("usb/Société.zt7"));
  const QString held = Dir.filePath("poste/Société.zt7");
  Write(held, "ouvert ailleurs");
  QProcess holder;
  holder.start("sleep", {"60"});
  ASSERT_TRUE(holder.waitForStarted());
  Write(TDossierLock::LockPath(held),
        ("marie," + text::HostName() + "," + QString::number(holder.processId()) + "," +
         QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + ";").toUtf8());
  struct Case {
    TDossierCopy::TMode mode;
    const char *source, *file;
    bool compress;
  } cases[] = {{TDossierCopy::Archive, "src", "Société.zt7", false},
               {TDossierCopy::Restore, "usb", "Société.zt7", false},
               {TDossierCopy::Restore, "usb", "Société.ztz", true}};
  for (const Case& c : cases) {
    TDossierCopy copy(c.mode);
    copy.SourceFolder = Dir.filePath(c.source);
    copy.SelectedFile = c.file;
    copy.Compress = c.compress;
    copy.SetDestinationText(Dir.filePath("poste"));
    Sink.Requests.clear();
    const auto r = Run(copy);
    ASSERT_FALSE(r.Failures.isEmpty()) << c.file;
    EXPECT_TRUE(r.Failures.first().contains("est ouvert par marie")) << r.Failures.first().toStdString();
    EXPECT_EQ(Read(held), "ouvert ailleurs") << c.file;
    EXPECT_EQ(Sink.Requests.size(), 1u) << "only the closing message";
  }
  holder.kill();
  holder.waitForFinished();
  TDossierCopy restore(TDossierCopy::Restore);
  restore.SourceFolder = Dir.filePath("usb");
  restore.SelectedFile = "Société.ztz";
  restore.SetDestinationText(Dir.filePath("poste"));
  Sink.Answer(ui::mrYes);
  EXPECT_TRUE(Run(restore).Failures.isEmpty()) << "the holder is gone";
  EXPECT_EQ(Read(held), Read(Src("Société.zt7")));
}

} // namespace
} // namespace zelvane::dossier

namespace zelvane::dossier {
namespace {

// The entry list refuses an archive before any dossier of it is locked: too many entries, or one
// name given twice (said so, never taken for a dossier held by this very program). A lock line of a
// live process on the first name shows that no lock was asked for.
TEST_F(DossierCopyTest, EntryCountAndNamesAreCheckedBeforeAnyLock) {
  const QString many = Src("nombreux.ztz");
  {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(many).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (int i = 0; i <= 10000; ++i)
      zip_file_add(z, QStringLiteral("e%1.zt7").arg(i).toUtf8().constData(), zip_source_buffer(z, "x", 1, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  const QString twice = Src("double.ztz");
  ASSERT_EQ(QProcess::execute(QStringLiteral("python3"),
                              {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile\n"
                                              "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                              "    z.writestr('e0.zt7', 'un')\n"
                                              "    z.writestr('e0.zt7', 'deux')\n"),
                               twice}),
            0);
  const QString target = Dir.filePath("poste");
  Write(target + "/.~lock.e0.zt7#", QStringLiteral("marie,%1,1,%2;\n")
                                        .arg(text::HostName(), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                        .toUtf8());
  struct TCase {
    QString File;
    const char* Says;
  } cases[] = {{QStringLiteral("nombreux.ztz"), "l'archive compte 10001 entrées, plus que les 10000 admises"},
               {QStringLiteral("double.ztz"), "l'entrée \"e0.zt7\" figure deux fois dans l'archive"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    TDossierCopy restore(TDossierCopy::Restore);
    restore.SourceFolder = Src();
    restore.SelectedFile = c.File;
    restore.SetDestinationText(target);
    const auto r = Run(restore);
    ASSERT_EQ(r.Failures.size(), 1);
    EXPECT_TRUE(r.Failures.first().contains(QString::fromUtf8(c.Says))) << r.Failures.first().toStdString();
    EXPECT_FALSE(QFile::exists(target + "/e0.zt7"));
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 1) << "the lock line alone";
  }
}

} // namespace
} // namespace zelvane::dossier
