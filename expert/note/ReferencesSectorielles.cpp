#include "expert/note/ReferencesSectorielles.h"

#include "expert/engine/EngineSupport.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/knowledge/SectorStats.h"
#include "expert/note/CodesNaf.h"
#include "platform/ui/Dialogs.h"

#include <QCursor>
#include <QGuiApplication>

namespace zelvane::expert::note {

TReferencesSectorielles::TReferencesSectorielles() { Liste.Remplit(!Naf2003); }
TReferencesSectorielles::~TReferencesSectorielles() = default;

void TReferencesSectorielles::ChoixNomenclatureNaf(TScenario* s) {
  if (!s) return;
  if (Significatif(s->CodeNaf2008)) {
    ChoisitNomenclature(false, s);
  } else if (Significatif(s->CodeNaf2003)) {
    TraceDebug(QStringLiteral("NAF 2008 (") + s->Titre + QStringLiteral(") !!!!!! = ") + s->CodeNaf2008 + QStringLiteral(" - NAF 2003 = ") +
               s->CodeNaf2003);
    ChoisitNomenclature(true, s);
  }
}

void TReferencesSectorielles::ChargeStatistiques() {
  FAccesseur.reset();
  TraceDebug(QStringLiteral("TXMLAccesseur.Create"));
  try {
    FAccesseur = std::make_unique<secteurs::TXMLAccesseur>(Defs().RepertoireExe, Naf2003);
  } catch (const std::exception& e) {
    // Without statistics the references stay inactive; the user is told once.
    if (!FMessageMontre) {
      FMessageMontre = true;
      ui::ShowMessage(QString::fromUtf8(e.what()));
    }
  }
}

void TReferencesSectorielles::ChoisitNomenclature(bool naf2003, TScenario* s) {
  if (GenereRapport && !PremierChoixNaf) return;
  if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  Naf2003 = naf2003;
  if (!ModeKestrane || PremierChoixNaf || !FAccesseur) ChargeStatistiques();
  PremierChoixNaf = false;
  Liste.Remplit(!Naf2003);
  AfficheCodesApe(s);
  AfficheActivite(s);
  if (OnRedessine) OnRedessine();
  if (QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

void TReferencesSectorielles::AfficheCodesApe(TScenario* s) {
  CodesListe.clear();
  IndexListe = -1;
  Statut.clear();
  const QString ape2003 = s ? s->CodeNaf2003 : QString(), ape2008 = s ? s->CodeNaf2008 : QString();
  if (Significatif(ape2003)) Statut = QStringLiteral("Code APE 2003 : ") + ape2003;
  if (!Statut.isEmpty()) Statut += QStringLiteral(". ");
  if (Significatif(ape2008)) Statut += QStringLiteral("Code APE 2008 : ") + ape2008;
  QString code;
  if (Naf2003) {
    if (Significatif(ape2003)) code = ape2003;
  } else if (Significatif(ape2008)) {
    code = ape2008;
  } else if (Significatif(ape2003)) {
    CodeSecteur.clear();
  }
  if (!code.isEmpty()) {
    CodeSecteur = code;
    CodesListe = Liste.CodesDivision(code);
    for (int i = 0; i < CodesListe.size(); ++i)
      if (MemeCodeNaf(CodesListe[i], code)) IndexListe = i;
  }
  ComboBox1Click(IndexListe);
}

void TReferencesSectorielles::ComboBox1Click(int index) {
  NomSecteur.clear();
  CodeSecteur.clear();
  IndexListe = index >= 0 && index < CodesListe.size() ? index : -1;
  if (IndexListe < 0) return;
  CodeSecteur = CodesListe[IndexListe];
  if (!FAccesseur) return;
  try {
    const secteurs::TXMLClasseType classe = ClasseSecteur(*FAccesseur, CodeSecteur);
    if (classe.IsNull()) return;
    NomSecteur = classe.libelle();
  } catch (const std::exception&) {
    return;
  }
  CkQEVClick(References);
}

void TReferencesSectorielles::CkQEVClick(bool coche) {
  References = coche;
  if (CodeSecteur.isEmpty()) return;
  if (OnRedessine) OnRedessine();
}

void TReferencesSectorielles::HorsExtremesClick(bool coche) {
  HorsExtremes = coche;
  ComboBox1Click(IndexListe);
}

void TReferencesSectorielles::AfficheActivite(TScenario* s) {
  const QString a = s ? s->GetActivite() : QString();
  if (a.isEmpty()) return;
  QString code;
  if (Naf2003) code = s->CodeNaf2003;
  else code = Significatif(s->CodeNaf2008) ? s->CodeNaf2008 : s->CodeNaf2003;
  Activite = Significatif(code) ? QStringLiteral("Activité de l'entreprise (APE : ") + code + QStringLiteral(") : ") + a
                                : QStringLiteral("Activité de l'entreprise : ") + a;
}

void TReferencesSectorielles::SelectionneSecteur(const QString& code) {
  CodeSecteur = code;
  CkQEVClick(References);
  CodesListe = Liste.CodesDivision(code);
  IndexListe = -1;
  for (int i = 0; i < CodesListe.size(); ++i)
    if (MemeCodeNaf(CodesListe[i], code)) IndexListe = i;
  ComboBox1Click(IndexListe);
}

} // namespace zelvane::expert::note
