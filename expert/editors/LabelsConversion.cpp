#include "expert/editors/LabelsConversion.h"

#include "expert/engine/model/Criteres.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/ini/Folders.h"
#include "shared/LanguageLibrary.h"
#include "shared/XmlFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace zelvane::expert::editors {

namespace {
bool LitLignes(const QString& path, QStringList& lignes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  lignes = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  for (QString& l : lignes)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  return true;
}
void Texte(pugi::xml_node parent, const char* name, const QString& text) {
  parent.append_child(name).text().set(text.toUtf8().constData());
}
} // namespace

bool TLabelsConversion::LigneTraduite(const QStringList& lignes, const QString& code, QString& libelle) {
  for (const QString& l : lignes)
    if (!code.isEmpty() && l.contains(code)) {
      const qsizetype eq = l.indexOf(QLatin1Char('='));
      libelle = eq < 0 ? QString() : l.left(eq);
      return true;
    }
  return false;
}

QString TLabelsConversion::Chemin(const QString& name) const {
  const QString user = ini::FindFileNoCase(FUserFolder, name);
  return QFileInfo::exists(user) ? user : ini::FindFileNoCase(FProgramFolder, name);
}

bool TLabelsConversion::Execute(QString& error) {
  QStringList anglais, allemand;
  for (auto [name, lignes] : {std::pair{QStringLiteral("Factors.txt"), &anglais}, std::pair{QStringLiteral("Faktoren.txt"), &allemand}})
    if (!LitLignes(Chemin(name), *lignes)) {
      error = QStringLiteral("%1 : fichier absent ou illisible (%2)").arg(name, Chemin(name));
      return false;
    }
  shared::TLanguageLibrary gb, all;
  for (auto [name, lib] : {std::pair{QStringLiteral("Expgb.lng"), &gb}, std::pair{QStringLiteral("Expall.lng"), &all}})
    if (!lib->Load(Chemin(name))) {
      error = QStringLiteral("%1 : bibliothèque absente ou illisible (%2)").arg(name, Chemin(name));
      return false;
    }
  if (!FBase.Open(TKnowledgeBase::kObjects, error) || !FBase.Open(TKnowledgeBase::kLang, error)) return false;

  pugi::xml_document neuf;
  pugi::xml_node root = neuf.append_child("lang");
  auto qualificatifs = [&](pugi::xml_node entry, int base) {
    pugi::xml_node q = entry.append_child("Qualificatifs");
    pugi::xml_node fra = q.append_child("Fra"), eng = q.append_child("Eng"), ger = q.append_child("Ger");
    for (int i = 0; i <= 20; ++i) {
      Texte(fra, "elem", GetTexte(base + i));
      Texte(eng, "elem", gb.Text(base + i, QString()));
      Texte(ger, "elem", all.Text(base + i, QString()));
    }
  };
  auto entree = [&](const char* kind, const QString& nom, const QString* code) {
    pugi::xml_node e = root.append_child(kind);
    e.append_attribute("nom").set_value(nom.toUtf8().constData());
    pugi::xml_node libelle = e.append_child("Libelle");
    Texte(libelle, "Fra", nom);
    QString eng, ger;
    if (!code) {
      Texte(libelle, "Eng", QString());
      Texte(libelle, "Ger", QString());
    } else if (LigneTraduite(anglais, *code, eng) && LigneTraduite(allemand, *code, ger)) {
      Texte(libelle, "Eng", eng);
      Texte(libelle, "Ger", ger);
    }
    return e;
  };
  for (TObjBase* o : FBuilder.Facteurs) {
    auto* f = static_cast<TFacteur*>(o);
    qualificatifs(entree("facteur", f->Libelle, &f->Code), f->QualificatifId);
  }
  for (TObjBase* o : FBuilder.CollectionCriteres) {
    auto* c = static_cast<TCriteres*>(o);
    qualificatifs(entree("critere", c->GetLibelle(), nullptr), c->BaseQualif);
  }
  const pugi::xml_node objets = FBase.File(TKnowledgeBase::kObjects).Doc().document_element();
  for (pugi::xml_node e = objets.child("elementaires").child("elementaire"); e; e = e.next_sibling("elementaire")) {
    const QString code = shared::XmlText(e.child_value("Code"));
    entree("elementaire", shared::XmlText(e.attribute("nom").value()), &code);
  }

  // Each entry keeps the definition it had.
  pugi::xml_node ancien = FBase.File(TKnowledgeBase::kLang).Doc().document_element();
  for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling())
    for (pugi::xml_node a = ancien.first_child(); a; a = a.next_sibling())
      if (a.child("Definition") && std::strcmp(a.attribute("nom").value(), e.attribute("nom").value()) == 0) {
        e.append_copy(a.child("Definition"));
        break;
      }
  while (pugi::xml_node c = ancien.first_child()) ancien.remove_child(c);
  for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) ancien.append_copy(e);
  return FBase.Save(TKnowledgeBase::kLang, error);
}

} // namespace zelvane::expert::editors
