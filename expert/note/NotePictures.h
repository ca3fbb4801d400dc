#pragma once
// The pictures of the synthesis note taken from the views' drawing code: the factor chart drawn
// at twice its 550 x 360 reference size, and the criteria profile.
#include "expert/note/GraphiqueFacteur.h"
#include "expert/note/NoteGenerator.h"

#include <map>
#include <memory>

namespace zelvane::chart {
class TChart;
}

namespace zelvane::expert {
class TExpertBuilder;
class TChoixPeriodes;
} // namespace zelvane::expert

namespace zelvane::expert::note {

class TNotePictures : public INotePictures {
public:
  static constexpr int kLargeur = 2 * 550;
  static constexpr int kHauteur = 2 * TNoteGenerator::kHauteurGraphique;
  static constexpr double kAgrandissementTextes = 1.5;

  // `choix` is the program's period table: the chart shows its analysed and visualised periods.
  TNotePictures(TExpertBuilder& builder, const TChoixPeriodes& choix);
  ~TNotePictures() override;

  // An empty picture for a code that names no factor.
  QImage FactorChart(const QString& code, const QString& type) override;
  QImage ScorePicture() override;
  QImage ScoreGauge(double score, int zone) override;
  QImage Icon(int index) override;

private:
  TExpertBuilder& FBuilder;
  const TChoixPeriodes& FChoix;
  std::unique_ptr<chart::TChart> FChart;
  std::unique_ptr<TGraphiqueFacteur> FGraphique;
  std::map<int, QImage> FIcones;
};

} // namespace zelvane::expert::note
