#include "expert/note/NotePictures.h"

#include "expert/note/ImagesFacteur.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/model/ObjBase.h"
#include "expert/note/EtatVues.h"
#include "expert/note/ProfilPainter.h"
#include "platform/chart/Chart.h"

#include <QPainter>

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
  c.BarresParZone = true;
  FGraphique->Affiche(f, c);
  // Laid out at the 550 x 360 reference size and drawn at twice its pixels, its texts a half
  // larger than on screen: at the half page width the note gives it, they print at 7 points.
  const chart::TChartLook ecran = FChart->Look();
  for (chart::TTextStyle* style : {&FChart->Look().Title.Style, &FChart->Look().Footnote.Style, &FChart->Look().Legend.Style,
                                   &FChart->Look().ValueAxis.TitleStyle, &FChart->Look().ValueAxis.LabelStyle,
                                   &FChart->Look().CategoryAxis.TitleStyle, &FChart->Look().CategoryAxis.LabelStyle})
    style->Size = style->Size * kAgrandissementTextes;
  FGraphique->TailleValeurs = int(11 * kAgrandissementTextes);
  QImage image(kLargeur, kHauteur, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(2 * 3780);
  image.setDotsPerMeterY(2 * 3780);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    FChart->Render(p, QRectF(0, 0, kLargeur, kHauteur));
  }
  FChart->Look() = ecran;
  FGraphique->TailleValeurs = 11;
  return image;
}

QImage TNotePictures::Icon(int index) {
  // One picture per icon, shared by every place the note shows it.
  QImage& icone = FIcones[index];
  if (icone.isNull()) icone = TImagesFacteur::Image(index, 16).toImage();
  return icone;
}

QImage TNotePictures::ScoreGauge(double score, int zone) {
  return TProfilPainter::ImageJauge(score, CouleurWindows(TObjBase::GetCouleur(zone, false)));
}

QImage TNotePictures::ScorePicture() { return TProfilPainter::Image(TProfilPainter::Depuis(FBuilder), Defs().bNormalite); }

} // namespace zelvane::expert::note
