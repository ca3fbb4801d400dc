#include "FunctionFixture.h"

namespace zelvane::sheet::test {

using StatisticalFunctions = TFunctionFixture;

TEST_F(StatisticalFunctions, AgainstKnownResults) {
  static const TCase cases[] = {
      {"AVERAGE(A1:A5)", "3"},
      {"AVERAGE(C1:C5)", "4"},
      {"AVERAGE(E1:E5)", "#DIV/0!"},
      {"AVERAGEIF(B1:B5,\"apple\",A1:A5)", "2.5"},
      {"AVERAGEIF(A1:A5,\">10\")", "#DIV/0!"},
      {"MIN(A1:A5,0.5)", "0.5"},
      {"MAX(C1:C5)", "10"},
      {"MAX(E1:E5)", "0"},
      {"MIN(3,\"2\",TRUE,A2:A5)", "1"},
      {"MAX(C1:C5,1/0)", "#DIV/0!"},
      {"COUNT(A1:C5)", "7"},
      {"COUNT(1,\"2\",\"x\",TRUE)", "3"},
      {"COUNTA(A1:C5)", "14"},
      {"COUNTBLANK(C1:C5)", "1"},
      {"COUNTBLANK(E1:E10)", "10"},
      {"COUNTIF(B1:B5,\"apple\")", "2"},
      {"COUNTIF(B1:B5,\"APPLE\")", "2"},
      {"COUNTIF(B1:B5,\"?a*\")", "2"},
      {"COUNTIF(A1:A5,\">=3\")", "3"},
      {"COUNTIF(A1:A5,3)", "1"},
      {"COUNTIF(C1:C6,\"\")", "2"},
      {"COUNTIFS(B1:B5,\"apple\",A1:A5,\">1\")", "1"},
      {"MEDIAN(A1:A4)", "2.5"},
      {"MEDIAN(3,1,2)", "2"},
      {"STDEV(A1:A5)", "1.58113883008"},
      {"VAR(A1:A5)", "2.5"},
      {"VAR(1)", "#DIV/0!"},
      {"LARGE(A1:A5,2)", "4"},
      {"SMALL(A1:A5,1)", "1"},
      {"LARGE(A1:A5,6)", "#NUM!"},
      {"RANK(4,A1:A5)", "2"},
      {"RANK(4,A1:A5,1)", "4"},
      {"RANK(9,A1:A5)", "#N/A"},
  };
  Check(cases, Count(cases));
}

} // namespace zelvane::sheet::test
