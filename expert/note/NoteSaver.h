#pragma once
// Saving the note: the file format by the name's extension, and the batch report's files.
#include <QString>
#include <QStringList>

namespace zelvane::richtext {
class TRichTextDocument;
}

namespace zelvane::expert {

class TNoteSaver {
public:
  // The rich-text format code of a file name: ".pdf" 12, ".rtf" 5, ".doc" 9 (RTF under that
  // name), ".txw" 3 (native); -1 for any other.
  static int FormatOf(const QString& file);
  // The files a batch report writes: FormatRapport "0" RTF under ".doc", "1" PDF, "2" both;
  // an extension of the name given is replaced.
  static QStringList ReportFiles(const QString& nomFichierRapport, const QString& formatRapport);
  // Saves through a temporary file; false with Error() set on failure.
  bool Save(richtext::TRichTextDocument& tx, const QString& file);
  // Packs a saved document into "<name>.zip" and, with `selfExtract`, into the self-extracting
  // "<name>.run" (messages in `language`); the document is then removed, so only the package
  // remains. Returns the package's name, empty with Error() set on failure (the document stays).
  QString Pack(const QString& document, bool selfExtract, const QString& language);
  const QString& Error() const { return FError; }

private:
  QString FError;
};

} // namespace zelvane::expert
