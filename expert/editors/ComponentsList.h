#pragma once
// The list a factor's "Composantes" or "Filtres" property holds, as the components editor edits
// it: labels each followed by ";".
#include <QStringList>

namespace zelvane::expert::editors {

class TComponentsList {
public:
  // Cut at ";" and at line breaks, except between quotes; empty pieces are skipped, blanks kept.
  explicit TComponentsList(const QString& value);
  const QStringList& Items() const { return FItems; }

  // Each acts only when the index is a label of the list (and the text is not empty).
  void Monter(int index);
  void Descendre(int index);
  void Ajouter(const QString& text);
  void Remplacer(int index, const QString& text);
  void Supprimer(int index);
  // Every label followed by ";".
  QString Valeur() const;

private:
  bool Valide(int index) const { return index >= 0 && index < FItems.size(); }
  QStringList FItems;
};

} // namespace zelvane::expert::editors
