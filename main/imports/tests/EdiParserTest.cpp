/*
 * Tests the EDI return reader by building interchanges with the test writer in several syntaxes
 * (UNA separators, character sets, release characters, line wrapping), reading them back through
 * TEdiInterchange or TTDFC_Parseur, and checking the identity fields, closing date, duration and
 * box values. The same checks cover faulty input, which must raise EImportError with a message
 * naming the fault. Read flattens each return's list entry, values and identity into one string
 * list, so two interchanges can be compared with a single equality. The fuzz corpus is also
 * replayed through FuzzEdiInterchange.
 */
#include "main/imports/ImportError.h"
#include "main/imports/TdfcParser.h"
#include "main/imports/tests/EdiWriter.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Defined in the fuzz harness; FuzzCorpusReplays feeds it each stored corpus file.
int FuzzEdiInterchange(const std::uint8_t* data, std::size_t size);

using namespace zelvane::imports;
using namespace zelvane::imports::testing;

namespace {

// The boxes cover the reader's rules: 2050-AA appears twice and the test expects the first value,
// 1500, to win. The flagged 250 reads back as -250, 2053-NA reads as empty, and 2059A is not kept
// in a normal return. The name's apostrophes are the default segment terminator, so they only
// survive if they are released.
TEdiReturn NormalReturn() {
  TEdiReturn r;
  r.Name = QStringLiteral("L'ATELIER D'ÉTÉ");
  r.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")},
               {QStringLiteral("2051"), QStringLiteral("DA"), QStringLiteral("10000.50")},
               {QStringLiteral("2052"), QStringLiteral("FA"), QStringLiteral("250"), true},
               {QStringLiteral("2053"), QStringLiteral("NA"), QStringLiteral("7")},
               {QStringLiteral("2059A"), QStringLiteral("ZZ"), QStringLiteral("9")},
               {QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("999")}};
  return r;
}

// With false the first argument is the text itself, as opposed to the file path given with true in
// FileSourceNamesTheFile. ReturnIndex picks which return of the interchange is read.
TTDFC_Parseur ParseText(const QByteArray& data, int index = 0) {
  TTDFC_Parseur p(QString::fromLatin1(data), false);
  p.ReturnIndex = index;
  p.Parse();
  return p;
}

} // namespace

// The same return under every syntax: separators from the UNA, releases, line breaks.
TEST(TdfcParser, ReadsAReturnUnderEverySyntax) {
  // The styles are: no UNA, an explicit default UNA, a comma decimal mark with UNOC, a wholly
  // different separator set, and no UNA with UNOW.
  const TEdiStyle styles[] = {{},
                              {QStringLiteral(":+.? '")},
                              {QStringLiteral(":+,? '"), QStringLiteral("UNOC"), true},
                              {QStringLiteral("|*.!~'"), QStringLiteral("UNOC"), true},
                              {QString(), QStringLiteral("UNOW"), true}};
  for (const TEdiStyle& style : styles) {
    SCOPED_TRACE(style.Una.toStdString() + " " + style.CharacterSet.toStdString());
    TEdiWriter w(style);
    TEdiReturn r = NormalReturn();
    // The address holds the default component and data separators and the terminator, so it reads
    // back whole only if the writer's releases are undone.
    r.Address = QStringLiteral("3 RUE D'ALSACE+BIS:A");
    QByteArray data = w.Interchange({r});
    // Under the comma decimal style the amount must carry a comma; the reader still yields
    // 10000.50 with a point.
    if (style.Una == QLatin1String(":+,? '")) data.replace("10000.50", "10000,50");
    const TTDFC_Parseur p = ParseText(data);
    EXPECT_FALSE(p.IsSimplified());
    EXPECT_EQ(p.Liasse().Nom, r.Name);
    EXPECT_EQ(p.Liasse().Siret, QStringLiteral("12345678900011"));
    EXPECT_EQ(p.Liasse().Adresse, QStringLiteral("3 RUE D'ALSACE+BIS:A"));
    EXPECT_EQ(p.Liasse().Ville, QStringLiteral("PARIS"));
    EXPECT_EQ(p.Liasse().CodePostal, QStringLiteral("75001"));
    EXPECT_EQ(p.GetDateCloture(), QStringLiteral("31/12/2023"));
    EXPECT_EQ(p.GetDuree(), QStringLiteral("12"));
    EXPECT_EQ(p.Liasse().CodeActivite, QStringLiteral("6201Z"));
    EXPECT_EQ(p.GetValue(QStringLiteral("2050-AA")), QStringLiteral("1500")); // first value wins
    EXPECT_EQ(p.GetValue(QStringLiteral("2051-DA")), QStringLiteral("10000.50")); // currency not in it
    EXPECT_EQ(p.GetValue(QStringLiteral("2052-FA")), QStringLiteral("-250"));
    EXPECT_TRUE(p.GetValue(QStringLiteral("2053-NA")).isEmpty());
    EXPECT_TRUE(p.GetValue(QStringLiteral("2059A-ZZ")).isEmpty()); // not a form of the normal regime
    // Only 2050-AA, 2051-DA and 2052-FA are stored; 2053-NA and 2059A-ZZ give no key.
    EXPECT_EQ(p.GetKeys().size(), 3);
  }
}

