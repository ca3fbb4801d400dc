/*
 * Tests the print element list: Build turns a TListInputs into an ordered row of elements, and the
 * checks then go through WhatIsThisTag, the ticking calls and TickedTags. RememberedSelection is
 * shared between lists, so one list's Remember decides what a later Build ticks.
 */
#include "main/output/print/ElementList.h"

#include <gtest/gtest.h>

using namespace zelvane::print;

namespace {

std::vector<int> Codes(const TElementList& list) {
  std::vector<int> codes;
  // A button yields the negated tag and any other element its TagCode, so both kinds fit one
  // integer sequence.
  for (const TPrintElement& e : list.Items()) codes.push_back(e.Button ? -int(e.Tag) : TagCode(e.Tag));
  return codes;
}

} // namespace

// Group buttons show as −group.
TEST(ElementList, PerModules) {
  struct TCase {
    const char* Name;
    TListInputs Inputs;
    std::vector<int> Expected;
  } cases[] = {
      {"no history, no forecast", {}, {1, 3, -1, 11, 12, 13, 22, 14}},
      {"history with annexes", {true, false, false, false, 2, true}, {1, 3, 5, 20, -1, 11, 12, 13, 22, 14}},
      {"history, annexes hidden", {true, false, false, false, 2, false}, {1, 3, 5, -1, 11, 12, 13, 22, 14}},
      {"forecast only hides the history", {true, true, true, false, 1, true}, {1, 3, -1, 7, 9, 11, 12, 13, 22, 14, -2, 16, 17, 18, 19}},
      {"history only hides the forecast", {true, true, true, false, 2, false}, {1, 3, 5, -1, 11, 12, 13, 22, 14}},
      {"every module, valuation window closed", {true, true, true, true, 0, true},
       {1, 3, 5, 20, -1, 7, 9, 11, 12, 13, 22, 14, -2, 16, 17, 18, 19, -3}},
      {"valuation rows", {false, false, false, true, 0, false, true, {{4, "Goodwill"}, {4, "Goodwill bis"}, {9, "Multiples"}}},
       {1, 3, -1, 11, 12, 13, 22, 14, -3, 21, 21, 21}},
  };
  // Each case builds a fresh list, and the comparison checks the order of the elements as well as
  // which ones appear.
  for (const TCase& c : cases) {
    TElementList list;
    list.Build(c.Inputs);
    EXPECT_EQ(Codes(list), c.Expected) << c.Name;
  }
}

TEST(ElementList, TagsGroupsAndMemory) {
  // The selection is shared, so it is cleared first to keep earlier runs from ticking anything,
  // and cleared again at the end.
  RememberedSelection().clear();
  TListInputs in{true, true, true, true, 0, true, true, {{4, "Goodwill"}, {9, "Multiples"}}};
  TElementList list;
  list.Build(in);
  // As these checks expect, 2 means the element is listed but unticked, 1 means ticked, and 0
  // means code 2 is not listed at all.
  EXPECT_EQ(list.WhatIsThisTag(MakeTag(12)), 2);
  EXPECT_EQ(list.WhatIsThisTag(MakeTag(2)), 0);
  list.CheckThem({12, 16}, true);
  EXPECT_EQ(list.WhatIsThisTag(MakeTag(12)), 1);
  // A group with one ticked element clears them all; then ticks them all.
  list.ToggleGroup(egTreasury);
  EXPECT_EQ(list.WhatIsThisTag(MakeTag(16)), 2);
  list.ToggleGroup(egTreasury);
  for (int code : {16, 17, 18, 19}) EXPECT_EQ(list.WhatIsThisTag(MakeTag(code)), 1) << code;
  // Valuation elements carry their sheet in the high word.
  list.CheckThem({}, true);
  EXPECT_FALSE(list.IsValuationSheetChecked(4));
  // Ticking the sheet-9 valuation element directly through Items shows that the sheet check reads
  // only that element's high word.
  for (TPrintElement& e : list.Items())
    if (e.Tag == MakeTag(ecValuation, 9)) e.Ticked = true;
  EXPECT_TRUE(list.IsValuationSheetChecked(9));
  EXPECT_FALSE(list.IsValuationSheetChecked(4));
  // Reopening in the same run restores the ticks.
  list.Remember();
  // The new list gets its ticks only from what Remember stored, because it is built from the same
  // inputs.
  TElementList again;
  again.Build(in);
  EXPECT_EQ(again.TickedTags(), list.TickedTags());
  EXPECT_TRUE(again.AnyTicked() && again.AnyUnticked());
  again.SetAll(false);
  EXPECT_FALSE(again.AnyTicked());
  RememberedSelection().clear();
}
