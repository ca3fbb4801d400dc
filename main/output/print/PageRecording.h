#pragma once
// A page's drawing kept in memory until its footer can be drawn: the painter's calls as its engine
// receives them (pens, brushes, fonts, transforms and clips as they change, then paths, polygons,
// images and text runs), played again later on another painter. The same calls a picture keeps,
// without writing them to a stream and reading them back; a text run is drawn again from its text
// in its font.
#include <QPaintDevice>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace zelvane::print {

class TPageRecording : public QPaintDevice {
public:
  TPageRecording();
  ~TPageRecording() override;
  QPaintEngine* paintEngine() const override;
  // Draws the kept calls on the painter, in its present transform.
  void Play(QPainter& painter) const;

  struct TPlayer {
    QPainter& Painter;
    QTransform World; // the painter's transform when the play started
  };
  using TCall = std::function<void(TPlayer&)>;

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  std::vector<TCall> FCalls;
  std::unique_ptr<QPaintEngine> FEngine;
};

} // namespace zelvane::print
