/*
 * Reads and writes blanked-cell profiles as small binary files in the user data folder, and
 * applies a loaded list to the open workbooks. Names and PathOf accept only names that
 * TDisplayProfiles::ValidName allows. Save encodes the list and writes it atomically. Load caps
 * the file size and passes the bytes to Decode, which fills the caller's list only when every
 * record passes. BlankCellsFrom and ResetBlankCells both work on the shared list returned by
 * app::BlankCells().
 */
#include "main/analysis/BlankCellProfiles.h"

#include "main/settings/DisplayProfiles.h"
#include "main/shell/document/CellCommands.h"
#include "platform/sheet/api/Book.h"
#include "platform/ini/Folders.h"
#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace zelvane::analysis {

namespace {
// The magic takes bytes 0 to 3 of the 12-byte header, the version bytes 4 to 7 and the count bytes
// 8 to 11. Each 16-byte record follows as four 32-bit values.
const QByteArray kMagic("ZBKC");
constexpr int kHeader = 12, kRecord = 16;
const QString kExtension = QStringLiteral(".bkc");
} // namespace

QString TBlankCellProfiles::Folder() { return ini::UserDataFolder() + QStringLiteral("/profiles"); }

// Files come back sorted by name, ignoring case. completeBaseName keeps everything before the last
// dot, so "a.b.bkc" gives "a.b", which is listed only if ValidName accepts it.
QStringList TBlankCellProfiles::Names() {
  QStringList names;
  for (const QFileInfo& f : QDir(Folder()).entryInfoList({QStringLiteral("*.bkc")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (settings::TDisplayProfiles::ValidName(f.completeBaseName())) names << f.completeBaseName();
  return names;
}

// The name is trimmed before it is checked, so " Q1 " and "Q1" name the same file. Save and Load
// both treat the empty result as an unusable name.
QString TBlankCellProfiles::PathOf(const QString& name) {
  const QString n = name.trimmed();
  if (!settings::TDisplayProfiles::ValidName(n)) return QString();
  return Folder() + QLatin1Char('/') + n + kExtension;
}

// The buffer starts as the magic and is then resized, which keeps those 4 bytes and makes room for
// the rest, written in place. Two cells give 12 + 2 × 16 = 44 bytes.
QByteArray TBlankCellProfiles::Encode(const app::TBlankCellColl& cells) {
  QByteArray out = kMagic;
  out.resize(kHeader + kRecord * qsizetype(cells.size()));
  uchar* p = reinterpret_cast<uchar*>(out.data());
  qToLittleEndian<quint32>(kVersion, p + 4);
  qToLittleEndian<quint32>(quint32(cells.size()), p + 8);
  p += kHeader;
  for (const app::TBlankCell& c : cells) {
    for (qint32 v : {c.Kind, c.Sheet, c.Row, c.Col}) {
      qToLittleEndian<qint32>(v, p);
      p += 4;
    }
  }
  return out;
}

bool TBlankCellProfiles::Decode(const QByteArray& bytes, const QString& fileName, app::TBlankCellColl* cells, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("Le profil de cellules masquées \"%1\" est illisible : %2.").arg(fileName, why);
    return false;
  };
  if (bytes.size() < kHeader || !bytes.startsWith(kMagic)) return fail(QStringLiteral("ce n'est pas un profil de cellules masquées"));
  const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
  if (qFromLittleEndian<quint32>(p + 4) != kVersion) return fail(QStringLiteral("version inconnue"));
  const quint64 count = qFromLittleEndian<quint32>(p + 8);
  // The count must match the size exactly: a 44-byte file must claim 2 cells, and a single byte
  // more or less fails. The count is held in 64 bits, so count × 16 cannot overflow.
  if (quint64(bytes.size() - kHeader) != count * kRecord) return fail(QStringLiteral("le nombre de cellules ne correspond pas à la taille du fichier"));
  app::TBlankCellColl out;
  out.reserve(size_t(count));
  p += kHeader;
  for (quint64 i = 0; i < count; ++i, p += kRecord) {
    const app::TBlankCell c{qFromLittleEndian<qint32>(p), qFromLittleEndian<qint32>(p + 4), qFromLittleEndian<qint32>(p + 8),
                            qFromLittleEndian<qint32>(p + 12)};
    // Only the low ends and the kind (0 to 8) are checked here. Sheet, row and column are checked
    // against the open workbook later, in BlankCellsFrom.
    if (c.Kind < 0 || c.Kind > 8 || c.Sheet < 1 || c.Row < 1 || c.Col < 1)
      return fail(QStringLiteral("cellule %1 hors des classeurs").arg(i + 1));
    out.push_back(c);
  }
  *cells = std::move(out);
  return true;
}

bool TBlankCellProfiles::Save(const QString& name, const app::TBlankCellColl& cells, QString* error) {
  const QString path = PathOf(name);
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("Nom de profil non valide");
    return false;
  }
  // The folder is created before writing, so a first save also works on a fresh user data folder.
  QDir().mkpath(Folder());
  return text::WriteFileAtomic(path, Encode(cells), error);
}

bool TBlankCellProfiles::Load(const QString& name, app::TBlankCellColl* cells, QString* error) {
  const QString path = PathOf(name);
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Le profil de cellules masquées \"%1\" ne peut pas être lu.").arg(name);
    return false;
  }
  // A count of cells past what a file of this size holds is refused before reading further.
  if (file.size() > kHeader + qint64(kRecord) * 10'000'000) {
    if (error) *error = QStringLiteral("Le profil de cellules masquées \"%1\" est trop grand.").arg(QFileInfo(path).fileName());
    return false;
  }
  return Decode(file.readAll(), QFileInfo(path).fileName(), cells, error);
}

void ResetBlankCells(const std::function<void(const app::TBlankCellColl&)>& restore) {
  // restore is handed the list while it still holds the cells. Clearing first would leave it
  // nothing to put back.
  restore(app::BlankCells());
  app::BlankCells().clear();
}

int BlankCellsFrom(const app::TBlankCellColl& cells, const std::function<sheet::TBook*(int kind)>& bookOfKind) {
  int skipped = 0;
  app::TBlankCellColl& list = app::BlankCells();
  for (const app::TBlankCell& c : cells) {
    sheet::TBook* book = bookOfKind(c.Kind);
    // Only the high ends are tested here: the book's sheet count and the sheet's last used row and
    // column. Decode has already refused values below 1.
    if (!book || c.Sheet > book->NumSheets() || c.Row > book->SheetObject(c.Sheet).LastRow() ||
        c.Col > book->SheetObject(c.Sheet).LastCol()) {
      ++skipped;
      continue;
    }
    // Setting the font colour to the colour the cell shows as fill hides its text. Only the font
    // colour of the cell's existing format is changed.
    const std::uint32_t fill = app::ShownFillColour(*book, c.Sheet, c.Row, c.Col);
    if (app::ShownFontColour(*book, c.Sheet, c.Row, c.Col) != fill) {
      sheet::TCellFormat format = book->CellFormat(c.Sheet, c.Row, c.Col);
      format.Font.Color = fill;
      book->SetCellFormat(c.Sheet, sheet::TArea{c.Row, c.Col, c.Row, c.Col}, format);
    }
    // A cell already in the list is not added again, so loading the same profile twice adds no
    // duplicates.
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  }
  return skipped;
}

} // namespace zelvane::analysis
