#include "platform/sheet/formula/FunctionTable.h"

#include "platform/sheet/formula/functions/Functions.h"

#include <QHash>
#include <string_view>
#include <unordered_map>

namespace zelvane::sheet {

namespace {

// Name, fewest and most arguments, flags, implementation, signature.
const TFunctionInfo kFunctions[] = {
    {"SUM", 1, 255, 0, fn::Sum, "SUM(number1, [number2], ...)"},
    {"SUMIF", 2, 3, 0, fn::SumIf, "SUMIF(range, criterion, [sum_range])"},
    {"SUMIFS", 3, 255, 0, fn::SumIfs, "SUMIFS(sum_range, criteria_range1, criterion1, [criteria_range2, criterion2], ...)"},
    {"SUMPRODUCT", 1, 255, 0, fn::SumProduct, "SUMPRODUCT(array1, [array2], ...)"},
    {"PRODUCT", 1, 255, 0, fn::Product, "PRODUCT(number1, [number2], ...)"},
    {"ROUND", 2, 2, 0, fn::Round, "ROUND(number, num_digits)"},
    {"ROUNDUP", 2, 2, 0, fn::RoundUp, "ROUNDUP(number, num_digits)"},
    {"ROUNDDOWN", 2, 2, 0, fn::RoundDown, "ROUNDDOWN(number, num_digits)"},
    {"INT", 1, 1, 0, fn::Int, "INT(number)"},
    {"TRUNC", 1, 2, 0, fn::Trunc, "TRUNC(number, [num_digits])"},
    {"ABS", 1, 1, 0, fn::Abs, "ABS(number)"},
    {"MOD", 2, 2, 0, fn::Mod, "MOD(number, divisor)"},
    {"POWER", 2, 2, 0, fn::Power, "POWER(number, power)"},
    {"SQRT", 1, 1, 0, fn::Sqrt, "SQRT(number)"},
    {"EXP", 1, 1, 0, fn::Exp, "EXP(number)"},
    {"LN", 1, 1, 0, fn::Ln, "LN(number)"},
    {"LOG", 1, 2, 0, fn::Log, "LOG(number, [base])"},
    {"LOG10", 1, 1, 0, fn::Log10, "LOG10(number)"},
    {"SIGN", 1, 1, 0, fn::Sign, "SIGN(number)"},
    {"PI", 0, 0, 0, fn::Pi, "PI()"},
    {"CEILING", 2, 2, 0, fn::Ceiling, "CEILING(number, significance)"},
    {"FLOOR", 2, 2, 0, fn::Floor, "FLOOR(number, significance)"},
    {"AVERAGE", 1, 255, 0, fn::Average, "AVERAGE(number1, [number2], ...)"},
    {"AVERAGEIF", 2, 3, 0, fn::AverageIf, "AVERAGEIF(range, criterion, [average_range])"},
    {"MIN", 1, 255, 0, fn::Min, "MIN(number1, [number2], ...)"},
    {"MAX", 1, 255, 0, fn::Max, "MAX(number1, [number2], ...)"},
    {"COUNT", 1, 255, 0, fn::Count, "COUNT(value1, [value2], ...)"},
    {"COUNTA", 1, 255, 0, fn::CountA, "COUNTA(value1, [value2], ...)"},
    {"COUNTBLANK", 1, 1, 0, fn::CountBlank, "COUNTBLANK(range)"},
    {"COUNTIF", 2, 2, 0, fn::CountIf, "COUNTIF(range, criterion)"},
    {"COUNTIFS", 2, 255, 0, fn::CountIfs, "COUNTIFS(criteria_range1, criterion1, [criteria_range2, criterion2], ...)"},
    {"MEDIAN", 1, 255, 0, fn::Median, "MEDIAN(number1, [number2], ...)"},
    {"STDEV", 1, 255, 0, fn::StDev, "STDEV(number1, [number2], ...)"},
    {"VAR", 1, 255, 0, fn::Var, "VAR(number1, [number2], ...)"},
    {"LARGE", 2, 2, 0, fn::Large, "LARGE(array, k)"},
    {"SMALL", 2, 2, 0, fn::Small, "SMALL(array, k)"},
    {"RANK", 2, 3, 0, fn::Rank, "RANK(number, ref, [order])"},
    {"IF", 1, 3, 0, fn::If, "IF(logical_test, [value_if_true], [value_if_false])"},
    {"IFERROR", 2, 2, 0, fn::IfError, "IFERROR(value, value_if_error)"},
    {"AND", 1, 255, 0, fn::And, "AND(logical1, [logical2], ...)"},
    {"OR", 1, 255, 0, fn::Or, "OR(logical1, [logical2], ...)"},
    {"XOR", 1, 255, 0, fn::Xor, "XOR(logical1, [logical2], ...)"},
    {"NOT", 1, 1, 0, fn::Not, "NOT(logical)"},
    {"TRUE", 0, 0, 0, fn::True, "TRUE()"},
    {"FALSE", 0, 0, 0, fn::False, "FALSE()"},
    {"CHOOSE", 2, 255, 0, fn::Choose, "CHOOSE(index_num, value1, [value2], ...)"},
    {"ISBLANK", 1, 1, 0, fn::IsBlank, "ISBLANK(value)"},
    {"ISERROR", 1, 1, 0, fn::IsError, "ISERROR(value)"},
    {"ISERR", 1, 1, 0, fn::IsErr, "ISERR(value)"},
    {"ISNA", 1, 1, 0, fn::IsNa, "ISNA(value)"},
    {"ISNUMBER", 1, 1, 0, fn::IsNumber, "ISNUMBER(value)"},
    {"ISTEXT", 1, 1, 0, fn::IsText, "ISTEXT(value)"},
    {"ISLOGICAL", 1, 1, 0, fn::IsLogical, "ISLOGICAL(value)"},
    {"NA", 0, 0, 0, fn::Na, "NA()"},
    {"ERROR.TYPE", 1, 1, 0, fn::ErrorType, "ERROR.TYPE(error_val)"},
    {"N", 1, 1, 0, fn::N, "N(value)"},
    {"T", 1, 1, 0, fn::T, "T(value)"},
    {"TYPE", 1, 1, 0, fn::Type, "TYPE(value)"},
    {"INDEX", 2, 3, 0, fn::Index, "INDEX(reference, row_num, [column_num])"},
    {"MATCH", 2, 3, 0, fn::Match, "MATCH(lookup_value, lookup_array, [match_type])"},
    {"VLOOKUP", 3, 4, 0, fn::VLookup, "VLOOKUP(lookup_value, table_array, col_index_num, [range_lookup])"},
    {"HLOOKUP", 3, 4, 0, fn::HLookup, "HLOOKUP(lookup_value, table_array, row_index_num, [range_lookup])"},
    {"LOOKUP", 2, 3, 0, fn::Lookup, "LOOKUP(lookup_value, lookup_vector, [result_vector])"},
    {"OFFSET", 3, 5, kFnVolatile | kFnDynamic, fn::Offset, "OFFSET(reference, rows, cols, [height], [width])"},
    {"INDIRECT", 1, 2, kFnVolatile | kFnDynamic, fn::Indirect, "INDIRECT(ref_text, [a1])"},
    {"ROW", 0, 1, 0, fn::Row, "ROW([reference])"},
    {"COLUMN", 0, 1, 0, fn::Column, "COLUMN([reference])"},
    {"ROWS", 1, 1, 0, fn::Rows, "ROWS(array)"},
    {"COLUMNS", 1, 1, 0, fn::Columns, "COLUMNS(array)"},
    {"ADDRESS", 2, 5, 0, fn::Address, "ADDRESS(row_num, column_num, [abs_num], [a1], [sheet_text])"},
    {"LEFT", 1, 2, 0, fn::Left, "LEFT(text, [num_chars])"},
    {"RIGHT", 1, 2, 0, fn::Right, "RIGHT(text, [num_chars])"},
    {"MID", 3, 3, 0, fn::Mid, "MID(text, start_num, num_chars)"},
    {"LEN", 1, 1, 0, fn::Len, "LEN(text)"},
    {"UPPER", 1, 1, 0, fn::Upper, "UPPER(text)"},
    {"LOWER", 1, 1, 0, fn::Lower, "LOWER(text)"},
    {"PROPER", 1, 1, 0, fn::Proper, "PROPER(text)"},
    {"TRIM", 1, 1, 0, fn::Trim, "TRIM(text)"},
    {"CONCATENATE", 1, 255, 0, fn::Concatenate, "CONCATENATE(text1, [text2], ...)"},
    {"FIND", 2, 3, 0, fn::Find, "FIND(find_text, within_text, [start_num])"},
    {"SEARCH", 2, 3, 0, fn::Search, "SEARCH(find_text, within_text, [start_num])"},
    {"SUBSTITUTE", 3, 4, 0, fn::Substitute, "SUBSTITUTE(text, old_text, new_text, [instance_num])"},
    {"REPLACE", 4, 4, 0, fn::Replace, "REPLACE(old_text, start_num, num_chars, new_text)"},
    {"REPT", 2, 2, 0, fn::Rept, "REPT(text, number_times)"},
    {"TEXT", 2, 2, 0, fn::TextFn, "TEXT(value, format_text)"},
    {"VALUE", 1, 1, 0, fn::Value, "VALUE(text)"},
    {"FIXED", 1, 3, 0, fn::Fixed, "FIXED(number, [decimals], [no_commas])"},
    {"DOLLAR", 1, 2, 0, fn::Dollar, "DOLLAR(number, [decimals])"},
    {"EXACT", 2, 2, 0, fn::Exact, "EXACT(text1, text2)"},
    {"CHAR", 1, 1, 0, fn::Char, "CHAR(number)"},
    {"CODE", 1, 1, 0, fn::Code, "CODE(text)"},
    {"DATE", 3, 3, 0, fn::Date, "DATE(year, month, day)"},
    {"YEAR", 1, 1, 0, fn::Year, "YEAR(serial_number)"},
    {"MONTH", 1, 1, 0, fn::Month, "MONTH(serial_number)"},
    {"DAY", 1, 1, 0, fn::Day, "DAY(serial_number)"},
    {"TODAY", 0, 0, kFnVolatile, fn::Today, "TODAY()"},
    {"NOW", 0, 0, kFnVolatile, fn::Now, "NOW()"},
    {"EDATE", 2, 2, 0, fn::EDate, "EDATE(start_date, months)"},
    {"EOMONTH", 2, 2, 0, fn::EoMonth, "EOMONTH(start_date, months)"},
    {"DAYS360", 2, 3, 0, fn::Days360, "DAYS360(start_date, end_date, [method])"},
    {"WEEKDAY", 1, 2, 0, fn::Weekday, "WEEKDAY(serial_number, [return_type])"},
    {"DATEDIF", 3, 3, 0, fn::DateDif, "DATEDIF(start_date, end_date, unit)"},
    {"NPV", 2, 255, 0, fn::Npv, "NPV(rate, value1, [value2], ...)"},
    {"XNPV", 3, 3, 0, fn::XNpv, "XNPV(rate, values, dates)"},
    {"IRR", 1, 2, 0, fn::Irr, "IRR(values, [guess])"},
    {"XIRR", 2, 3, 0, fn::XIrr, "XIRR(values, dates, [guess])"},
    {"PV", 3, 5, 0, fn::Pv, "PV(rate, nper, pmt, [fv], [type])"},
    {"FV", 3, 5, 0, fn::Fv, "FV(rate, nper, pmt, [pv], [type])"},
    {"PMT", 3, 5, 0, fn::Pmt, "PMT(rate, nper, pv, [fv], [type])"},
    {"IPMT", 4, 6, 0, fn::IPmt, "IPMT(rate, per, nper, pv, [fv], [type])"},
    {"PPMT", 4, 6, 0, fn::PPmt, "PPMT(rate, per, nper, pv, [fv], [type])"},
    {"RATE", 3, 6, 0, fn::Rate, "RATE(nper, pmt, pv, [fv], [type], [guess])"},
    {"NPER", 3, 5, 0, fn::NPer, "NPER(rate, pmt, pv, [fv], [type])"},
    {"SLN", 3, 3, 0, fn::Sln, "SLN(cost, salvage, life)"},
    {"DB", 4, 5, 0, fn::Db, "DB(cost, salvage, life, period, [month])"},
    {"DDB", 4, 5, 0, fn::Ddb, "DDB(cost, salvage, life, period, [factor])"},
};

const QHash<QString, int>& Index() {
  static const QHash<QString, int> index = [] {
    QHash<QString, int> h;
    for (int i = 0; i < int(std::size(kFunctions)); ++i) h.insert(QString::fromLatin1(kFunctions[i].Name), i);
    return h;
  }();
  return index;
}

} // namespace

int FindFunction(const QString& name) { return FindFunction(QStringView(name)); }

int FindFunction(QStringView name) {
  // Names in ASCII (all of the table's) are looked up without building a text.
  static const std::unordered_map<std::string_view, int> ascii = [] {
    std::unordered_map<std::string_view, int> m;
    for (int i = 0; i < int(std::size(kFunctions)); ++i) m.emplace(kFunctions[i].Name, i);
    return m;
  }();
  char upper[32];
  if (name.size() < qsizetype(sizeof upper)) {
    std::size_t n = 0;
    for (const QChar c : name) {
      const char16_t u = c.unicode();
      if (u >= 128) break;
      upper[n++] = char(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
    }
    if (n == std::size_t(name.size())) {
      const auto it = ascii.find(std::string_view(upper, n));
      return it == ascii.end() ? -1 : it->second;
    }
  }
  return Index().value(name.toString().toUpper(), -1);
}
const TFunctionInfo& FunctionInfo(int id) { return kFunctions[id]; }
int FunctionCount() { return int(std::size(kFunctions)); }

} // namespace zelvane::sheet
