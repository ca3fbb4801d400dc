#include "platform/chart/ChartTemplate.h"
#include "platform/text/FileRead.h"
#include <cerrno>

#include "platform/text/AtomicFile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zelvane::chart {

namespace {

const char* const kRoot = "ChartTemplate";

struct TNamed {
  const char* Name;
  int Value;
};

const TNamed kFillStyles[] = {{"none", fsNull}, {"brush", fsBrush}, {"gradient", fsGradient}};
const TNamed kSeriesTypes[] = {{"default", int(TSeriesType::stDefault)},
                               {"bar", int(TSeriesType::stBar)},
                               {"line", int(TSeriesType::stLine)},
                               {"area", int(TSeriesType::stArea)},
                               {"level", int(TSeriesType::stLevel)},
                               {"span", int(TSeriesType::stSpan)}};
const TNamed kPenStyles[] = {{"none", Qt::NoPen},   {"solid", Qt::SolidLine},     {"dash", Qt::DashLine},
                             {"dot", Qt::DotLine},  {"dashdot", Qt::DashDotLine}, {"dashdotdot", Qt::DashDotDotLine}};
const TNamed kPositions[] = {{"right", int(TLegendPosition::lpRight)},
                             {"left", int(TLegendPosition::lpLeft)},
                             {"top", int(TLegendPosition::lpTop)},
                             {"bottom", int(TLegendPosition::lpBottom)}};

template <size_t N>
int ByName(const TNamed (&table)[N], const QString& name, int fallback) {
  for (const TNamed& n : table)
    if (name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) return n.Value;
  return fallback;
}

template <size_t N>
QString NameOf(const TNamed (&table)[N], int value) {
  for (const TNamed& n : table)
    if (n.Value == value) return QString::fromLatin1(n.Name);
  return QString::fromLatin1(table[0].Name);
}

class TAttributes {
public:
  explicit TAttributes(const QXmlStreamAttributes& a) : FA(a) {}
  bool Has(const char* name) const { return FA.hasAttribute(QLatin1String(name)); }
  QString Text(const char* name, const QString& fallback) const {
    return Has(name) ? FA.value(QLatin1String(name)).toString() : fallback;
  }
  bool Bool(const char* name, bool fallback) const {
    if (!Has(name)) return fallback;
    const QString v = Text(name, {}).trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true")) return true;
    if (v == QLatin1String("0") || v == QLatin1String("false")) return false;
    return fallback;
  }
  double Number(const char* name, double fallback) const {
    bool ok = false;
    const double v = Text(name, {}).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
  }
  int Int(const char* name, int fallback) const {
    bool ok = false;
    const int v = Text(name, {}).trimmed().toInt(&ok);
    return ok ? v : fallback;
  }
  QColor Color(const char* name, const QColor& fallback) const {
    if (!Has(name)) return fallback;
    const QString v = Text(name, {}).trimmed();
    if (v.isEmpty()) return QColor();
    const QColor c = QColor::fromString(v);
    return c.isValid() ? c : fallback;
  }

private:
  const QXmlStreamAttributes FA;
};

QString ColorText(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QString(); }
QString BoolText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
QString NumberText(double v) { return QString::number(v, 'g', 15); }

void ReadFont(const TAttributes& a, TTextStyle& s) {
  s.Family = a.Text("family", s.Family);
  s.Size = std::clamp(a.Number("size", s.Size), 1.0, 200.0);
  s.Bold = a.Bool("bold", s.Bold);
  s.Italic = a.Bool("italic", s.Italic);
  s.Color = a.Color("color", s.Color);
}

void WriteFont(QXmlStreamWriter& w, const char* element, const TTextStyle& s) {
  w.writeStartElement(QLatin1String(element));
  w.writeAttribute(QStringLiteral("family"), s.Family);
  w.writeAttribute(QStringLiteral("size"), NumberText(s.Size));
  w.writeAttribute(QStringLiteral("bold"), BoolText(s.Bold));
  w.writeAttribute(QStringLiteral("italic"), BoolText(s.Italic));
  w.writeAttribute(QStringLiteral("color"), ColorText(s.Color));
  w.writeEndElement();
}

void ReadFill(const TAttributes& a, TFill& f) {
  f.Style = TFillStyle(ByName(kFillStyles, a.Text("style", {}), f.Style));
  f.BrushColor = a.Color("color", f.BrushColor);
  f.GradientStart = a.Color("start", f.GradientStart);
  f.GradientEnd = a.Color("end", f.GradientEnd);
  const QString dir = a.Text("direction", {});
  if (dir.compare(QLatin1String("horizontal"), Qt::CaseInsensitive) == 0) f.GradientDirection = TGradientDirection::gdHorizontal;
  else if (dir.compare(QLatin1String("vertical"), Qt::CaseInsensitive) == 0) f.GradientDirection = TGradientDirection::gdVertical;
}

void WriteFill(QXmlStreamWriter& w, const char* element, const TFill& f) {
  w.writeStartElement(QLatin1String(element));
  w.writeAttribute(QStringLiteral("style"), NameOf(kFillStyles, f.Style));
  w.writeAttribute(QStringLiteral("color"), ColorText(f.BrushColor));
  w.writeAttribute(QStringLiteral("start"), ColorText(f.GradientStart));
  w.writeAttribute(QStringLiteral("end"), ColorText(f.GradientEnd));
  w.writeAttribute(QStringLiteral("direction"), f.GradientDirection == TGradientDirection::gdHorizontal
                                                    ? QStringLiteral("horizontal")
                                                    : QStringLiteral("vertical"));
  w.writeEndElement();
}

void ReadAxis(QXmlStreamReader& r, TAxisLook& axis) {
  const TAttributes a(r.attributes());
  axis.Visible = a.Bool("visible", axis.Visible);
  axis.LineVisible = a.Bool("line", axis.LineVisible);
  axis.Title = a.Text("title", axis.Title);
  axis.TitleVisible = a.Bool("titleVisible", axis.TitleVisible);
  axis.GridVisible = a.Bool("grid", axis.GridVisible);
  axis.GridColor = a.Color("gridColor", axis.GridColor);
  axis.GridStyle = Qt::PenStyle(ByName(kPenStyles, a.Text("gridStyle", {}), axis.GridStyle));
  axis.LineColor = a.Color("lineColor", axis.LineColor);
  axis.LabelFormat = a.Text("format", axis.LabelFormat);
  axis.Auto = a.Bool("auto", axis.Auto);
  axis.Minimum = a.Number("min", axis.Minimum);
  axis.Maximum = a.Number("max", axis.Maximum);
  axis.LabelSpacing = std::clamp(a.Int("spacing", axis.LabelSpacing), 5, 500);
  while (r.readNextStartElement()) {
    if (r.name() == QLatin1String("LabelFont")) ReadFont(TAttributes(r.attributes()), axis.LabelStyle);
    else if (r.name() == QLatin1String("TitleFont")) ReadFont(TAttributes(r.attributes()), axis.TitleStyle);
    r.skipCurrentElement();
  }
}

void WriteAxis(QXmlStreamWriter& w, const char* element, const TAxisLook& axis) {
  w.writeStartElement(QLatin1String(element));
  w.writeAttribute(QStringLiteral("visible"), BoolText(axis.Visible));
  w.writeAttribute(QStringLiteral("line"), BoolText(axis.LineVisible));
  w.writeAttribute(QStringLiteral("title"), axis.Title);
  w.writeAttribute(QStringLiteral("titleVisible"), BoolText(axis.TitleVisible));
  w.writeAttribute(QStringLiteral("grid"), BoolText(axis.GridVisible));
  w.writeAttribute(QStringLiteral("gridColor"), ColorText(axis.GridColor));
  w.writeAttribute(QStringLiteral("gridStyle"), NameOf(kPenStyles, axis.GridStyle));
  w.writeAttribute(QStringLiteral("lineColor"), ColorText(axis.LineColor));
  w.writeAttribute(QStringLiteral("format"), axis.LabelFormat);
  w.writeAttribute(QStringLiteral("auto"), BoolText(axis.Auto));
  w.writeAttribute(QStringLiteral("min"), NumberText(axis.Minimum));
  w.writeAttribute(QStringLiteral("max"), NumberText(axis.Maximum));
  w.writeAttribute(QStringLiteral("spacing"), QString::number(axis.LabelSpacing));
  WriteFont(w, "LabelFont", axis.LabelStyle);
  WriteFont(w, "TitleFont", axis.TitleStyle);
  w.writeEndElement();
}

void ReadSeries(const TAttributes& a, TSeries& s) {
  s.SeriesType = TSeriesType(ByName(kSeriesTypes, a.Text("type", {}), int(s.SeriesType)));
  s.Color = a.Color("color", s.Color);
  s.PenColor = a.Color("penColor", s.PenColor);
  s.PenWidth = std::clamp(a.Number("penWidth", s.PenWidth), 0.0, 20.0);
  s.PenStyle = Qt::PenStyle(ByName(kPenStyles, a.Text("penStyle", {}), s.PenStyle));
  s.Markers = a.Bool("markers", s.Markers);
  s.Hidden = a.Bool("hidden", s.Hidden);
  s.Excluded = a.Bool("excluded", s.Excluded);
  s.LegendText = a.Text("legend", s.LegendText);
  s.Along = std::clamp(a.Int("along", s.Along), 0, 1000);
  s.From = std::clamp(a.Int("from", s.From), 0, 1000);
}

void ReadTextElement(QXmlStreamReader& r, TTextStyle& style) {
  while (r.readNextStartElement()) {
    if (r.name() == QLatin1String("Font")) ReadFont(TAttributes(r.attributes()), style);
    r.skipCurrentElement();
  }
}

} // namespace

