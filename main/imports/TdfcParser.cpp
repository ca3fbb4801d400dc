/*
 * Reads EDI-TDFC tax returns. TTDFC_Parseur::Parse reads an interchange from a file or from
 * Latin-1 text and picks message ReturnIndex. ParseMessage walks that message in pairs of an IND
 * segment and its data segment. HandleGroup turns each pair either into a stored box value (MOA
 * amounts, 2058C quantities) or into a field of the return's identity (closing date, duration,
 * name and address, activity code, form edition). Values are keyed "form-code" and kept in the
 * order met; Store keeps only the first value of a key. TEdiInterchange reads a whole interchange,
 * labels each message by parsing only its NAD and DTM groups, and parses a chosen message into a
 * caller's parser.
 */
#include "main/imports/TdfcParser.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/ImportError.h"

#include <QFile>

#include <vector>

namespace zelvane::imports {

namespace {

// "2033" followed by A..E, e.g. "2033B"; "2033F" or "2033" is not simplified.
bool IsSimplifiedForm(QStringView form) {
  return form.size() == 5 && form.startsWith(QLatin1String("2033")) && form[4] >= u'A' && form[4] <= u'E';
}

// Only 2050..2057 and 2058C, so "2058A" is not a normal form.
bool IsNormalForm(QStringView form) {
  if (form == u"2058C") return true;
  return form.size() == 4 && form.startsWith(u"205") && form[3] >= u'0' && form[3] <= u'7';
}

// The form of an IND text: its first ten characters without blanks.
QString FormOf(QStringView indText) {
  const QStringView head = indText.left(10);
  // E.g. "2050 " gives "2050"; the copy that removes blanks is made only when a blank is there.
  return head.contains(u' ') ? head.toString().remove(u' ') : head.toString();
}

bool IsSimplifiedInd(QStringView indText) {
  // Same test as IsSimplifiedForm(FormOf(text)), without building a string when the head has no
  // blank.
  const QStringView head = indText.left(10);
  if (!head.contains(u' ')) return IsSimplifiedForm(head);
  return IsSimplifiedForm(head.toString().remove(u' '));
}

// The IND segment as fixed-width text after "IND++": form at 0..9, box at 20..21, tag at 22..24.
// A view of the segment when it is one component, else of Buffer.
QStringView IndText(const TEdiSegment& ind, const TEdiSyntax& syntax, QString& buffer) {
  // This view points into the segment, so it is valid only while Ind lives. The other view points
  // into Buffer and is valid until Buffer changes.
  if (ind.ElementCount() == 2 && ind.ComponentCount(2) == 1) return ind.ValueView(2);
  QStringList elements;
  // Separators are kept in the joined text, so the fixed offsets count them as well.
  for (int e = 2; e <= ind.ElementCount(); ++e) elements << ind.Joined(e, syntax.Component);
  buffer = elements.join(syntax.Element);
  return buffer;
}

// The edition a version field names: its first four characters a year from 2000 to 2099.
int EditionOfVersion(QStringView version) {
  // E.g. "2019..." gives 2019, while "19AB" or "1999..." gives 0.
  if (version.size() < 4) return 0;
  int year = 0;
  for (int i = 0; i < 4; ++i) {
    if (version[i] < u'0' || version[i] > u'9') return 0;
    year = year * 10 + (version[i].unicode() - u'0');
  }
  return year >= 2000 && year <= 2099 ? year : 0;
}

// Box codes of two letters or digits share one text each.
QString BoxCode(QStringView code) {
  static const std::vector<QString> codes = [] {
    std::vector<QString> all;
    const QString chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (QChar a : chars)
      for (QChar b : chars) all.push_back(QString(a) + b);
    return all;
  }();
  // Digits map to 0..9 and letters to 10..35. "A7" gives index 10 * 36 + 7 = 367 of the shared
  // table.
  auto index = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : c >= u'A' && c <= u'Z' ? 10 + c.unicode() - u'A' : -1; };
  if (code.size() == 2) {
    const int a = index(code[0]), b = index(code[1]);
    if (a >= 0 && b >= 0) return codes[std::size_t(a * 36 + b)];
  }
  // Any other length or character gives a fresh copy.
  return code.toString();
}

// An amount as a number text with ".".
QString AmountText(QString amount, const TEdiSyntax& syntax) {
  amount = amount.trimmed();
  // Both the syntax's decimal mark and ',' become '.', e.g. " 1234,50" gives "1234.50".
  amount.replace(syntax.Decimal, u'.').replace(u',', u'.');
  return amount;
}

// A sign, digits and at most one decimal point: anything else is not an amount.
bool IsAmount(QStringView amount) {
  // "-12.5" passes; "1.2.3", ".", "+" and non-ASCII digits do not.
  if (amount.startsWith(u'-') || amount.startsWith(u'+')) amount = amount.mid(1);
  bool digit = false, point = false;
  for (QChar c : amount) {
    if (c.isDigit() && c.unicode() < 128) digit = true;
    else if (c == u'.' && !point) point = true;
    else return false;
  }
  return digit;
}

// Refuses the return, naming Value's box, when Amount is not a number.
void CheckAmount(const TDFC_Valeur& value, const QString& amount) {
  if (!IsAmount(amount))
    throw EImportError(shared::LanguageText(9320, "La case %1 du formulaire %2 porte « %3 », qui n'est pas un montant.")
                           .arg(value.Code, value.Formulaire, amount));
}


} // namespace

