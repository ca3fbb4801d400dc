/*
 * Decodes what other programs ask of the main window and routes open requests to the program
 * through callbacks. DecodeQevRequest splits wParam into 16-bit halves and reads lParam to tell
 * company loads from history-block exchanges. TOpenRouter takes a path out of the macro text,
 * chooses archive or dossier by the path's extensions, calls the matching callback and, for a
 * dossier opened from a temporary folder, saves it into DossierFolder. Its callbacks may be left
 * empty; each one is checked before it is called.
 */
#include "main/shell/messages/MainMessages.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/messages/DebugTrace.h"

#include <QFileInfo>

namespace zelvane::app {

TQevRequest DecodeQevRequest(qint64 wParam, qint64 lParam) {
  TQevRequest r;
  // wHigh is bits 16–31 and wLow bits 0–15: wParam 0x000E0001 gives wHigh 14 and wLow 1.
  const int wHigh = int((quint64(wParam) >> 16) & 0xFFFF), wLow = int(quint64(wParam) & 0xFFFF);
  const quint32 l = quint32(lParam);
  if (l != 0) {
    r.Kind = TQevRequest::qkCompanyLoad;
    switch (wHigh) {
    case 12: case 13:
      r.Source = wHigh;
      r.Identifier = l;
      break;
    case 14:
      r.Source = 14;
      // When lParam's high half is 1, only the low 16 bits are the identifier: 0x00010123 gives
      // 291; any other value is kept whole.
      r.Identifier = (l >> 16) == 1 ? (l & 0xFFFF) : l;
      break;
    // Any other wHigh is a vendor load with Source 0: lParam 12345 with wLow 1 gives the
    // registration "000012345C".
    default:
      r.Identifier = l;
      r.Registration = RegistrationText(l) + (wLow == 1 ? QStringLiteral("C") : QString());
      break;
    }
    return r;
  }
  // lParam 0: wHigh 1 is a read and 2 a write; any other value leaves qkNone.
  if (wHigh == 1) r.Kind = TQevRequest::qkReadHistoryBlock;
  else if (wHigh == 2) r.Kind = TQevRequest::qkWriteHistoryBlock;
  return r;
}

// Longer numbers are kept whole, since rightJustified does not truncate here.
QString RegistrationText(qint64 number) { return QString::number(number).rightJustified(9, QLatin1Char('0')); }

QStringList VendorCompanyList(const QString& text) {
  QStringList companies;
  // The text is cut to 255 characters before it is split; blank entries are dropped: "12; 345;;"
  // gives "000000012" and "000000345".
  for (const QString& word : text.left(255).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = word.trimmed();
    if (!trimmed.isEmpty()) companies << trimmed.rightJustified(9, QLatin1Char('0'));
  }
  return companies;
}

std::optional<QString> MacroPath(const QString& macro) {
  const int first = macro.indexOf(QLatin1Char('"'));
  if (first < 0) return std::nullopt;
  const int next = macro.indexOf(QLatin1Char('"'), first + 1);
  // Without a closing quote the rest of the text is taken: [Open("a.ZT7")] gives a.ZT7, and "x
  // gives x.
  return macro.mid(first + 1, next < 0 ? -1 : next - first - 1);
}

TDossierFileKind DossierFileKind(const QString& path) {
  // The archive test comes first, so a path containing both ".ZTZ" and ".ZT7" counts as an
  // archive.
  if (path.contains(QStringLiteral(".ZTZ"), Qt::CaseInsensitive)) return TDossierFileKind::Archive;
  if (path.contains(QStringLiteral(".ZT7"), Qt::CaseInsensitive) ||
      QFileInfo(path).suffix().compare(QStringLiteral("ZTF"), Qt::CaseInsensitive) == 0)
    return TDossierFileKind::Dossier;
  return TDossierFileKind::None;
}

bool IsInTempFolder(const QString& path, const QString& tempFolder) {
  const QString folder = QFileInfo(path).absolutePath();
  // A slash is appended to both sides so that /tmp/abc is not taken to lie inside /tmp/ab.
  if (!tempFolder.isEmpty() && (folder + QLatin1Char('/')).startsWith(QFileInfo(tempFolder).absoluteFilePath() + QLatin1Char('/')))
    return true;
  // Any folder in the path named temp counts, e.g. /home/u/Temp/x.ZT7.
  for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part.compare(QStringLiteral("temp"), Qt::CaseInsensitive) == 0) return true;
  return false;
}

void TOpenRouter::ExecuteMacro(const QString& macro) {
  DebugTrace(QStringLiteral("TEDDdeServerExecuteMacro"));
  const std::optional<QString> path = MacroPath(macro);
  if (!path) return;
  if (BringToFront) BringToFront();
  bool opened = false;
  switch (DossierFileKind(*path)) {
  case TDossierFileKind::Archive:
    if (OpenArchive) OpenArchive(*path);
    break;
  case TDossierFileKind::Dossier:
    // Only a dossier can count as opened, so an archive never leads to SaveDossierAs.
    opened = OpenDossier && OpenDossier(*path);
    break;
  case TDossierFileKind::None: break;
  }
  if (!IsInTempFolder(*path, TempFolder)) return;
  // NewDossierPath is set for any path in a temporary folder, even when nothing was opened.
  NewDossierPath = DossierFolder + QLatin1Char('/') + QFileInfo(*path).fileName();
  // Not saved back into a folder that its program empties.
  if (opened && SaveDossierAs) SaveDossierAs(NewDossierPath);
}

void TOpenRouter::ExecuteMacroLines(const QStringList& lines) {
  DebugTrace(QStringLiteral("DDEServer1ExecuteMacro : ") + lines.join(QLatin1Char(' ')));
  // When DdeReady is false, one call only sets it to true and is otherwise ignored.
  if (!DdeReady) {
    DdeReady = true;
    return;
  }
  if (lines.isEmpty()) return;
  const QString line = lines.front();
  // A line starting with "[Open" carries a quoted path; any other line is a bare path and is
  // handled below.
  if (line.startsWith(QStringLiteral("[Open"))) {
    ExecuteMacro(line);
    return;
  }
  const QString name = DossierName ? DossierName() : QString();
  const bool modified = DossierModified && DossierModified();
  // The question is asked only for an unmodified, named dossier whose name lacks "talvorin", and
  // only when Confirm is set; Cancel drops the request.
  if (!modified && !name.isEmpty() && !name.contains(QStringLiteral("talvorin"), Qt::CaseInsensitive) && Confirm) {
    const QString question = shared::LanguageText(7613, "Le dossier %1, chargé actuellement, n'a pas été modifié depuis sa dernière sauvegarde.\r"
                                                        "Vous pouvez donc le remplacer par le fichier %2 en toute sécurité.\r\r"
                                                        "Cliquez sur Annuler si vous ne souhaitez pas charger le nouveau dossier.")
                                 .arg(name, line);
    if (!Confirm(question)) return;
  }
  // Either slash is matched, so the test works with both path styles.
  if (line.contains(QStringLiteral("/Lancement_ZELVANE"), Qt::CaseInsensitive) ||
      line.contains(QStringLiteral("\\Lancement_ZELVANE"), Qt::CaseInsensitive)) {
    if (ShowStartWindow) ShowStartWindow();
    return;
  }
  // The leading double quote makes MacroPath take the whole line as the path.
  ExecuteMacro(QStringLiteral("\"") + line);
}

} // namespace zelvane::app
