/*
 * Reads and writes the dossier parameters by code. Every accessor goes through WithParam, which
 * takes the parameter book, asks the one shared TParamIndex for the code's slot and runs a lambda
 * on it. A missing code becomes a debug trace, and a std::exception from the book becomes the
 * internal-error box. Writes also pass through WriteParam, which finds "Param Sav" by name, marks
 * the book modified and tells the index that this write leaves it valid. SetParamInt and
 * SetParamBool both end in SetParamValue. The presentation flag and the scenario titles read their
 * cells on their own.
 */
#include "main/params/DossierParams.h"

#include "main/params/ParamIndex.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QDebug>
#include <QStringList>

#include <cmath>
#include <exception>

namespace zelvane::params {

namespace {

const QString kParamSheet = QStringLiteral("Param Sav");
constexpr int kValueCol = 3;
// The forecast model holds three scenarios: its title blocks are three rows long whatever "NbAnnee" says.
constexpr int kScenarioCount = 3;

// A single index serves every call in this file, so the codes are re-read only when TParamIndex
// finds the book changed.
TParamIndex& Index() {
  static TParamIndex index;
  return index;
}

void InternalError() {
  ui::MessageDlg(QStringLiteral("Erreur interne Zelvane 7 "), ui::TMsgDlgType::mtError, ui::mbOK);
}

const shared::TBookRef& ParamBookRef() {
  const shared::TBookRef& book = shared::Books()[shared::biParams];
  // A throw here, inside WithParam or GetScenarioTitle, ends up in their catch and shows the
  // internal-error box.
  if (!book) throw sheet::ESheetError(QStringLiteral("The parameter book is not open"));
  return book;
}

sheet::TBook& ParamBook() { return *ParamBookRef(); }

// Runs `fn` with the code's slot; nothing (and a trace) when the code is absent, the internal-error
// box when the book fails.
template <typename Fn>
void WithParam(const QString& code, const char* operation, Fn&& fn) {
  try {
    const shared::TBookRef& ref = ParamBookRef();
    sheet::TBook& book = *ref;
    const TParamIndex::TSlot slot = Index().Find(ref, code);
    // Row 0 is the index's "absent" value. The lambda is skipped, so every getter returns its
    // initial value ("" or 0) and a write changes nothing.
    if (slot.Row == 0) {
      qDebug().noquote() << QStringLiteral("%1: no dossier parameter %2").arg(QLatin1String(operation), code);
      return;
    }
    fn(book, slot);
  } catch (const std::exception&) {
    InternalError();
  }
}

// Writes into the value cell of the code's row on the sheet "Param Sav".
template <typename Fn>
void WriteParam(const QString& code, const char* operation, Fn&& write) {
  WithParam(code, operation, [&](sheet::TBook& book, const TParamIndex::TSlot& slot) {
    const int s = shared::FindSheetIndexNoCase(&book, kParamSheet);
    sheet::TSheet& target = book.SheetObject(s);
    // The revision is read before the write so that KeepAfterOwnWrite can tell whether the index
    // was current. If it was, the index adopts the new revision, and the next lookup does not
    // rebuild the whole code table after each write.
    const std::uint64_t before = target.Revision();
    write(target, slot.Row);
    book.SetModified(true);
    Index().KeepAfterOwnWrite(target, before);
  });
}

} // namespace

// Worked values: 2.5 gives "2", 3.5 gives "4", 2.6 gives "3", and -0.3 gives "0" rather than "-0".
QString ParamNumberText(double value) {
  // nearbyint rounds halves to even under the default rounding mode; + 0.0 turns -0 into 0.
  return QString::number(std::nearbyint(value) + 0.0, 'f', 0);
}

int GetParamRow(const QString& code) {
  int row = 0;
  WithParam(code, "GetParamRow", [&](sheet::TBook&, const TParamIndex::TSlot& slot) { row = slot.Row; });
  return row;
}

QString GetParamValue(const QString& code) {
  QString text;
  WithParam(code, "GetParamValue", [&](sheet::TBook&, const TParamIndex::TSlot& slot) {
    // The sign of CellType is dropped, so both signs of a type are handled alike. An empty cell
    // matches neither case and yields "".
    switch (std::abs(slot.Sheet->CellType(slot.Row, kValueCol))) {
    case sheet::ctText: text = slot.Sheet->Value(slot.Row, kValueCol).AsText(); break;
    case sheet::ctNumber: text = ParamNumberText(slot.Sheet->Number(slot.Row, kValueCol)); break;
    default: break;
    }
  });
  return text;
}

double GetParamNumber(const QString& code) {
  double number = 0;
  WithParam(code, "GetParamNumber", [&](sheet::TBook&, const TParamIndex::TSlot& slot) {
    number = slot.Sheet->Number(slot.Row, kValueCol);
  });
  return number;
}

int GetParamInt(const QString& code) {
  int value = 0;
  WithParam(code, "GetParamInt", [&](sheet::TBook&, const TParamIndex::TSlot& slot) {
    switch (std::abs(slot.Sheet->CellType(slot.Row, kValueCol))) {
    case sheet::ctNumber: value = int(slot.Sheet->Number(slot.Row, kValueCol)); break;
    case sheet::ctText: value = int(slot.Sheet->Value(slot.Row, kValueCol).AsText().trimmed().toDouble()); break;
    default: break;
    }
  });
  return value;
}

namespace {
const QStringList& TextParamCodes() {
  static const QStringList codes{QStringLiteral("10010000140"), QStringLiteral("10010000150"), QStringLiteral("10010000160"),
                                 QStringLiteral("10010000190"), QStringLiteral("10010000220"), QStringLiteral("10010006260")};
  return codes;
}
} // namespace

bool IsTextParam(const QString& code) { return TextParamCodes().contains(code); }

void SetParamValue(const QString& code, const QString& value) {
  const bool text = IsTextParam(code);
  WriteParam(code, "SetParamValue", [&](sheet::TSheet& target, int row) {
    // For a text code, "'0478" is stored as "0478", and a value without the apostrophe is stored
    // unchanged. Other codes store "=A1" as literal text, while SetEntry turns "12" into a number.
    if (text) target.SetText(row, kValueCol, value.startsWith(u'\'') ? value.mid(1) : value);
    else if (value.startsWith(u'=')) target.SetText(row, kValueCol, value);
    else target.SetEntry(row, kValueCol, value);
  });
}

void SetParamNumber(const QString& code, double value) {
  WriteParam(code, "SetParamNumber", [&](sheet::TSheet& target, int row) { target.SetNumber(row, kValueCol, value); });
}

// The value goes through SetEntry, so it is stored as a number, except for a text code, where it
// is stored as the text "1" or "12".
void SetParamInt(const QString& code, int value) { SetParamValue(code, QString::number(value)); }

void SetParamBool(const QString& code, bool value) { SetParamInt(code, value ? 1 : 0); }

QString GetParamTextAt(const QString& code, int offset) {
  QString text;
  WithParam(code, "GetParamTextAt", [&](sheet::TBook&, const TParamIndex::TSlot& slot) {
    // The offset may be negative. A target row above row 1 reads as "" instead of reaching the
    // sheet.
    if (slot.Row + offset >= 1) text = slot.Sheet->Text(slot.Row + offset, kValueCol);
  });
  return text;
}

void SetParamTextAt(const QString& code, int offset, const QString& text) {
  WriteParam(code, "SetParamTextAt", [&](sheet::TSheet& target, int row) {
    // A target row below 1 is skipped, but the book is still marked modified by WriteParam.
    if (row + offset >= 1) target.SetText(row + offset, kValueCol, text);
  });
}

int FiscalYearCount() {
  bool ok = false;
  // A value that is not an integer, such as "3.5" or "", fails toInt, so the function returns 3.
  const int n = shared::ReadIniString(QStringLiteral("Administrateur"), QStringLiteral("NbAnnee"), QStringLiteral("3")).trimmed().toInt(&ok);
  return ok ? n : 3;
}

int BalanceSheetPresentation() {
  sheet::TBook* params = shared::GetBookByIndex(shared::biParams).get();
  if (!params || !params->NameExists(QStringLiteral("INDBIL"))) return 1;
  const int saved = params->Sheet();
  // Selecting the name can move the book to another sheet, so the active sheet saved above is
  // restored afterwards. std::lround rounds halves away from zero: 0.5 gives 1.
  params->SetSelection(QStringLiteral("INDBIL"));
  const int value = int(std::lround(params->Number(params->SelStartRow(), params->SelStartCol())));
  params->SetSheet(saved);
  return value;
}

void SetBalanceSheetPresentation(int value) {
  sheet::TBook* params = shared::GetBookByIndex(shared::biParams).get();
  if (!params || !params->NameExists(QStringLiteral("INDBIL"))) return;
  const int saved = params->Sheet();
  params->SetSelection(QStringLiteral("INDBIL"));
  params->SetNumber(params->SelStartRow(), params->SelStartCol(), value);
  params->SetSheet(saved);
}

QString GetScenarioTitle(int windowKind, int index) {
  if (windowKind != shared::ckParams) return QString();
  // GetParamRow already handles a missing code or book error, and 0 from it means no title.
  const int r0 = GetParamRow(QStringLiteral("10010000700"));
  if (r0 == 0) return QString();
  QString title;
  try {
    const sheet::TBook& book = ParamBook();
    const int s = shared::FindSheetIndexNoCase(&book, kParamSheet);
    // For index 2 the cells are rows r0+1 and r0+4. Each is prefixed by a space, so " Base case"
    // is trimmed to "Base case", and an empty second cell leaves no trailing space.
    for (int i = 0; i < 2; ++i) title += QLatin1Char(' ') + book.Text(s, r0 + index - 1 + i * kScenarioCount, kValueCol);
  } catch (const std::exception&) {
    InternalError();
    return QString();
  }
  return title.trimmed();
}

} // namespace zelvane::params
