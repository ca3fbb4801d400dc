#pragma once
// The expert side of "Wm_ZelvaneExpert": wParam 1 hides the views, 0 reloads the dossier, 3 runs
// the batch report that kestrane.txt describes, 21 to 23 show a view (21 the global appreciation,
// 22 the factors, 23 the report); every request is answered 1.
#include <QString>
#include <QStringList>

namespace zelvane::expert {

// What the main window does for the protocol.
class IExpertMainView {
public:
  virtual ~IExpertMainView() = default;
  virtual void HideViews() = 0;
  virtual void ShowViews() = 0;
  // Reloads expert.xml and runs the analysis again; false with a message when it failed.
  virtual bool Reinitdossier(QString& error) = 0;
  // Writes and saves the report of a batch request; false with a message when a file was not written.
  virtual bool WriteBatchReport(const QString& file, const QString& format, const QString& court, QString& error) = 0;
  // A message of a request that nobody answers.
  virtual void LogMessage(const QString& text) = 0;
  // "Récupération des données" while a reload runs; closed whatever happens.
  virtual void ShowRefreshBar() {}
  virtual void CloseRefreshBar() {}
  // View 1 global appreciation, 2 factors, 3 report (asked by the main application).
  virtual void ShowView(int) {}
};

// The four lines of kestrane.txt: window handle, report file, format, short-report flag.
struct TKestraneRequest {
  long long HandleZelvane = 0;
  QString NomFichierRapport, FormatRapport, RapportCourtTexte;
  int RapportCourtNum = 0;
  bool Valid = false;
  QString Error;
};
TKestraneRequest ReadKestraneRequest(const QByteArray& content);

class TExpertProtocol {
public:
  TExpertProtocol(IExpertMainView& view, const QString& kestranePath) : FView(view), FKestranePath(kestranePath) {}
  // The answer is 1 for every wParam.
  long long Handle(long long wParam, long long lParam);

  long long HandleZelvane() const { return FHandleZelvane; }
  void SetHandleZelvane(long long h) { FHandleZelvane = h; }
  // True only while a batch request runs.
  bool ModeKestrane() const { return FModeKestrane; }

private:
  void Reload();
  void Batch();
  IExpertMainView& FView;
  QString FKestranePath;
  long long FHandleZelvane = 0;
  bool FModeKestrane = false;
  bool FReloading = false;
  int FPendingView = 0; // asked during a reload
};

} // namespace zelvane::expert
