/*
 * Draws the global appreciation's criteria profile, either on a view's rectangle or into a fixed
 * square picture, and also draws the score gauge. Depuis gathers each criterion's note and label
 * by kind, plus the appreciation's zone colour. PaintProfil draws the four-criterion diamond and
 * PaintProfil2 the three-criterion triangle. Each draws, over a vertical white-to-blue gradient, a
 * filled shape whose corners move out from the centre with the notes, then the reference outline
 * at note 10 and its half-size figure. The Etiquettes functions compute label boxes kept inside
 * the rectangle and off the outline, and the painters pick each text's colour by its height.
 */
#include "expert/note/ProfilPainter.h"

#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/note/ImagesFacteur.h"
#include "platform/text/NumberText.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zelvane::expert::note {

namespace {

// lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Arrondi(double v) { return int(std::lround(v)); }

QString Score(double note) { return text::FloatToStr(note) + QStringLiteral("/10"); }

QFont Police(int points, bool gras) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(points);
  f.setBold(gras);
  return f;
}

void Police(QPainter& p, int points, bool gras) { p.setFont(Police(points, gras)); }

// The point `pourcent` percent along a span, for example Coord(0, 300, 10) = 30 and Coord(0, 300,
// 90) = 270.
int Coord(int debut, int longueur, double pourcent) { return debut + Arrondi(longueur * pourcent / 100.0); }

// A text's box at (x, y), moved as little as needed to lie inside `c`.
void Place(std::vector<TEtiquetteProfil>& out, const QRect& c, const QFontMetrics& fm, int x, int y, const QString& t, bool nom) {
  const int w = fm.horizontalAdvance(t) + 1;
  // The upper bound never falls below the left edge, so a text wider than `c` starts at its left
  // edge and runs past the right. The clamp's bounds never cross.
  x = std::clamp(x, c.left(), std::max(c.left(), c.right() + 1 - w));
  y = std::clamp(y, c.top(), std::max(c.top(), c.bottom() + 1 - fm.height()));
  out.push_back({QRect(x, y, w, fm.height()), t, nom});
}

// The picture uses 10-point names; on screen a clip narrower than 251 pixels takes 8 points, any
// other 12.
int TailleNoms(bool image, int clipWidth) { return image ? 10 : (clipWidth < 251 ? 8 : 12); }

} // namespace

TProfil TProfilPainter::Depuis(TExpertBuilder& builder) {
  TProfil p;
  for (TCriteres* c : {builder.Critere1, builder.Critere2, builder.Critere3, builder.Critere4}) {
    // A criterion whose Genre is outside 1..4 is skipped. A later criterion of the same kind
    // overwrites an earlier one, and a kind with no criterion keeps note 0 and an empty name.
    if (!c || c->Genre < 1 || c->Genre > 4) continue;
    p.Notes[c->Genre] = double(c->GetNote());
    p.Noms[c->Genre] = c->GetLibelleLangue();
  }
  // Without an appreciation the colour stays white.
  if (builder.Appreciation) p.Couleur = CouleurWindows(TObjBase::GetCouleur(builder.Appreciation->GetSmiley(), false));
  return p;
}

int TProfilPainter::Dedans(const QRect& client, const QFontMetrics& fm, int x, const QString& texte) {
  // Keeps one pixel clear of each side; a text too wide for the box is placed at left + 1.
  return std::clamp(x, client.left() + 1, std::max(client.left() + 1, client.right() - 1 - fm.horizontalAdvance(texte)));
}

void TProfilPainter::Degrade(QPainter& p, const QRect& r, const QColor& haut, const QColor& bas) {
  // With 255 bands and t running from 0 to 1, the first band is exactly `haut` and the last
  // exactly `bas`. Band edges come from the floor of the proportional height, so a rectangle
  // shorter than 255 pixels has empty bands, which are skipped.
  const int bandes = 255;
  for (int i = 0; i < bandes; ++i) {
    const int y0 = r.top() + int(std::floor(double(r.height()) * i / bandes));
    const int y1 = r.top() + int(std::floor(double(r.height()) * (i + 1) / bandes));
    const double t = double(i) / (bandes - 1);
    const QColor c(Arrondi(haut.red() + (bas.red() - haut.red()) * t), Arrondi(haut.green() + (bas.green() - haut.green()) * t),
                   Arrondi(haut.blue() + (bas.blue() - haut.blue()) * t));
    if (y1 > y0) p.fillRect(QRect(r.left(), y0, r.width(), y1 - y0), c);
  }
}