TTDFC_Parseur::TTDFC_Parseur(const QString& source, bool fromFile) : FSource(source), FFromFile(fromFile) { Reset(); }

void TTDFC_Parseur::Reset() {
  FLiasse = {};
  FValues.clear();
  FIndex.clear();
  FSimplified = false;
}

QString TTDFC_Parseur::GetValue(const QString& key) const {
  const auto it = FIndex.constFind(key);
  // Empty text when the key was never stored.
  return it == FIndex.constEnd() ? QString() : FValues[*it].Valeur;
}

void TTDFC_Parseur::Parse() {
  Reset();
  // This name appears in the error messages when the source is text rather than a file.
  const QString name = FFromFile ? FSource : QStringLiteral("(texte)");
  const TEdiInterchangeData data = ReadEdiInterchange(FFromFile ? ReadImportFile(FSource) : FSource.toLatin1(), name);
  // Set before the checks, so ReturnCount holds the count even when ReturnIndex is refused.
  FReturnCount = int(data.Messages.size());
  if (data.Messages.isEmpty())
    throw EImportError(shared::LanguageText(9321, "Le fichier %1 ne contient aucune liasse.").arg(name));
  if (ReturnIndex < 0 || ReturnIndex >= data.Messages.size())
    throw EImportError(shared::LanguageText(9322, "Le fichier %1 ne contient que %2 liasse(s).").arg(name).arg(data.Messages.size()));
  ParseMessage(data.Messages[ReturnIndex], data.Syntax);
}

void TTDFC_Parseur::ParseMessage(const TEdiMessage& message, const TEdiSyntax& syntax) {
  // Reset here as well, so a direct call from TEdiInterchange starts from an empty return.
  Reset();
  const QList<TEdiSegment>& s = message.Segments;
  // Each value needs a pair of segments, hence half the segment count.
  FIndex.reserve(s.size() / 2);
  FValues.reserve(s.size() / 2);
  for (int i = 0; i < s.size(); ++i) {
    // A group starts only at an IND with at least two elements and an empty first element. A group
    // IND as the last segment is dropped.
    if (s[i].Tag != QLatin1String("IND") || s[i].ElementCount() < 2 || !s[i].Joined(1).isEmpty()) continue;
    if (i + 1 >= s.size()) break;
    HandleGroup(s[i], s[i + 1], syntax);
    // Skips the data segment just handled.
    ++i;
  }
}

void TTDFC_Parseur::Store(const TDFC_Valeur& value) {
  // One look-up: the first value of a key wins.
  const qsizetype before = FIndex.size();
  // operator[] inserts the key when it is new. An unchanged size means the key already existed,
  // and the earlier value is kept.
  int& slot = FIndex[value.Key()];
  if (FIndex.size() == before) return;
  slot = int(FValues.size());
  FValues << value;
}

