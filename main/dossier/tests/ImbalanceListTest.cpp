// The imbalance list built from the marks of history sheet 1.
#include "main/dossier/ImbalanceList.h"

#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

namespace zelvane::dossier {
namespace {

TEST(ImbalanceList, MarkedVisibleLabelledRows) {
  text::TFormatSettingsScope scope(text::FrenchFormatSettings());
  sheet::TBook book;
  struct Row {
    int row;
    const char* label;
    int critical, secondary;
    bool hidden;
  } rows[] = {
      {3, "Écart actif - passif", 1, 0, false},
      {4, "", 1, 1, false},                       // no label: never listed
      {5, "Écart caché", 1, 0, true},              // hidden row: never listed
      {6, "Capitaux propres négatifs", 0, 1, false},
      {7, "Les deux", 1, 1, false},                // listed twice, critical first
      {8, "Non marqué", 0, 0, false},
      {9, "Marque 2", 2, 0, false},                // only 1 marks
  };
  for (const Row& r : rows) {
    book.SetText(1, r.row, 1, QString::fromUtf8(r.label));
    book.SetNumber(1, r.row, 3, 1234567);
    book.SetNumber(1, r.row, 4, 0);
    book.SetNumber(1, r.row, 5, -42.4);
    book.SetNumber(1, r.row, TImbalanceList::kCriticalCol, r.critical);
    book.SetNumber(1, r.row, TImbalanceList::kSecondaryCol, r.secondary);
    if (r.hidden) book.SetRowHidden(r.row, r.row, true);
  }
  const auto items = TImbalanceList::Build(book);
  ASSERT_EQ(items.size(), 4u);
  const QString sep = text::FormatSettings().ThousandSeparator;
  EXPECT_EQ(items[0].Text, "Écart actif - passif\t1" + sep + "234" + sep + "567\t\t-42");
  EXPECT_EQ(items[0].Row(), 3);
  EXPECT_EQ(items[0].Kind(), TImbalanceList::Critical);
  EXPECT_EQ(items[1].Row(), 6);
  EXPECT_EQ(items[1].Kind(), TImbalanceList::Secondary);
  EXPECT_EQ(items[2].Row(), 7);
  EXPECT_EQ(items[2].Kind(), TImbalanceList::Critical);
  EXPECT_EQ(items[3].Row(), 7);
  EXPECT_EQ(items[3].Kind(), TImbalanceList::Secondary);
  EXPECT_EQ(TImbalanceList::FormatValue(0), "");
}

} // namespace
} // namespace zelvane::dossier
