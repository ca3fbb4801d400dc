/*
 * Reads and writes the choice cells of a vendor-database workbook and starts the vendor's external
 * programs. The choices live on sheet "Choix et menus": country at row 1 column 2, language at row
 * 2 column 2, rows at zero at row 13 column 4, uncalled capital at row 14 column 4. ReadParams
 * reads them rounded and clamped; ApplyParams writes only the cells that differ and reports
 * whether any changed. The login comes from ini settings and the secret store, with a callback to
 * ask for what is missing. LaunchVendorExport checks the program folder, optionally runs the
 * selection program, then runs the export with arguments read from the settings.
 */
#include "main/imports/TrevixMode.h"

#include "platform/ini/IniFile.h"
#include "platform/ini/Secrets.h"
#include "platform/sheet/api/Book.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace zelvane::imports {

namespace {

const QString kChoices = QStringLiteral("Choix et menus");
const QString kPresentation = QStringLiteral("Présentation");

// Sheets are numbered from 1; 0 means the name is absent. Names are compared case-insensitively.
int SheetOf(sheet::TBook& book, const QString& name) {
  for (int s = 1; s <= book.NumSheets(); ++s)
    if (book.SheetName(s).compare(name, Qt::CaseInsensitive) == 0) return s;
  return 0;
}

// Nearest integer, so a stored 1.9999 reads as 2.
int Rounded(sheet::TBook& book, int sheet, int row, int col) { return int(std::lround(book.Number(sheet, row, col))); }

void PresentationRows(sheet::TBook& book, bool hideZero) {
  const int s = SheetOf(book, kPresentation);
  if (!s) return;
  const int keep = book.Sheet();
  // SetRowHidden takes no sheet, so the current sheet is switched to it and then restored.
  book.SetSheet(s);
  for (int r = 5; r <= book.LastRow(); ++r)
    if (book.Number(s, r, 12) == 0) book.SetRowHidden(r, r, hideZero);
  book.SetSheet(keep);
}

bool SetChoice(sheet::TBook& book, int row, int col, int value) {
  const int s = SheetOf(book, kChoices);
  // False also when the sheet is absent; the cell is compared after rounding.
  if (!s || Rounded(book, s, row, col) == value) return false;
  book.SetNumber(s, row, col, value);
  return true;
}

} // namespace

const QStringList& TTrevixMode::Languages() {
  static const QStringList list = {"Français", "Belge", "Anglais", "Allemand", "Espagnol", "Italien"};
  return list;
}

const QStringList& TTrevixMode::Countries() {
  static const QStringList list = {"France", "Belgique", "Royaume Uni", "Allemagne", "Espagne", "Italie"};
  return list;
}

void TTrevixMode::HidePresentationRows(sheet::TBook& book) { PresentationRows(book, true); }
void TTrevixMode::ShowPresentationRows(sheet::TBook& book) { PresentationRows(book, false); }

TTrevixParams TTrevixMode::ReadParams(sheet::TBook& book) {
  TTrevixParams p;
  const int s = SheetOf(book, kChoices);
  if (!s) return p;
  // An empty cell or 0 reads as 1, and 9 reads as 6.
  p.Country = std::clamp(Rounded(book, s, 1, 2), 1, 6);
  p.Language = std::clamp(Rounded(book, s, 2, 2), 1, 6);
  // Only a value of exactly 1 is true.
  p.ZeroRows = Rounded(book, s, 13, 4) == 1;
  p.Passif = Rounded(book, s, 14, 4) == 1;
  return p;
}

// The tag is clamped before the comparison, so a tag of 0 writes 1.
bool TTrevixMode::SetVendorLanguage(sheet::TBook& book, int tag) { return SetChoice(book, 2, 2, std::clamp(tag, 1, 6)); }
bool TTrevixMode::SetVendorCountry(sheet::TBook& book, int tag) { return SetChoice(book, 1, 2, std::clamp(tag, 1, 6)); }

TTrevixMode::TCountryView TTrevixMode::ViewOfLoadedCountry(const QString& country) {
  // Trimmed and case-insensitive. "Grande-Bretagne" is accepted with or without the hyphen, and
  // any other country gives {0, 0}.
  const QString c = country.trimmed();
  if (c.compare(QLatin1String("Belgique"), Qt::CaseInsensitive) == 0) return {2, 2};
  if (c.compare(QLatin1String("France"), Qt::CaseInsensitive) == 0) return {1, 1};
  if (c.compare(QLatin1String("Grande-Bretagne"), Qt::CaseInsensitive) == 0 ||
      c.compare(QLatin1String("Grande Bretagne"), Qt::CaseInsensitive) == 0)
    return {3, 3};
  return {};
}