void TTDFC_Parseur::HandleGroup(const TEdiSegment& ind, const TEdiSegment& data, const TEdiSyntax& syntax) {
  const QStringView text = IndText(ind, syntax, FBuffer);
  // The tag at offsets 22..24 must name the data segment, e.g. "MOA"; otherwise the pair is
  // ignored.
  if (text.mid(22, 3) != data.Tag) return;
  TDFC_Valeur value;
  // Consecutive boxes mostly belong to one form: its text is shared.
  const QStringView head = text.left(10);
  if (FLastFormHead != head) {
    FLastFormHead = head.toString();
    FLastForm = FormOf(text);
  }
  value.Formulaire = FLastForm;
  // Taken from the first group whose version field names a year; later groups do not change it.
  if (FLiasse.FormEdition == 0) FLiasse.FormEdition = EditionOfVersion(text.mid(10, 10));
  value.Code = BoxCode(text.mid(20, 2));
  value.Tag = data.Tag;
  // Once a simplified form is met, FSimplified stays true for the rest of the message, so later
  // amounts of any form are kept.
  if (IsSimplifiedForm(value.Formulaire)) FSimplified = true;
  // The qualifier is the first component of element 1.
  const bool zzz = data.ValueView(1, 0) == u"ZZZ";
  if (value.Tag == QLatin1String("MOA")) {
    if (!zzz) return;
    const QString amount = AmountText(data.Value(1, 1), syntax);
    if (amount.isEmpty()) return;
    const bool wanted = FSimplified || IsNormalForm(value.Formulaire);
    // Box NA of form 2053 is never stored.
    if (!wanted || (value.Formulaire == QLatin1String("2053") && value.Code == QLatin1String("NA"))) return;
    CheckAmount(value, amount);
    const QStringView sign = data.ValueView(1, 4);
    // Sign code "65" or "62" makes the amount negative unless it already is, e.g. "150" becomes
    // "-150".
    value.Valeur = (sign == u"65" || sign == u"62") && !amount.startsWith(u'-') ? u'-' + amount : amount;
    Store(value);
  } else if (value.Tag == QLatin1String("DTM")) {
    if (!zzz) return;
    const QStringView format = data.ValueView(1, 2);
    if (format == u"102" && value.Code == QLatin1String("CB") && FLiasse.DateCloture.isEmpty()) {
      const QString d = data.Value(1, 1);
      // Format 102 is yyyymmdd, e.g. "20231231" gives "31/12/2023". Only the first such date
      // counts, and texts that are not eight long are ignored.
      if (d.size() == 8) FLiasse.DateCloture = d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4);
    } else if (format == u"802" && value.Code == QLatin1String("CC") && FLiasse.Duree.isEmpty())
      FLiasse.Duree = data.Value(1, 1);
  } else if (value.Tag == QLatin1String("NAD")) {
    // Only the first AA group with qualifier ZZZ fills the name and address.
    if (value.Code != QLatin1String("AA") || data.Value(1, 0) != QLatin1String("ZZZ") || !FLiasse.Nom.isEmpty()) return;
    FLiasse.Siret = data.Value(2, 0);
    FLiasse.Nom = data.Value(4, 0);
    FLiasse.Adresse = data.Joined(5).trimmed();
    FLiasse.Ville = data.Joined(6);
    // The postal code is the last non-empty element from element 7 on.
    for (int e = 7; e <= data.ElementCount(); ++e)
      if (!data.Joined(e).isEmpty()) FLiasse.CodePostal = data.Joined(e);
  } else if (value.Tag == QLatin1String("RFF")) {
    if (value.Formulaire == QLatin1String("F-IDENTIF") && value.Code == QLatin1String("AB") && zzz &&
        FLiasse.CodeActivite.isEmpty())
      FLiasse.CodeActivite = data.Value(1, 1);
  } else if (value.Tag == QLatin1String("QTY")) {
    // Quantities of 2058C are stored like amounts, but with no form or sign rules.
    if (value.Formulaire == QLatin1String("2058C") && zzz) {
      value.Valeur = AmountText(data.Value(1, 1), syntax);
      if (value.Valeur.isEmpty()) return;
      CheckAmount(value, value.Valeur);
      Store(value);
    }
  }
}

void TEdiInterchange::LoadFile(const QString& fileName) { LoadData(ReadImportFile(fileName), fileName); }

void TEdiInterchange::LoadData(const QByteArray& data, const QString& source) {
  FData = ReadEdiInterchange(data, source);
  Split();
}

void TEdiInterchange::Split() {
  FItems.clear();
  for (const TEdiMessage& message : FData.Messages) {
    // The label needs the name, the closing date and whether a 2033 form is there: only the
    // identity groups are parsed.
    TEdiMessage identity;
    bool simplified = false;
    QString buffer;
    const QList<TEdiSegment>& s = message.Segments;
    // Stops one short of the end, so each IND has a successor. Every IND is tested for a
    // simplified form, not only group starts.
    for (int i = 0; i + 1 < s.size(); ++i) {
      if (s[i].Tag != QLatin1String("IND")) continue;
      if (!simplified && IsSimplifiedInd(IndText(s[i], FData.Syntax, buffer))) simplified = true;
      // Only NAD and DTM pairs are copied, so the parse below sees no amounts.
      if (s[i + 1].Tag == QLatin1String("NAD") || s[i + 1].Tag == QLatin1String("DTM")) identity.Segments << s[i] << s[i + 1];
    }
    TTDFC_Parseur parser(QString(), false);
    parser.ParseMessage(identity, FData.Syntax);
    // Name, a tab, then the closing date; Items documents this form.
    const QString label = parser.Liasse().Nom + u'\t' + parser.GetDateCloture();
    FItems << (simplified ? QStringLiteral("Simplifié : ") : QStringLiteral("Réel : ")) + label;
  }
}

QString TEdiInterchange::Label(int index) const {
  // The items keep their French kind; the list shows it in the interface's language.
  const QString item = FItems.value(index);
  const QString simplified = QStringLiteral("Simplifié : ");
  const bool isSimplified = item.startsWith(simplified);
  // "Réel : " is seven characters long. An item with neither prefix is kept whole.
  const QString rest = item.mid(isSimplified ? simplified.size() : item.startsWith(QStringLiteral("Réel : ")) ? 7 : 0);
  const QString text = isSimplified ? shared::LanguageText(9655, "Simplifié : %1, clôture au %2")
                                    : shared::LanguageText(9654, "Réel : %1, clôture au %2");
  // An index out of range gives an empty item, and so a label with empty name and date.
  return text.arg(rest.section(u'\t', 0, 0), rest.section(u'\t', 1));
}

QList<TDFC_Valeur> TEdiInterchange::ParseMessage(int index, TTDFC_Parseur& parser) const {
  // For a bad index the parser is left untouched.
  if (index < 0 || index >= FData.Messages.size()) return {};
  parser.ParseMessage(FData.Messages[index], FData.Syntax);
  return parser.GetKeys();
}

} // namespace zelvane::imports
