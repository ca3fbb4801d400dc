#include "expert/editors/KnowledgeChecks.h"

#include "expert/engine/knowledge/LangXml.h"
#include "expert/engine/analysis/ModelTrial.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/knowledge/QualifsXml.h"

#include <QSet>

namespace zelvane::expert::editors {

namespace {

template <class F>
QString Catch(const QByteArray& text, const char* name, F&& read) {
  pugi::xml_document doc;
  QString error;
  if (!shared::LoadXmlText(doc, text, QString::fromLatin1(name), error)) return error;
  try {
    read(doc);
  } catch (const EExpertError& e) {
    return e.Message();
  }
  return {};
}

// Every item of `items` has a name of its own among the model's objects.
template <class Items>
void Noms(const Items& items, const char* kind, QSet<QString>& seen) {
  for (int i = 0, n = items.Count(); i < n; ++i) {
    const auto item = items.Items(i);
    const QString nom = item.nom();
    if (nom.isEmpty()) item.Fail("nom", QStringLiteral("nom absent (%1 n° %2)").arg(QString::fromLatin1(kind)).arg(i + 1));
    if (seen.contains(nom)) item.Fail("nom", QStringLiteral("nom \"%1\" déjà employé").arg(nom));
    seen.insert(nom);
  }
}

} // namespace

QString CheckObjectsText(const QByteArray& text, const QString& folder) {
  return Catch(text, kObjectsXml, [&](const pugi::xml_document& doc) {
    const TXMLObjectsType root = GetObjects(doc);
    QSet<QString> seen;
    Noms(root.elementaires(), "elementaire", seen);
    Noms(root.controles(), "controle", seen);
    Noms(root.facteurs(), "facteur", seen);
    Noms(root.tableaux(), "tableau", seen);
    for (int i = 0, n = root.elementaires().Count(); i < n; ++i) {
      const auto e = root.elementaires().Items(i);
      e.MultiplyBy();
      e.IsMonetaire();
      e.Decalage();
    }
    for (int i = 0, n = root.facteurs().Count(); i < n; ++i) {
      const auto f = root.facteurs().Items(i);
      f.Diagnostic();
      f.AppreciationGlobale();
      f.Qualificatif();
      f.StdExig(), f.StdMoy(), f.StdInd(), f.PireExig(), f.PireMoy(), f.PireInd();
      f.ViabiliteCoeff(), f.RealismeCoeff(), f.SecuriteCoeff(), f.RentabiliteCoeff();
      f.HViabiliteCoeff(), f.HRealismeCoeff(), f.HSecuriteCoeff(), f.HRentabiliteCoeff();
    }
    const auto criteres = root.criteres();
    if (criteres.Count() < 4) throw EKnowledgeError(QStringLiteral("objects.xml, criteres : quatre critères attendus"));
    for (int i = 0; i < 4; ++i) {
      const auto c = criteres.Items(i);
      c.Code();
      c.CoeffStored();
    }
    const auto smileys = root.Smileys();
    if (smileys.Count() < 3) throw EKnowledgeError(QStringLiteral("objects.xml, Smileys : trois lignes attendues"));
    for (int row = 0; row < 3; ++row)
      for (int k = 1; k <= 5; ++k) smileys.Items(row).note(k);
    if (root.Appreciation().Count() < 1) throw EKnowledgeError(QStringLiteral("objects.xml, Appreciation : absent"));
    if (!folder.isEmpty()) TrialBuild(text, folder);
  });
}

QString CheckLangText(const QByteArray& text) {
  return Catch(text, lang::kLangXml, [](const pugi::xml_document& doc) {
    const lang::TXMLLangType root = lang::GetLang(doc);
    for (pugi::xml_node e = root.Node().first_child(); e; e = e.next_sibling())
      if (e.type() == pugi::node_element && !e.attribute("nom").value()[0])
        lang::TXMLLangEntryType(e).Fail("nom", QStringLiteral("entrée sans nom"));
  });
}

QString CheckQualifsText(const QByteArray& text) {
  return Catch(text, "Qualifs.xml", [](const pugi::xml_document& doc) { qualifs::GetQualificatifs(doc); });
}

} // namespace zelvane::expert::editors
