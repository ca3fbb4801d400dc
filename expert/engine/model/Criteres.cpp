#include "expert/engine/model/Criteres.h"

#include "expert/engine/model/Collections.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/EngineSupport.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/LangXml.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/knowledge/TextLibrary.h"

#include <cmath>

namespace zelvane::expert {

TCriteres::TCriteres(const TXMLCritereType& node) {
  Code = QString::number(node.Code());
  switch (node.Code()) {
    case 1: Genre = 1; break;
    case 2: Genre = 2; break;
    case 3: Genre = 4; break;
    case 4: Genre = 3; break;
    default: Genre = 0; break;
  }
  NoteEtenduePos = node.NoteEtenduePos();
  NoteEtendueNeg = node.NoteEtendueNeg();
  ID = node.id();
  Indice = node.indice();
  BaseQualif = node.qualif();
  Coeff = node.Coeff();
  ValeursExig = node.ValeursExig();
  ValeursMoy = node.ValeursMoy();
  ValeursInd = node.ValeursInd();
}

namespace {
const char* const kCles[5] = {"", "id_Robustesse", "id_Normalite", "id_Solvabilite", "id_Rentabilite"};
// Labels of the keys when lang.xml has none.
const char* const kFrancais[5] = {"", "Robustesse", "Normalité", "Solvabilité", "Rentabilité"};

QString LibelleCle(int genre, const QString& langue) {
  if (genre < 1 || genre > 4) return QString();
  const QString cle = QString::fromLatin1(kCles[genre]);
  const QString label = lang::GetLang(DataModuleRef().Lang()).LibelleLangue(cle, langue);
  return label == cle ? QString::fromUtf8(kFrancais[genre]) : label;
}
} // namespace

QString TCriteres::CleLibelle() const { return Genre >= 1 && Genre <= 4 ? QString::fromLatin1(kCles[Genre]) : QString(); }

QString TCriteres::GetLibelle() const { return LibelleCle(Genre, Defs().LangueCourante); }

QString TCriteres::NomDeBase() const { return LibelleCle(Genre, QStringLiteral("Fra")); }

QString TCriteres::GetLibelleLangue() const {
  const QString key = NomDeBase();
  const QString label = lang::GetLang(DataModuleRef().Lang()).LibelleLangue(key, Defs().LangueCourante);
  if (Genre == 2 && label.contains(QLatin1Char(';'))) {
    const QStringList parts = label.split(QLatin1Char(';'));
    return Defs().bScenarioHistorique ? parts.value(0) : parts.value(1);
  }
  return label;
}

QString TCriteres::GetDefinition() const {
  return lang::GetLang(DataModuleRef().Lang()).DefinitionCritere(NomDeBase(), Defs().LangueCourante);
}

int TCriteres::GetZone() {
  return ZoneDeNote(Favorable, 2);
}

void TCriteres::Calc(const TComposantes& facteurs) {
  Favorable = 0;
  Extended poids = 0;
  for (TObjBase* o : facteurs) {
    auto* f = dynamic_cast<TFacteur*>(o);
    if (!f || !f->GetAppreciationGlobale()) continue;
    try {
      const int c = f->GetCoeff(Genre, 0);
      const Extended n = static_cast<float>(f->CalcNote(Genre));
      Favorable += n * c;
      poids += c;
    } catch (const std::exception&) {
      MessageErreur(QStringLiteral("Traitefacteurs erreur sur ") + f->Libelle);
    }
  }
  if (poids != 0) Favorable /= poids;
  const QStringList l = EntreesVirgule(Favorable >= 0 ? NoteEtenduePos : NoteEtendueNeg);
  RangEtendu = expert::RangEtendu(std::fabs(Favorable / 2) * 10, int(l.size()));
  NoteEtendue = EntreeEtendue(l, RangEtendu);
  Favorable = (NoteEtendue - 5) * 2;
  const QString seuils = NiveauCourant() == 0 ? ValeursInd : NiveauCourant() == 1 ? ValeursMoy : ValeursExig;
  const std::vector<Extended> s = ReadCommaOnlyList(seuils);
  // An empty threshold list gives the first position.
  int q = s.empty() ? 1 : int(s.size()) + 1;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] >= Favorable) {
      q = int(i) + 1;
      break;
    }
  QualificatifTexte = QualificatifDuRang(BaseQualif, q);
}

} // namespace zelvane::expert