// The 2059A-AB of 1 comes before the first 2033 form and is dropped. The later 4 is kept, although
// elsewhere the first value of a box wins.
TEST(TdfcParser, SimplifiedReturnStoresEveryFormFromTheFirst2033On) {
  TEdiReturn r;
  r.Amounts = {{QStringLiteral("2059A"), QStringLiteral("AB"), QStringLiteral("1")},
               {QStringLiteral("2033A"), QStringLiteral("FA"), QStringLiteral("2")},
               {QStringLiteral("2033E"), QStringLiteral("XY"), QStringLiteral("3")},
               {QStringLiteral("2059A"), QStringLiteral("AB"), QStringLiteral("4")}};
  const TTDFC_Parseur p = ParseText(TEdiWriter().Interchange({r}));
  EXPECT_TRUE(p.IsSimplified());
  EXPECT_EQ(p.GetValue(QStringLiteral("2033A-FA")), QStringLiteral("2"));
  EXPECT_EQ(p.GetValue(QStringLiteral("2033E-XY")), QStringLiteral("3"));
  EXPECT_EQ(p.GetValue(QStringLiteral("2059A-AB")), QStringLiteral("4"));
}

// Several returns: each reads only its own values; the list names them.
TEST(TdfcParser, InterchangeWithSeveralReturns) {
  TEdiReturn a = NormalReturn(), b;
  b.Name = QStringLiteral("BETA");
  b.Closing = QStringLiteral("20220630");
  b.Amounts = {{QStringLiteral("2033A"), QStringLiteral("FA"), QStringLiteral("42")}};
  // The second return closes on 20220630, which the list shows as 30/06/2022. Its only form is
  // 2033A, so it is listed as simplified.
  const QByteArray data = TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({a, b});
  TEdiInterchange x;
  x.LoadData(data, QStringLiteral("x.edi"));
  ASSERT_EQ(x.Count(), 2);
  EXPECT_EQ(x.Items()[0], QStringLiteral("Réel : L'ATELIER D'ÉTÉ\t31/12/2023"));
  EXPECT_EQ(x.Items()[1], QStringLiteral("Simplifié : BETA\t30/06/2022"));
  TTDFC_Parseur p(QString(), false);
  // Reading return 1 gives only BETA's boxes, so the first return's 2050-AA is absent.
  x.ParseMessage(1, p);
  EXPECT_TRUE(p.IsSimplified());
  EXPECT_TRUE(p.GetValue(QStringLiteral("2050-AA")).isEmpty());
  // The same return is reached through ReturnIndex, and the parser still counts both returns.
  const TTDFC_Parseur second = ParseText(data, 1);
  EXPECT_EQ(second.GetValue(QStringLiteral("2033A-FA")), QStringLiteral("42"));
  EXPECT_EQ(second.ReturnCount(), 2);
}

// Faulty files are refused with the fault named, never half-read.
TEST(TdfcParser, RefusesFaultyInterchanges) {
  // The valid interchange is the base for the truncated, release-at-end and no-UNT cases.
  const QByteArray good = TEdiWriter().Interchange({NormalReturn()});
  TEdiStyle badUnt;
  // UntAdjust shifts the segment count written in UNT by one, so the count no longer matches.
  badUnt.UntAdjust = 1;
  TEdiStyle noUnz;
  noUnz.Unz = false;
  struct TCase {
    const char* Name;
    QByteArray Data;
    const char* Fault;
  } cases[] = {
      {"empty", QByteArray(), "UNB"},
      {"truncated", good.left(good.size() - 30), "tronqué"},
      {"no UNZ", TEdiWriter(noUnz).Interchange({NormalReturn()}), "UNZ"},
      {"wrong UNT count", TEdiWriter(badUnt).Interchange({NormalReturn()}), "UNT"},
      {"not an interchange", QByteArray("hello world\n"), "n'est pas une liasse"},
      {"random bytes", QByteArray("\x8f\x13\xc7Z\x01\xfe'q\x9a+\x00", 11), "n'est pas une liasse"},
      {"binary", QByteArray("\x00\x01\x02'\xff'", 6), "UNB"},
      {"release at the end", good.left(good.indexOf("UNZ")) + "UNZ+1+?", "échappement"},
      {"no UNT", good.left(good.indexOf("UNT")) + "UNZ+1+REF1'", "UNT"},
      {"segment over 64 KiB", "UNB+UNOC:3'" + QByteArray(70000, 'A') + "'UNZ+0'", "64 Ko"},
  };
  // Every case must throw; returning normally is a failure.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ParseText(c.Data);
      ADD_FAILURE() << "accepted";
    } catch (const EImportError& e) {
      // The message must contain the fault's fragment and is printed when it does not.
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Fault))) << e.Message().toStdString();
    }
  }
}