bool TChartTemplate::ReadText(const QByteArray& xml, TChartLook& look, QString& error) {
  QXmlStreamReader r(xml);
  if (!r.readNextStartElement() || r.name() != QLatin1String(kRoot)) {
    error = r.hasError() ? r.errorString() : QStringLiteral("ce n'est pas un modèle de graphique");
    return false;
  }
  TChartLook out; // a template gives the whole look: what it leaves out takes the defaults
  while (r.readNextStartElement()) {
    const TAttributes a(r.attributes());
    const auto name = r.name();
    if (name == QLatin1String("Chart")) {
      const int type = a.Int("type", out.ChartType);
      static const int known[] = {ct3dBar, ct2dBar, ct3dLine, ct2dLine, ct3dArea, ct2dArea, ct3dStep,
                                  ct2dStep, ct3dCombination, ct2dCombination, ct2dPie};
      if (std::find(std::begin(known), std::end(known), type) != std::end(known)) out.ChartType = TChartType(type);
      out.Stacking = a.Bool("stacking", out.Stacking);
      out.SeriesInRows = a.Bool("seriesInRows", out.SeriesInRows);
      out.BarWidth = std::clamp(a.Number("barWidth", out.BarWidth), 0.05, 1.0);
      out.Border = a.Bool("border", out.Border);
      const QStringList m = a.Text("margins", {}).split(u',');
      if (m.size() == 4) {
        int v[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) v[i] = std::clamp(m[i].trimmed().toInt(&ok), 0, 500);
        if (ok) out.Margins = QMargins(v[0], v[1], v[2], v[3]);
      }
      r.skipCurrentElement();
    } else if (name == QLatin1String("Backdrop")) {
      ReadFill(a, out.Backdrop);
      r.skipCurrentElement();
    } else if (name == QLatin1String("PlotBackdrop")) {
      ReadFill(a, out.PlotBackdrop);
      r.skipCurrentElement();
    } else if (name == QLatin1String("Title")) {
      out.Title.Text = a.Text("text", out.Title.Text);
      out.Title.Visible = a.Bool("visible", out.Title.Visible);
      out.Title.WordWrap = a.Bool("wrap", out.Title.WordWrap);
      ReadTextElement(r, out.Title.Style);
    } else if (name == QLatin1String("Footnote")) {
      out.Footnote.Text = a.Text("text", out.Footnote.Text);
      out.Footnote.Visible = a.Bool("visible", out.Footnote.Visible);
      out.Footnote.LocationType = a.Int("location", out.Footnote.LocationType);
      ReadTextElement(r, out.Footnote.Style);
    } else if (name == QLatin1String("Legend")) {
      out.Legend.Visible = a.Bool("visible", out.Legend.Visible);
      out.Legend.Position = TLegendPosition(ByName(kPositions, a.Text("position", {}), int(out.Legend.Position)));
      ReadTextElement(r, out.Legend.Style);
    } else if (name == QLatin1String("ValueAxis")) {
      ReadAxis(r, out.ValueAxis);
    } else if (name == QLatin1String("CategoryAxis")) {
      ReadAxis(r, out.CategoryAxis);
    } else if (name == QLatin1String("Series")) {
      TSeries s;
      ReadSeries(a, s);
      if (out.Series.size() < 1000) out.Series.push_back(s);
      r.skipCurrentElement();
    } else {
      r.skipCurrentElement();
    }
  }
  if (r.hasError()) {
    error = QStringLiteral("%1, ligne %2").arg(r.errorString()).arg(r.lineNumber());
    return false;
  }
  look = out;
  return true;
}

