#include "expert/note/GraphiqueFacteur.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/engine/knowledge/SectorStats.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "expert/note/CodesNaf.h"
#include "expert/note/DiagnosticFacteur.h"
#include "expert/note/ImagesFacteur.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartRenderer.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Dialogs.h"

#include <QPainter>
#include <cmath>

namespace zelvane::expert::note {

using namespace zelvane::chart;

namespace {

const QString kFinLigne = QStringLiteral("\r\n");

TScenario* Scenario(int periode) {
  TExpertBuilder* b = BuilderCourant();
  return b && periode >= 0 && periode < b->Scenarios.Count() ? b->Scenarios.GetScenario(periode) : nullptr;
}

QString Coupe(const QString& t) { return TGraphiqueFacteur::LibelleBarre(t); }

bool Nombre(const QString& texte, double& v) {
  return text::TryStrToFloat(texte.trimmed(), v) || text::ReadNumber(texte.trimmed(), v);
}

// "%.0n": no decimals, thousands separated.
QString Entier(double v) { return text::FormatFloat(QStringLiteral("#,##0"), v); }

} // namespace

TGraphiqueFacteur::TGraphiqueFacteur(TChart& chart) : FChart(chart) { Apparence(); }

QString TGraphiqueFacteur::LibelleBarre(QString t) {
  const int i = t.indexOf(QLatin1Char(':'));
  if (i >= 0) {
    t.insert(i + 1, QLatin1Char('\r'));
    return t;
  }
  // Without a colon the last word (the closing date) goes under the rest: every bar keeps its label.
  t = t.trimmed();
  const int j = t.lastIndexOf(QLatin1Char(' '));
  if (j > 0) t[j] = QLatin1Char('\r');
  return t;
}

TColorBand& TGraphiqueFacteur::Bande(int position) { return FChart.ColorBands().at(std::size_t(position)); }
TColorLine& TGraphiqueFacteur::LigneMoyenne() { return FChart.ColorLines().at(0); }
TDrawLine& TGraphiqueFacteur::Tendance() { return FChart.DrawLines().at(0); }
TAnnotation& TGraphiqueFacteur::LegendeMoyenne() { return FChart.Annotations().at(0); }
TAnnotation& TGraphiqueFacteur::LegendeEcart() { return FChart.Annotations().at(1); }

void TGraphiqueFacteur::Apparence() {
  TChartLook& look = FChart.Look();
  look.ChartType = ct2dBar;
  look.Backdrop = TFill{fsBrush, QColor(248, 226, 152), Qt::white, Qt::white, TGradientDirection::gdVertical};
  look.PlotBackdrop = TFill{fsBrush, QColor(234, 225, 123), Qt::white, Qt::white, TGradientDirection::gdVertical};
  look.Border = true;
  look.Legend.Visible = false;
  look.Margins = QMargins(10, 10, 10, 30);
  look.Title.Style = TTextStyle{QStringLiteral("Arial"), 12, true, false, QColor(0, 0, 128)};
  look.Title.WordWrap = true; // a long label on two lines, never cut
  look.CategoryAxis.LineVisible = true;
  look.CategoryAxis.GridVisible = false;
  look.CategoryAxis.LabelStyle = TTextStyle{QStringLiteral("Arial"), 9, true, false, Qt::black};
  look.CategoryAxis.TitleVisible = false;
  look.ValueAxis.LineVisible = false;
  look.ValueAxis.GridVisible = true;
  look.ValueAxis.GridStyle = Qt::SolidLine;
  look.ValueAxis.LabelStyle = TTextStyle{QStringLiteral("Arial"), 10, true, false, Qt::black};
  look.ValueAxis.LabelSpacing = 80;
  look.ValueAxis.LabelFormat = QStringLiteral("#,##0.00");
  look.ValueAxis.TitleVisible = false;
  look.BarWidth = 0.9;
  TSeries& s = FChart.Series(1);
  s.Color = Qt::red;

  auto& bandes = FChart.ColorBands();
  bandes.assign(4, TColorBand{});
  bandes[0] = TColorBand{false, 0, 200, Qt::magenta, Qt::SolidPattern, 50, Qt::black, Qt::DotLine, false};
  bandes[1] = TColorBand{false, 200, 300, Qt::yellow, Qt::SolidPattern, 50, Qt::black, Qt::NoPen, true};
  bandes[2] = TColorBand{false, 300, 600, Qt::green, Qt::SolidPattern, 50, Qt::black, Qt::NoPen, true};
  // The dispersion band: a navy hatch in front of the bars.
  bandes[3] = TColorBand{false, 100, 700, QColor(0, 0, 128), Qt::BDiagPattern, 30, QColor(0, 0, 128), Qt::NoPen, false};
  FChart.ColorLines().assign(1, TColorLine{false, 0, Qt::blue, 3, Qt::SolidLine});
  FChart.DrawLines().assign(1, TDrawLine{false, {}, {}, Qt::red, 3});
  TAnnotation moyenne;
  moyenne.Position = QPointF(6, 0);
  moyenne.Style = TTextStyle{QStringLiteral("Arial"), 9, true, false, Qt::blue};
  TAnnotation ecart;
  ecart.Position = QPointF(6, 15);
  ecart.Style = TTextStyle{QStringLiteral("Arial"), 9, true, false, Qt::black};
  FChart.Annotations() = {moyenne, ecart};
  FChart.SetOnPaintAfter([this](QPainter& p, const TChartGeometry& g) { DessineValeurs(p, g); });
}

bool TGraphiqueFacteur::Visualisee(int periode) const {
  const auto* t = FContexte.ListePeriodes;
  return t && periode >= 0 && periode < int(t->size()) && (*t)[std::size_t(periode)].Visualisee;
}

bool TGraphiqueFacteur::Analysee(int periode) const {
  const auto* t = FContexte.ListePeriodes;
  return t && periode >= 0 && periode < int(t->size()) && (*t)[std::size_t(periode)].Analysee;
}

int TGraphiqueFacteur::GetPeriodeAffichee(int rang) const {
  const auto* t = FContexte.ListePeriodes;
  if (!t || t->empty()) return 0;
  int n = -1;
  for (int i = 0; i < int(t->size()); ++i)
    if ((*t)[std::size_t(i)].Analysee || (*t)[std::size_t(i)].Visualisee)
      if (++n == rang) return i;
  return int(t->size()) - 1;
}

QString TGraphiqueFacteur::GetUniteAffichee() const {
  if (!FFacteur || !FFacteur->IsMonetaire) return QString();
  switch (Defs().UniteAffichage) {
    case 1: return QStringLiteral(" k EUR");
    case 2: return QStringLiteral(" M EUR");
    default: return QStringLiteral(" EUR");
  }
}

QString TGraphiqueFacteur::LibelleDuree(int position) const {
  if (position < 0 || position >= int(FPeriodes.size())) return QString();
  TExpertBuilder* b = BuilderCourant();
  TScenario* s = Scenario(FPeriodes[std::size_t(position)]);
  if (!s || (b && b->ExercicesDouzeMois) || s->NbMois == 12) return QString();
  FChart.Look().Margins.setBottom(30);
  return QStringLiteral("\r(%1 mois)").arg(s->NbMois);
}

int TGraphiqueFacteur::ZonePeriode(TFacteur& f, int periode) {
  // The factor's note at that period, then the factor left as it was.
  const Extended note = f.Note;
  f.SetPeriode(periode);
  f.CalcNote(0);
  const int zone = f.GetZone();
  f.SetPeriode(Defs().PeriodeCourante);
  f.Note = note;
  return zone;
}

QColor TGraphiqueFacteur::CouleurBarre(int position) const {
  double v = 0;
  const bool valeur = FChart.GetPointValue(1, position + 1, v);
  const QColor rouge(255, 0, 0), sarcelle(0, 128, 128);
  const bool pire = FFacteur && PlusEstPire(*FFacteur);
  QColor c = (!valeur || v >= 0) ? (pire ? rouge : sarcelle) : (pire ? sarcelle : rouge);
  // In the note a bar takes the colour of its period's zone, the colour of the factor's qualifier
  // at that period: a moderate level is never drawn in the colour of a problem.
  if (FFacteur && FContexte.BarresParZone && FFacteur->AcceptabiliteOn && valeur && position >= 0 &&
      position < int(FPeriodes.size()))
    if (const int zone = ZonePeriode(*FFacteur, FPeriodes[std::size_t(position)]); zone != 3)
      c = CouleurWindows(TObjBase::GetCouleur(zone, false));
  if (position >= 0 && position < int(FPeriodes.size()) && Visualisee(FPeriodes[std::size_t(position)])) {
    // Half of 255 added to each part, rounded half to even, capped.
    const auto clair = [](int x) { return std::min(255, int(std::nearbyint(x + 127.5))); };
    c = QColor(clair(c.red()), clair(c.green()), clair(c.blue()));
  }
  return c;
}

int TGraphiqueFacteur::PremierePeriodeValide(bool sens) const {
  if (!FFacteur) return -1;
  const int n = int(FPeriodes.size());
  for (int i = 0; i < n; ++i) {
    const int k = sens ? n - 1 - i : i;
    const int p = FPeriodes[std::size_t(k)];
    if (!Analysee(p)) continue;
    try {
      if (!IsNS(FFacteur->GetValeur(p))) return k;
    } catch (const std::exception&) {
    }
  }
  return -1;
}

void TGraphiqueFacteur::Affiche(TFacteur* facteur, const TContexteGraphique& contexte) {
  FContexte = contexte;
  FFacteur = facteur;
  FPeriodes.clear();
  FComptes.clear();
  const bool repaint = FChart.Repaint();
  FChart.SetRepaint(false);
  try {
    if (!facteur) throw EExpertError(QStringLiteral("no factor"));
    TFacteur& f = *facteur;
    TChartLook& look = FChart.Look();
    FChart.SetValueAxisAuto();
    look.ValueAxis.LabelFormat = f.IsMonetaire ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00");
    look.Margins.setBottom(20);
    // A rate's axis says its unit.
    if (f.MultiplyBy == 100 || f.GetMask().contains(QLatin1Char('%'))) look.ValueAxis.LabelFormat = QStringLiteral("#,##0.0\"\u00A0%\"");
    look.Title.Text = f.GetLibelleLangue();
    for (int i = 0; i < 3; ++i) {
      Bande(i).StartValue = Bande(i).EndValue = 0;
      Bande(i).Active = false;
    }

    if (const auto* t = FContexte.ListePeriodes)
      for (int i = 0; i < int(t->size()); ++i)
        if ((FContexte.VoirVisualisees && (*t)[std::size_t(i)].Visualisee) || (*t)[std::size_t(i)].Analysee) FPeriodes.push_back(i);

    TDataGrid& grid = FChart.DataGrid();
    grid.SetSize(1, 1, int(FPeriodes.size()), 1);
    grid.SetColumnLabel(1, 1, QStringLiteral("Valeurs"));
    TSeries& serie = FChart.Series(1);
    serie.PointColors.clear();
    for (int k = 0; k < int(FPeriodes.size()); ++k) {
      const int p = FPeriodes[std::size_t(k)];
      Extended v = NS;
      try {
        v = f.GetValeur(p);
      } catch (const std::exception&) {
      }
      if (IsNS(v)) {
        grid.SetNull(k + 1, 1);
      } else {
        grid.SetData(k + 1, 1, double(v * f.MultiplyBy));
        serie.PointColors[k + 1] = CouleurBarre(k);
      }
    }
    for (int k = 0; k < int(FPeriodes.size()); ++k) {
      TScenario* s = Scenario(FPeriodes[std::size_t(k)]);
      QString legende;
      if (s) legende = s->Historique ? Coupe(s->GetTitreAbrege()) + LibelleDuree(k) : Coupe(s->Titre);
      grid.SetRowLabel(k + 1, 1, legende);
    }

    double min = FChart.ValueAxisMinimum(), max = FChart.ValueAxisMaximum();
    // One value alone: the axis runs from 0 to a round step past it, so its labels tell its size.
    std::vector<double> valeurs;
    for (int k = 1; k <= int(FPeriodes.size()); ++k)
      if (double v = 0; !grid.IsNull(k, 1) && grid.GetData(k, 1, v)) valeurs.push_back(v);
    if (valeurs.size() == 1) {
      const double v = valeurs.front(), pas = chart::NiceStep(std::abs(v) / 4);
      min = v < 0 ? -std::ceil(-v / pas - 1e-9) * pas : 0;
      max = v > 0 ? std::ceil(v / pas - 1e-9) * pas : v < 0 ? 0 : 1;
    }
    FChart.SetValueAxisLimits(min, max);
    LigneMoyenne().Value = 0;
    References(f);
    Zones(f);
    LigneTendance(f);
  } catch (const std::exception&) {
  }
  FChart.SetRepaint(repaint);
  FChart.Changed();
}

void TGraphiqueFacteur::References(TFacteur& f) {
  TColorBand& bande = Bande(otDispersion);
  bande.Active = LigneMoyenne().Active = LegendeMoyenne().Active = LegendeEcart().Active = false;
  if (CodeNafCompact(FContexte.CodeSecteur).isEmpty() || !FContexte.Accesseur) return;
  const secteurs::TXMLAccesseur& acc = *FContexte.Accesseur;
  secteurs::TXMLValeursType ref;
  try {
    const secteurs::TXMLClasseType classe = ClasseSecteur(acc, FContexte.CodeSecteur);
    if (classe.IsNull()) return;
    const QString code = classe.code();
    const secteurs::TXMLAnneeType annee = acc.GetDerniereAnnee(code);
    // The statistics name factors as the knowledge base does; a label of another language
    // falls back on that name.
    const QString libelle = f.GetLibelle();
    auto valeurs = [&](bool filtrees) {
      secteurs::TXMLValeursType v = filtrees ? acc.GetValeursFiltrees(code, libelle) : acc.GetValeurs(code, libelle);
      if (v.IsNull()) {
        const QString nom = NomDeBase(f);
        if (nom != libelle) v = filtrees ? acc.GetValeursFiltrees(code, nom) : acc.GetValeurs(code, nom);
      }
      return v;
    };
    if (FContexte.HorsExtremes) {
      ref = valeurs(true);
      if (!ref.IsNull() && !annee.IsNull()) {
        const int filtre = annee.nombrefiltre(), total = annee.nombretotal();
        if (filtre != 0) {
          FComptes = QStringLiteral("(%1 entreprises parmi %2)").arg(Entier(filtre), Entier(total));
        } else {
          FComptes = QStringLiteral("(%1 entreprise parmi %2)").arg(Entier(0), Entier(total));
          ref = valeurs(false);
        }
      }
    } else {
      ref = valeurs(false);
      if (!ref.IsNull() && !annee.IsNull()) FComptes = QStringLiteral("(%1 entreprises dans le secteur)").arg(Entier(annee.nombretotal()));
    }
  } catch (const std::exception&) {
    FComptes.clear();
    return;
  }
  if (!FContexte.References || ref.IsNull()) return;
  double m = 0, s = 0;
  if (!Nombre(ref.moyenne(), m) || !Nombre(ref.ecartype(), s)) {
    // A statistic that is not a number: no reference, said once.
    if (!FMessageMontre) {
      FMessageMontre = true;
      ui::ShowMessage(QStringLiteral("Statistique sectorielle illisible (%1, %2) : références sectorielles inactives.")
                          .arg(FContexte.CodeSecteur, f.GetLibelle()));
    }
    return;
  }
  if (f.IsMonetaire) {
    const double d = Defs().DiviseurMonetaire != 0 ? Defs().DiviseurMonetaire : 1.0;
    m /= d;
    s /= d;
  } else {
    m *= f.MultiplyBy;
    s *= f.MultiplyBy;
  }
  LigneMoyenne().Active = bande.Active = true;
  LigneMoyenne().Value = m;
  bande.StartValue = f.Code == QLatin1String("210100000") ? std::max(m - s, 0.0) : m - s;
  bande.EndValue = m + s;
  FChart.SetValueAxisLimits(std::min(bande.StartValue, FChart.ValueAxisMinimum()), std::max(bande.EndValue, FChart.ValueAxisMaximum()));
  LegendeMoyenne().Active = LegendeEcart().Active = true;
  // A percentage in the one format of the note's figures.
  const auto chiffre = [&f](double x) { return f.MultiplyBy == 100 ? TextePourcentage(x) : text::FormatFloat(f.GetMask(), x); };
  LegendeMoyenne().Text = QStringLiteral("Moyenne : ") + chiffre(m) + GetUniteAffichee() + QStringLiteral(" (secteur ") +
                          (FContexte.Naf2008 ? QStringLiteral("NAF 2008") : QStringLiteral("NAF 2003")) + QStringLiteral(" : ") +
                          FContexte.NomSecteur + QStringLiteral(")");
  LegendeEcart().Text = QStringLiteral("Ecart-type (dispersion moyenne) : +/- ") + chiffre(s) + GetUniteAffichee();
}

void TGraphiqueFacteur::Zones(TFacteur& f) {
  if (!FContexte.ZonesAcceptabilite || !f.AcceptabiliteOn) return;
  TExpertBuilder* b = BuilderCourant();
  const int niveau = b ? b->Niveau : 1;
  const double vPire = double(f.GetPire(niveau) * f.MultiplyBy), vStd = double(f.GetStd(niveau) * f.MultiplyBy);
  const auto Min = [&] { return FChart.ValueAxisMinimum(); };
  const auto Max = [&] { return FChart.ValueAxisMaximum(); };
  const auto R = [&] { return Max() - Min(); };
  TColorBand &b0 = Bande(0), &b1 = Bande(1), &b2 = Bande(2);
  if (PlusEstPire(f)) {
    b2.StartValue = vPire;
    b2.EndValue = std::max(vPire * 1.1 + 0.1 * R(), Max());
    FChart.SetValueAxisLimits(Min(), b2.EndValue);
    b1.StartValue = vStd;
    b1.EndValue = b2.EndValue;
    b0.EndValue = vStd;
    b0.StartValue = std::min(vStd - 0.1 * R(), Min());
    FChart.SetValueAxisLimits(b0.StartValue, Max());
    b0.Color = Qt::green;
    b2.Color = Qt::magenta;
  } else {
    b0.EndValue = vPire;
    b0.StartValue = std::min(vPire - 0.1 * R(), Min());
    FChart.SetValueAxisLimits(b0.StartValue, Max());
    b1.StartValue = vPire;
    b1.EndValue = vStd;
    b2.StartValue = vStd;
    b2.EndValue = std::max(vStd + 0.1 * R(), Max());
    b0.Color = Qt::magenta;
    b2.Color = Qt::green;
    FChart.SetValueAxisLimits(Min(), b2.EndValue);
  }
  b1.Color = Qt::yellow;
  b0.Active = b1.Active = b2.Active = true;
  b0.DrawBehind = true;
}

void TGraphiqueFacteur::LigneTendance(TFacteur& f) {
  TDrawLine& t = Tendance();
  t.Active = false;
  const int n = Defs().NbPeriodesSelectionnees();
  if (!Defs().bLigneTendance || n < 1) return;
  try {
    if (!f.Profil) AnalyseProfil(f);
    if (!f.Profil) return;
    f.Profil->GetTauxCroissance(0, n - 1);
    if (IsNS(f.Profil->TauxStocke)) return;
    const int a = PremierePeriodeValide(false), b = PremierePeriodeValide(true);
    if (a < 0 || b < 0) return;
    t.Start = QPointF(a, FChart.DataGrid().Data(a + 1, 1));
    t.End = QPointF(b, FChart.DataGrid().Data(b + 1, 1));
    t.Color = CouleurWindows(TObjBase::GetCouleur(f.Profil->GetClasseTendance(0, n - 1), false));
    t.Active = true;
  } catch (const std::exception&) {
    t.Active = false;
  }
}

QString TGraphiqueFacteur::TexteValeur(int position) const {
  double v = 0;
  if (!FFacteur || !FChart.GetPointValue(1, position + 1, v)) return QStringLiteral("NS");
  if (FFacteur->MultiplyBy == 100) return TextePourcentage(v);
  const Extended x = FFacteur->MultiplyBy != 0 ? Extended(v) / FFacteur->MultiplyBy : Extended(v);
  return FFacteur->FormatValeurCompacte(true, x);
}

void TGraphiqueFacteur::DessineValeurs(QPainter& p, const TChartGeometry& g) {
  if (!FFacteur) return;
  p.save();
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(TailleValeurs);
  p.setFont(font);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  const QFontMetrics fm = p.fontMetrics();
  const int n = FChart.DataGrid().RowCount();
  for (int i = 0; i < n; ++i) {
    const QString t = TexteValeur(i);
    const TPointShape* shape = g.FindPoint(1, i + 1);
    double gauche, largeur, haut;
    if (shape) {
      gauche = shape->Rect.left();
      largeur = shape->Rect.width();
      haut = shape->Rect.top();
    } else {
      largeur = 0;
      gauche = g.PointToX(i);
      haut = g.ValueToY(0);
    }
    const int w = fm.horizontalAdvance(t), h = fm.height();
    const int x = int(gauche) + int(largeur) / 2 - (w + 8) / 2;
    int y = int(haut);
    if (h + y + 5 >= int(g.PlotRect.bottom())) y = int(g.PlotRect.bottom()) - h - 9;
    p.drawRect(QRect(x, y, w + 8, h + 5));
    p.drawText(x + 4, y + 2 + fm.ascent(), t);
  }
  p.restore();
}

QString TGraphiqueFacteur::TexteBulle(const QPointF& pos) {
  if (pos == FDernier) return FBulle;
  FDernier = pos;
  if (!FFacteur) return FBulle = QString();
  TFacteur& f = *FFacteur;
  const TChartGeometry g = FChart.Geometry();
  const THitResult hit = FChart.HitTest(pos);
  QString texte;
  if (hit.Part == cpNone) {
    FSurMoyenne = false;
    return FBulle = QString();
  }
  bool barre = false;
  double v = 0;
  if ((hit.Part == cpPoint || hit.Part == cpSeries) && hit.Point > 0 && FChart.GetPointValue(1, hit.Point, v)) {
    barre = true;
    const int periode = GetPeriodeAffichee(hit.Point - 1);
    TScenario* s = Scenario(periode);
    texte = (s ? s->GetTitre() : QString()) + kFinLigne + QStringLiteral("Valeur : ") + text::FormatFloat(f.GetMask(), v);
    if (f.IsMonetaire && s) texte += QLatin1Char(' ') + s->GetUniteMonetaire();
    const int avant = f.PeriodeObjet;
    try {
      f.SetPeriode(periode);
      if (!f.NoDiagnostic) texte += QStringLiteral(" (") + f.GetQualificatif() + QStringLiteral(")");
      f.SetPeriode(avant);
    } catch (const std::exception&) {
    }
  } else if (hit.Part == cpPlot && f.AcceptabiliteOn) {
    TExpertBuilder* b = BuilderCourant();
    const int niveau = b ? b->Niveau : 1;
    const double vPire = double(f.GetPire(niveau) * f.MultiplyBy), vStd = double(f.GetStd(niveau) * f.MultiplyBy);
    const double lo = std::min(vPire, vStd), hi = std::max(vPire, vStd);
    const double y = g.YToValue(pos.y());
    const QString mask = f.GetMask();
    const bool pire = PlusEstPire(f);
    const auto Fmt = [](const QString& format, const QString& arg) { return QString(format).replace(QStringLiteral("%s"), arg); };
    if (lo < y && y <= hi)
      texte = Fmt(GetTexte(61011), GetTexte(61001)) + text::FormatFloat(mask, lo) + QStringLiteral(" et ") + text::FormatFloat(mask, hi);
    if (hi <= y && y <= g.AxisMaximum)
      texte = Fmt(GetTexte(61012), GetTexte(pire ? 61000 : 61002)) + text::FormatFloat(mask, hi);
    else if (y <= lo)
      texte = Fmt(GetTexte(61010), GetTexte(pire ? 61002 : 61000)) + text::FormatFloat(mask, lo);
  } else if (!FSurMoyenne) {
    texte.clear();
  } else {
    texte = FBulle;
  }
  Q_UNUSED(barre);
  if (LigneMoyenne().Active && std::abs(pos.y() - g.ValueToY(LigneMoyenne().Value)) <= 3) {
    texte = LegendeMoyenne().Text + kFinLigne + LegendeEcart().Text;
    FSurMoyenne = true;
  } else {
    FSurMoyenne = false;
  }
  while (texte.contains(kFinLigne + kFinLigne)) texte.replace(kFinLigne + kFinLigne, kFinLigne);
  if (texte.endsWith(kFinLigne)) texte.chop(2);
  FBulle = texte;
  return texte;
}

} // namespace zelvane::expert::note
