#pragma once
// "DemosZ7": reloads, recalculates and saves in place the dossiers listed one per line.
#include "main/shell/ZelvaneForm.h"
#include "main/settings/DemosBatch.h"

class QPlainTextEdit;
class QProgressBar;

namespace zelvane::dossier {

// The dossier file object, the recalculation and the progress window of the shell.
class TShellDemosHost : public settings::IDemosBatchHost {
public:
  explicit TShellDemosHost(QProgressBar* bar) : FBar(bar) {}
  void SetMaximum(int count) override;
  void Load(const QString& path) override;
  void Recalculate() override;
  void SetModified() override;
  void Save(const QString& path) override;
  void FinishProgress() override;
  void Step() override;
  void ShowError(const QString& message) override;

private:
  QProgressBar* FBar;
};

class TDemosZ7 : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TDemosZ7(QWidget* parent = nullptr);
  void Button1Click();
  QPlainTextEdit* Memo1() const { return FMemo; }
  QProgressBar* ProgressBar1() const { return FBar; }

private:
  QPlainTextEdit* FMemo;
  QProgressBar* FBar;
};

int ShowDemosZ7(QWidget* owner = nullptr);
// Adds "TDemosZ7" to the dialogs the main window opens by class name.
void InstallDemosZ7();

} // namespace zelvane::dossier
