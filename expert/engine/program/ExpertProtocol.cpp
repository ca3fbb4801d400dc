#include "expert/engine/program/ExpertProtocol.h"

#include <QFile>
#include <exception>
#include <utility>

namespace zelvane::expert {

TKestraneRequest ReadKestraneRequest(const QByteArray& content) {
  TKestraneRequest r;
  QStringList lines = QString::fromLocal8Bit(content).split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  if (lines.size() < 4) {
    r.Error = QStringLiteral("kestrane.txt : quatre lignes attendues, %1 lues").arg(content.isEmpty() ? 0 : lines.size());
    return r;
  }
  bool okHandle = false, okCourt = false;
  r.HandleZelvane = lines.at(0).trimmed().toLongLong(&okHandle);
  r.NomFichierRapport = lines.at(1).trimmed();
  r.FormatRapport = lines.at(2).trimmed();
  r.RapportCourtTexte = lines.at(3).trimmed();
  r.RapportCourtNum = r.RapportCourtTexte.toInt(&okCourt);
  if (!okHandle || !okCourt) {
    r.Error = QStringLiteral("kestrane.txt : %1 n'est pas un nombre entier").arg(!okHandle ? QStringLiteral("la ligne 1") : QStringLiteral("la ligne 4"));
    return r;
  }
  if (r.NomFichierRapport.isEmpty()) {
    r.Error = QStringLiteral("kestrane.txt : la ligne 2 ne nomme aucun fichier");
    return r;
  }
  r.Valid = true;
  return r;
}

long long TExpertProtocol::Handle(long long wParam, long long lParam) {
  switch (wParam) {
  case 1:
    FHandleZelvane = lParam;
    FView.HideViews();
    break;
  case 0:
    FHandleZelvane = lParam;
    Reload();
    break;
  case 3:
    Batch();
    break;
  case 21:
  case 22:
  case 23:
    // A view asked while the dossier reloads (the refresh window lets requests in) is shown once
    // the reload has put its first page up.
    if (FReloading) FPendingView = int(wParam - 20);
    else FView.ShowView(int(wParam - 20));
    break;
  default: break;
  }
  return 1;
}

void TExpertProtocol::Reload() {
  FReloading = true;
  FView.HideViews();
  FView.ShowRefreshBar();
  QString error;
  bool ok = false;
  try {
    ok = FView.Reinitdossier(error);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  FView.CloseRefreshBar();
  if (!ok) FView.LogMessage(error);
  FView.ShowViews();
  FReloading = false;
  if (const int view = std::exchange(FPendingView, 0)) FView.ShowView(view);
}

void TExpertProtocol::Batch() {
  FModeKestrane = true;
  QFile file(FKestranePath);
  QByteArray content;
  if (file.open(QIODevice::ReadOnly)) content = file.readAll();
  const TKestraneRequest r = file.isOpen() ? ReadKestraneRequest(content)
                                           : TKestraneRequest{0, {}, {}, {}, 0, false,
                                                              QStringLiteral("%1 : %2").arg(FKestranePath, file.errorString())};
  if (!r.Valid) {
    FView.LogMessage(r.Error);
    FModeKestrane = false;
    return;
  }
  FHandleZelvane = r.HandleZelvane;
  FView.HideViews();
  QString error;
  bool ok = false;
  try {
    ok = FView.Reinitdossier(error) && FView.WriteBatchReport(r.NomFichierRapport, r.FormatRapport, r.RapportCourtTexte, error);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!ok) FView.LogMessage(error);
  FView.ShowViews();
  FModeKestrane = false;
}

} // namespace zelvane::expert
