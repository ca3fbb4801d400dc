#pragma once
// The built-in functions, one family per file; the table in FunctionTable.cpp lists them all.
#include "platform/sheet/formula/EvalValue.h"

namespace zelvane::sheet {
class TCall;
}

namespace zelvane::sheet::fn {

// Math
TEvalValue Sum(TCall& call);
TEvalValue SumIf(TCall& call);
TEvalValue SumIfs(TCall& call);
TEvalValue SumProduct(TCall& call);
TEvalValue Product(TCall& call);
TEvalValue Round(TCall& call);
TEvalValue RoundUp(TCall& call);
TEvalValue RoundDown(TCall& call);
TEvalValue Int(TCall& call);
TEvalValue Trunc(TCall& call);
TEvalValue Abs(TCall& call);
TEvalValue Mod(TCall& call);
TEvalValue Power(TCall& call);
TEvalValue Sqrt(TCall& call);
TEvalValue Exp(TCall& call);
TEvalValue Ln(TCall& call);
TEvalValue Log(TCall& call);
TEvalValue Log10(TCall& call);
TEvalValue Sign(TCall& call);
TEvalValue Pi(TCall& call);
TEvalValue Ceiling(TCall& call);
TEvalValue Floor(TCall& call);
// Statistical
TEvalValue Average(TCall& call);
TEvalValue AverageIf(TCall& call);
TEvalValue Min(TCall& call);
TEvalValue Max(TCall& call);
TEvalValue Count(TCall& call);
TEvalValue CountA(TCall& call);
TEvalValue CountBlank(TCall& call);
TEvalValue CountIf(TCall& call);
TEvalValue CountIfs(TCall& call);
TEvalValue Median(TCall& call);
TEvalValue StDev(TCall& call);
TEvalValue Var(TCall& call);
TEvalValue Large(TCall& call);
TEvalValue Small(TCall& call);
TEvalValue Rank(TCall& call);
// Logical
TEvalValue If(TCall& call);
TEvalValue IfError(TCall& call);
TEvalValue And(TCall& call);
TEvalValue Or(TCall& call);
TEvalValue Xor(TCall& call);
TEvalValue Not(TCall& call);
TEvalValue True(TCall& call);
TEvalValue False(TCall& call);
TEvalValue Choose(TCall& call);
// Info
TEvalValue IsBlank(TCall& call);
TEvalValue IsError(TCall& call);
TEvalValue IsErr(TCall& call);
TEvalValue IsNa(TCall& call);
TEvalValue IsNumber(TCall& call);
TEvalValue IsText(TCall& call);
TEvalValue IsLogical(TCall& call);
TEvalValue Na(TCall& call);
TEvalValue ErrorType(TCall& call);
TEvalValue N(TCall& call);
TEvalValue T(TCall& call);
TEvalValue Type(TCall& call);
// Lookup
TEvalValue Index(TCall& call);
TEvalValue Match(TCall& call);
TEvalValue VLookup(TCall& call);
TEvalValue HLookup(TCall& call);
TEvalValue Lookup(TCall& call);
TEvalValue Offset(TCall& call);
TEvalValue Indirect(TCall& call);
TEvalValue Row(TCall& call);
TEvalValue Column(TCall& call);
TEvalValue Rows(TCall& call);
TEvalValue Columns(TCall& call);
TEvalValue Address(TCall& call);
// Text
TEvalValue Left(TCall& call);
TEvalValue Right(TCall& call);
TEvalValue Mid(TCall& call);
TEvalValue Len(TCall& call);
TEvalValue Upper(TCall& call);
TEvalValue Lower(TCall& call);
TEvalValue Proper(TCall& call);
TEvalValue Trim(TCall& call);
TEvalValue Concatenate(TCall& call);
TEvalValue Find(TCall& call);
TEvalValue Search(TCall& call);
TEvalValue Substitute(TCall& call);
TEvalValue Replace(TCall& call);
TEvalValue Rept(TCall& call);
TEvalValue TextFn(TCall& call);
TEvalValue Value(TCall& call);
TEvalValue Fixed(TCall& call);
TEvalValue Dollar(TCall& call);
TEvalValue Exact(TCall& call);
TEvalValue Char(TCall& call);
TEvalValue Code(TCall& call);
// Date
TEvalValue Date(TCall& call);
TEvalValue Year(TCall& call);
TEvalValue Month(TCall& call);
TEvalValue Day(TCall& call);
TEvalValue Today(TCall& call);
TEvalValue Now(TCall& call);
TEvalValue EDate(TCall& call);
TEvalValue EoMonth(TCall& call);
TEvalValue Days360(TCall& call);
TEvalValue Weekday(TCall& call);
TEvalValue DateDif(TCall& call);
// Financial
TEvalValue Npv(TCall& call);
TEvalValue XNpv(TCall& call);
TEvalValue Irr(TCall& call);
TEvalValue XIrr(TCall& call);
TEvalValue Pv(TCall& call);
TEvalValue Fv(TCall& call);
TEvalValue Pmt(TCall& call);
TEvalValue IPmt(TCall& call);
TEvalValue PPmt(TCall& call);
TEvalValue Rate(TCall& call);
TEvalValue NPer(TCall& call);
TEvalValue Sln(TCall& call);
TEvalValue Db(TCall& call);
TEvalValue Ddb(TCall& call);

} // namespace zelvane::sheet::fn