bool TChartTemplate::Read(const QString& fileName, TChartLook& look, QString& error) {
  QFile file(fileName);
  if (!file.exists()) {
    error = QStringLiteral("fichier introuvable");
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    error = text::FileErrorText(file, errno);
    return false;
  }
  return ReadText(file.readAll(), look, error);
}

QByteArray TChartTemplate::WriteText(const TChartLook& look) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QLatin1String(kRoot));
  w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));

  w.writeStartElement(QStringLiteral("Chart"));
  w.writeAttribute(QStringLiteral("type"), QString::number(look.ChartType));
  w.writeAttribute(QStringLiteral("stacking"), BoolText(look.Stacking));
  w.writeAttribute(QStringLiteral("seriesInRows"), BoolText(look.SeriesInRows));
  w.writeAttribute(QStringLiteral("barWidth"), NumberText(look.BarWidth));
  w.writeAttribute(QStringLiteral("border"), BoolText(look.Border));
  w.writeAttribute(QStringLiteral("margins"), QStringLiteral("%1,%2,%3,%4")
                                                  .arg(look.Margins.left())
                                                  .arg(look.Margins.top())
                                                  .arg(look.Margins.right())
                                                  .arg(look.Margins.bottom()));
  w.writeEndElement();
  WriteFill(w, "Backdrop", look.Backdrop);
  WriteFill(w, "PlotBackdrop", look.PlotBackdrop);

  w.writeStartElement(QStringLiteral("Title"));
  w.writeAttribute(QStringLiteral("text"), look.Title.Text);
  w.writeAttribute(QStringLiteral("visible"), BoolText(look.Title.Visible));
  w.writeAttribute(QStringLiteral("wrap"), BoolText(look.Title.WordWrap));
  WriteFont(w, "Font", look.Title.Style);
  w.writeEndElement();

  w.writeStartElement(QStringLiteral("Footnote"));
  w.writeAttribute(QStringLiteral("text"), look.Footnote.Text);
  w.writeAttribute(QStringLiteral("visible"), BoolText(look.Footnote.Visible));
  w.writeAttribute(QStringLiteral("location"), QString::number(look.Footnote.LocationType));
  WriteFont(w, "Font", look.Footnote.Style);
  w.writeEndElement();

  w.writeStartElement(QStringLiteral("Legend"));
  w.writeAttribute(QStringLiteral("visible"), BoolText(look.Legend.Visible));
  w.writeAttribute(QStringLiteral("position"), NameOf(kPositions, int(look.Legend.Position)));
  WriteFont(w, "Font", look.Legend.Style);
  w.writeEndElement();

  WriteAxis(w, "ValueAxis", look.ValueAxis);
  WriteAxis(w, "CategoryAxis", look.CategoryAxis);

  for (const TSeries& s : look.Series) {
    w.writeStartElement(QStringLiteral("Series"));
    w.writeAttribute(QStringLiteral("type"), NameOf(kSeriesTypes, int(s.SeriesType)));
    w.writeAttribute(QStringLiteral("color"), ColorText(s.Color));
    w.writeAttribute(QStringLiteral("penColor"), ColorText(s.PenColor));
    w.writeAttribute(QStringLiteral("penWidth"), NumberText(s.PenWidth));
    w.writeAttribute(QStringLiteral("penStyle"), NameOf(kPenStyles, s.PenStyle));
    w.writeAttribute(QStringLiteral("markers"), BoolText(s.Markers));
    w.writeAttribute(QStringLiteral("hidden"), BoolText(s.Hidden));
    w.writeAttribute(QStringLiteral("excluded"), BoolText(s.Excluded));
    w.writeAttribute(QStringLiteral("legend"), s.LegendText);
    if (s.Along) w.writeAttribute(QStringLiteral("along"), QString::number(s.Along));
    if (s.From) w.writeAttribute(QStringLiteral("from"), QString::number(s.From));
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

bool TChartTemplate::Write(const QString& fileName, const TChartLook& look, QString& error) {
  return text::WriteFileAtomic(fileName, WriteText(look), &error);
}

} // namespace zelvane::chart
