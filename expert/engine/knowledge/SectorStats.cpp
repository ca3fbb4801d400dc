#include "expert/engine/knowledge/SectorStats.h"

#include "platform/ini/Folders.h"
#include "shared/XmlFile.h"

namespace zelvane::expert::secteurs {

QString NomFichierSecteurs(bool naf2003) {
  return naf2003 ? QStringLiteral("QEVValeurs1.xml") : QStringLiteral("QEVValeurs2.xml");
}

TXMLAccesseur::TXMLAccesseur(const QString& folder, bool naf2003) : FDoc(std::make_unique<pugi::xml_document>()) {
  const QString name = NomFichierSecteurs(naf2003);
  QString error;
  if (!shared::LoadXmlFile(*FDoc, ini::FindFileNoCase(folder, name), error)) throw EKnowledgeError(error);
  const pugi::xml_node root = FDoc->child("secteurs");
  if (!root) throw EKnowledgeError(QStringLiteral("%1 : l'élément racine n'est pas \"secteurs\"").arg(name));
  for (pugi::xml_node c = root.child("classe"); c; c = c.next_sibling("classe")) {
    const QString code = QString::fromUtf8(c.attribute("code").value());
    if (!c.attribute("code") || code.isEmpty())
      throw EKnowledgeError(QStringLiteral("%1, classe \"%2\" : attribut \"code\" absent")
                                .arg(name, QString::fromUtf8(c.child("libelle").text().get())));
    for (pugi::xml_node a = c.child("annee"); a; a = a.next_sibling("annee"))
      if (!a.attribute("date"))
        throw EKnowledgeError(QStringLiteral("%1, classe \"%2\", élément \"annee\" : attribut \"date\" absent").arg(name, code));
    const QString key = code.toLower();
    if (FClasses.contains(key)) throw EKnowledgeError(QStringLiteral("%1 : classe \"%2\" en double").arg(name, code));
    FClasses.insert(key, c);
  }
}

TXMLAccesseur::~TXMLAccesseur() = default;

TXMLSecteursType TXMLAccesseur::Racine() const { return TXMLSecteursType(FDoc->child("secteurs")); }

TXMLClasseType TXMLAccesseur::GetClasse(const QString& code) const {
  return TXMLClasseType(FClasses.value(code.toLower()));
}

TXMLAnneeType TXMLAccesseur::GetAnnee(int year, const QString& code) const {
  TXMLAnneeType found;
  const TXMLClasseType classe = GetClasse(code);
  for (pugi::xml_node a = classe.Node().child("annee"); a; a = a.next_sibling("annee"))
    if (a.attribute("date").as_int() == year && QString::fromUtf8(a.attribute("date").value()).trimmed() == QString::number(year))
      found = TXMLAnneeType(a);
  return found;
}

TXMLAnneeType TXMLAccesseur::GetDerniereAnnee(const QString& code) const {
  const TXMLClasseType classe = GetClasse(code);
  if (classe.IsNull()) return TXMLAnneeType();
  bool ok = false;
  const int year = classe.Text("dernannee").trimmed().toInt(&ok);
  return ok ? GetAnnee(year, code) : TXMLAnneeType();
}

TXMLFacteurType TXMLAccesseur::GetFacteur(const QString& code, const QString& libelle) const {
  const TXMLAnneeType annee = GetDerniereAnnee(code);
  const QByteArray key = libelle.toUtf8();
  for (pugi::xml_node f = annee.Node().child("facteur"); f; f = f.next_sibling("facteur"))
    if (key == f.child("libelle").text().get()) return TXMLFacteurType(f);
  return TXMLFacteurType();
}

TXMLValeursType TXMLAccesseur::ValeursAt(const QString& code, const QString& libelle, int index) const {
  const TXMLFacteurType facteur = GetFacteur(code, libelle);
  int n = 0;
  for (pugi::xml_node v = facteur.Node().child("valeurs"); v; v = v.next_sibling("valeurs"))
    if (n++ == index) return TXMLValeursType(v);
  return TXMLValeursType();
}

TXMLValeursType TXMLAccesseur::GetValeurs(const QString& code, const QString& libelle) const {
  return ValeursAt(code, libelle, 0);
}

TXMLValeursType TXMLAccesseur::GetValeursFiltrees(const QString& code, const QString& libelle) const {
  return ValeursAt(code, libelle, 1);
}

} // namespace zelvane::expert::secteurs
