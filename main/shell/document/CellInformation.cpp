/*
 * Builds the texts a document window shows about a row or a cell. GetRowHintText reads a row's
 * template formula from the kind's information column and splits it on "&". Each part is either
 * literal text or a cell reference, possibly into another model book named by a bracketed file
 * name, and each reference is read through a TF1Cell cursor so the book's sheet and selection come
 * back. BuildCellHint gives either the history's company identity, built from history code
 * look-ups, or that row text. It drops the row text when the label, with its HintFilter prefix
 * stripped, already shows it.
 */
#include "main/shell/document/CellInformation.h"

#include "main/shell/workbook/F1Cell.h"
#include "main/shell/HelpCommands.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <exception>
#include <vector>

namespace zelvane::app {

namespace {

// A cell reference somewhere in the part (letters, "," or "!", then a letter or digit, then a digit).
bool LooksLikeReference(const QString& part) {
  // The pattern has no anchor, so a match anywhere makes the whole part a reference. For example
  // "!B1" inside "Sheet!B12" is enough.
  static const QRegularExpression pattern(QStringLiteral("[A-Z,!][A-Z0-9,][0-9]"), QRegularExpression::CaseInsensitiveOption);
  return pattern.match(part).hasMatch();
}

// The book a bracketed file name stands for ("[admin.ztw" → parameters …); null: the window's own.
shared::TBookRef BookOfFileName(const QString& beforeBracket) {
  // Characters 1 and 2 of the text before "]" are compared, skipping the opening "[". "AD" is
  // tested before the single letters so that it is not taken for "A".
  const QString letters = beforeBracket.mid(1, 2).toUpper();
  if (letters == QLatin1String("AD")) return shared::GetBookByIndex(shared::biParams);
  // An empty prefix maps to 0, which falls to the default and gives null, meaning the window's own
  // book.
  switch (letters.isEmpty() ? char16_t(0) : letters.at(0).unicode()) {
  case u'A': return shared::GetBookByIndex(shared::biAnnual);
  case u'D': return shared::GetBookByIndex(shared::biDecision);
  case u'H': return shared::GetBookByIndex(shared::biHistory);
  case u'T': return shared::GetBookByIndex(shared::biTreasury);
  default: return nullptr;
  }
}

// The text a reference shows, read through a cursor that puts the book back.
QString ReferenceText(sheet::TBook& book, const QString& reference) {
  // The cursor is built before the sheet and selection change, so what it keeps is the book's
  // state on entry.
  TF1Cell cell(book);
  const qsizetype bang = reference.indexOf(u'!');
  if (bang >= 0) {
    const int sheet = shared::FindSheetIndexNoCase(&book, reference.left(bang).trimmed());
    // A sheet name that is not found (index below 1) throws. GetRowHintText catches this and
    // leaves the part out.
    if (sheet < 1 || sheet > book.NumSheets()) throw std::runtime_error("no such sheet");
    book.SetSheet(sheet);
    book.SetSelection(reference.mid(bang + 1).trimmed());
  } else {
    book.SetSelection(reference.trimmed());
  }
  // Only the active cell of the selection is read, so a range reference yields the text of its
  // active cell.
  return book.Text(book.Row(), book.Col());
}

QStringList SplitSkippingEmpty(const QString& text, QChar separator) {
  return text.split(separator, Qt::SkipEmptyParts);
}

// Doubles print with 15 significant digits, so a value such as 0.1 reads "0.1". Other types use
// their own text form.
QString ValueText(const QVariant& v) { return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString(); }

// A text that parses as a number is rounded to the nearest integer: "75001.0" gives "75001" and
// 12.5 gives "13". Anything else, a null value included, comes back as its own text.
QString IntegerText(const QVariant& v) {
  bool ok = false;
  const double d = v.toString().trimmed().toDouble(&ok);
  return ok ? QString::number(std::llround(d)) : v.toString();
}

} // namespace

// Components and general factors share column 55. A result of 0 makes GetRowHintText return an
// empty text.
int RowInformationColumn(int kind) {
  switch (kind) {
  case shared::ckHistory: return 40;
  case shared::ckComponents:
  case shared::ckGeneralFactors: return 55;
  case shared::ckAnnual: return 32;
  case shared::ckTreasury: return 68;
  default: return 0;
  }
}

// Only three kinds have a help column, and HasRowHelp returns false for every other kind.
int RowHelpColumn(int kind) {
  switch (kind) {
  case shared::ckComponents: return 19;
  case shared::ckGeneralFactors: return 21;
  case shared::ckAnnual: return 17;
  default: return 0;
  }
}

QString GetRowHintText(sheet::TBook& book, int kind, int sheet, int row) {
  const int column = RowInformationColumn(kind);
  if (column == 0 || sheet < 1 || sheet > book.NumSheets() || row < 1) return QString();
  // The leading "=" and every double quote are removed. For example ="Ventes "&B12 leaves the
  // parts "Ventes " and B12.
  QString formula = book.Formula(sheet, row, column);
  if (formula.startsWith(u'=')) formula.remove(0, 1);
  formula.remove(u'"');
  QString result;
  for (QString part : SplitSkippingEmpty(formula, u'&')) {
    // Parentheses are dropped from each part, so (B12) is read as B12.
    part.remove(u'(').remove(u')');
    try {
      // A part naming a .ztw file has the form "[file]ref": the text before "]" picks the book and
      // the text after it is the reference. A part with no "]" is skipped.
      if (part.contains(QLatin1String(".ztw"), Qt::CaseInsensitive)) {
        const qsizetype bracket = part.indexOf(u']');
        if (bracket < 0) continue;
        const shared::TBookRef other = BookOfFileName(part.left(bracket));
        sheet::TBook& target = other ? *other : book;
        // The window's book is also set to `sheet` before the read, so its own cursor is taken
        // first. ReferenceText keeps the target book separately.
        TF1Cell own(book);
        book.SetSheet(sheet);
        result += ReferenceText(target, part.mid(bracket + 1));
      } else if (LooksLikeReference(part)) {
        TF1Cell own(book);
        book.SetSheet(sheet);
        result += ReferenceText(book, part);
      } else {
        // Any other part is literal text and is copied as it stands.
        result += part;
      }
    } catch (const std::exception&) {
      // A part that does not resolve is left out.
    }
  }
  // Empty pieces between "#" marks are dropped and each remaining piece becomes a line. For
  // example "Ventes#HT##12" gives "Ventes\nHT\n12".
  return SplitSkippingEmpty(result, u'#').join(u'\n').trimmed();
}

bool HasRowHelp(sheet::TBook& book, int kind, int row) {
  const int column = RowHelpColumn(kind);
  if (column == 0 || row < 1) return false;
  // HelpTopicOfText parses the help cell's text. An empty result or a topic of 0 or below means
  // the row has no help.
  const std::optional<int> topic = HelpTopicOfText(book.Text(row, column));
  return topic && *topic > 0;
}

std::optional<QString> CompanyIdentityHint(int index) {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) return std::nullopt;
  TF1Cell keep(*history); // the code look-ups select the codes range
  const QVariant name = GetHistCodeValue(QStringLiteral("-11"), index);
  // A missing or empty name means there is no company in that column, so no hint is given.
  if (name.isNull() || name.toString().isEmpty()) return std::nullopt;
  const QString eol = QStringLiteral("\r\n");
  QString hint = QStringLiteral("Société : \t") + ValueText(name) + eol;
  const QVariant consolidated = GetHistCodeValue(QStringLiteral("Div1030"), index);
  hint += (!consolidated.isNull() && consolidated.toString().trimmed().toDouble() == 1 ? QStringLiteral("Comptes :\tconsolidés")
                                                                                      : QStringLiteral("Comptes :\tnon consolidés")) +
          eol;
  // Each optional line is added only when the look-up gives a non-null value. An empty string
  // still adds its label.
  auto line = [&](const char* label, const char* code) {
    const QVariant v = GetHistCodeValue(QString::fromLatin1(code), index);
    if (!v.isNull()) hint += QString::fromUtf8(label) + ValueText(v) + eol;
  };
  line("N° SIRET : \t", "-10");
  line("Structure juridique :\t", "-20");
  line("Adresse : \t", "-12");
  const QVariant postcode = GetHistCodeValue(QStringLiteral("-32"), index);
  const QVariant town = GetHistCodeValue(QStringLiteral("-30"), index);
  // Postcode and town share one indented line and both are needed. The postcode goes through
  // IntegerText, so a numeric 75001.0 prints as 75001.
  if (!postcode.isNull() && !town.isNull()) hint += QStringLiteral("\t") + IntegerText(postcode) + QStringLiteral(" ") + ValueText(town) + eol;
  line("Code NAF :\t", "-41");
  line("Activité NAF :\t", "-42");
  line("Description :\t", "-68");
  // The employee line is always appended, last and with no end of line. A null count leaves the
  // text after the label empty.
  hint += QStringLiteral("Employés :\t") + IntegerText(GetHistCodeValue(QStringLiteral("YP"), index));
  return hint;
}

