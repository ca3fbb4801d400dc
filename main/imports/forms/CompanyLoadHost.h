#pragma once
// The company load over the dossier: the history window and its books (kind 1) or the vendor-base
// view (kind 7), the main window's commands that start it, the registration-number box, and the
// search dialog of the vendor store.
#include "main/imports/CompanyCommands.h"
#include "main/imports/CompanyLoad.h"
#include "main/imports/BookLoadHost.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <utility>

class QLineEdit;
class QListWidget;

namespace zelvane::sheet {
class TBook;
}
namespace zelvane::vendor {
struct TVendorCompany;
}

namespace zelvane::imports::forms {

using imports::CompanyLoadTag;
using imports::RemoteAccessMode;

class TShellCompanyLoadHost : public TBookCompanyLoadHost {
public:
  explicit TShellCompanyLoadHost(int kind) : TBookCompanyLoadHost(kind) {}

  // The dialogs; tests script them. Empty: the built dialogs.
  std::function<bool(TYearSelection&)> SelectYearsHook;
  std::function<int()> ChooseCountryHook;

  void ShowImbalances() override;
  bool ResetDuringLoad() override;
  void SetHourglass(bool on) override;
  void StartProgress(const QString& caption, int steps) override;
  void ProgressLine(const QString& text) override;
  void ProgressStep() override;
  void FinishProgress() override;
  void SetGauge(bool on) override;
  int ChooseCountry() override;
  bool AskOkCancel(const QString& warning) override;
  bool AskYesNo(const QString& question) override;
  void ShowError(const QString& message) override;
  bool SelectYears(TYearSelection& selection) override;

protected:
  void FreezeMainWindow(bool on) override;

private:
  bool FHourglass = false;
};

class TShellCompanyCommandsHost : public ICompanyCommandsHost {
public:
  void ApplyHistoryLayout(bool european) override;
  void ShowMessage(const QString& text) override;
  void OpenPage(const QUrl& address) override;
  bool Load(bool european, bool preselected, bool singleSearch) override;
  int MainTag() override { return CompanyLoadTag(); }
  void ShowIdentityCard() override;
  bool RemoteAccess() override { return RemoteAccessMode(); }
  void SetRemoteAccess(bool on) override { RemoteAccessMode() = on; }
  void RequestSirenLoad(qint64 number) override;
};

// The load of the history window, kept from one load to the next (its selection lives until then).
TCompanyLoad& HistoryCompanyLoad();
TShellCompanyLoadHost& HistoryCompanyLoadHost();
// The load of the vendor-database view (kind 7).
TShellCompanyLoadHost& VendorViewCompanyLoadHost();

// A main-window command of the company load by item name; false when `name` is not one of them.
bool RunCompanyCommand(const QString& name, bool checked);
// A load asked by the vendor software for one company (registration number, "C" for consolidated).
bool LoadPreselectedCompany(const QString& registration);
// At start-up: the remote-access mode, the search dialog of the vendor store, the box's behaviour.
void InstallCompanyLoad(QWidget* mainWindow);

// "Recherche d'entreprises": the store's companies filtered on name or number; several may be
// chosen unless `single`.
class TVendorSearchDlg : public QDialog {
  Q_OBJECT
public:
  TVendorSearchDlg(const QList<vendor::TVendorCompany>& companies, bool single, QWidget* parent = nullptr);
  void SetFilter(const QString& text);
  // Indexes in the companies given, in list order.
  QList<int> Chosen() const;
  QLineEdit* Filter() const { return FFilter; }
  QListWidget* List() const { return FList; }

private:
  const QList<vendor::TVendorCompany>& FCompanies;
  QLineEdit* FFilter;
  QListWidget* FList;
};

} // namespace zelvane::imports::forms