// Corners at 10 and 90 percent, the points a note of 10 reaches, since each note point moves a
// corner 4 percent away from 50.
QPolygon TProfilPainter::Losange(const QRect& c) {
  const int x = Coord(c.left(), c.width(), 50), y = Coord(c.top(), c.height(), 50);
  return QPolygon({QPoint(x, Coord(c.top(), c.height(), 10)), QPoint(Coord(c.left(), c.width(), 90), y), QPoint(x, Coord(c.top(), c.height(), 90)),
                   QPoint(Coord(c.left(), c.width(), 10), y)});
}

std::vector<TEtiquetteProfil> TProfilPainter::EtiquettesLosange(const QRect& c, const TProfil& profil, const QFont& noms, const QFont& scores) {
  const QFontMetrics fn(noms), fs(scores);
  const int cx = Coord(c.left(), c.width(), 50), cy = Coord(c.top(), c.height(), 50);
  // The outer diamond's half-axes: in a 300-pixel box cx = 150 and rx = 150 - 30 = 120.
  const double rx = cx - Coord(c.left(), c.width(), 10), ry = cy - Coord(c.top(), c.height(), 10);
  // h is the taller of the two line heights; each text of a pair is moved down by h minus its own
  // height, so name and score share a bottom edge.
  const int h = std::max(fn.height(), fs.height()), ecart = 4;
  std::vector<TEtiquetteProfil> out;
  const auto ajoute = [&](int x, int y, const QString& t, bool nom) { Place(out, c, nom ? fn : fs, x, y, t, nom); };
  // Above and below: the name then its score, the pair centred.
  for (const auto& [critere, haut] : {std::pair{1, true}, std::pair{2, false}}) {
    const QString nom = profil.Noms[critere], score = Score(profil.Notes[critere]);
    const int largeur = fn.horizontalAdvance(nom) + ecart + fs.horizontalAdvance(score);
    // The top pair starts at the box's top, and the bottom pair ends at its bottom.
    const int x = cx - largeur / 2, y = haut ? c.top() : c.bottom() + 1 - h;
    ajoute(x, y + (h - fn.height()), nom, true);
    ajoute(x + fn.horizontalAdvance(nom) + ecart, y + (h - fs.height()), score, false);
  }
  // At the sides: the outer figure's edge lies rx (1 - d / ry) from the centre d pixels off the
  // axis; the text keeps clear of it.
  const auto distance = [&](double avancee) { return std::max(2, int(std::ceil(avancee * ry / rx))); };
  // In a square box ry equals rx, so a text reaching 20 pixels past the side corner is drawn 20
  // pixels off the axis; any text is at least 2 pixels off.
  for (const auto& [critere, gauche] : {std::pair{4, true}, std::pair{3, false}}) {
    const QString nom = profil.Noms[critere], score = Score(profil.Notes[critere]);
    const int wn = fn.horizontalAdvance(nom) + 1, ws = fs.horizontalAdvance(score) + 1;
    // Names and scores are aligned to the side separately: each starts at left + 1 on the left, or
    // ends one pixel inside the right edge.
    const int xn = gauche ? c.left() + 1 : c.right() - wn, xs = gauche ? c.left() + 1 : c.right() - ws;
    // How far the text's inner edge, with its gap, reaches past the figure's side corner.
    const auto avancee = [&](int x, int w) { return gauche ? x + w + ecart - (cx - rx) : cx + rx - (x - ecart); };
    const int dn = distance(avancee(xn, wn)), ds = distance(avancee(xs, ws));
    // Names go above the horizontal axis and scores below it, each as far off the axis as its own
    // width requires.
    ajoute(xn, cy - dn - fn.height(), nom, true);
    ajoute(xs, cy + ds, score, false);
  }
  return out;
}

