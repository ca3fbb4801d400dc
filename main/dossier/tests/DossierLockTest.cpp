// Who has a dossier open: the lock file beside it, taken over when its process is gone, and the
#include "main/dossier/tests/DossierTestSupport.h"
// support tool that does not write over a dossier a running program holds.
#include "main/dossier/DossierLock.h"

#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

using zelvane::dossier::test::kProgramDir;

// A process of this host that lives until killed.
struct TLiveProcess {
  QProcess Process;
  TLiveProcess() {
    Process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    Process.waitForStarted();
  }
  ~TLiveProcess() { Kill(); }
  qint64 Id() const { return Process.processId(); }
  void Kill() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.kill();
    Process.waitForFinished();
  }
};

void WriteLock(const QString& dossier, const QString& user, const QString& host, qint64 process, const QDateTime& since) {
  QFile f(TDossierLock::LockPath(dossier));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write((user + u',' + host + u',' + QString::number(process) + u',' + since.toUTC().toString(Qt::ISODate) + u';').toUtf8());
}

} // namespace

TEST(DossierLock, HeldByALiveProcessTakenOverWhenItIsGone) {
  QTemporaryDir dir;
  const QString dossier = dir.filePath(QStringLiteral("Société.zt7"));
  EXPECT_EQ(TDossierLock::LockPath(dossier), dir.filePath(QStringLiteral(".~lock.Société.zt7#")));
  TLiveProcess other;
  WriteLock(dossier, QStringLiteral("marie"), text::HostName(), other.Id(), QDateTime::currentDateTime());
  TDossierLock lock;
  QString error;
  EXPECT_FALSE(lock.Acquire(dossier, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("marie"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QString::number(other.Id()))) << error.toStdString();
  ASSERT_TRUE(TDossierLock::OtherHolder(dossier));

  other.Kill();
  EXPECT_FALSE(TDossierLock::OtherHolder(dossier)) << "the process is gone";
  ASSERT_TRUE(lock.Acquire(dossier, &error)) << error.toStdString();
  const auto mine = TDossierLock::ReadHolder(dossier);
  ASSERT_TRUE(mine);
  EXPECT_TRUE(TDossierLock::IsThisProcess(*mine));
  lock.Release();
  EXPECT_FALSE(QFile::exists(TDossierLock::LockPath(dossier)));

  // Another host cannot be asked about its processes: its lock counts for a day.
  struct TCase {
    int AgeHours;
    bool Held;
  } cases[] = {{2, true}, {30, false}};
  for (const TCase& c : cases) {
    WriteLock(dossier, QStringLiteral("paul"), QStringLiteral("autre-poste"), 1, QDateTime::currentDateTime().addSecs(-3600 * c.AgeHours));
    EXPECT_EQ(bool(TDossierLock::OtherHolder(dossier)), c.Held) << c.AgeHours;
  }
}

// Two processes writing one dossier: the support tool refuses to write over a dossier a running
// program holds (naming it) unless forced, and writes once the holder is gone.
TEST(DossierLock, ToolDoesNotWriteOverADossierOpenElsewhere) {
  const QString model = kProgramDir + QStringLiteral("/dossiers ZELVANE/HISTORIQUE REEL SIMPLIFIE VIDE.ZT7");
  if (!QFile::exists(model)) GTEST_SKIP() << "no model dossiers built";
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("Commun.zt7"));
  ASSERT_TRUE(QFile::copy(model, target));
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  const QByteArray before = [&] {
    QFile f(target);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  TLiveProcess holder;
  WriteLock(target, QStringLiteral("marie"), text::HostName(), holder.Id(), QDateTime::currentDateTime());
  auto run = [&](QStringList extra) {
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(kProgramDir + QStringLiteral("/zvdossier"), QStringList{QStringLiteral("resave"), model, target} + extra);
    p.waitForFinished(120000);
    return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
  };
  auto [code, err] = run({});
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(err.contains(QStringLiteral("marie"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QString::number(holder.Id()))) << err.toStdString();
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  std::tie(code, err) = run({QStringLiteral("--force")});
  EXPECT_EQ(code, 0) << err.toStdString();
  holder.Kill();
  QFile::remove(target);
  std::tie(code, err) = run({});
  EXPECT_EQ(code, 0) << "a lock left by a killed process does not count: " << err.toStdString();
  EXPECT_TRUE(QFile::exists(target));
}

namespace {

// Reads the next line a child process writes.
QByteArray NextLine(QProcess& p) {
  while (!p.canReadLine())
    if (!p.waitForReadyRead(60000)) return {};
  return p.readLine().trimmed();
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Two processes taking one dossier's lock at the same moment, 200 times: exactly one holds it each
// time, the other is told who, and every holder's save is there at the end.
TEST(DossierLock, TwoProcessesRacingNeverBothHoldIt) {
  QTemporaryDir dir;
  const QString dossier = dir.filePath(QStringLiteral("Commun.zt7"));
  const QString counter = dir.filePath(QStringLiteral("enregistrements.txt"));
  int acquisitions = 0;
  for (int round = 0; round < 200; ++round) {
    std::array<QProcess, 2> racers;
    for (QProcess& p : racers) p.start(QStringLiteral(ZELVANE_LOCK_RACER), {dossier, counter});
    for (QProcess& p : racers) ASSERT_EQ(NextLine(p), "ready");
    for (QProcess& p : racers) p.write("go\n");
    for (QProcess& p : racers) p.waitForBytesWritten(10000);
    int acquired = 0;
    for (QProcess& p : racers) {
      const QByteArray answer = NextLine(p);
      if (answer == "acquired") ++acquired;
      else EXPECT_TRUE(answer.startsWith("refused Le dossier Commun.zt7")) << answer.toStdString();
    }
    for (QProcess& p : racers) {
      p.write("end\n");
      p.closeWriteChannel();
    }
    for (QProcess& p : racers) {
      ASSERT_TRUE(p.waitForFinished(60000));
      EXPECT_EQ(p.exitCode(), 0);
    }
    acquisitions += acquired;
    ASSERT_EQ(acquired, 1) << "round " << round;
  }
  EXPECT_EQ(FileBytes(counter).trimmed().toInt(), acquisitions) << "a save was lost";
  EXPECT_FALSE(QFile::exists(TDossierLock::LockPath(dossier)));
}

// The support tool holds the dossier for its whole load and save: two at once on one dossier never
// lose a save silently. One writes another dossier over it while the other resaves it; when both
// say they wrote, the other dossier's contents are what remains; a refusal names the holder or
// the change.
TEST(DossierLock, TwoToolsAtOnceLoseNoSave) {
  const QString models = kProgramDir + QStringLiteral("/dossiers ZELVANE/");
  const QString simple = models + QStringLiteral("HISTORIQUE REEL SIMPLIFIE VIDE.ZT7");
  const QString normal = models + QStringLiteral("HISTORIQUE REEL NORMAL VIDE.ZT7");
  if (!QFile::exists(simple) || !QFile::exists(normal)) GTEST_SKIP() << "no model dossiers built";
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("Commun.zt7"));
  const QByteArray normalName = "<Nom>HISTORIQUE REEL NORMAL VIDE</Nom>";
  ASSERT_TRUE(FileBytes(normal).contains(normalName));
  ASSERT_FALSE(FileBytes(simple).contains(normalName));
  for (int round = 0; round < 12; ++round) {
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(simple, target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QProcess other, resave;
    other.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("resave"), normal, target});
    resave.start(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("resave"), target, target});
    ASSERT_TRUE(other.waitForFinished(120000));
    ASSERT_TRUE(resave.waitForFinished(120000));
    for (QProcess* p : {&other, &resave}) {
      const QString err = QString::fromUtf8(p->readAllStandardError());
      if (p->exitCode() == 0) continue;
      EXPECT_EQ(p->exitCode(), 1);
      EXPECT_TRUE(err.contains(QStringLiteral("est ouvert par")) || err.contains(QStringLiteral("modifié par ailleurs")))
          << err.toStdString();
    }
    if (other.exitCode() == 0) {
      EXPECT_TRUE(FileBytes(target).contains(normalName)) << "round " << round << ": the other dossier's save was lost";
    }
  }
}

// A lock that cannot be made is told about the dossier chosen, in French, never by the lock's own
// file nor the system's English.
TEST(DossierLock, AFolderWhereItCannotBeMadeNamesTheDossier) {
  QTemporaryDir dir;
  struct TCase {
    QString Dossier;
    const char* Reason;
  };
  // A folder that is there but takes no new file is not called missing.
  const char* system = ::geteuid() == 0 ? "le dossier n'accepte pas de nouveau fichier" : "accès refusé";
  for (const TCase& c : {TCase{QStringLiteral("/proc/sys/Exemple - Ateliers.zt7"), system},
                         TCase{dir.filePath(QStringLiteral("absent/Exemple.zt7")), "dossier introuvable"}}) {
    TDossierLock lock;
    QString why;
    EXPECT_FALSE(lock.Acquire(c.Dossier, &why));
    EXPECT_EQ(why, c.Dossier + QStringLiteral(" : écriture impossible (") + QString::fromUtf8(c.Reason) + u')');
  }
  for (const int code : {EIO, ENOENT, EBUSY, EACCES}) {
    const QString text = text::ErrnoText(code);
    EXPECT_FALSE(text.isEmpty() || text == QString::fromLocal8Bit(std::strerror(code))) << code;
  }
}
