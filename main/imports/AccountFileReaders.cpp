/*
 * Reads accounts exported by other tools into a TImportDictionary of code to value, and returns
 * warnings for the values it left out rather than failing on them. The sources are ETAFI
 * fixed-column text, a folder of Winners tab-separated ".plq" files, BEIC workbooks and parsed
 * EDI-TDFC returns. Each reader clears the dictionary first and keeps the first value of a code
 * met twice. Returns are handled in order. ReturnMapping reads the history's key and return-key
 * columns. StoreReturn places the boxes and records the computed totals and refused boxes in a
 * TReturnStore. MergeReturnWords joins one dictionary per year. FinishReturnColumn checks those
 * totals and sets notes once the history column is written.
 */
#include "main/imports/AccountFileReaders.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/CellNotes.h"
#include "main/imports/ImportError.h"
#include "main/imports/ReturnEditions.h"
#include "main/imports/TdfcParser.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/text/NumberText.h"
#include "shared/BookLookups.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/text/Encoding.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace zelvane::imports {

namespace {


// Drops the carriage return of CRLF endings, so fixed-column positions are the same for either
// line ending.
QStringList TextLines(const QByteArray& data) {
  QStringList lines = text::DecodeText(data).split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  return lines;
}

// ETAFI: the text from Position (from 1) to the character before the line's last, trimmed.
QString Tail(const QString& line, int position) {
  // With a 70-character line and Position 59, count is 11 and mid(58, 11) covers characters 59 to
  // 69. A line of Position characters or fewer gives an empty string.
  const qsizetype count = line.size() - position;
  return count <= 0 ? QString() : line.mid(position - 1, count).trimmed();
}

// The form is the first three characters and the column is at 0-based indices 32 and 33; a form
// outside the list is always rejected. For RDI a line too short to have index 35 gives a null
// character, which passes that test.
bool EtafiColumnPasses(const QString& line) {
  const QString form = line.left(3);
  const QString column = line.mid(32, 2);
  auto in = [&](std::initializer_list<const char*> list) {
    for (const char* c : list)
      if (column == QLatin1String(c)) return true;
    return false;
  };
  if (form == QLatin1String("BIA")) return in({"20", "30"});
  if (form == QLatin1String("BIP")) return in({"35"});
  if (form == QLatin1String("CR1") || form == QLatin1String("CR2")) return in({"20", "30", "40"});
  if (form == QLatin1String("IMO")) return in({"25", "35", "45"});
  if (form == QLatin1String("AMO") || form == QLatin1String("PRO")) return in({"25", "35", "45", "55"});
  if (form == QLatin1String("RDI")) {
    const QChar c = line.size() > 35 ? line[35] : QChar();
    return column == QLatin1String("35") && c != u'1' && !(c >= u'A' && c <= u'F');
  }
  return false;
}

// The unit an "IDFe" line names: "EUR", "FRF", with "k" or "m" before; empty when none.
QString UnitCode(const QString& text) {
  // Spaces anywhere are removed first, so "k EUR" reads as "kEUR". The scale letter is only taken
  // from a four-character text: "mFRF" gives "mFRF", while "MFF" has three characters, matches
  // nothing and gives empty.
  QString t = text.trimmed().remove(u' ');
  QString scale;
  if (t.size() == 4 && (t[0].toLower() == u'k' || t[0].toLower() == u'm')) {
    scale = t[0].toLower();
    t = t.mid(1);
  }
  t = t.toUpper();
  if (t == QLatin1String("EUR") || t == QLatin1String("EURO") || t == QLatin1String("EUROS")) return scale + QStringLiteral("EUR");
  if (t == QLatin1String("FRF") || t == QLatin1String("FF") || t == QLatin1String("FRANCS")) return scale + QStringLiteral("FRF");
  return {};
}

QString CellText(const sheet::TSheet& sheet, int row, int col) {
  const sheet::TValue v = sheet.Value(row, col);
  // Up to 15 significant digits are kept, so a whole amount such as 1200 comes out as "1200" with
  // no decimal part. Empty and other cells give an empty string.
  if (v.IsNumber()) return QString::number(v.AsNumber(), 'g', 15);
  if (v.IsText()) return v.AsText().trimmed();
  if (v.IsBoolean()) return v.AsNumber() != 0 ? QStringLiteral("1") : QStringLiteral("0");
  return {};
}

QString CellDate(const sheet::TSheet& sheet, int row, int col) {
  const sheet::TValue v = sheet.Value(row, col);
  // Numbers are spreadsheet serial dates counted from 30/12/1899, with the fractional part
  // dropped, so 1 gives 31/12/1899. Numbers below 1 and non-text cells give an empty string.
  if (v.IsNumber() && v.AsNumber() >= 1) return QDate(1899, 12, 30).addDays(qint64(v.AsNumber())).toString(QStringLiteral("dd/MM/yyyy"));
  if (v.IsText()) return v.AsText().trimmed();
  return {};
}

} // namespace

