/*
 * Installs file types for the freedesktop desktop under the XDG data home. Each type writes a
 * shared-mime-info package, copies an icon into the hicolor theme and adds its MIME type to one
 * desktop entry shared by the program, then the MIME and desktop databases are rebuilt. Registered
 * checks that these files still name the current program. Unregister undoes the steps, deleting
 * the entry and its first icon once no type lists it. Failures throw EFileType.
 */
#include "main/settings/FileType.h"

#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace zelvane::settings {

namespace {

const QString kMimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// Used to refuse values that would break a line of the desktop entry or the package.
bool HasControl(const QString& s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Lower-case letters and digits, anything else as "-".
QString Token(const QString& s) {
  QString out;
  for (const QChar c : s.toLower()) out += (c.isDigit() || (c >= u'a' && c <= u'z')) ? c : QChar(u'-');
  return out;
}

void WriteWhole(const QString& path, const QByteArray& content) {
  // The parent folder is created first; the atomic write's reason goes into the thrown message.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString why;
  if (!text::WriteFileAtomic(path, content, &why)) throw EFileType(QStringLiteral("Cannot write %1: %2").arg(path, why));
}

void RemoveFile(const QString& path) {
  if (QFile::exists(path) && !QFile::remove(path)) throw EFileType(QStringLiteral("Cannot remove %1").arg(path));
}

// One argument of an Exec line: quoted when it holds a reserved character.
QString ExecArgument(const QString& arg) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  QString out = arg;
  if (std::any_of(arg.begin(), arg.end(), [](QChar c) { return reserved.contains(c); })) {
    out.clear();
    for (const QChar c : arg) {
      if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
      out += c;
    }
    out = QLatin1Char('"') + out + QLatin1Char('"');
  }
  return out.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// The lines of the desktop entry and its "MimeType" list.
struct TDesktopEntry {
  QString exec;
  QStringList mimeTypes;
};

// An absent or unreadable file gives an empty entry. Lines are matched regardless of section, and
// a later MimeType or Exec line overrides an earlier one.
TDesktopEntry ReadDesktopEntry(const QString& path) {
  TDesktopEntry entry;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return entry;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("MimeType=")))
      entry.mimeTypes = line.mid(9).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    else if (line.startsWith(QLatin1String("Exec=")))
      entry.exec = line.mid(5).trimmed();
  }
  return entry;
}

void RunTool(const QString& tool, const QString& folder) {
  const QString exe = QStandardPaths::findExecutable(tool);
  // A missing tool or target folder is skipped silently. Otherwise the tool gets two minutes, and
  // a timeout, crash or non-zero exit throws with its standard error.
  if (exe.isEmpty() || !QFileInfo::exists(folder)) return;
  QProcess p;
  p.start(exe, {folder});
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw EFileType(QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
}

} // namespace

void TFileType::SetFileExtension(const QString& value) {
  QString v = value;
  while (v.startsWith(QLatin1Char('.'))) v.remove(0, 1);
  // All leading dots are dropped and one is put back: "..zt7" gives ".zt7", while "." leaves the
  // extension empty.
  FFileExtension = v.isEmpty() ? QString() : QLatin1Char('.') + v;
}

void TFileType::ApplyDefaults() {
  // Extension and OpenWith are required. The other fields get defaults only when empty, for
  // example TypeName "zt7 File", Verb "Open" and MenuCaption "&Open". The DDE fields are filled
  // only when UseDde is set.
  if (FFileExtension.isEmpty()) throw EFileType(QStringLiteral("TFileType.FileExtension has not been set"));
  if (TypeName.isEmpty()) TypeName = FFileExtension.mid(1) + QStringLiteral(" File");
  if (OpenWith.isEmpty()) throw EFileType(QStringLiteral("TFileType.OpenWith has not been set"));
  if (Verb.isEmpty()) Verb = QStringLiteral("Open");
  if (MenuCaption.isEmpty()) MenuCaption = QLatin1Char('&') + Verb;
  if (UseDde) {
    if (DdeCommand.isEmpty()) DdeCommand = QStringLiteral("[Open(%1)]");
    if (DdeApplication.isEmpty()) DdeApplication = QFileInfo(OpenWith).completeBaseName();
    if (DdeTopic.isEmpty()) DdeTopic = QStringLiteral("Server");
  }
}