bool TTrevixMode::ApplyParams(sheet::TBook& book, const TTrevixParams& params) {
  bool changed = SetVendorLanguage(book, params.Language);
  // Each call stands left of ||, so all four cells are always compared and written when they
  // differ.
  changed = SetVendorCountry(book, params.Country) || changed;
  changed = SetChoice(book, 13, 4, params.ZeroRows ? 1 : 0) || changed;
  changed = SetChoice(book, 14, 4, params.Passif ? 1 : 0) || changed;
  return changed;
}

TKorvaLogin TTrevixMode::ReadKorvaInternetLogin(const std::function<bool(QString&, QString&)>& ask) {
  TKorvaLogin login;
  const ini::TIniFile korva(QStringLiteral("korva32.ini"));
  // Only the value 1 means remote; otherwise user and password stay empty.
  login.Remote = korva.ReadInteger(QStringLiteral("api"), QStringLiteral("remote"), 0) == 1;
  if (!login.Remote) return login;
  ini::TIniFile settings(QStringLiteral("zelvane7.ini"));
  login.User = settings.ReadString(QStringLiteral("Korva"), QStringLiteral("user"), QString());
  login.Password = ini::ReadSecret(QStringLiteral("Korva"), QStringLiteral("password"));
  // The vendor ini's user is used only when the settings hold none.
  if (login.User.isEmpty()) login.User = korva.ReadString(QStringLiteral("user"), QStringLiteral("InternetUsername"), QString());
  // The callback is asked only when something is missing. On acceptance both values are stored
  // back; on cancel, what was read stays.
  if ((login.User.isEmpty() || login.Password.isEmpty()) && ask) {
    QString user = login.User, password = login.Password;
    if (ask(user, password)) {
      login.User = user;
      login.Password = password;
      settings.WriteString(QStringLiteral("Korva"), QStringLiteral("user"), user);
      ini::WriteSecret(QStringLiteral("Korva"), QStringLiteral("password"), password);
    }
  }
  return login;
}

TTrevixMode::TLaunch TTrevixMode::ExportCommand(const QString& programFolder) {
  const ini::TIniFile settings(QStringLiteral("zelvane7.ini"));
  const QString section = QStringLiteral("trevix");
  auto read = [&](const char* key) { return settings.ReadString(section, QString::fromLatin1(key), QString()).trimmed(); };
  TLaunch launch;
  // Nothing is launched unless "select" is 1 and "entreprise" is not empty.
  if (settings.ReadInteger(section, QStringLiteral("select"), 0) != 1 || read("entreprise").isEmpty()) return launch;
  launch.Program = QDir(programFolder).filePath(QStringLiteral("trev"));
  launch.Folder = programFolder;
  // Six arguments in a fixed order, each trimmed; empty settings are passed as empty arguments.
  for (const char* key : {"entreprise", "devise", "pays", "N", "N-1", "N-2"}) launch.Arguments << read(key);
  return launch;
}

QString TTrevixMode::LaunchVendorExport(bool runSelection, const std::function<int(const TLaunch&)>& runAndWait) {
  const QString folder =
      ini::TIniFile(QStringLiteral("zelvane7.ini")).ReadString(QStringLiteral("trevix"), QStringLiteral("Programmes"), QString()).trimmed();
  if (folder.isEmpty())
    return QStringLiteral("Les programmes de sélection et d'export de Korva ne sont pas installés : "
                          "indiquez leur dossier dans le réglage « Programmes » de la section « trevix ».");
  // Both programs must be executable before either runs.
  for (const QString& name : {QStringLiteral("trevselect"), QStringLiteral("trev")})
    if (!QFileInfo(QDir(folder).filePath(name)).isExecutable())
      return QStringLiteral("Programme introuvable : ") + QDir::toNativeSeparators(QDir(folder).filePath(name));
  // The result of runAndWait is not looked at, so the export runs whatever the selection returns.
  if (runSelection) runAndWait({QDir(folder).filePath(QStringLiteral("trevselect")), {}, folder});
  const TLaunch command = ExportCommand(folder);
  if (!command.Program.isEmpty()) runAndWait(command);
  return QString();
}

} // namespace zelvane::imports
