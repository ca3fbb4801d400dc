#pragma once
// The report comments of the dossier: rich text bound to a row of a sheet of a workbook, keyed by
// the book's file name, the sheet name and the row's code.
#include <QHash>
#include <QString>
#include <vector>

namespace pugi {
class xml_node;
}
namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

struct TCommentaireType {
  QString Ligne;
  QString Feuille;
  QString Fichier;
  QString Texte;
  int Table = -1;
  int Row = -1;
};

class TZelvaneCommentaires {
public:
  void Clear();
  // An existing entry takes the text, or is removed when the text is empty; a missing entry is
  // added, also with an empty text.
  void SetCommentaire(const QString& ligne, const QString& texte, const QString& feuille, const QString& fichier);
  QString GetCommentaire(const QString& ligne, const QString& feuille, const QString& fichier) const;
  // Sets text and place in the report; adds the entry when missing.
  void SetPosition(int table, int row, const QString& fichier, const QString& feuille, const QString& texte,
                   const QString& ligne);
  // The text of the row's cell in the book's last used column; empty without a book.
  static QString RowCode(const sheet::TBook* book, int row);

  // Replaces the entries by the "Commentaire" children of `node`, in order.
  void LoadFromXml(const pugi::xml_node& node);
  // Adds one "Commentaire" per entry under `node`, in the order the entries were added.
  void SaveToXml(pugi::xml_node& node) const;

  int Count() const { return int(FEntries.size()); }

private:
  static QString Key(const QString& fichier, const QString& feuille, const QString& ligne);
  TCommentaireType* Find(const QString& key);
  void Remove(const QString& key);

  std::vector<TCommentaireType> FEntries;
  QHash<QString, size_t> FIndex;
};

// The store of the open dossier.
TZelvaneCommentaires& DossierComments();

} // namespace zelvane::dossier