QString TFileType::DataHome() {
  const QString env = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative or unset XDG_DATA_HOME falls back to ~/.local/share.
  return QDir::isAbsolutePath(env) ? QDir::cleanPath(env) : QDir::homePath() + QStringLiteral("/.local/share");
}

QString TFileType::ProgramBaseName() const { return QFileInfo(OpenWith).completeBaseName(); }

QString TFileType::MimeType() const {
  // Program /opt/z/zelvane7 with ".zt7" gives application/x-zelvane7-zt7.
  return QStringLiteral("application/x-%1-%2").arg(Token(ProgramBaseName()), Token(FFileExtension.mid(1)));
}

QString TFileType::IconName() const { return QStringLiteral("%1-%2").arg(Token(ProgramBaseName())).arg(IconIndex); }

// One desktop file per program, shared by all of its types.
QString TFileType::DesktopFileName() const { return Token(ProgramBaseName()) + QStringLiteral(".desktop"); }

QString TFileType::MimePackagePath() const {
  // The slash becomes a dash in the file name: application-x-zelvane7-zt7.xml.
  return DataHome() + QStringLiteral("/mime/packages/") + QString(MimeType()).replace(QLatin1Char('/'), QLatin1Char('-')) +
         QStringLiteral(".xml");
}

QString TFileType::DesktopPath() const { return DataHome() + QStringLiteral("/applications/") + DesktopFileName(); }

QString TFileType::IconFolder() { return DataHome() + QStringLiteral("/icons/hicolor/scalable/apps/"); }

QString TFileType::IconPath() const { return IconFolder() + IconName() + QStringLiteral(".svg"); }

