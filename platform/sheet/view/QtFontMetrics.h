#pragma once
// Text widths of the real fonts, for column auto-fit in books shown in views.
#include "platform/sheet/api/FontMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

namespace zelvane::sheet::view {

// A text is measured once per font: a fit after each recalculation measures the same texts again.
class TQtFontMetrics : public IFontMetrics {
public:
  int TextWidth(const TFont& font, const QString& text) const override;

private:
  struct TFace {
    QString Name;
    int SizeTwips;
    bool Bold, Italic;
    QFont Font;
    QFontMetricsF Metrics;
    QHash<QString, int> Widths;
  };
  mutable std::mutex FMutex;
  mutable std::vector<std::unique_ptr<TFace>> FFaces;
};

} // namespace zelvane::sheet::view
