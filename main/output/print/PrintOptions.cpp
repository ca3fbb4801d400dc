/*
 * Converts the print dialog's options to and from storage. LoadPrintOptions builds a TPrintOptions
 * from the INI sections "Params" and "Impression" and from the dossier parameters. SavePrintParams
 * writes the "Params" entries back, and ApplyPrintOptions writes the styles, the optional defaults
 * and the dossier parameters. Two tables, indexed by TPart and TMargin, tie each part and margin
 * to its keys and parameter code, and give each margin its limits. PartStyle packs the font flags,
 * the field flags, a size and a date flag into one int.
 */
#include "main/output/print/PrintOptions.h"

#include "main/params/DossierParams.h"
#include "platform/text/NumberText.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QDate>

#include <algorithm>

namespace zelvane::print {

namespace {

const QString kImpression = QStringLiteral("Impression");
const QString kParams = QStringLiteral("Params");

// Text key and style key in "Impression", and the dossier parameter code of the text, in TPart
// order.
struct TPartKeys {
  const char* Text;
  const char* Style;
  const char* Param;
};
// Header left, centre, right, footer left, centre, right.
constexpr TPartKeys kPartKeys[ptCount] = {
    {"ebPartieGaucheEnt", "LeftEnteteStyle", "10010000990"},   {"ebPartieCentraleEnt", "CentralEnteteStyle", "10010001000"},
    {"ebPartieDroiteEnt", "RightEnteteStyle", "10010001010"},  {"ebPartieGaucheBas", "LeftBasStyle", "10010001020"},
    {"ebPartieCentraleBas", "CentralBasStyle", "10010001030"}, {"ebPartieDroiteBas", "RightBasStyle", "10010001040"},
};
// Key in "Params", default key in "Impression", dossier parameter code, and Min, Max and the
// Default used when "Params" holds nothing readable.
struct TMarginKeys {
  const char* Key;
  const char* Default;
  const char* Param;
  TMarginLimits Limits;
};
constexpr TMarginKeys kMarginKeys[mgCount] = {
    {"MargeHaute", "ebMargehaute", "10010004380", {5, 40, 20}},   {"MargeBasse", "ebMargeBasse", "10010004390", {5, 40, 20}},
    {"MargeGauche", "ebMargeGauche", "10010004400", {0, 40, 10}}, {"MargeDroite", "ebMargeDroite", "10010004410", {0, 40, 10}},
    {"MargeEntete", "ebMargeEntete", "10010004420", {0, 35, 10}}, {"MargePiedPage", "ebMargePiedPage", "10010004430", {0, 35, 10}},
};

QString Key(const char* key) { return QString::fromLatin1(key); }

// The text is trimmed, so " 12 " reads as 12; a missing key or unparsable text yields fallback.
int ReadIniInt(const QString& section, const char* key, int fallback) {
  return text::StrToIntDef(shared::ReadIniString(section, Key(key), QString()).trimmed(), fallback);
}

// Only the exact text "1" counts as ticked.
bool ParamTicked(const char* code) { return params::GetParamValue(Key(code)) == QLatin1String("1"); }
void SetParamTicked(const char* code, bool on) { params::SetParamValue(Key(code), on ? QStringLiteral("1") : QStringLiteral("0")); }

} // namespace

namespace PartStyle {
int Size(int style) { return ((style & SizeMask) >> SizeShift) + 8; }
// The size is clamped first: a size of 50 stores 31 and reads back as 39.
int WithSize(int style, int size) { return (style & ~SizeMask) | ((std::clamp(size, 8, 39) - 8) << SizeShift); }
// 128 is tested before masking because in the current layout it would read as a size-9 part
// without the date. The kept bits add up to 8191, so a stored 8193 reads as Bold alone.
int FromStored(int stored) {
  if (stored == 128) return Date | WithSize(0, 9);
  return stored & (Bold | Italic | Underline | Strikeout | Fields | SizeMask | Date);
}
} // namespace PartStyle

TMarginLimits MarginLimits(TMargin margin) { return kMarginKeys[margin].Limits; }
int ClampMargin(TMargin margin, int value) { return std::clamp(value, MarginLimits(margin).Min, MarginLimits(margin).Max); }

// Only the top/header and bottom/footer pairs are coupled. Example: with top 20 and header 10,
// SetMargin(top, 12) gives header min(10, 7) = 7; SetMargin(header, 30) then gives top max(12, 35)
// = 35. The outer range 5 to 40 lies 5 above the inner range 0 to 35, so the 5 gap survives the
// clamping.
void SetMargin(std::array<int, mgCount>& margins, TMargin margin, int value) {
  margins[margin] = ClampMargin(margin, value);
  auto couple = [&](TMargin outer, TMargin inner) {
    if (margin == outer) margins[inner] = ClampMargin(inner, std::min(margins[inner], margins[outer] - 5));
    else if (margin == inner) margins[outer] = ClampMargin(outer, std::max(margins[outer], margins[inner] + 5));
  };
  couple(mgTop, mgHeader);
  couple(mgBottom, mgFooter);
}

const char* PartTextKey(TPart part) { return kPartKeys[part].Text; }
const char* PartStyleKey(TPart part) { return kPartKeys[part].Style; }
const char* MarginKey(TMargin margin) { return kMarginKeys[margin].Key; }
const char* MarginDefaultKey(TMargin margin) { return kMarginKeys[margin].Default; }

QString TodayText() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

// The loaded placeholder text marks a page-number part just as the PageNumber bit does. Footers
// come first: with the bit on the footer centre and the placeholder in the header right, the
// footer centre keeps the field with an empty text, and the header right becomes an empty part
// with style 0.
void KeepOnePageNumberPart(std::array<TPartText, ptCount>& parts) {
  const QString placeholder = shared::LoadLanguageString(5643);
  bool seen = false;
  for (TPart p : {ptFooterLeft, ptFooterCentre, ptFooterRight, ptHeaderLeft, ptHeaderCentre, ptHeaderRight}) {
    TPartText& part = parts[p];
    if (!(part.Style & PartStyle::PageNumber) && part.Text != placeholder) continue;
    if (!seen) {
      seen = true;
      part.Style |= PartStyle::PageNumber;
      part.Text.clear();
    } else {
      part = TPartText{};
    }
  }
}

TPrintOptions LoadPrintOptions() {
  TPrintOptions o;
  // "Params": what the dialog kept at its last close.
  for (int m = 0; m < mgCount; ++m) {
    const auto& k = kMarginKeys[m];
    // A stored 99 for the top margin loads as 40. SixColumnsLandscape, SaveAsDefault and FirstPage
    // are not read and keep their struct defaults.
    o.Margins[size_t(m)] = ClampMargin(TMargin(m), ReadIniInt(kParams, k.Key, k.Limits.Default));
  }
  o.CentreHorizontally = shared::ReadIniBool(kParams, QStringLiteral("CentrerHorizontalement"), true);
  o.CentreVertically = shared::ReadIniBool(kParams, QStringLiteral("CentrerVerticalement"), false);
  o.AnnualTotals = shared::ReadIniBool(kParams, QStringLiteral("TotauxAnnuels"), false);
  // The dossier's own texts and options.
  o.Line1 = params::GetParamValue(QStringLiteral("10010000960"));
  o.Line2 = params::GetParamValue(QStringLiteral("10010000970"));
  for (int p = 0; p < ptCount; ++p) o.Parts[size_t(p)].Text = params::GetParamValue(Key(kPartKeys[p].Param));
  o.Covers = ParamTicked("10010001080");
  o.NumberChapters = ParamTicked("10010004440");
  o.Treasury3Pages = ParamTicked("10010002400");
  o.Continuous = ParamTicked("10010001050");
  o.Colour = ParamTicked("10010004280");
  o.Landscape = ParamTicked("10010000950");
  o.CoversLandscape = o.Covers && o.Landscape;
  // Styles per user.
  for (int p = 0; p < ptCount; ++p) o.Parts[size_t(p)].Style = PartStyle::FromStored(ReadIniInt(kImpression, kPartKeys[p].Style, 0));
  for (TPartText& part : o.Parts)
    if (part.Style & PartStyle::Date) part.Text = TodayText();
  KeepOnePageNumberPart(o.Parts);
  return o;
}

void SavePrintParams(const TPrintOptions& o) {
  for (int m = 0; m < mgCount; ++m) shared::WriteIniString(kParams, Key(kMarginKeys[m].Key), QString::number(o.Margins[size_t(m)]));
  shared::WriteIniBool(kParams, QStringLiteral("ImprimerTres2ou3Pages"), o.Treasury3Pages);
  shared::WriteIniBool(kParams, QStringLiteral("Couleur"), o.Colour);
  // The colour choice is written twice, as Couleur and as its complement.
  shared::WriteIniBool(kParams, QStringLiteral("NoirEtBlanc"), !o.Colour);
  shared::WriteIniBool(kParams, QStringLiteral("CentrerHorizontalement"), o.CentreHorizontally);
  shared::WriteIniBool(kParams, QStringLiteral("CentrerVerticalement"), o.CentreVertically);
  shared::WriteIniBool(kParams, QStringLiteral("TotauxAnnuels"), o.AnnualTotals);
}

void ApplyPrintOptions(const TPrintOptions& o) {
  for (int p = 0; p < ptCount; ++p)
    shared::WriteIniString(kImpression, Key(kPartKeys[p].Style), QString::number(o.Parts[size_t(p)].Style));
  // Styles are always written. Texts, title lines and margins become defaults in "Impression" only
  // with SaveAsDefault, while the dossier parameters below are written in every case.
  if (o.SaveAsDefault) {
    shared::WriteIniString(kImpression, QStringLiteral("ebLigne1"), o.Line1);
    shared::WriteIniString(kImpression, QStringLiteral("ebLigne2"), o.Line2);
    for (int p = 0; p < ptCount; ++p) shared::WriteIniString(kImpression, Key(kPartKeys[p].Text), o.Parts[size_t(p)].Text);
    for (int m = 0; m < mgCount; ++m)
      shared::WriteIniString(kImpression, Key(kMarginKeys[m].Default), QString::number(o.Margins[size_t(m)]));
  }
  SetParamTicked("10010001080", o.Covers);
  SetParamTicked("10010004440", o.NumberChapters);
  SetParamTicked("10010002400", o.Treasury3Pages);
  SetParamTicked("10010001050", o.Continuous);
  SetParamTicked("10010000950", o.Landscape);
  SetParamTicked("10010004280", o.Colour);
  params::SetParamValue(QStringLiteral("10010000960"), o.Line1);
  params::SetParamValue(QStringLiteral("10010000970"), o.Line2);
  for (int p = 0; p < ptCount; ++p) params::SetParamValue(Key(kPartKeys[p].Param), o.Parts[size_t(p)].Text);
  for (int m = 0; m < mgCount; ++m) params::SetParamValue(Key(kMarginKeys[m].Param), QString::number(o.Margins[size_t(m)]));
}

int PdfScaleSetting() {
  long long v = 0;
  // Out-of-range values give 1, not the nearest bound: "0" and "250" both give 1, and a missing
  // key reads as "1".
  if (!text::TryStrToInt(shared::ReadIniString(QStringLiteral("params"), QStringLiteral("PDFScale"), QStringLiteral("1")).trimmed(), v) || v < 1 || v > 100)
    return 1;
  return int(v);
}

} // namespace zelvane::print
