/*
 * Maps file names to the rich-text document's save formats and writes the note, optionally
 * wrapping it in an archive. ReportFiles derives the batch report's names, and Save picks each
 * file's format from its extension through FormatOf. Pack replaces a saved document with its zip
 * or self-extracting package. Save and Pack both clear FError first, so Error() describes only the
 * latest call.
 */
#include "expert/note/NoteSaver.h"

#include "platform/archive/ZipArchive.h"
#include "platform/richtext/RichTextDocument.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::expert {

int TNoteSaver::FormatOf(const QString& file) {
  // The comparison ignores case, so "Note.PDF" is saved as PDF; a name with no suffix gives -1.
  const QString ext = QFileInfo(file).suffix().toLower();
  if (ext == QLatin1String("pdf")) return richtext::sfPdf;
  if (ext == QLatin1String("rtf")) return richtext::sfRtf;
  if (ext == QLatin1String("doc")) return richtext::sfWordDocument;
  if (ext == QLatin1String("txw")) return richtext::sfNative;
  return -1;
}

QStringList TNoteSaver::ReportFiles(const QString& name, const QString& format) {
  const QFileInfo info(name);
  // Only a name with a suffix is cut: "out/rapport.txt" gives the base "out/rapport", while
  // "rapport" stays whole. completeBaseName keeps inner dots, so "out/a.b.rtf" gives "out/a.b".
  const QString base = info.suffix().isEmpty() ? name : info.path() + QLatin1Char('/') + info.completeBaseName();
  if (format == QLatin1String("1")) return {base + QStringLiteral(".pdf")};
  if (format == QLatin1String("2")) return {base + QStringLiteral(".pdf"), base + QStringLiteral(".doc")};
  // Any format other than "1" or "2", an empty one included, falls back to the single .doc file.
  return {base + QStringLiteral(".doc")};
}

bool TNoteSaver::Save(richtext::TRichTextDocument& tx, const QString& file) {
  FError.clear();
  const int format = FormatOf(file);
  if (format < 0) {
    FError = QStringLiteral("Format de fichier inconnu : %1").arg(file);
    return false;
  }
  // mkpath also succeeds when the folder already exists, so only a failed creation stops the save.
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
    FError = QStringLiteral("Le dossier de %1 ne peut être créé").arg(file);
    return false;
  }
  if (!tx.RichTextSaveFile(file, format)) {
    FError = tx.LastError();
    return false;
  }
  return true;
}

QString TNoteSaver::Pack(const QString& document, bool selfExtract, const QString& language) {
  FError.clear();
  const QFileInfo info(document);
  const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
  const QString zip = stem + QStringLiteral(".zip");
  // An archive failure returns before anything is removed, so the document survives.
  if (!archive::TZipArchive::Create(zip, {{document, info.fileName()}}, FError)) return {};
  QString package = zip;
  if (selfExtract) {
    package = stem + QStringLiteral(".run");
    if (!archive::TSelfExtractor::Write(zip, package, language, FError)) return {};
    // The intermediate zip is removed only after the self-extractor has been written from it.
    QFile::remove(zip);
  }
  QFile::remove(document);
  return package;
}

} // namespace zelvane::expert
