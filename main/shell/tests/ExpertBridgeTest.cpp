#include "main/shell/commands/ExpertBridge.h"
#include "platform/ipc/WindowEndpoint.h"
#include "shared/WindowMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::app;

namespace {

struct TBridge {
  QTemporaryDir Dir;
  TExpertBridgeHost Host;
  QStringList Messages, Traces;
  QList<QStringList> Starts;
  int Writes = 0;
  TBridge() {
    Host.MainHandle = 4242;
    Host.ExchangeFolder = Dir.filePath(QStringLiteral("expert"));
    Host.ProgramFolder = Dir.filePath(QStringLiteral("program"));
    QDir().mkpath(Host.ProgramFolder);
    Host.WriteXml = [this](const QString& path, QString&) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(QByteArray::number(++Writes));
      return true;
    };
    Host.ShowMessage = [this](const QString& t) { Messages << t; };
    Host.Trace = [this](const QString& t) { Traces << t; };
    Host.Start = [this](const QString& program, const QStringList& args, const QString& folder) {
      Starts << (QStringList{program, folder} + args);
      return qint64(99);
    };
  }
  QString Xml() const {
    QFile f(Host.ExchangeFolder + QStringLiteral("/expert.xml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  void MakeProgram() {
    QFile f(ExpertProgramPath(Host.ProgramFolder));
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n");
    f.setPermissions(f.permissions() | QFile::ExeOwner);
  }
};

} // namespace

TEST(ExpertBridge, WithoutTheExpertProgramStartsIt) {
  TBridge b;
  EXPECT_TRUE(SendDossierToExpert(b.Host));
  EXPECT_EQ(b.Xml(), QStringLiteral("1"));
  EXPECT_EQ(b.Messages, QStringList{QStringLiteral("Erreur : Fichier non trouvé")});
  EXPECT_TRUE(b.Starts.isEmpty());
  b.MakeProgram();
  b.Messages.clear();
  EXPECT_TRUE(SendDossierToExpert(b.Host));
  ASSERT_EQ(b.Starts.size(), 1);
  EXPECT_EQ(b.Starts[0], (QStringList{ExpertProgramPath(b.Host.ProgramFolder), b.Host.ExchangeFolder,
                                      QStringLiteral("/ZELVANE7"), QStringLiteral("4242")}));
  ShowExpertView(b.Host, 3);
  ASSERT_EQ(b.Starts.size(), 2);
  EXPECT_EQ(b.Starts[1].last(), QStringLiteral("/VUE=3"));
  EXPECT_TRUE(b.Messages.isEmpty());
}

// A running expert program hears wParam 1 before the file changes and 0 after, both with the handle.
TEST(ExpertBridge, RunningExpertProgramIsToldAroundTheWrite) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  QCoreApplication app(argc, argv); // posted messages run in the event loop
  TBridge b;
  ipc::TWindowEndpoint endpoint(QStringLiteral("TfrmExpertMainForm"));
  ASSERT_TRUE(endpoint.IsListening());
  QStringList seen;
  endpoint.SetHandler([&](const ipc::TMessage& m) {
    if (m.Msg == shared::WmZelvaneExpert()) seen << QStringLiteral("%1/%2/%3").arg(m.wParam).arg(m.lParam).arg(b.Xml());
    return ipc::LRESULT(1);
  });
  ASSERT_TRUE(SendDossierToExpert(b.Host));
  QElapsedTimer t;
  t.start();
  while (seen.size() < 2 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("1/4242/"), QStringLiteral("0/4242/1")}));
  EXPECT_TRUE(b.Starts.isEmpty());
  // A view without a viewer window: the dossier is handed over, then the page asked.
  seen.clear();
  ShowExpertView(b.Host, 2);
  t.restart();
  while (seen.size() < 3 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("1/4242/1"), QStringLiteral("0/4242/2"), QStringLiteral("22/4242/2")}));
}
