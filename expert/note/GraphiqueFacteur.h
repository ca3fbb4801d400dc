#pragma once
// The factor chart: one bar per shown period, the acceptability zones as bands, the trend line,
// the sector mean with its dispersion band and captions, value boxes on the bars, hover hints.
// The tools keep fixed positions: bands 0 to 2 the zones, band 3 the dispersion, line 0 the
// sector mean, drawn line 0 the trend, annotations 0 and 1 the mean and deviation captions.
#include "expert/engine/analysis/ChoixPeriodes.h"
#include "expert/engine/ExpertDefs.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <vector>

class QPainter;

namespace zelvane::chart {
class TChart;
struct TChartGeometry;
struct TColorBand;
struct TColorLine;
struct TDrawLine;
struct TAnnotation;
} // namespace zelvane::chart

namespace zelvane::expert {
class TFacteur;
namespace secteurs {
class TXMLAccesseur;
}
} // namespace zelvane::expert

namespace zelvane::expert::note {

// What the chart reads of the consultation view and of the main window.
struct TContexteGraphique {
  const std::vector<ListPer>* ListePeriodes = nullptr;
  const secteurs::TXMLAccesseur* Accesseur = nullptr;
  QString CodeSecteur;
  QString NomSecteur;
  bool Naf2008 = false;
  bool HorsExtremes = true;
  bool References = true;
  bool VoirVisualisees = true;
  bool ZonesAcceptabilite = true;
  // Each bar in the colour of its period's zone (the note), not by its sign.
  bool BarresParZone = false;
};

class TGraphiqueFacteur {
public:
  enum TOutil { otBande0 = 0, otBande1 = 1, otBande2 = 2, otDispersion = 3 };

  explicit TGraphiqueFacteur(chart::TChart& chart);
  // The chart's fixed look and tools.
  void Apparence();
  // Fills the chart for the factor (AfficheGraphiqueFacteur).
  void Affiche(TFacteur* facteur, const TContexteGraphique& contexte);

  TFacteur* FacteurGraphique() const { return FFacteur; }
  const std::vector<int>& PeriodesGraphique() const { return FPeriodes; }
  // The counts label of the sector references; empty without reference.
  const QString& Comptes() const { return FComptes; }

  int GetPeriodeAffichee(int rang) const;
  QString GetUniteAffichee() const;
  QString LibelleDuree(int position) const;
  // A period's title under its bar: a line break after the first ":", else before the last word.
  static QString LibelleBarre(QString titre);
  // Zone of the factor's note at a period.
  static int ZonePeriode(TFacteur& f, int periode);
  QColor CouleurBarre(int position) const;
  int PremierePeriodeValide(bool sens) const;

  // The text of the value box of a bar: "NS" for an empty point.
  QString TexteValeur(int position) const;
  // The value boxes drawn after the chart.
  void DessineValeurs(QPainter& painter, const chart::TChartGeometry& geometry);
  // Pixels of the value labels drawn over the bars (the note's print size wants them larger).
  int TailleValeurs = 11;
  // The hint at a position of the chart (pixels); empty to cancel the hint.
  QString TexteBulle(const QPointF& position);
  void SortieSouris() { FDernier = QPointF(-1, -1); }

  chart::TColorBand& Bande(int position);
  chart::TColorLine& LigneMoyenne();
  chart::TDrawLine& Tendance();
  chart::TAnnotation& LegendeMoyenne();
  chart::TAnnotation& LegendeEcart();

private:
  bool Visualisee(int periode) const;
  bool Analysee(int periode) const;
  void References(TFacteur& f);
  void Zones(TFacteur& f);
  void LigneTendance(TFacteur& f);

  chart::TChart& FChart;
  TContexteGraphique FContexte;
  TFacteur* FFacteur = nullptr;
  std::vector<int> FPeriodes;
  QString FComptes;
  QString FBulle;
  QPointF FDernier{-1, -1};
  bool FSurMoyenne = false;
  bool FMessageMontre = false;
};

} // namespace zelvane::expert::note
