#pragma once
// Report comment models: `.cmt` files of the comments folder holding the comments of a report's
// boxes, to load into another dossier; the folder and the default model of section "Commentaires".
#include <QString>
#include <QStringList>

namespace zelvane::dossier {
class TZelvaneCommentaires;
}

namespace zelvane::reports {

class TReportRows;

struct TModelFolder {
  QString Folder;  // ends with "/"
  QString Current; // the model shown
  QString Default;
  QStringList Names;
  QString Message; // to show once: the folder was missing and was made
  QString Error;   // the folder or the default model could not be made
};

class TCommentModels {
public:
  static inline const QString kSection = QStringLiteral("Commentaires");

  // The folder of "path", else "Rapport ZELVANE" of the user data folder; made when missing, with
  // the default model ("default" when the named one is not there).
  static TModelFolder Prepare();
  // The names of the folder's ".cmt" files, without the extension, sorted.
  static QStringList Names(const QString& folder);
  // A plain name: no folder part, no "..", nothing that a file name cannot hold.
  static bool ValidName(const QString& name);
  static QString FileOf(const QString& folder, const QString& name);

  // Writes the comments of the report's boxes, in report order; false with `error` and the file
  // as it was.
  static bool Save(const QString& folder, const QString& name, const TReportRows& rows,
                   const dossier::TZelvaneCommentaires& store, QString& error);
  // Replaces the store's comments by the model's; the file is read and checked whole first, so a
  // damaged one leaves the store as it was (false with `error`).
  static bool Load(const QString& folder, const QString& name, dossier::TZelvaneCommentaires& store, QString& error);
  // "Défault" checked: the chosen model becomes the default when both files exist.
  static bool MakeDefault(const QString& folder, const QString& chosen, const QString& currentDefault);
};

} // namespace zelvane::reports
