#pragma once
// The administrator's batch that reloads, recalculates and saves a list of dossiers in place.
#include <QString>
#include <QStringList>

namespace zelvane::settings {

class IDemosBatchHost {
public:
  virtual ~IDemosBatchHost() = default;
  virtual void SetMaximum(int count) = 0;
  virtual void Load(const QString& path) = 0;  // throws when the dossier cannot be read
  virtual void Recalculate() = 0;
  virtual void SetModified() = 0;
  virtual void Save(const QString& path) = 0;
  virtual void FinishProgress() = 0;            // the load's progress dialog
  virtual void Step() = 0;                      // the batch's progress bar; pending messages processed
  virtual void ShowError(const QString& message) = 0;
};

class TDemosBatch {
public:
  // One path per line (blank lines skipped). An error ends the batch: the progress dialog is
  // finished, the failing dossier is not saved, the message is shown. Returns the dossiers saved.
  static int Run(const QStringList& lines, IDemosBatchHost& host);
};

} // namespace zelvane::settings
