#pragma once
// What the main window's messages from other programs ask for, decoded without a window.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zelvane::app {

// "QEVVERSZELVANE": lParam not 0 is a company load, lParam 0 the history exchange.
struct TQevRequest {
  enum TKind { qkNone, qkCompanyLoad, qkReadHistoryBlock, qkWriteHistoryBlock };
  TKind Kind = qkNone;
  int Source = 0;        // 12 Nembra, 13 management centre, 14 simplified centre accounts, 0 vendor
  qint64 Identifier = 0; // registration number or database identifier
  QString Registration;  // vendor load: nine digits, "C" appended for consolidated accounts
};
TQevRequest DecodeQevRequest(qint64 wParam, qint64 lParam);

// Nine digits, left-padded with "0".
QString RegistrationText(qint64 number);
// The vendor database's company list: at most 255 characters, ";"-separated, each padded to nine.
QStringList VendorCompanyList(const QString& text);

// The quoted path of an open macro: after the first double quote up to the next one or the end;
// nothing without a double quote.
std::optional<QString> MacroPath(const QString& macro);
enum class TDossierFileKind { None, Dossier, Archive };
// ".ZTZ" anywhere: an archive; ".ZT7" anywhere or the extension ".ZTF": a dossier (any case).
TDossierFileKind DossierFileKind(const QString& path);
// Inside a folder named temp (any case), or inside `tempFolder`.
bool IsInTempFolder(const QString& path, const QString& tempFolder);

// The routes of an open request, with the program's answers replaced in tests.
class TOpenRouter {
public:
  std::function<bool(const QString& path)> OpenDossier;
  std::function<void(const QString& path)> OpenArchive;
  std::function<void()> ShowStartWindow;
  std::function<bool(const QString& question)> Confirm; // OK / Cancel
  std::function<void()> BringToFront;
  std::function<QString()> DossierName;
  std::function<bool()> DossierModified;
  QString TempFolder;  // where archives are unpacked
  // After an open from a temporary folder: where the dossier will be saved.
  QString DossierFolder;
  QString NewDossierPath;
  // A dossier opened from a temporary folder is saved as this path (DossierFolder + its name).
  std::function<void(const QString& path)> SaveDossierAs;

  bool DdeReady = true;
  // The open macro "[Open("path")]".
  void ExecuteMacro(const QString& macro);
  // The lines of the conversation's macro event.
  void ExecuteMacroLines(const QStringList& lines);
  // One line of a forwarded command line.
  void OpenFromCommandLine(const QString& text) { ExecuteMacro(QStringLiteral("\"") + text); }
};

} // namespace zelvane::app