// Only the amount text that ReadInvariantAmount writes is kept; the parsed double is dropped. The
// result tells whether the text was readable.
bool AmountOfText(const QString& text, QString& amount) {
  double value = 0;
  return text::ReadInvariantAmount(text, value, &amount);
}

// The first line (index 0) is never read. Warnings give 1-based line numbers, so index i is
// reported as line i + 1.
QStringList ReadEtafiText(const QByteArray& data, TImportDictionary& dictionary) {
  dictionary.Clear();
  QStringList warnings;
  const QStringList lines = TextLines(data);
  struct TIdentity {
    const char* Start;
    const char* Code;
    const char* Prefix;
  };
  // Each entry gives the line start that identifies it, the code it fills and a prefix put before
  // its text from position 59.
  static const TIdentity identity[] = {{"BIA                          30010A", "Div1010", ""},
                                       {"BIA                          40040A", "NMOIS", "\u00A4"},
                                       {"BIA                          70035A", "DATECLOT", ""},
                                       {"BIA                          40010A", "-12", ""},
                                       {"BIA                          50010A", "Div1000", ""}};
  for (int i = 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    // Each declared unit becomes a code of its own with a one-space value; a unit declared twice
    // is added once.
    if (line.startsWith(QLatin1String("IDFe                        530025A"))) {
      const QString unit = UnitCode(Tail(line, 59));
      if (unit.isEmpty()) warnings << shared::LanguageText(9300, "Unité inconnue ligne %1 : %2").arg(i + 1).arg(Tail(line, 59));
      else if (!dictionary.Contains(unit)) dictionary.Add(unit, QStringLiteral(" "));
    }
    for (const TIdentity& id : identity)
      if (line.startsWith(QLatin1String(id.Start))) {
        const QString code = QLatin1String(id.Code);
        // The first line matching an entry wins, and later matches leave the value unchanged.
        if (!dictionary.Contains(code)) dictionary.Add(code, QString::fromUtf8(id.Prefix) + Tail(line, 59));
      }
    if (!EtafiColumnPasses(line)) continue;
    // The box code sits at 0-based indices 35 and 36. A box already present keeps its first value,
    // including an identity code. A line with no amount text is skipped without a warning.
    const QString box = line.mid(35, 2).trimmed();
    if (box.isEmpty() || dictionary.Contains(box)) continue;
    QString amount;
    const QString raw = Tail(line, 53);
    if (raw.isEmpty()) continue;
    // An unreadable amount leaves the box absent, so a later line with the same box can still fill
    // it.
    if (!AmountOfText(raw, amount)) {
      warnings << shared::LanguageText(9301, "Montant illisible ligne %1 (case %2) : %3").arg(i + 1).arg(box, raw);
      continue;
    }
    dictionary.Add(box, kWordMark + amount);
  }
  return warnings;
}

QStringList ReadEtafiFile(const QString& path, TImportDictionary& dictionary) {
  const QByteArray data = ReadImportFile(path);
  // Binary data is refused before ReadEtafiText runs, so the dictionary is not even cleared.
  if (data.contains('\0')) throw EImportError(shared::LanguageText(9316, "Le fichier %1 n'est pas un fichier texte.").arg(path));
  return ReadEtafiText(data, dictionary);
}