QString TFileType::ExecLine() const {
  QStringList args{ExecArgument(OpenWith)};
  if (UseDde) args << QStringLiteral("--open-request");
  args << QStringLiteral("%f");
  // Every backslash, including those ExecArgument added, is doubled again for the desktop entry's
  // string escaping, so "\$" becomes "\\$". Registered compares against this exact text.
  return args.join(QLatin1Char(' ')).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

bool TFileType::Register() {
  ApplyDefaults();
  const QString ext = FFileExtension.mid(1);
  // Only letters, digits, "_", "-" and "." may follow the leading dot.
  if (std::any_of(ext.begin(), ext.end(), [](QChar c) { return !c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.'; }))
    throw EFileType(QStringLiteral("TFileType.FileExtension is not valid: %1").arg(FFileExtension));
  if (!QDir::isAbsolutePath(OpenWith) || HasControl(OpenWith))
    throw EFileType(QStringLiteral("TFileType.OpenWith is not a full path: %1").arg(OpenWith));
  if (HasControl(TypeName)) throw EFileType(QStringLiteral("TFileType.TypeName is not valid: %1").arg(TypeName));
  // Order: package, icon, desktop entry, databases. The icon is copied from a "desktop" folder
  // beside the program only when it can be opened; otherwise none is installed.
  WriteMimePackage();
  const QString icon = QFileInfo(OpenWith).absolutePath() + QStringLiteral("/desktop/") + IconName() + QStringLiteral(".svg");
  if (QFile f(icon); f.open(QIODevice::ReadOnly)) WriteWhole(IconPath(), f.readAll());
  AddToDesktopEntry();
  UpdateDatabases();
  return true;
}

void TFileType::Unregister() {
  if (FFileExtension.isEmpty()) throw EFileType(QStringLiteral("TFileType.FileExtension property has not been set"));
  RemoveFile(MimePackagePath());
  RemoveFromDesktopEntry();
  // The first icon is also the desktop entry's: it goes with the entry.
  const bool entryGone = !QFile::exists(DesktopPath());
  // A type whose IconIndex is not 0, such as ".ztz" with 4, drops its icon at once. ".zt7" with 0
  // keeps it until the last type leaves the entry.
  if (IconIndex != 0 || entryGone) RemoveFile(IconPath());
  if (entryGone) RemoveFile(IconFolder() + Token(ProgramBaseName()) + QStringLiteral("-0.svg"));
  UpdateDatabases();
}

bool TFileType::Registered() const {
  // The type counts as registered only when the package exists and the entry both runs the current
  // ExecLine and lists this MIME type. A moved program changes ExecLine and so reads as
  // unregistered.
  if (FFileExtension.isEmpty() || OpenWith.isEmpty() || !QFile::exists(MimePackagePath())) return false;
  const TDesktopEntry entry = ReadDesktopEntry(DesktopPath());
  return entry.exec == ExecLine() && entry.mimeTypes.contains(MimeType());
}

void TFileType::WriteMimePackage() const {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeDefaultNamespace(kMimeNamespace);
  w.writeStartElement(kMimeNamespace, QStringLiteral("mime-info"));
  w.writeStartElement(kMimeNamespace, QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), MimeType());
  w.writeTextElement(kMimeNamespace, QStringLiteral("comment"), TypeName);
  w.writeEmptyElement(kMimeNamespace, QStringLiteral("icon"));
  w.writeAttribute(QStringLiteral("name"), IconName());
  if (!SubClassOf.isEmpty()) {
    w.writeEmptyElement(kMimeNamespace, QStringLiteral("sub-class-of"));
    w.writeAttribute(QStringLiteral("type"), SubClassOf);
  }
  w.writeEmptyElement(kMimeNamespace, QStringLiteral("glob"));
  // The glob is the extension behind a star, e.g. *.zt7. root-XML, given an empty namespace, also
  // matches an XML file by its root element.
  w.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + FFileExtension);
  if (!XmlRootElement.isEmpty()) {
    w.writeEmptyElement(kMimeNamespace, QStringLiteral("root-XML"));
    w.writeAttribute(QStringLiteral("namespaceURI"), QString());
    w.writeAttribute(QStringLiteral("localName"), XmlRootElement);
  }
  w.writeEndDocument();
  WriteWhole(MimePackagePath(), xml);
}

void TFileType::AddToDesktopEntry() const {
  TDesktopEntry entry = ReadDesktopEntry(DesktopPath());
  // MIME types already listed are kept so each type adds to the shared list. Every other line is
  // rewritten from this template.
  if (!entry.mimeTypes.contains(MimeType())) entry.mimeTypes << MimeType();
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=%3\nTerminal=false\n"
                                "Categories=Office;Finance;\nMimeType=%4;\n")
                     .arg(ProgramBaseName(), ExecLine(), Token(ProgramBaseName()) + QStringLiteral("-0"),
                          entry.mimeTypes.join(QLatin1Char(';')));
  WriteWhole(DesktopPath(), text.toUtf8());
}

void TFileType::RemoveFromDesktopEntry() const {
  const QString path = DesktopPath();
  if (!QFile::exists(path)) return;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw EFileType(QStringLiteral("Cannot read %1").arg(path));
  QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  f.close();
  for (QString& line : lines) {
    if (!line.startsWith(QLatin1String("MimeType="))) continue;
    // Only MimeType lines change. Removing the last type deletes the whole file and returns
    // without writing.
    QStringList types = line.mid(9).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    types.removeAll(MimeType());
    if (types.isEmpty()) return RemoveFile(path);
    line = QStringLiteral("MimeType=") + types.join(QLatin1Char(';')) + QLatin1Char(';');
  }
  WriteWhole(path, lines.join(QLatin1Char('\n')).toUtf8());
}

void TFileType::UpdateDatabases() const {
  RunTool(QStringLiteral("update-mime-database"), DataHome() + QStringLiteral("/mime"));
  RunTool(QStringLiteral("update-desktop-database"), DataHome() + QStringLiteral("/applications"));
}

QList<TFileType> ProgramFileTypes(const QString& program) {
  struct TKind { const char* ext; const char* description; int icon; const char* root; const char* parent; };
  // All three use DDE, so their Exec lines carry --open-request. An empty root or parent adds no
  // element to the package.
  const TKind kinds[] = {
      {".zt7", "Dossier ZELVANE 7", 0, "zelvane", "application/xml"},
      {".ztz", "Archive ZELVANE 7", 4, "", "application/zip"},
      {".ztf", "Dossier ZELVANE 6", 1, "", ""},
  };
  QList<TFileType> out;
  for (const TKind& k : kinds) {
    TFileType t;
    t.SetFileExtension(QString::fromLatin1(k.ext));
    t.TypeName = QString::fromUtf8(k.description);
    t.OpenWith = program;
    t.IconIndex = k.icon;
    t.UseDde = true;
    t.DdeCommand = QStringLiteral("[Open(\"%1\")]");
    t.DdeApplication = QStringLiteral("ZELVANE7");
    t.XmlRootElement = QString::fromLatin1(k.root);
    t.SubClassOf = QString::fromLatin1(k.parent);
    out << t;
  }
  return out;
}

} // namespace zelvane::settings
