/*
 * A paint device that records a page instead of drawing it. Its engine turns each state change and
 * draw call that a painter sends into a closure kept in TPageRecording's list, and Play runs that
 * list against another painter. The engine reports itself as a picture with every feature, so
 * QPainter passes calls on without emulating them; calls the engine does not override reach it
 * through QPaintEngine's fallbacks as paths and polygons. metric answers with a QPicture's
 * measures, so text is laid out as for a picture.
 */
#include "main/output/print/PageRecording.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

namespace zelvane::print {

namespace {

// Keeps the calls a picture's engine keeps: the others reach it as paths and polygons.
class TRecordingEngine : public QPaintEngine {
public:
  explicit TRecordingEngine(std::vector<TPageRecording::TCall>& calls) : QPaintEngine(AllFeatures), FCalls(calls) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return Picture; }

  // Only the state groups marked dirty are recorded, each as a closure holding a copy of its
  // value, so playback repeats the same changes in the same order.
  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen) Keep([pen = state.pen()](TPageRecording::TPlayer& p) { p.Painter.setPen(pen); });
    if (flags & DirtyBrush) Keep([brush = state.brush()](TPageRecording::TPlayer& p) { p.Painter.setBrush(brush); });
    if (flags & DirtyBrushOrigin) Keep([origin = state.brushOrigin()](TPageRecording::TPlayer& p) { p.Painter.setBrushOrigin(origin); });
    if (flags & DirtyFont) Keep([font = state.font()](TPageRecording::TPlayer& p) { p.Painter.setFont(font); });
    if (flags & DirtyBackground)
      Keep([mode = state.backgroundMode(), brush = state.backgroundBrush()](TPageRecording::TPlayer& p) {
        p.Painter.setBackgroundMode(mode);
        p.Painter.setBackground(brush);
      });
    // The recorded transform is applied on top of the player's world transform, taken when Play
    // started, so the page lands wherever the target painter was placed.
    if (flags & DirtyTransform) Keep([m = state.transform()](TPageRecording::TPlayer& p) { p.Painter.setTransform(m * p.World); });
    if (flags & DirtyClipEnabled) Keep([on = state.isClipEnabled()](TPageRecording::TPlayer& p) { p.Painter.setClipping(on); });
    if (flags & DirtyClipRegion)
      Keep([region = state.clipRegion(), op = state.clipOperation()](TPageRecording::TPlayer& p) { p.Painter.setClipRegion(region, op); });
    if (flags & DirtyClipPath)
      Keep([path = state.clipPath(), op = state.clipOperation()](TPageRecording::TPlayer& p) { p.Painter.setClipPath(path, op); });
    // The recorded hints are switched on and every other hint off, so the target ends up with
    // exactly that set.
    if (flags & DirtyHints) Keep([hints = state.renderHints()](TPageRecording::TPlayer& p) { p.Painter.setRenderHints(hints, true); p.Painter.setRenderHints(~hints, false); });
    if (flags & DirtyCompositionMode) Keep([mode = state.compositionMode()](TPageRecording::TPlayer& p) { p.Painter.setCompositionMode(mode); });
    if (flags & DirtyOpacity) Keep([opacity = state.opacity()](TPageRecording::TPlayer& p) { p.Painter.setOpacity(opacity); });
  }

  void drawEllipse(const QRectF& r) override {
    Keep([r](TPageRecording::TPlayer& p) { p.Painter.drawEllipse(r); });
  }
  void drawPath(const QPainterPath& path) override {
    Keep([path](TPageRecording::TPlayer& p) { p.Painter.drawPath(path); });
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    // The points are copied because the closure runs after the call returns. OddEvenMode falls to
    // the default branch and uses odd-even fill.
    QPolygonF polygon(count);
    std::copy(points, points + count, polygon.begin());
    Keep([polygon, mode](TPageRecording::TPlayer& p) {
      switch (mode) {
      case PolylineMode: p.Painter.drawPolyline(polygon); break;
      case ConvexMode: p.Painter.drawConvexPolygon(polygon); break;
      case WindingMode: p.Painter.drawPolygon(polygon, Qt::WindingFill); break;
      default: p.Painter.drawPolygon(polygon, Qt::OddEvenFill); break;
      }
    });
  }
  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    Keep([r, pixmap, source](TPageRecording::TPlayer& p) { p.Painter.drawPixmap(r, pixmap, source); });
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
    Keep([r, pixmap, offset](TPageRecording::TPlayer& p) { p.Painter.drawTiledPixmap(r, pixmap, offset); });
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags flags) override {
    Keep([r, image, source, flags](TPageRecording::TPlayer& p) { p.Painter.drawImage(r, image, source, flags); });
  }
  // A run of text at its baseline, in the run's font without its lines (the painter draws those).
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    QFont font = item.font();
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    // The closure captures the font without its lines, the text, and the vertical dpi of the
    // recording device.
    Keep([at, font, text = item.text(), dpi = paintDevice()->logicalDpiY()](TPageRecording::TPlayer& p) {
      // Where a picture puts the run: the top at the whole ascent above the baseline, the baseline
      // at the font's exact ascent below it.
      const double baseline = at.y() - QFontMetrics(font).ascent() + QFontMetricsF(font).ascent();
      const QFont before = p.Painter.font();
      // A size in points keeps the pixels it had where it was recorded.
      QFont played = font;
      // Only point-sized fonts are rescaled, by the recorded dpi over the target's, and only when
      // the target painter has a device. At 96 dpi recorded and 1200 on the target, 10 points
      // become 0.8 and cover the same pixels.
      if (font.pixelSize() <= 0 && p.Painter.device()) played.setPointSizeF(font.pointSizeF() * dpi / p.Painter.device()->logicalDpiY());
      p.Painter.setFont(played);
      p.Painter.drawText(QPointF(at.x(), baseline), text);
      // The painter's font is put back, so later text follows the recorded font state rather than
      // this run's adjusted font.
      p.Painter.setFont(before);
    });
  }

private:
  void Keep(TPageRecording::TCall call) { FCalls.push_back(std::move(call)); }
  std::vector<TPageRecording::TCall>& FCalls;
};

} // namespace

// The engine writes into this object's FCalls, so the recording owns the calls it is played from.
TPageRecording::TPageRecording() : FEngine(std::make_unique<TRecordingEngine>(FCalls)) {}

TPageRecording::~TPageRecording() = default;

QPaintEngine* TPageRecording::paintEngine() const { return FEngine.get(); }

int TPageRecording::metric(PaintDeviceMetric metric) const {
  // A picture's measures: its fonts are laid out as on a picture.
  static const QPicture picture;
  switch (metric) {
  case PdmWidth: return picture.width();
  case PdmHeight: return picture.height();
  case PdmWidthMM: return picture.widthMM();
  case PdmHeightMM: return picture.heightMM();
  case PdmNumColors: return picture.colorCount();
  case PdmDepth: return picture.depth();
  case PdmDpiX: return picture.logicalDpiX();
  case PdmDpiY: return picture.logicalDpiY();
  case PdmPhysicalDpiX: return picture.physicalDpiX();
  case PdmPhysicalDpiY: return picture.physicalDpiY();
  case PdmDevicePixelRatio: return 1;
  case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
  default: return 0;
  }
}

void TPageRecording::Play(QPainter& painter) const {
  // save and restore keep the recorded state changes from outliving the play. The world transform
  // is read before any call can change it.
  painter.save();
  TPlayer player{painter, painter.worldTransform()};
  for (const TCall& call : FCalls) call(player);
  painter.restore();
}

} // namespace zelvane::print
