// Typed forecast figures shown with the decimals they carry, in French and German: a unit price,
// a volume and the rates as typed, the amounts in whole euros as every statement shows them; the
// turnover uses the figure typed.
#include "models/tests/ModelDossier.h"
#include "platform/sheet/format/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zelvane::model::test;

namespace {

struct TTyped {
  const char* Sheet;
  const char* Code;
  double Value;
  const char* French;
  const char* German;
};

TEST(DisplayedInputs, TypedFiguresShowTheirDecimals) {
  TDossier d("histo.ztw", true, false);
  const TTyped cases[] = {
      {"Composantes", "110200", 4.5, "4,50", "4,50"},
      {"Composantes", "120200", 0.1254, "0,1254", "0,1254"},
      {"Composantes", "120100", 2.5, "2,50", "2,50"},
      {"Composantes", "110100", 12000, "12 000,00", "12.000,00"},
      {"Composantes", "110800", 0.125, "12,5%", "12,5%"},
      {"Fact g\u00e9n\u00e9raux", "740200", 0.0375, "3,75%", "3,75%"},
      {"Fact g\u00e9n\u00e9raux", "750400", 0.2, "20,0%", "20,0%"},
      {"Fact g\u00e9n\u00e9raux", "710100", 12345.6, "12 346", "12.346"},
  };
  for (const TTyped& c : cases) d.SetForecast(c.Sheet, c.Code, 1, c.Value);
  d.Settle();
  for (const TTyped& c : cases) {
    SCOPED_TRACE(c.Code);
    TSheet& s = d.Sheet(*d.Forecast, c.Sheet);
    const int r = TDossier::RowOfCode(s, QString::fromLatin1(c.Code));
    const zelvane::sheet::TCellFormat& f = d.ForecastFormat.Styles.Format(s.Style(r, 3));
    EXPECT_FALSE(f.Locked);
    EXPECT_EQ(FormatValueEx(s.Value(r, 3), f.NumberFormat, zelvane::text::FrenchFormatSettings()).Text, QString::fromUtf8(c.French));
    EXPECT_EQ(FormatValueEx(s.Value(r, 3), f.NumberFormat, zelvane::text::GermanFormatSettings()).Text, QString::fromUtf8(c.German));
  }
  // Volume 12,000 at 4.50: the turnover of the first product is 54,000, not 60,000.
  EXPECT_NEAR(d.ForecastValue("Composantes", "110600", 1).AsNumber(), 54000, 1e-6);
}

} // namespace