namespace {

// Data with a line break every Width bytes, never right after a release character.
QByteArray Wrapped(const QByteArray& data, char release, int width, const QByteArray& lineBreak) {
  // A break right after a release character would be escaped instead of the data character that
  // follows it. With width 7 and '?' as the 7th byte, column stays at 7 or more, so the break
  // moves to just after the 8th byte.
  QByteArray out;
  int column = 0;
  for (char c : data) {
    out += c;
    if (++column >= width && c != release) {
      out += lineBreak;
      column = 0;
    }
  }
  return out;
}

// Collects list entries, then for each return its Key=value pairs and a '|'-joined identity line,
// so order and content both count in comparisons.
QStringList Read(const QByteArray& data) {
  TEdiInterchange x;
  x.LoadData(data, QStringLiteral("x.edi"));
  QStringList read = x.Items();
  for (int r = 0; r < x.Count(); ++r) {
    TTDFC_Parseur p(QString(), false);
    for (const TDFC_Valeur& v : x.ParseMessage(r, p)) read << v.Key() + u'=' + v.Valeur;
    const TDFC_Liasse& l = p.Liasse();
    read << QStringList{l.Nom, l.Siret, l.Adresse, l.Ville, l.CodePostal, l.CodeActivite, l.DateCloture, l.Duree}.join(u'|');
  }
  return read;
}

} // namespace

// Line breaks anywhere are not data: a wrapped interchange reads as its unwrapped twin.
TEST(TdfcParser, WrappedInterchangeReadsAsItsTwin) {
  TEdiReturn simplified;
  simplified.Name = QStringLiteral("BETA");
  simplified.Amounts = {{QStringLiteral("2033A"), QStringLiteral("FA"), QStringLiteral("123456789")},
                        {QStringLiteral("2033B"), QStringLiteral("GA"), QStringLiteral("30000"), true}};
  TEdiReturn normal = NormalReturn();
  normal.Address = QStringLiteral("3 RUE D'ALSACE+BIS:A");
  const TEdiStyle styles[] = {{},
                              {QStringLiteral(":+.? '")},
                              {QStringLiteral("|*.!~'"), QStringLiteral("UNOC"), true},
                              {QString(), QStringLiteral("UNOW"), true}};
  for (const TEdiStyle& style : styles)
    for (const QList<TEdiReturn>& returns : {QList<TEdiReturn>{normal}, QList<TEdiReturn>{simplified}, QList<TEdiReturn>{normal, simplified}}) {
      const QByteArray data = TEdiWriter(style).Interchange(returns);
      // The release character is the fourth UNA character when a UNA is given, otherwise '?'.
      const char release = style.Una.size() == 6 ? style.Una[3].toLatin1() : '?';
      const QStringList twin = Read(data);
      for (const QByteArray& lineBreak : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")})
        for (int width : {80, 7, 1}) {
          SCOPED_TRACE(style.Una.toStdString() + " " + std::to_string(returns.size()) + " returns, width " + std::to_string(width));
          EXPECT_EQ(Read(Wrapped(data, release, width, lineBreak)), twin);
        }
    }
  // A break inside an amount, as a wrapping writer leaves it.
  QByteArray data = TEdiWriter().Interchange({simplified});
  // Splitting the digits tests that a break inside an amount is dropped rather than ending the
  // value.
  data.replace("123456789", "1234\r\n56789");
  EXPECT_EQ(ParseText(data).GetValue(QStringLiteral("2033A-FA")), QStringLiteral("123456789"));
}

// An amount that is not a number refuses the return, naming the box.
TEST(TdfcParser, RefusesAnAmountThatIsNotANumber) {
  // Each amount is invalid in its own way: a space, a released apostrophe, two decimal points,
  // letters, an exponent.
  for (const char* amount : {"30 000", "30?'000", "12.5.1", "EUR", "1e5"}) {
    SCOPED_TRACE(amount);
    TEdiReturn r;
    r.Amounts = {{QStringLiteral("2033A"), QStringLiteral("FA"), QStringLiteral("1")},
                 {QStringLiteral("2033B"), QStringLiteral("GA"), QStringLiteral("0")}};
    QByteArray data = TEdiWriter().Interchange({r});
    // This relies on the writer's exact layout around the GA box. The ASSERT guards against the
    // replacement silently matching nothing.
    data.replace("GAMOA'MOA+ZZZ:0", QByteArray("GAMOA'MOA+ZZZ:") + amount);
    ASSERT_NE(data.indexOf(amount), -1);
    try {
      ParseText(data);
      ADD_FAILURE() << "accepted";
    } catch (const EImportError& e) {
      // The message must name both the box and its form.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("case GA du formulaire 2033B"))) << e.Message().toStdString();
    }
  }
}

TEST(TdfcParser, FileSourceNamesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("liasse.edi"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A file holding only the start of a UNB segment, so parsing fails after the file is read.
  f.write("UNB+UNOC:3+A'");
  f.close();
  TTDFC_Parseur p(path, true);
  try {
    p.Parse();
    ADD_FAILURE();
  } catch (const EImportError& e) {
    EXPECT_TRUE(e.Message().contains(path));
  }
}

TEST(TdfcParser, FuzzCorpusReplays) {
  // The corpus directory comes from a build-defined source root macro.
  zelvane::ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/edi_fuzzer"), FuzzEdiInterchange);
}