void TProfilPainter::PaintProfil(QPainter& p, const QRect& client, const TProfil& profil, bool image, int clipWidth) {
  // save and restore give the caller back its pen, brush and font.
  p.save();
  const auto X = [&](double v) { return Coord(client.left(), client.width(), v); };
  const auto Y = [&](double v) { return Coord(client.top(), client.height(), v); };
  // Index 1 drives the top corner, 2 the bottom, 3 the right and 4 the left.
  const double nRob = profil.Notes[1], nNor = profil.Notes[2], nSol = profil.Notes[3], nRen = profil.Notes[4];
  Degrade(p, client, Qt::white, QColor(0, 96, 191));

  // Each corner moves 4 percent per note point from the centre: a note of 5 gives 50 - 20 = 30
  // percent, on the inner figure, and a note of 10 gives 10 percent, on the outer one. The percent
  // is rounded to a whole number before Coord.
  const QPoint gauche(X(Arrondi(50 - 4 * nRen)), Y(50)), haut(X(50), Y(Arrondi(50 - 4 * nRob)));
  const QPoint droite(X(Arrondi(50 + 4 * nSol)), Y(50)), bas(X(50), Y(Arrondi(50 + 4 * nNor)));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(profil.Couleur);
  const QPoint forme[] = {gauche, haut, droite, bas};
  p.drawPolygon(forme, 4);

  p.setBrush(Qt::NoBrush);
  // The figure of notes 5, halfway between the centre and the outer diamond.
  const QPoint cinq[] = {{X(50), Y(30)}, {X(30), Y(50)}, {X(50), Y(70)}, {X(70), Y(50)}};
  p.drawPolygon(Losange(client));
  p.drawPolygon(cinq, 4);
  p.drawLine(X(10), Y(50), X(90), Y(50));
  p.drawLine(X(50), Y(10), X(50), Y(90));

  // Dark texts on the light upper part of the gradient, white ones on the darker lower part.
  const QFont noms = Police(TailleNoms(image, clipWidth), true), scores = Police(image ? kTailleScoresImage : 10, !image);
  for (const TEtiquetteProfil& e : EtiquettesLosange(client, profil, noms, scores)) {
    // A box whose centre lies above 60 percent of the height takes dark blue, and any lower box
    // takes white.
    const bool clair = e.Cadre.center().y() < Y(60);
    p.setFont(e.Nom ? noms : scores);
    p.setPen(clair ? QColor(0, 0, 128) : QColor(Qt::white));
    p.drawText(e.Cadre, Qt::AlignLeft | Qt::AlignTop, e.Texte);
  }
  p.restore();
}

namespace {

// The triangle's measures: side b, height c, apex and centre.
struct TMesuresTriangle {
  int B, C, DeuxTiers;
  QPoint Apex, BaseG, BaseD, Centre;
  explicit TMesuresTriangle(const QRect& client) {
    const int W = client.width(), H = client.height(), x0 = client.left(), y0 = client.top();
    // An equilateral triangle of side B, 10 pixels in from each side, with C its height. In a
    // 300-pixel box B = 280, C = lround(242.49) = 242 and DeuxTiers = 161.
    B = W - 20;
    C = Arrondi(B * std::sqrt(3.0) / 2);
    DeuxTiers = Arrondi(2.0 * C / 3);
    // Vertically centred, with (H - C) / 2 above the apex. Centre lies two thirds of the height
    // below the apex, where the medians meet; for 300 pixels the apex is at y 29, Centre at 190
    // and the base at 271.
    Apex = QPoint(x0 + W / 2, y0 + (H - C) / 2);
    BaseG = QPoint(x0 + 10, Apex.y() + C);
    BaseD = QPoint(x0 + B + 10, Apex.y() + C);
    Centre = QPoint(x0 + W / 2, y0 + DeuxTiers + (H - C) / 2);
  }
};

} // namespace