namespace {

// Keys holds the 1-based positions of key words in each tab-separated line. The amount is the word
// right after each key word, so key 4 reads words 4 and 5.
struct TWinnersFile {
  const char* Name;
  std::initializer_list<int> Keys;
};
// Nine value files, which with the identity file make the ten names WinnersFiles gives.
const TWinnersFile kWinnersValues[] = {
    {"12050.plq", {4, 6}},           {"12051.plq", {4, 7}},          {"12052.plq", {3, 5, 7}},
    {"12053.plq", {5, 8}},           {"12054.plq", {5, 7, 9}},       {"12055.plq", {5, 7, 9, 11, 13}},
    {"12056.plq", {3, 5, 7, 9}},     {"12057.plq", {5, 7, 9, 11, 13}}, {"12058c.plq", {3, 5, 9, 11, 13}},
};
const char* const kWinnersIdentity = "12059f.plq";

// An exact name is tried first, then a case-insensitive scan of the folder's files; the result is
// empty when neither finds it.
QString FindInFolder(const QString& folder, const QString& name) {
  const QDir dir(folder);
  if (dir.exists(name)) return dir.filePath(name);
  for (const QString& entry : dir.entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return {};
}

} // namespace

// The identity file comes first, then the value files in table order, each name prefixed: prefix
// 'P' gives "P12059f.plq" first.
QStringList WinnersFiles(QChar prefix) {
  QStringList files{QString(prefix) + QLatin1String(kWinnersIdentity)};
  for (const TWinnersFile& f : kWinnersValues) files << QString(prefix) + QLatin1String(f.Name);
  return files;
}

QStringList WinnersMissingFiles(const QString& folder, QChar prefix) {
  QStringList missing;
  for (const QString& f : WinnersFiles(prefix))
    if (FindInFolder(folder, f).isEmpty()) missing << f;
  return missing;
}

// When any of the ten files is missing, nothing is read and the error lists every missing name.
// NMOIS is always "12". Identity codes come from fixed cells of the identity file before any value
// file is read.
QStringList ReadWinnersFolder(const QString& folder, QChar prefix, TImportDictionary& dictionary) {
  dictionary.Clear();
  const QStringList missing = WinnersMissingFiles(folder, prefix);
  if (!missing.isEmpty())
    throw EImportError(shared::LanguageText(9317, "Fichiers WINNER absents du répertoire %1 : %2").arg(folder, missing.join(QStringLiteral(", "))));
  QStringList warnings;
  dictionary.Add(QStringLiteral("NMOIS"), QStringLiteral("12"));
  const QStringList identity = TextLines(ReadImportFile(FindInFolder(folder, QString(prefix) + QLatin1String(kWinnersIdentity))));
  // Line is a 0-based line index and N a 1-based word number counted after one leading blank word
  // is dropped, so word(5, 6) is the sixth word of the sixth line. Out-of-range cells give an
  // empty string, which add ignores.
  auto word = [&](int line, int n) {
    if (line >= identity.size()) return QString();
    QStringList words = identity[line].split(u'\t');
    if (!words.isEmpty() && words.first().trimmed().isEmpty()) words.removeFirst();
    return n >= 1 && n <= words.size() ? words[n - 1].trimmed() : QString();
  };
  auto add = [&](const char* code, const QString& value) {
    if (!value.isEmpty()) dictionary.Add(QLatin1String(code), value);
  };
  add("Div1010", word(5, 6));
  add("Div1000", word(3, 8));
  add("DATECLOT", word(3, 5));
  add("-12", word(7, 4));
  const QString a = word(9, 4), b = word(11, 4);
  add("-32", a);
  add("-30", b);
  // Postcode and town: the five-digit one is the postcode.
  static const QRegularExpression postcode(QStringLiteral("^\\d{5}$"));
  // A is the postcode when it has five digits, or when B does not. So A "Lyon" with B "69001"
  // gives CODEPOSTAL 69001 and VILLE Lyon, and when neither has five digits A is still taken as
  // the postcode.
  const bool aIsCode = postcode.match(a).hasMatch() || !postcode.match(b).hasMatch();
  add("CODEPOSTAL", aIsCode ? a : b);
  add("VILLE", aIsCode ? b : a);
  for (const TWinnersFile& f : kWinnersValues) {
    const QString path = FindInFolder(folder, QString(prefix) + QLatin1String(f.Name));
    const QStringList lines = TextLines(ReadImportFile(path));
    for (int l = 0; l < lines.size(); ++l) {
      const QStringList words = lines[l].split(u'\t');
      for (int k : f.Keys) {
        // Every table key is at least 3, so words[k - 1] is in range whenever words[k] is.
        if (k >= words.size()) continue; // value word k + 1 absent
        QString key = words[k - 1].trimmed();
        key.remove(u'(').remove(u')');
        // "(FL)" becomes "FL". Only two- or three-character keys are kept; any other word in that
        // position is passed over.
        if (key.size() < 2 || key.size() > 3) continue;
        const QString raw = words[k].trimmed();
        // Winners amounts are stored bare, unlike ETAFI's marked ones. A key already present,
        // including an identity code such as "-12", keeps its first value.
        if (raw.isEmpty() || dictionary.Contains(key)) continue;
        QString amount;
        if (!AmountOfText(raw, amount)) {
          warnings << shared::LanguageText(9302, "%1 ligne %2 : montant illisible pour %3 : %4").arg(QFileInfo(path).fileName()).arg(l + 1).arg(key, raw);
          continue;
        }
        dictionary.Add(key, amount);
      }
    }
  }
  return warnings;
}

// Sheet 1 of History is selected as a side effect. Every row with a key is listed in row order,
// including rows with an empty return key, which StoreReturn reads as totals of the form above. A
// missing sheet or column gives an empty mapping.
QList<std::pair<QString, QString>> ReturnMapping(sheet::TBook& history, bool simplified) {
  QList<std::pair<QString, QString>> mapping;
  if (history.NumSheets() < 1) return mapping;
  history.SetSheet(1);
  const int keyColumn = shared::FindCodeColumn(&history, QStringLiteral("55000"));
  const int returnColumn = shared::FindCodeColumn(&history, simplified ? QStringLiteral("66000-4000") : QStringLiteral("70000"));
  if (keyColumn <= 0 || returnColumn <= 0) return mapping;
  for (int r = 1; r <= history.LastRow(); ++r) {
    const QString key = history.Text(1, r, keyColumn).trimmed();
    if (!key.isEmpty()) mapping.append({key, history.Text(1, r, returnColumn).trimmed()});
  }
  return mapping;
}

TColumnDates HistoryColumnDates(sheet::TBook& history) {
  TColumnDates dates;
  if (history.NumSheets() < 1) return dates;
  // Row 17, columns 3 to 5 of sheet 1, give dates[0] to dates[2].
  for (int c = 0; c < 3; ++c) dates[c] = ClosingDate(history.Text(1, 17, 3 + c));
  return dates;
}

namespace {

// 1200 gives "1200" and 12.5 gives "12.50".
QString AmountWords(double amount) { return QString::number(amount, 'f', amount == std::floor(amount) ? 0 : 2); }

} // namespace

QString LegalFormInName(const QString& name) {
  static const char* const forms[] = {"SARL", "SAS", "SASU", "SA", "EURL", "SNC", "SCI", "SCP", "SCS", "SCA", "SELARL", "SELAS", "SCOP", "GIE", "SCEA", "EARL", "GAEC"};
  // Dots are removed and words are uppercased, so "s.a.r.l. du port" gives "SARL". A one-word name
  // gives empty, and the first form in the list that matches the first or last word wins.
  const QStringList words = name.toUpper().remove(u'.').split(u' ', Qt::SkipEmptyParts);
  if (words.size() < 2) return {};
  for (const char* f : forms)
    if (words.first() == QLatin1String(f) || words.last() == QLatin1String(f)) return QLatin1String(f);
  return {};
}

// Uses a throwaway store, for callers that need only the dictionary and the warnings.
QStringList StoreReturn(const TTDFC_Parseur& parser, const QList<std::pair<QString, QString>>& mapping, TImportDictionary& d) {
  TReturnStore store;
  return StoreReturn(parser, mapping, d, store);
}

// Identity codes are written first and unconditionally, then the boxes. Month and box values carry
// m, which is kWordMark followed by a space, so MergeReturnWords treats them as word values.
QStringList StoreReturn(const TTDFC_Parseur& parser, const QList<std::pair<QString, QString>>& mapping, TImportDictionary& d,
                        TReturnStore& store) {
  d.Clear();
  store = {};
  const TDFC_Liasse& l = parser.Liasse();
  const QString m = QString(kWordMark) + u' ';
  d.Add(QStringLiteral("CONSOL"), l.Consolide ? QStringLiteral("Données consolidées") : QStringLiteral("Données non consolidées"));
  d.Add(QStringLiteral("Div1010"), l.Nom);
  // The legal name, and what the identity card takes from the return.
  if (!l.Nom.trimmed().isEmpty()) d.Add(QStringLiteral("ENSEIGNE"), l.Nom.trimmed());
  if (const QString form = LegalFormInName(l.Nom); !form.isEmpty()) d.Add(QStringLiteral("FORMJURID"), form);
  if (const QString label = ActivityLabel2008(l.CodeActivite); !label.isEmpty()) {
    d.Add(QStringLiteral("OBJET"), label);
    d.Add(QStringLiteral("LIBNAF2"), label);
  } else if (!l.CodeActivite.trimmed().isEmpty())
    d.Add(QStringLiteral("OBJET"), QStringLiteral("Code APE ") + l.CodeActivite.trimmed());
  static const QRegularExpression frenchPostcode(QStringLiteral("^\\d{5}$"));
  if (frenchPostcode.match(l.CodePostal.trimmed()).hasMatch()) d.Add(QStringLiteral("PAYS"), QStringLiteral("France"));
  d.Add(QStringLiteral("Div1000"), l.Siret);
  d.Add(QStringLiteral("SIRET"), l.Siret);
  d.Add(QStringLiteral("-12"), QString(l.Adresse).replace(u':', u' '));
  d.Add(QStringLiteral("VILLE"), l.Ville);
  d.Add(QStringLiteral("CODEPOSTAL"), l.CodePostal);
  // A four-character activity code goes to NAF; any other length goes to NAF2.
  d.Add(l.CodeActivite.size() == 4 ? QStringLiteral("NAF") : QStringLiteral("NAF2"), l.CodeActivite);
  d.Add(QStringLiteral("NMOIS"), m + l.Duree);
  if (!l.DateCloture.isEmpty()) d.Add(QStringLiteral("DATECLOT"), l.DateCloture);

  // Each box by the key the history knows in the return's edition; a box of unknown meaning there
  // goes nowhere.
  const TReturnEditions& editions = TReturnEditions::Shipped();
  // Boxes are read by the edition found for this return. The first box giving a history key wins,
  // and order keeps first appearance so the last loop's warnings follow the file.
  const TReturnEdition edition = editions.EditionOf(l);
  store.Edition = edition.Year;
  store.EditionFrom = edition.From;
  QStringList warnings;
  QHash<QString, QString> values;
  QStringList order;
  values.reserve(parser.GetKeys().size());
  for (const TDFC_Valeur& v : parser.GetKeys()) {
    const QString key = editions.HistoryKey(edition.Year, v.Key());
    // A box with no meaning in this edition is kept in Refused under its form, for
    // FinishReturnColumn's notes, and never reaches values.
    if (key.isEmpty()) {
      store.Refused[v.Formulaire] << QStringLiteral("%1 (%2)").arg(v.Key(), v.Valeur);
      warnings << shared::LanguageText(9303, "Case %1 (montant %2) : son sens dans l'édition %3 des formulaires n'est pas connu ; non reprise")
                      .arg(v.Key(), v.Valeur)
                      .arg(edition.Year);
      continue;
    }
    if (values.contains(key)) continue;
    values.insert(key, v.Valeur);
    order << key;
  }
  // Input rows take their boxes; a row without a return key is a total of the form above it.
  QSet<QString> taken, computed;
  QString form;
  // A row with a return key sets the current form ("2051-DA" gives "2051") and fills its key with
  // m and the box value when both exist. A following row with a two-character key and no return
  // key is that form's total, so "FL" under form 2052 gives "2052-FL".
  for (const auto& [key, returnKey] : mapping) {
    if (returnKey.isEmpty()) {
      if (!form.isEmpty() && key.size() == 2) computed.insert(form + u'-' + key);
      continue;
    }
    form = returnKey.section(u'-', 0, 0);
    taken.insert(returnKey);
    const QString v = values.value(returnKey);
    if (!key.isEmpty() && !v.isEmpty() && !d.Contains(key)) d.Add(key, m + v);
  }
  // The capital box is always marked taken. DA is set unless a row already filled it, and holds m
  // alone when the file lacks the box.
  const QString capital = parser.IsSimplified() ? QStringLiteral("2033A-FA") : QStringLiteral("2051-DA");
  if (!d.Contains(QStringLiteral("DA"))) d.Add(QStringLiteral("DA"), m + values.value(capital));
  taken.insert(capital);
  // Boxes splitting a total the history keeps alone: named once, their sum checked.
  for (const TTotalParts& p : editions.Parts()) {
    if (!taken.contains(p.Total) && !computed.contains(p.Total)) continue;
    QStringList named;
    double sum = 0;
    qsizetype given = 0;
    for (const QString& part : p.Parts) {
      if (!values.contains(part)) continue;
      ++given;
      sum += values[part].toDouble();
      if (taken.contains(part)) continue; // a part the history keeps too (the export turnover FK)
      named << shared::LanguageText(9304, "%1 (montant %2)").arg(part, values[part]);
      taken.insert(part);
    }
    if (!named.isEmpty())
      warnings << shared::LanguageText(9305, "Cases %1, %2 : l'historique n'en garde que le total %3").arg(named.join(QStringLiteral(", ")), p.Shown(), p.Total);
    bool ok = false;
    const double total = values.value(p.Total).toDouble(&ok);
    // The check needs a readable total and every part given. A total of 1000 with parts 600 and
    // 399 sums to 999, a gap of 1, which warns; a gap under 0.5 says nothing.
    if (ok && given == p.Parts.size() && std::abs(total - sum) >= 0.5)
      warnings << shared::LanguageText(9306, "Total %1 : le fichier porte %2, ses parties %3 font %4 (écart %5)")
                      .arg(p.Total, values.value(p.Total), p.Parts.join(QStringLiteral(", ")), AmountWords(sum), AmountWords(total - sum));
  }
  // Each box still untaken is either a computed total, kept in store.Totals for
  // FinishReturnColumn, or reported as unknown, in file order.
  for (const QString& key : order) {
    if (taken.contains(key)) continue;
    if (computed.contains(key)) store.Totals.insert(key, values[key]);
    else warnings << shared::LanguageText(9307, "Case %1 inconnue de l'historique (montant %2) : non reprise").arg(key, values[key]);
  }
  return warnings;
}

// Codes are listed in first-seen order over all returns. A code is a word code when it is DATECLOT
// or any return's value starts with kWordMark. Word n of the result is return n's value without
// its own mark, and a return lacking the code still gives an empty word so positions stay aligned.
// Other codes take the first non-empty value.
void MergeReturnWords(const QList<TImportDictionary>& returns, TImportDictionary& merged) {
  merged.Clear();
  QStringList codes;
  QSet<QString> seen;
  for (const TImportDictionary& d : returns)
    for (const QString& code : d.Codes())
      if (!seen.contains(code)) {
        seen.insert(code);
        codes << code;
      }
  for (const QString& code : codes) {
    bool words = code == QLatin1String("DATECLOT");
    for (const TImportDictionary& d : returns) words = words || d.Value(code).startsWith(kWordMark);
    QString value;
    for (const TImportDictionary& d : returns) {
      const QString v = d.Value(code);
      if (!words) {
        if (value.isEmpty()) value = v;
        continue;
      }
      value += kWordMark + (v.startsWith(kWordMark) ? v.mid(1) : v);
    }
    merged.Add(code, value);
  }
}

namespace {
// The note's first words in the interface language; a note written in the other language is known too.
QString IncompleteNote() { return shared::LanguageText(9309, "Total incomplet"); }
// Besides the interface language, the French and German texts are matched, so a note written under
// another language is still recognised and cleared.
bool IsIncompleteNote(const QString& note) {
  return note.startsWith(IncompleteNote()) || note.startsWith(QLatin1String("Total incomplet")) || note.startsWith(QStringLiteral("Unvollständige Summe"));
}
} // namespace

// Column 1 to 3 becomes sheet column 3 to 5. With no simplified flag given, the return column is
// looked up as "70000" first and then "66000-4000". Rows are walked as StoreReturn walked the
// mapping, so total names match store.Totals.
QStringList FinishReturnColumn(sheet::TBook& history, int column, const QString& closing, const TReturnStore& store) {
  QStringList warnings;
  if (history.NumSheets() < 1 || column < 1 || column > 3) return warnings;
  const int keyColumn = shared::FindCodeColumn(&history, QStringLiteral("55000"));
  int returnColumn = shared::FindCodeColumn(&history, QStringLiteral("70000"));
  if (returnColumn <= 0) returnColumn = shared::FindCodeColumn(&history, QStringLiteral("66000-4000"));
  if (keyColumn <= 0 || returnColumn <= 0) return warnings;
  const int target = 2 + column;
  QString form;
  for (int r = 1; r <= history.LastRow(); ++r) {
    const QString key = history.Text(1, r, keyColumn).trimmed();
    if (key.isEmpty()) continue;
    const QString returnKey = history.Text(1, r, returnColumn).trimmed();
    if (!returnKey.isEmpty()) {
      form = returnKey.section(u'-', 0, 0);
      continue;
    }
    // Only two-character keys under a known form are totals; rows before the first return key are
    // passed over.
    if (form.isEmpty() || key.size() != 2) continue;
    const QString total = form + u'-' + key;
    if (const auto file = store.Totals.constFind(total); file != store.Totals.constEnd()) {
      // The history must already hold its computed value. A gap of 0.5 or more warns, and the gap
      // is given as the file's amount minus the history's.
      const double computed = history.Number(1, r, target);
      if (std::abs(computed - file->toDouble()) >= 0.5)
        warnings << shared::LanguageText(9308, "Total %1 : le fichier porte %2, l'historique calcule %3 (écart %4)")
                        .arg(total, *file, AmountWords(computed), AmountWords(file->toDouble() - computed));
    }
    // The note of a total whose form lost boxes.
    dossier::TCellNotes& notes = dossier::CellNotes();
    if (const auto refused = store.Refused.constFind(form); refused != store.Refused.constEnd())
      notes.SetNote(history, 1, r, target,
                    shared::LanguageText(9310, "%1 (exercice clos le %2) : cases de sens inconnu dans l'édition %3 des formulaires, non reprises : %4")
                        .arg(IncompleteNote(), closing)
                        .arg(store.Edition)
                        .arg(refused->join(QStringLiteral(", "))));
    else if (IsIncompleteNote(notes.Note(history, 1, r, target)))
      notes.SetNote(history, 1, r, target, QString());
  }
  return warnings;
}

// The workbook is read into a workspace local to this call. A read failure or a book without
// sheets throws EImportError naming the path.
QStringList ReadBeicFile(const QString& path, TImportDictionary& dictionary) {
  dictionary.Clear();
  sheet::TWorkspace space;
  sheet::TWorkbook& book = space.AddBook(QStringLiteral("beic"));
  sheet::TBookFormat format;
  try {
    sheet::ReadBookFile(path, book, format);
  } catch (const std::exception& e) {
    throw EImportError(shared::LanguageText(9318, "Impossible de lire le classeur BEIC %1 : %2").arg(path, QString::fromStdString(e.what())));
  }
  if (book.SheetCount() < 1) throw EImportError(shared::LanguageText(9319, "Le classeur BEIC %1 n'a aucune feuille.").arg(path));
  const sheet::TSheet& sheet = book.Sheet(1);
  QString name = CellText(sheet, 1, 2);
  // An empty B1 falls back to the file name without its last extension.
  if (name.isEmpty()) name = QFileInfo(path).completeBaseName();
  dictionary.Add(QStringLiteral("Div1010"), name);
  const QString m(kWordMark);
  // The three closing dates and month counts are stored as three words each, from columns C, E and
  // G, like the amounts.
  dictionary.Add(QStringLiteral("DATECLOT"), m + CellDate(sheet, 5, 3) + m + CellDate(sheet, 5, 5) + m + CellDate(sheet, 5, 7));
  dictionary.Add(QStringLiteral("NMOIS"), m + CellText(sheet, 6, 3) + m + CellText(sheet, 6, 5) + m + CellText(sheet, 6, 7));
  QStringList warnings;
  // An empty key, "0" or a key already present is skipped, including Div1010, DATECLOT and NMOIS,
  // so the first row with a key wins.
  for (int r = 7; r <= sheet.LastRow(); ++r) {
    const QString key = CellText(sheet, r, 2);
    if (key.isEmpty() || key == QLatin1String("0") || dictionary.Contains(key)) continue;
    QString value;
    for (int c : {3, 5, 7}) {
      const QString t = CellText(sheet, r, c);
      QString amount;
      // An unreadable amount is warned about and still written as an empty word, so each year
      // keeps its position. An empty cell gives an empty word without a warning.
      if (!t.isEmpty() && !AmountOfText(t, amount))
        warnings << shared::LanguageText(9311, "Ligne %1, colonne %2 : montant illisible : %3").arg(r).arg(c).arg(t);
      value += m + amount;
    }
    dictionary.Add(key, value);
  }
  return warnings;
}

} // namespace zelvane::imports