QStringList HintFilterPrefixes() {
  QStringList prefixes;
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  // With no parameter book, or no HintFilter name in it, the list is empty.
  if (!params || !params->NameExists(QStringLiteral("HintFilter"))) return prefixes;
  try {
    TF1Cell cell(*params);
    params->SetSelection(QStringLiteral("HintFilter"));
    const sheet::TArea area = params->SelectionArea();
    for (int row = area.Row1; row <= area.Row2; ++row) {
      // One prefix is read per row, from the range's second column. Empty cells are skipped.
      const QString prefix = params->Text(row, area.Col1 + 1);
      if (!prefix.isEmpty()) prefixes << prefix;
    }
  } catch (const std::exception&) {
    // Any failure while reading discards the partial list, so the filter applies in full or not at
    // all.
    prefixes.clear();
  }
  return prefixes;
}

std::optional<QString> BuildCellHint(sheet::TBook& book, int kind, int sheet, int row, int col, const TLabelFits& labelFits) {
  // On the history's heading row (row 0), column 3 is company index 1, column 4 is index 2, and so
  // on.
  if (kind == shared::ckHistory && row == 0 && col > 2) return CompanyIdentityHint(col - 2);
  // The check uses the order of the kind constants from ckHistory to ckTreasury. Row 0 of other
  // kinds, and columns 1 and 2 of the history headings, give no hint.
  if (kind < shared::ckHistory || kind > shared::ckTreasury || row < 1) return std::nullopt;
  const QString explanation = GetRowHintText(book, kind, sheet, row);
  QString label = book.Text(sheet, row, 1).trimmed();
  // Only the first matching prefix is stripped, in the order of the HintFilter rows. The prefixes
  // are read again from the parameter book on every call.
  for (const QString& prefix : HintFilterPrefixes())
    if (label.startsWith(prefix)) {
      label.remove(0, prefix.size());
      break;
    }
  // With no measuring function the label counts as not fitting, so the explanation is always
  // returned.
  const bool fits = labelFits ? labelFits(row) : false;
  // The explanation is dropped only when the label shows whole and says the same, compared without
  // case. For example label "Ventes" with explanation "VENTES" gives no hint.
  if (fits && explanation.compare(label, Qt::CaseInsensitive) == 0) return std::nullopt;
  return explanation;
}

} // namespace zelvane::app
