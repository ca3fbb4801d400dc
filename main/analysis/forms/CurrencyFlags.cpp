#include "main/analysis/forms/CurrencyFlags.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace zelvane::analysis::forms {

namespace {

// Three bands per picture, vertical or horizontal, in the order of the currency menu.
struct TFlag {
  bool Vertical;
  std::array<QRgb, 3> Bands;
};

constexpr QRgb kBlue = 0x0033A0, kWhite = 0xFFFFFF, kRed = 0xD21034, kBlack = 0x000000, kGold = 0xFFCE00, kGreen = 0x009246,
               kOrange = 0xFF883E, kSky = 0x00A1DE, kNavy = 0x012169;

const std::array<TFlag, 21> kFlags{{
    {true, {kBlue, kBlue, kBlue}},       // euro
    {true, {kBlue, kWhite, kRed}},       // franc français
    {false, {kBlack, kRed, kGold}},      // mark
    {true, {kGreen, kWhite, kRed}},      // lire
    {false, {kRed, kGold, kRed}},        // peseta
    {true, {kGreen, kRed, kRed}},        // escudo
    {false, {kRed, kWhite, kRed}},       // schilling
    {true, {kGreen, kWhite, kOrange}},   // livre irlandaise
    {false, {kRed, kWhite, kBlue}},      // florin
    {true, {kBlack, kGold, kRed}},       // franc belge
    {false, {kRed, kWhite, kSky}},       // franc luxembourgeois
    {false, {kWhite, kBlue, kWhite}},    // markka
    {false, {kSky, kWhite, kSky}},       // drachme
    {false, {kRed, kWhite, kRed}},       // couronne danoise
    {false, {kNavy, kRed, kNavy}},       // livre sterling
    {false, {kBlue, kGold, kBlue}},      // couronne suédoise
    {false, {kRed, kNavy, kRed}},        // couronne norvégienne
    {false, {kRed, kWhite, kNavy}},      // dollar
    {false, {kWhite, kRed, kWhite}},     // yen
    {false, {kRed, kWhite, kRed}},       // franc suisse
    {false, {0xC0C0C0, 0xE0E0E0, 0xC0C0C0}}, // autres
}};

} // namespace

QPixmap CurrencyFlagPixmap(int picture) {
  const TFlag& f = kFlags[std::size_t(std::clamp(picture, 0, 20))];
  QPixmap pixmap(16, 12);
  QPainter p(&pixmap);
  for (int i = 0; i < 3; ++i) {
    const QRect band = f.Vertical ? QRect(i * 16 / 3, 0, 16 / 3 + 1, 12) : QRect(0, i * 4, 16, 4);
    p.fillRect(band, QColor::fromRgb(f.Bands[std::size_t(i)]));
  }
  if (picture == 0) {
    p.setPen(QColor::fromRgb(kGold));
    p.drawEllipse(QRect(4, 2, 8, 8));
  }
  p.setPen(Qt::gray);
  p.drawRect(0, 0, 15, 11);
  return pixmap;
}

} // namespace zelvane::analysis::forms
