#include "main/dossier/ZelvaneCommentaires.h"

#include "platform/sheet/api/Book.h"

#include <pugixml.hpp>

namespace zelvane::dossier {

QString TZelvaneCommentaires::Key(const QString& fichier, const QString& feuille, const QString& ligne) {
  return fichier + u'-' + feuille + u'-' + ligne;
}

void TZelvaneCommentaires::Clear() {
  FEntries.clear();
  FIndex.clear();
}

TCommentaireType* TZelvaneCommentaires::Find(const QString& key) {
  const auto it = FIndex.constFind(key);
  return it == FIndex.cend() ? nullptr : &FEntries[*it];
}

void TZelvaneCommentaires::Remove(const QString& key) {
  const auto it = FIndex.constFind(key);
  if (it == FIndex.cend()) return;
  FEntries.erase(FEntries.begin() + qsizetype(*it));
  FIndex.clear();
  for (size_t i = 0; i < FEntries.size(); ++i)
    FIndex.insert(Key(FEntries[i].Fichier, FEntries[i].Feuille, FEntries[i].Ligne), i);
}

void TZelvaneCommentaires::SetCommentaire(const QString& ligne, const QString& texte, const QString& feuille,
                                          const QString& fichier) {
  const QString key = Key(fichier, feuille, ligne);
  if (TCommentaireType* entry = Find(key)) {
    if (texte.isEmpty())
      Remove(key);
    else
      entry->Texte = texte;
    return;
  }
  FIndex.insert(key, FEntries.size());
  FEntries.push_back({ligne, feuille, fichier, texte});
}

QString TZelvaneCommentaires::GetCommentaire(const QString& ligne, const QString& feuille, const QString& fichier) const {
  const auto it = FIndex.constFind(Key(fichier, feuille, ligne));
  return it == FIndex.cend() ? QString() : FEntries[*it].Texte;
}

void TZelvaneCommentaires::SetPosition(int table, int row, const QString& fichier, const QString& feuille,
                                       const QString& texte, const QString& ligne) {
  const QString key = Key(fichier, feuille, ligne);
  TCommentaireType* entry = Find(key);
  if (!entry) {
    FIndex.insert(key, FEntries.size());
    FEntries.push_back({ligne, feuille, fichier, QString()});
    entry = &FEntries.back();
  }
  entry->Texte = texte;
  entry->Table = table;
  entry->Row = row;
}

QString TZelvaneCommentaires::RowCode(const sheet::TBook* book, int row) {
  return book ? book->Text(row, book->LastCol()) : QString();
}

void TZelvaneCommentaires::LoadFromXml(const pugi::xml_node& node) {
  Clear();
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    SetCommentaire(QString::fromUtf8(c.attribute("ligne").value()), QString::fromUtf8(c.child_value()),
                   QString::fromUtf8(c.attribute("feuille").value()), QString::fromUtf8(c.attribute("fichier").value()));
  }
}

void TZelvaneCommentaires::SaveToXml(pugi::xml_node& node) const {
  for (const TCommentaireType& e : FEntries) {
    pugi::xml_node c = node.append_child("Commentaire");
    c.append_attribute("fichier").set_value(e.Fichier.toUtf8().constData());
    c.append_attribute("feuille").set_value(e.Feuille.toUtf8().constData());
    c.append_attribute("ligne").set_value(e.Ligne.toUtf8().constData());
    c.text().set(e.Texte.toUtf8().constData());
  }
}

TZelvaneCommentaires& DossierComments() {
  static TZelvaneCommentaires store;
  return store;
}

} // namespace zelvane::dossier
