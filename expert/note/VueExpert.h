#pragma once
// What the program's forms tell each other: the model changed, the text zoom changed, the chart
// must be drawn again. Each view implements it; a posted message becomes a queued call.
#include <QEvent>
#include <QList>
#include <QSplitter>
#include <cmath>

namespace zelvane::expert::note {

class IVueExpert {
public:
  virtual ~IVueExpert() = default;
  // wParam 1 after a change of the analysis, 0 after a change of language.
  virtual void ModeleChange(int raison) = 0;
  // The main window's text zoom (percent) changed.
  virtual void ZoomChange(int zoom) = 0;
};

// A view's two panes: at show, and while the window takes its size, the left one takes num/den of
// the width and the right one the rest; once the user moves them, they stay where put.
class TPartageVolets : public QObject {
public:
  TPartageVolets(QSplitter* volets, int num, int den) : QObject(volets), FVolets(volets), FNum(num), FDen(den) {
    volets->installEventFilter(this);
    connect(volets, &QSplitter::splitterMoved, this, [this] { FLibre = true; });
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) FLibre = false;
    if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && !FLibre) Applique();
    return false;
  }

private:
  void Applique() {
    const int largeur = FVolets->width() - FVolets->handleWidth();
    if (largeur <= 0) return;
    const int gauche = static_cast<int>(std::lround(double(largeur) * FNum / FDen));
    FVolets->setSizes(QList<int>{gauche, largeur - gauche});
  }
  QSplitter* FVolets;
  int FNum, FDen;
  bool FLibre = false;
};

} // namespace zelvane::expert::note
