#include "main/output/print/PageSetup.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace zelvane::print;

namespace {

std::array<TPartText, ptCount> Footer(TPartText left, TPartText centre, TPartText right) {
  std::array<TPartText, ptCount> parts;
  parts[ptFooterLeft] = left;
  parts[ptFooterCentre] = centre;
  parts[ptFooterRight] = right;
  return parts;
}

} // namespace

TEST(HeaderStrings, Cases) {
  const QString today = QChar(0xA0) + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  struct TCase {
    const char* Name;
    std::array<TPartText, ptCount> Parts;
    THeaderContext Context;
    QString Expected;
  } cases[] = {
      {"example", Footer({"abc", 257}, {"", 0}, {"", 32}), {9, "", ""}, "&L&10&Babc&C&8&R&8Page &P+9"},
      {"all empty", Footer({}, {}, {}), {}, "&L&8&C&8&R&8"},
      {"ampersand doubled", Footer({"Cabinet Morvane & associés", PartStyle::WithSize(PartStyle::Bold, 12)}, {}, {}), {},
       "&L&12&BCabinet Morvane && associés&C&8&R&8"},
      {"date part", Footer({}, {"", PartStyle::Date | PartStyle::WithSize(0, 9)}, {}), {}, "&L&8&C&9" + today + "&R&8"},
      {"page from the first page of a run", Footer({}, {}, {"", PartStyle::PageNumber}), {0, "", ""}, "&L&8&C&8&R&8Page &P+0"},
      {"sheet title", Footer({"", PartStyle::SheetTitle}, {}, {}), {0, "", "R&D"}, "&L&8R&&D&C&8&R&8"},
      {"area name wins over the page", Footer({"", PartStyle::AreaName | PartStyle::PageNumber | PartStyle::Italic}, {}, {}),
       {3, "$A$1:$E$40", ""}, "&L&8&I$A$1:$E$40&C&8&R&8"},
      {"all styles, size 39", Footer({"x", PartStyle::WithSize(15, 39)}, {}, {}), {}, "&L&39&B&I&U&Sx&C&8&R&8"},
  };
  for (const TCase& c : cases) EXPECT_EQ(BuildHeaderFooter(c.Parts, ptFooterLeft, c.Context), c.Expected) << c.Name;
}

TEST(HeaderStrings, OddSizesAreNotDates) {
  for (int size = 8; size <= 39; ++size) {
    TPartText part{"t", PartStyle::WithSize(0, size)};
    EXPECT_EQ(GetPartText(part), "t") << size;
    EXPECT_EQ(PartStyle::Size(part.Style), size);
  }
  // The former date marker: exactly 128 is a date at size 9; other words keep their size.
  EXPECT_EQ(PartStyle::FromStored(128), PartStyle::Date | PartStyle::WithSize(0, 9));
  EXPECT_EQ(PartStyle::Size(PartStyle::FromStored(128 + 256)), 11);
  EXPECT_FALSE(PartStyle::FromStored(128 + 256) & PartStyle::Date);
}

TEST(PageSetup, MarginsInInches) {
  TPrintOptions o;
  o.Margins = {20, 20, 10, 10, 10, 10};
  const TPageSetup s = MakePageSetup(o, {});
  EXPECT_NEAR(s.Top, 0.787, 0.001);
  EXPECT_NEAR(s.Bottom, 0.787, 0.001);
  for (double m : {s.Left, s.Right, s.HeaderMargin, s.FooterMargin}) EXPECT_NEAR(m, 0.3937, 0.0001);
  EXPECT_TRUE(s.CentreHorizontally);
  EXPECT_FALSE(s.CentreVertically);
}

// A run's counting, line by line: (cover?, chapter?, printed, areas) → first page of the range.
TEST(PageCounter, ContinuousAndComplete) {
  struct TStep {
    char What; // 'C' cover, 'K' chapter cover, 'I' identity, 'E' element
    bool Printed;
    int Areas;
  };
  // Covers on, first page 5, only the balance sheets (3 areas) ticked; before them: the summary (2 areas)
  // and the history (4 areas) with their covers, and the income statement (2 areas).
  const std::vector<TStep> steps = {{'C', true, 1},  {'I', false, 1}, {'K', false, 1}, {'E', false, 2}, {'K', false, 1},
                                    {'E', false, 4}, {'K', true, 1},  {'E', false, 2}, {'E', true, 3}};
  struct TCase {
    bool Continuous, Covers;
    int FirstBalancePage, Chapter;
  } cases[] = {
      {true, true, 7, 1},   // dossier cover 5, annual cover 6, balance sheets from 7
      {false, true, 18, 3}, // 5 cover, 6 identity, 7 cover, 8-9, 10 cover, 11-14, 15 cover, 16-17
      {true, false, 5, 0},  // no covers: the balance sheets start the run
      {false, false, 14, 0}, // 5 identity, 6-7, 8-11, 12-13
  };
  for (const TCase& c : cases) {
    TPageCounter counter(5, c.Continuous, c.Covers);
    for (const TStep& s : steps) {
      const bool printed = s.Printed && (s.What == 'E' || s.What == 'I' || c.Covers);
      if (s.What == 'C' || s.What == 'K') counter.CountCover(printed, s.What == 'K', s.Areas);
      else if (s.What == 'I') counter.CountIdentity(printed, s.Areas);
      else counter.CountElement(printed, s.Areas);
    }
    EXPECT_EQ(counter.FirstPageOfRange(), c.FirstBalancePage) << c.Continuous << c.Covers;
    EXPECT_EQ(counter.PageOffset(), c.FirstBalancePage - 1);
    EXPECT_EQ(counter.ChapterCounter(), c.Chapter) << c.Continuous << c.Covers;
  }
}

TEST(PageCounter, CountAreas) {
  EXPECT_EQ(CountAreas(""), 0);
  EXPECT_EQ(CountAreas("A1:E40"), 1);
  // Long print areas count whole, not only their first 255 characters.
  QStringList many;
  for (int i = 0; i < 40; ++i) many << QStringLiteral("$A$%1:$O$%2").arg(i * 100 + 1).arg(i * 100 + 99);
  EXPECT_GT(many.join(';').size(), 255);
  EXPECT_EQ(CountAreas(many.join(';')), 40);
}