QPolygon TProfilPainter::Triangle(const QRect& client) {
  const TMesuresTriangle m(client);
  return QPolygon({m.Apex, m.BaseG, m.BaseD});
}

std::vector<TEtiquetteProfil> TProfilPainter::EtiquettesTriangle(const QRect& c, const TProfil& profil, const QFont& noms, const QFont& scores) {
  const TMesuresTriangle m(c);
  const QFontMetrics fn(noms), fs(scores);
  const int ecart = 4;
  std::vector<TEtiquetteProfil> out;
  const auto ajoute = [&](int x, int y, const QString& t, bool nom) { Place(out, c, nom ? fn : fs, x, y, t, nom); };
  // Above the apex: Rentabilité and its score on one line.
  const QString nomHaut = QStringLiteral("Rentabilité"), scoreHaut = Score(profil.Notes[4]);
  const int largeur = fn.horizontalAdvance(nomHaut) + ecart + fs.horizontalAdvance(scoreHaut);
  const int h = std::max(fn.height(), fs.height());
  // The apex line sits ecart pixels above the apex.
  const int yHaut = m.Apex.y() - ecart - h;
  ajoute(m.Apex.x() - largeur / 2, yHaut + h - fn.height(), nomHaut, true);
  ajoute(m.Apex.x() - largeur / 2 + fn.horizontalAdvance(nomHaut) + ecart, yHaut + h - fs.height(), scoreHaut, false);
  // Under the base, the names at the corners; above it, the scores clear of the sides, whose
  // edge lies d / tan 60° inside the corner d pixels above the base.
  const int yBas = m.BaseG.y() + ecart;
  // Solvabilité takes the left corner and Robustesse the right. Their names are fixed here, like
  // Rentabilité above, and are not taken from profil.Noms.
  for (const auto& [critere, nom, gauche] : {std::tuple{3, QStringLiteral("Solvabilité"), true}, std::tuple{1, QStringLiteral("Robustesse"), false}}) {
    const int wn = fn.horizontalAdvance(nom) + 1;
    ajoute(gauche ? c.left() + 1 : c.right() - wn, yBas, nom, true);
    const QString score = Score(profil.Notes[critere]);
    const int ws = fs.horizontalAdvance(score) + 1;
    const int xs = gauche ? c.left() + 1 : c.right() - ws;
    const int avancee = gauche ? xs + ws + ecart - m.BaseG.x() : m.BaseD.x() - (xs - ecart);
    // A score whose inner edge reaches 10 pixels past its corner is lifted ceil(17.32) = 18 pixels
    // above the base; a score that does not reach the corner is lifted at least ecart.
    const int d = std::max(ecart, int(std::ceil(avancee * std::sqrt(3.0))));
    ajoute(xs, m.BaseG.y() - d - fs.height(), score, false);
  }
  return out;
}

