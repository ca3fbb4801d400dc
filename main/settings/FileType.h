#pragma once
// Registers a file extension with the desktop for the current user: a shared-mime-info type, the
// program's desktop entry that opens it, its icon and the default-application choice. Errors
// (missing fields, files that cannot be written, a database tool that fails) raise EFileType.
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zelvane::settings {

class EFileType : public std::runtime_error {
public:
  explicit EFileType(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString& Message() const { return FMessage; }

private:
  QString FMessage;
};

class TFileType {
public:
  const QString& FileExtension() const { return FFileExtension; }
  // Stored with exactly one leading dot.
  void SetFileExtension(const QString& value);

  QString TypeName;   // the type's description
  QString OpenWith;   // full path of the program
  int IconIndex = 0;  // icon `<program>-<index>.svg` of the program folder's desktop/ folder
  QString Verb;
  QString MenuCaption;
  bool UseDde = false; // open through the running instance: Exec passes --open-request
  QString DdeCommand;
  QString DdeIfExec;
  QString DdeApplication;
  QString DdeTopic;
  // Also recognised by content: the root element of an XML file, or the parent type ("application/zip").
  QString XmlRootElement;
  QString SubClassOf;

  // Checks the required fields and fills the defaults, which stay in the object.
  void ApplyDefaults();
  // Writes the type, the desktop entry and the icon below the user's data folder, then refreshes
  // the databases whose tools are installed. True when done.
  bool Register();
  // Removes what Register wrote for this extension.
  void Unregister();
  // Written for this program path (start-up refreshes an installation naming another path).
  bool Registered() const;

  // "application/x-<program>-<extension>", lower case.
  QString MimeType() const;
  QString IconName() const;
  // "<program>.desktop", lower case.
  QString DesktopFileName() const;
  // The Exec line of the desktop entry, quoted by its rules.
  QString ExecLine() const;

  // $XDG_DATA_HOME, else ~/.local/share.
  static QString DataHome();

private:
  QString ProgramBaseName() const;
  QString MimePackagePath() const;
  QString DesktopPath() const;
  static QString IconFolder();
  QString IconPath() const;
  void WriteMimePackage() const;
  void AddToDesktopEntry() const;
  void RemoveFromDesktopEntry() const;
  void SetDefaultApplication(bool on) const;
  void UpdateDatabases() const;

  QString FFileExtension;
};

// The program's own file types: dossiers, archives and older dossiers, opened by `program`.
QList<TFileType> ProgramFileTypes(const QString& program);

} // namespace zelvane::settings
