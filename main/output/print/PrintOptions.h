#pragma once
// The print dialog's state without display: the six header and footer parts with their style words,
// the title lines, the margins and the options, read from the dossier parameters and zelvane7.ini
// ("Impression" and "Params") and written back by Apply and at close.
#include <QString>

#include <array>

namespace zelvane::print {

// Style word of a header or footer part.
namespace PartStyle {
inline constexpr int Bold = 1, Italic = 2, Underline = 4, Strikeout = 8;
inline constexpr int AreaName = 16, PageNumber = 32, SheetTitle = 64;
inline constexpr int SizeShift = 7, SizeMask = 31 << SizeShift; // font size − 8 (8 to 39)
inline constexpr int Date = 4096;
inline constexpr int Fields = AreaName | PageNumber | SheetTitle;
int Size(int style);
int WithSize(int style, int size);
// A stored word: exactly 128 is the former date marker (date at size 9), read in the current layout;
// anything outside the known bits is dropped.
int FromStored(int stored);
} // namespace PartStyle

// Order of the parts in the options and the INI keys.
enum TPart : int { ptHeaderLeft, ptHeaderCentre, ptHeaderRight, ptFooterLeft, ptFooterCentre, ptFooterRight, ptCount };
// Order of the margins.
enum TMargin : int { mgTop, mgBottom, mgLeft, mgRight, mgHeader, mgFooter, mgCount };

struct TPartText {
  QString Text;
  int Style = 0;
  bool operator==(const TPartText&) const = default;
};

struct TMarginLimits {
  int Min, Max, Default;
};
TMarginLimits MarginLimits(TMargin margin);
int ClampMargin(TMargin margin, int value);
// Margin coupling: a new top (bottom) margin lowers the header (footer) to at most top − 5; a new
// header (footer) raises the top (bottom) to at least header + 5. Values stay within their limits.
void SetMargin(std::array<int, mgCount>& margins, TMargin margin, int value);

struct TPrintOptions {
  std::array<TPartText, ptCount> Parts;
  QString Line1, Line2;
  std::array<int, mgCount> Margins{20, 20, 10, 10, 10, 10};
  bool Covers = false;         // "Imprimer les pages de garde"
  bool CoversLandscape = false; // "&Y compris les pages de gardes", enabled and ticked
  bool NumberChapters = false;
  bool Treasury3Pages = false;
  bool Continuous = false;      // else "En correspondance avec le dossier complet"
  bool Landscape = false;
  // "&Sauf les pages avec 6 colonnes": with portrait, the six-column pages (the annual tables of a
  // dossier with history and forecast) print in landscape. Not stored: the dialog opens with it
  // cleared and ticks it when the user chooses portrait for such a dossier.
  bool SixColumnsLandscape = false;
  bool Colour = false;
  bool CentreHorizontally = true, CentreVertically = false;
  bool AnnualTotals = false;    // kept as loaded
  bool SaveAsDefault = false;   // "Par défaut"
  int FirstPage = 1;            // 0 to 100
  bool operator==(const TPrintOptions&) const = default;
};

// INI keys of the parts' texts in "Impression", of their styles, of the margins in "Params" and their
// defaults in "Impression".
const char* PartTextKey(TPart part);
const char* PartStyleKey(TPart part);
const char* MarginKey(TMargin margin);
const char* MarginDefaultKey(TMargin margin);

// The "Params" entries and the part styles from zelvane7.ini, then the dossier parameters (texts,
// options), as the dialog opens; date parts get today's date; a second page-number part is reset.
TPrintOptions LoadPrintOptions();
// The "Params" entries, at close.
void SavePrintParams(const TPrintOptions& options);
// Apply: the styles, with "Par défaut" the texts and margins as defaults, and the dossier parameters.
void ApplyPrintOptions(const TPrintOptions& options);

// The part walk of the opening: footer left to header right, the first page-number part keeps its
// field, later ones are reset to an empty plain part.
void KeepOnePageNumberPart(std::array<TPartText, ptCount>& parts);
// Today's date as the part tools write it.
QString TodayText();

// "PDFScale" of "params": a whole number of at least 1, else 1.
int PdfScaleSetting();

} // namespace zelvane::print