void TProfilPainter::PaintProfil2(QPainter& p, const QRect& client, const TProfil& profil, bool image, int clipWidth) {
  p.save();
  const double nRob = profil.Notes[1], nSol = profil.Notes[3], nRen = profil.Notes[4];
  Degrade(p, client, Qt::white, QColor(0, 96, 191));
  Degrade(p, client, Qt::white, QColor(98, 176, 255));

  const TMesuresTriangle m(client);
  const int b = m.B, deuxTiers = m.DeuxTiers;
  const QPoint centre = m.Centre;
  // Each corner moves from Centre toward its vertex by note/10 of the way. Rentabilité rises
  // DeuxTiers·n/10, so with 300 pixels a note of 10 gives 190 - 161 = 29, the apex. The other two
  // corners go B/2 sideways and DeuxTiers/2 down at note 10, which is the base corners.
  const QPoint pRen(centre.x(), centre.y() - Arrondi(deuxTiers / 10.0 * nRen));
  const QPoint pSol(centre.x() - Arrondi(b / 2.0 / 10 * nSol), centre.y() + Arrondi(deuxTiers / 2.0 / 10 * nSol));
  const QPoint pRob(centre.x() + Arrondi(b / 2.0 / 10 * nRob), centre.y() + Arrondi(deuxTiers / 2.0 / 10 * nRob));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(profil.Couleur);
  const QPoint forme[] = {pRen, pSol, pRob};
  p.drawPolygon(forme, 3);

  p.setBrush(Qt::NoBrush);
  const QPoint triangle[] = {m.Apex, m.BaseG, m.BaseD};
  p.drawPolygon(triangle, 3);
  for (const QPoint& s : triangle) p.drawLine(s, centre);
  // The midpoint between Centre and a vertex, the note-5 figure; the halves are truncated toward
  // zero.
  const auto Milieu = [&](const QPoint& s) { return QPoint(centre.x() + (s.x() - centre.x()) / 2, centre.y() + (s.y() - centre.y()) / 2); };
  const QPoint demi[] = {Milieu(m.Apex), Milieu(m.BaseG), Milieu(m.BaseD)};
  p.drawPolygon(demi, 3);

  const QFont noms = Police(TailleNoms(image, clipWidth), true), scores = Police(image ? kTailleScoresImage : 10, true);
  // The same rule as the diamond: dark blue above 60 percent of the height, white below.
  const int clair = Coord(client.top(), client.height(), 60);
  for (const TEtiquetteProfil& e : EtiquettesTriangle(client, profil, noms, scores)) {
    p.setFont(e.Nom ? noms : scores);
    p.setPen(e.Cadre.center().y() < clair ? QColor(0, 0, 128) : QColor(Qt::white));
    p.drawText(e.Cadre, Qt::AlignLeft | Qt::AlignTop, e.Texte);
  }
  p.restore();
}

QImage TProfilPainter::Image(const TProfil& profil, bool normalite) {
  QImage img(kTailleImage, kTailleImage, QImage::Format_RGB32);
  // Points of the screen (96 pixels an inch), as the views draw them.
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(Qt::white);
  QPainter p(&img);
  const QRect r(0, 0, kTailleImage, kTailleImage);
  if (normalite)
    PaintProfil(p, r, profil, true, kTailleImage);
  else
    PaintProfil2(p, r, profil, true, kTailleImage);
  return img;
}

int TProfilPainter::LargeurBarre(double score, int largeurEtoile) {
  // The score is clamped to 0..10 first: 7.5 on the 108-pixel gauge gives 81, and 12 fills the
  // whole width.
  return int(std::lround(std::clamp(score, 0.0, 10.0) / 10.0 * largeurEtoile));
}

void TProfilPainter::PaintJauge(QPainter& p, const QRect& r, double score, const QColor& couleur, const QColor& fond) {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(r, fond);
  p.fillRect(QRect(r.left(), r.top(), LargeurBarre(score, r.width()), r.height()), couleur);
  QPainterPath etoile;
  const QPointF c = r.center();
  // Ten points alternate between R, one pixel inside half the height, and 0.45·R. They start
  // straight up and step 36 degrees, giving a five-pointed star; a 22-pixel gauge gives R = 10 and
  // 4.5.
  const double R = r.height() / 2.0 - 1, ri = R * 0.45;
  for (int k = 0; k < 10; ++k) {
    const double a = -M_PI / 2 + k * M_PI / 5;
    const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * (k % 2 ? ri : R);
    if (k == 0) etoile.moveTo(pt);
    else etoile.lineTo(pt);
  }
  etoile.closeSubpath();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(etoile);
  p.drawRect(r);
}

QImage TProfilPainter::ImageJauge(double score, const QColor& couleur) {
  QImage image(110, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // The one-pixel inset leaves a white border, so the gauge is drawn on QRect(1, 1, 108, 22)
  // inside the 110 x 24 image.
  PaintJauge(p, image.rect().adjusted(1, 1, -1, -1), score, couleur, Qt::white);
  return image;
}

} // namespace zelvane::expert::note
