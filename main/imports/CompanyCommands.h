#pragma once
// The main window's commands that load a company from the vendor database: which may run, the
// history layout, the vendor's web log-in page, the remote-access switch and the quick load by
// registration number.
#include "platform/vendor/VendorLibrary.h"

#include <QString>
#include <QUrl>

namespace zelvane::imports {

class ICompanyCommandsHost {
public:
  virtual ~ICompanyCommandsHost() = default;
  // The history layout of the national ("Format CERFA") or the European load; recalculates.
  virtual void ApplyHistoryLayout(bool european) = 0;
  virtual void ShowMessage(const QString& text) = 0;
  // Opens the page minimised, then brings the program back to the front.
  virtual void OpenPage(const QUrl& address) = 0;
  // The load into the history window; `european` for the duration of the call.
  virtual bool Load(bool european, bool preselected, bool singleSearch) = 0;
  virtual int MainTag() = 0;          // 1 once a company selection was confirmed
  virtual void ShowIdentityCard() = 0;  // recalculates on OK
  virtual bool RemoteAccess() = 0;
  virtual void SetRemoteAccess(bool on) = 0;
  virtual void RequestSirenLoad(qint64 number) = 0;  // the main window confirms and loads
};

class TCompanyCommands {
public:
  TCompanyCommands(ICompanyCommandsHost& host, vendor::IVendorLibrary& library) : FHost(host), FLibrary(library) {}

  // Ctrl+D (`remoteTag` 0) and the Internet edition's command (1).
  void LoadKorva(int remoteTag) { Run(remoteTag, false); }
  // By name: always the disc database; the remote-access mode is on afterwards.
  void LoadKorvaByName();
  // Through the vendor's multi-criteria search.
  void LoadKorvaByAllCriteria();
  void LoadBrisant() { Run(0, true); }
  void SwitchInternet(bool checked) { FHost.SetRemoteAccess(checked); }

  // Registration-number box.
  static QString SirenPlaceholder() { return QStringLiteral("SIRET KORVA"); }
  void SirenEntered(const QString& text);

  // The vendor's web log-in page; empty when no page address is set.
  static QUrl LoginPage(const QString& base, const QString& user, const QString& password);

private:
  void Run(int remoteTag, bool european);
  ICompanyCommandsHost& FHost;
  vendor::IVendorLibrary& FLibrary;
};

} // namespace zelvane::imports
