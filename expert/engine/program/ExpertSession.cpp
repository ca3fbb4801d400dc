#include "expert/engine/program/ExpertSession.h"

#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/ini/Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace zelvane::expert {

namespace {
QString WithSlash(const QString& f) { return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'); }
} // namespace

TExpertFolders TExpertFolders::Standard() {
  TExpertFolders f;
  f.RepertoireExe = WithSlash(ini::ProgramFolder() + QStringLiteral("/expert"));
  f.UserCopies = WithSlash(ini::UserDataFolder() + QStringLiteral("/expert"));
  f.Exchange = f.UserCopies;
  QDir().mkpath(f.Exchange);
  return f;
}

QString TExpertFolders::ExpertXmlPath() const {
  const QString exchanged = ini::FindFileNoCase(Exchange, QStringLiteral("expert.xml"));
  return QFileInfo::exists(exchanged) ? exchanged : ini::FindFileNoCase(RepertoireExe, QStringLiteral("expert.xml"));
}

int TBatchMessageSink::Ask(const ui::TMessageRequest& request) {
  ++FCount;
  const int answer = ui::DefaultResult(request);
  Log(request.text);
  return answer;
}

void TBatchMessageSink::Log(const QString& line) {
  const QByteArray text = line.toUtf8();
  std::fprintf(stderr, "%s\n", text.constData());
  std::fflush(stderr);
  if (FLogPath.isEmpty()) return;
  QFile log(FLogPath);
  if (log.open(QIODevice::WriteOnly | QIODevice::Append))
    log.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ' + text + '\n');
}

TExpertSession::TExpertSession(const TExpertFolders& folders) : FFolders(folders) {}

TExpertSession::~TExpertSession() {
  FBuilder.reset();
  FModule.reset();
}

int TExpertSession::Start() {
  FError.clear();
  Defs().RepertoireExe = FFolders.RepertoireExe;
  Defs().RepertoireDonnees = FFolders.Exchange;
  if (!LoadTextLibrary(FFolders.RepertoireExe, Defs().bNormalite)) {
    FError = QStringLiteral("%1 : fichier absent ou illisible").arg(FFolders.RepertoireExe + TextLibraryName(Defs().bNormalite));
    return ecConnaissances;
  }
  FModule = std::make_unique<TDataModule1>(FFolders.RepertoireExe);
  if (FFolders.UserCopies != FFolders.RepertoireExe) FModule->SetUserFolder(FFolders.UserCopies);
  FModule->SetExpertXmlPath(FFolders.ExpertXmlPath());
  try {
    FModule->ChargeExpert();
    FModule->ChargeConcepts();
    FBuilder = std::make_unique<TExpertBuilder>();
    FBuilder->Reload();
  } catch (const EExpertError& e) {
    FError = e.Message();
    FBuilder.reset();
    return ecConnaissances;
  }
  return RunModel();
}

int TExpertSession::Reload() {
  if (!FModule || !FBuilder) return Start();
  FError.clear();
  try {
    FModule->SetExpertXmlPath(FFolders.ExpertXmlPath());
    FModule->ChargeExpert();
    FChoix.ListePeriodes.clear();
    FBuilder->Reload();
  } catch (const EExpertError& e) {
    FError = e.Message();
    return ecConnaissances;
  }
  return RunModel();
}

int TExpertSession::RunModel() {
  try {
    FChoix.Remplit(*FBuilder);
    FChoix.Valide(*FBuilder);
  } catch (const EExpertError& e) {
    FError = e.Message();
    return ecConnaissances;
  }
  if (Defs().PeriodesSelectionnees.empty()) {
    FError = QStringLiteral("Aucune période à analyser dans %1").arg(FModule->ExpertXmlPath());
    return ecPeriodes;
  }
  return ecOk;
}

} // namespace zelvane::expert
