#pragma once
// A model workbook as its text source describes it.
//
// The source is line based; "#" starts a comment, tokens are separated by blanks and "..." quotes
// a token ("" inside for one quote); a lone "=" starts a formula that runs to the end of the line.
//
//   book histo.ztw                 table name of the built book
//   protect | iteration N          book protection; circular references iterated N times
//   include common.zvm             reads another source at this point (path relative to this one)
//   languages hist.langues         the language sheet (labels in French, English, German)
//   text CODE "fr" "en" "de"       an entry of the language sheet with its own code
//   style NAME [bold] [italic] [underline] [size=pt] [color=RRGGBB] [fill=RRGGBB]
//              [format="#,##0"] [align=left|center|right|across] [border=top|bottom|box] [wrap]
//   sheet NAME                     the following lines describe this sheet
//   column C CODE ROLE [width=twips] [hidden] [from=CODE to=CODE]
//       ROLE: label, box, level, period (formulas expand over these), change (from/to, filled=ROW:
//       nothing unless both periods are not 0 on row ROW; months=ROW: the flows rows compare
//       amounts per month, ROW holding each period's length), share
//       (from=PERIOD of=ROW: the period's amount over the amount of row ROW, or of the row's
//       share=ROW, nothing for share=- or a zero base), total (from=PERIOD to=PERIOD: the sum of
//       those period columns, or of a row's total=first / total=last column, nothing for total=-),
//       hint
//       (the row information, a formula of quoted text), page (page-cut marker: 1 before a level-1
//       title, 0 elsewhere), layout (the report's table layout of the row: "1" a title, "2" inputs,
//       "4" amounts and shares, "-1" a separator), return (the tax-return key of input rows: FORM-BOX), data
//   start N | at N [hidden] | blank [N]   where the next row goes ("hidden": the rows skipped are hidden)
//   form ID | form -               the tax form of the following rows ("2050", "2058C", "2033A")
//   row CODE KIND LEVEL "fr" "en" "de" [box=X] [edi=XX] [style=S] [fmt=S] [default=V] [hint=T] [hidden] [share=ROW]
//       [total=first|last|-] [hint-en=T hint-de=T]
//       [COLCODE=V] [= formula]    KIND: head, text, in, calc, ratio; CODE "+": the next
//       thousand after the sheet's last code, "+N": the next multiple of N, "-": none (derived
//       from the code above); edi= the
//       box of the electronic return when it differs from the printed box; hint= the row
//       information in French, hint-en= and hint-de= the same in English and German (all three
//       or none; plain text, "#" between lines): with a language sheet it is a line of that
//       sheet and follows the label language as the labels do
//   cell REF VALUE [style=S] [input]     VALUE: number, "text" or = formula
//   name NAME RANGE                a defined name (RANGE without a sheet: this sheet)
//   freeze ROWS COLS
//   print [area=RANGE] [titles=RANGE] [landscape] [fit=WxT] [scale=N] [header=T] [footer=T]
//         [center] [bw] [margins=L,R,T,B]
//   mask PARAMCODE detail|zero|calc|rows|ending [from=ROW to=ROW] [digits=D]
//                                  a level column declared "masked" gives -1 (hidden) for the rows
//                                  an option of the parameter book hides; the parameter book
//                                  decodes option 10010005419 + id on its sheet Service: row
//                                  100000 + 100 id is 1 when the option hides, + 50 when it hides
//                                  even rows not at zero (value 2 hide, 4 even when not zero, 8 only
//                                  while printing);
//                                  detail: level-5 rows, zero: amount rows at zero, calc: computed
//                                  rows, rows: every row of the range, ending: the rows whose code
//                                  ends with the digits
//   mask ROWCODE standard column=COLCODE
//                                  a row whose key (its value in column COLCODE) is the box of
//                                  a row of the sheet gives -1 while the cell (ROWCODE, COLCODE)
//                                  is 1 and that row's cell in COLCODE is -1 (a standard the
//                                  dossier does not apply)
//   mask ROWCODE block column=COLCODE
//                                  a row whose key (its value in column COLCODE) is a column
//                                  code gives -1 while the cell (ROWCODE, that column) is -1 (a
//                                  block the dossier hides)
//   mask ROWCODE view column=COLCODE from=ROW to=ROW
//                                  the rows of the range give -1 while the cell (ROWCODE,
//                                  COLCODE) is not 1 (a view that is off)
//   mask ROWCODE light column=COLCODE forms=FORM,FORM view=ROW@COL
//                                  the rows of those forms give -1 while the cell (ROWCODE,
//                                  COLCODE) is 0 and the cell VIEW is 1, but those whose value in
//                                  column COLCODE is 1 (the rows the light input keeps)
//   flows from=CODE to=CODE | flows form=ID
//                                  the computed rows of that code range or tax form are flows
//                                  of the year (change columns with months= compare them per month)
//   figures ROW from=CODE to=CODE  the computed row ROW (declared later, without formula) is 1 in a period
//                                  where an input of that code range holds a figure other than 0,
//                                  else 0; in a period where it is 0 the sheet's shown computed
//                                  rows show nothing, and formulas read those cells through N()
//   checkbox NAME REF "caption" [linked=REF]
//   dropdown NAME REF list=RANGE [linked=REF]
//
// Positions: a column is letters or (COLCODE); a row is digits or {ROWCODE}; (end) and {end}
// are the code column and the code line. In formulas {ROW}, {ROW@COL}, {ROW@-1} (the period
// column before; on another sheet, the period before that sheet's column of the same code: a
// column without a code, or whose code is no period there, stops the build), {#BOX} (the row of a tax-form box), {Sheet!ROW}, {ROW:ROW2} stand for the cells of those codes in the column being
// expanded (a sheet's code is matched in the column of the same code).
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace zelvane::model {

enum class TColumnRole { Label, Box, Level, Period, Change, Share, Total, Hint, Page, Layout, Return, Data };
enum class TRowKind { Head, Text, Input, Calc, Ratio, Blank };

struct TSourcePos {
  QString File;
  int Line = 0;
};

struct TModelColumn {
  TSourcePos Pos;
  int Index = 0;  // 1-based
  QString Code;
  TColumnRole Role = TColumnRole::Data;
  int Width = -1; // twips
  bool Hidden = false;
  bool Masked = false; // level columns: the sheet's masks apply
  QString From, To; // change columns; a share column: From and the base row To
  QString Filled;   // change columns: the row that is not 0 in a period that has figures
  QString Months;   // change columns: the row of each period's length in months (flows per month)
};

struct TModelRow {
  TSourcePos Pos;
  int SheetRow = 0;
  QString Code;
  TRowKind Kind = TRowKind::Blank;
  int Level = 0;
  QStringList Labels; // fr, en, de
  QString Box;
  QString Form, Edi; // tax form of the row, box of the electronic return (the printed box when empty)
  QString Style, Format;
  QString Default;
  bool Hidden = false;
  QString Formula;
  QString Share; // base row of the share columns ("-": none; empty: the column's)
  QString Total; // total columns: "first", "last", "-" (none) or empty (the sum)
  QStringList Hints; // row information in French, English, German: text, "#" between lines
  std::map<QString, QString> Extra; // column code -> value
};

struct TModelCell {
  TSourcePos Pos;
  QString Ref;
  QString Value;  // number or text
  QString Formula;
  bool IsText = false;
  QString Style;
  bool Input = false;
};

struct TModelName {
  TSourcePos Pos;
  QString Name;
  QString Sheet;
  QString Range;
};

struct TModelObject {
  TSourcePos Pos;
  bool CheckBox = true;
  QString Name, Ref, Caption, Linked, List;
};

struct TModelMask {
  TSourcePos Pos;
  QString Code, Kind, From, To, Digits;
  QString Column; // standard, block: the key column; light: the choice column
  QStringList Forms; // light: the tax forms whose rows it hides
  QString View;      // light: the cell (ROW@COL) that is 1 while the choice applies
};

// Rows whose amounts are flows of the year: a code range, or the rows of a tax form.
struct TModelFlows {
  TSourcePos Pos;
  QString From, To, Form;
};

struct TModelPrint {
  TSourcePos Pos;
  QString Area, Titles, Header, Footer;
  bool Landscape = false, Center = false, BlackAndWhite = false;
  int Scale = 100, FitWide = 0, FitTall = 0;
  bool Fit = false;
  std::vector<double> Margins;
};

struct TModelSheet {
  TSourcePos Pos;
  QString Name;
  std::vector<TModelColumn> Columns;
  std::vector<TModelRow> Rows;
  std::vector<TModelCell> Cells;
  std::vector<TModelObject> Objects;
  std::vector<TModelMask> Masks;
  std::vector<TModelFlows> Flows;
  // "figures": the row saying whether a period holds typed figures, and the inputs it reads.
  TSourcePos FiguresPos;
  QString FiguresRow, FiguresFrom, FiguresTo;
  bool HasPrint = false;
  TModelPrint Print;
  int FrozenRows = 0, FrozenCols = 0;
  std::vector<int> HiddenRows; // skipped by "at ROW hidden"
  bool IsLanguageSheet = false;
};

struct TModelText {
  TSourcePos Pos;
  QString Code;
  QStringList Labels;
};

struct TModelStyle {
  TSourcePos Pos;
  QString Name;
  bool Bold = false, Italic = false, Underline = false, Wrap = false;
  int Size = 0; // points, 0 the default
  QString Color, Fill, Format, Align, Border;
};

struct TModelBook {
  QString TableName;
  QString SourceFile;
  bool Protect = false;
  int Iteration = 0;
  QString LanguageSheet;
  std::vector<TModelSheet> Sheets;
  std::vector<TModelText> Texts;
  std::vector<TModelStyle> Styles;
  std::vector<TModelName> Names;

  TModelSheet* FindSheet(const QString& name);
  const TModelSheet* FindSheet(const QString& name) const;
};

// Reads a model source; throws EModelError naming the file and the line.
TModelBook ReadModelFile(const QString& path);
// The same from a text (includes are read relative to BaseDir).
TModelBook ReadModelText(const QString& text, const QString& fileName, const QString& baseDir);

// The order of codes along a code line: digit runs compared as numbers ("3000" < "10000",
// "80000" < "80000-4000" < "82000").
int CompareCodes(const QString& a, const QString& b);

} // namespace zelvane::model
