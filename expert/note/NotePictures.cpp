#include "expert/note/NotePictures.h"

#include "expert/note/ImagesFacteur.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/note/EtatVues.h"
#include "expert/note/ProfilPainter.h"
#include "platform/chart/Chart.h"

namespace zelvane::expert::note {

TNotePictures::TNotePictures(TExpertBuilder& builder, const TChoixPeriodes& choix)
    : FBuilder(builder), FChoix(choix), FChart(std::make_unique<chart::TChart>()) {
  FChart->SetAllowSelections(false);
  FGraphique = std::make_unique<TGraphiqueFacteur>(*FChart);
}

TNotePictures::~TNotePictures() = default;

QImage TNotePictures::FactorChart(const QString& code, const QString&) {
  TFacteur* f = FBuilder.Facteur(code);
  if (!f) return {};
  TContexteGraphique c;
  c.ListePeriodes = &FChoix.ListePeriodes;
  c.References = false; // no sector chosen in a note
  c.VoirVisualisees = true;
  c.ZonesAcceptabilite = EtatVues().ZonesAcceptabilite;
  FGraphique->Affiche(f, c);
  return FChart->RenderImage(QSize(kLargeur, kHauteur));
}

QImage TNotePictures::Icon(int index) {
  // One picture per icon, shared by every place the note shows it.
  QImage& icone = FIcones[index];
  if (icone.isNull()) icone = TImagesFacteur::Image(index, 16).toImage();
  return icone;
}

QImage TNotePictures::ScorePicture() { return TProfilPainter::Image(TProfilPainter::Depuis(FBuilder), Defs().bNormalite); }

} // namespace zelvane::expert::note
