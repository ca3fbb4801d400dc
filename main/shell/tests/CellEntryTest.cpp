/*
 * Exercises the check a typed cell entry goes through before it is stored. CheckCellEntry takes a
 * TEntryCell describing the target (kind, row, column, type, lock, label, heading, number format),
 * the typed text by reference, the decimal separator and a developer flag. It may rewrite the
 * text, and it returns whether the entry is accepted, with a refusal Message or a Question to ask.
 * The wording comes from the global language library, so the French tests free it and pick index 1
 * first, and the German test puts that back when it ends.
 */
#include "main/shell/document/CellEntry.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <cmath>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// The default cell of the cases is an unlocked history amount at row 40, column 3, of type 1,
// whose date row is 12. Letters are refused here; the copies that move Row onto 12 with type 2, or
// set Type to -1, show where they are not.
TEntryCell Amount(int kind = shared::ckHistory) {
  TEntryCell cell;
  cell.Kind = kind;
  cell.Row = 40;
  cell.Col = 3;
  cell.Type = 1;
  cell.HistoryDateRow = 12;
  return cell;
}

} // namespace

TEST(CellEntry, EntriesAreCheckedAndRewritten) {
  // The French interface: "." is a decimal point there.
  shared::FreeLanguageLibrary();
  // Index 1 is the wording every expected message below is written in, and freeing the library
  // first keeps no earlier load in play.
  shared::SetLanguageIndex(1);
  struct TCase {
    const char* what;
    TEntryCell cell;
    const char* typed;
    bool accepted;
    const char* stored;  // the text after the check
    const char* message; // part of the message, "" none
  };
  TEntryCell formula = Amount();
  // With type -1, a blank is stored as "0" while the cell is unlocked, but lockedFormula refuses
  // it at character 1 once Locked is set.
  formula.Type = -1;
  TEntryCell lockedFormula = formula;
  lockedFormula.Locked = true;
  TEntryCell dateRow = Amount();
  // Type 2 on the row equal to HistoryDateRow (12) takes text such as "31 décembre". One row lower
  // the same text is refused at character 4, the "d", after the digits and the blank have passed.
  dateRow.Type = 2;
  dateRow.Row = 12;
  TEntryCell belowDateRow = dateRow;
  belowDateRow.Row = 13;
  TEntryCell components = Amount(shared::ckComponents);
  // Components cells of type 0 take a text heading on row 27 and refuse it from row 28 on, at its
  // first character.
  components.Type = 0;
  components.Row = 27;
  TEntryCell componentsBelow = components;
  componentsBelow.Row = 28;
  TEntryCell growth = components;
  // With a percent format, a label and a heading, refusals name the input as « label » (heading).
  // An accepted bare number such as "0.5" is stored with a "%" added.
  growth.Label = "Croissance du volume (%)";
  growth.Heading = "N+1";
  growth.NumberFormat = "0.0%;-0.0%;";
  // A copy of growth under its own name: percent figures are refused below -100 % and above 1 000
  // % ("-150%", "10000%"), while "1000%" itself passes, matching the Percent limits
  // CheckInputValue applies further down.
  TEntryCell componentsFigure = growth;
  // A general factors input whose label names no bounds or values, so a negative figure is refused
  // as one that cannot be negative.
  TEntryCell headcount = Amount(shared::ckGeneralFactors);
  headcount.Label = "Effectif moyen";
  headcount.NumberFormat = "0.00;-0.00;0.00";
  // An input of the general factors under its label and heading.
  const auto input = [&headcount](const char* label, const char* heading = "") {
    TEntryCell cell = headcount;
    cell.Label = QString::fromUtf8(label);
    cell.Heading = QString::fromUtf8(heading);
    return cell;
  };
  const TEntryCell month = input("Mois d'acquisition des investissements (1 à 12)", "Année N+1");
  const TEntryCell rating = input("Abhängigkeit von der Geschäftsführung (0 bis 3)");
  const TEntryCell vatDelay = input("Décalage du paiement de la TVA (mois après le mois de l'opération, 0 à 3)");
  const TEntryCell instalments = input("Échéances des emprunts existants par an (12, 4 ou 1)", "Année N+1");
  const TEntryCell newLoanInstalments = input("Échéances du nouvel emprunt par an (12 mensuelles, 4 trimestrielles, 1 annuelle)");
  const TEntryCell germanInstalments = input("Raten der bestehenden Darlehen je Jahr (12, 4 oder 1)");
  const TEntryCell firstTaxInstalment = input("Mois du premier acompte d'impôt sur les sociétés (1 à 3 ; puis tous les trois mois)");
  const TEntryCell yesNo = input("Propager l'historique (1 oui, 0 non)");
  const TEntryCell formCodes = input("Tableau des immobilisations (2054 ou 2033-C)");
  // Each case gives the typed text, whether it passes, the text left afterwards and a part of the
  // expected message. An accepted number is rewritten: "." becomes ',', blanks grouping thousands
  // are dropped ("1 400 000,5" with no-break blanks becomes "1400000,5"), and a blank amount
  // becomes "0". A refused entry keeps its typed text, but the message writes the number with ','
  // ("3.5" is named "3,5"). A grouping blank is refused when the group after it is not three
  // digits or the run before it is longer, so "150 00" and "1500 000" name the blank at characters
  // 4 and 5.
  const TCase cases[] = {
      {"decimal point", Amount(), "12.5", true, "12,5", ""},
      {"locale separator", Amount(), "12,5", true, "12,5", ""},
      {"percent", Amount(), "5.5%", true, "5,5%", ""},
      {"negative with exponent", Amount(), "-1.5e3", true, "-1,5e3", ""},
      {"letter inside", Amount(), "12a4", false, "12a4", "Modifiez le caractère n° 3 : \"a\""},
      {"percent before the letter", Amount(), "%1x", false, "%1x", "n° 2 : \"1\""},
      {"minus alone", Amount(), "-", false, "-", "vous devez d'abord taper '='"},
      {"blank amount", Amount(), "  ", true, "0", ""},
      {"blank unlocked formula", formula, "", true, "0", ""},
      {"blank locked formula", lockedFormula, "", false, "", "n° 1"},
      {"formula", Amount(), "=A1*2", true, "=A1*2", ""},
      {"text on the date row", dateRow, "31 décembre", true, "31 décembre", ""},
      {"text below the date row", belowDateRow, "31 décembre", false, "31 décembre", "n° 4 : \"d\""},
      {"components heading rows", components, "Produit A", true, "Produit A", ""},
      {"components below", componentsBelow, "Produit A", false, "Produit A", "n° 1"},
      {"components figure input", componentsFigure, "abc%", false, "abc%", "« Croissance du volume (%) » (N+1) : la valeur saisie n'est pas correcte\rModifiez le caractère n° 1 : \"a\""},
      {"headcount below zero", headcount, "-3", false, "-3", "ne peut pas être négative"},
      {"headcount", headcount, "47", true, "47", ""},
      {"month 13 of a year", month, "13", false, "13", "« Mois d'acquisition des investissements (1 à 12) » (Année N+1) : 13 est hors des bornes de la saisie (de 1 à 12)"},
      {"month 0 of a year", month, "0", false, "0", "hors des bornes"},
      {"month 12 of a year", month, "12", true, "12", ""},
      {"rating above its scale", rating, "3.5", false, "3.5", "3,5 est hors des bornes"},
      {"rating within its scale", rating, "0", true, "0", ""},
      {"bounds after a comma", vatDelay, "4", false, "4", "4 est hors des bornes de la saisie (de 0 à 3)"},
      {"half a month", month, "6,5", false, "6,5", "« Mois d'acquisition des investissements (1 à 12) » (Année N+1) : 6,5 n'est pas un nombre entier (de 1 à 12)"},
      {"half a month with a point", month, "6.5", false, "6.5", "6,5 n'est pas un nombre entier"},
      {"a month written with decimals", month, "6,0", true, "6,0", ""},
      {"half a level", rating, "1.5", false, "1.5", "1,5 n'est pas un nombre entier (de 0 à 3)"},
      {"bounds before a semicolon", firstTaxInstalment, "4", false, "4", "4 est hors des bornes de la saisie (de 1 à 3)"},
      {"within bounds before a semicolon", firstTaxInstalment, "2", true, "2", ""},
      {"five instalments a year", instalments, "5", false, "5", "« Échéances des emprunts existants par an (12, 4 ou 1) » (Année N+1) : 5 n'est pas une des valeurs de la saisie (12, 4 ou 1)"},
      {"seven instalments a year", instalments, "7", false, "7", "7 n'est pas une des valeurs"},
      {"quarterly instalments", instalments, "4", true, "4", ""},
      {"monthly instalments", instalments, "12", true, "12", ""},
      {"yearly instalments", instalments, "1", true, "1", ""},
      {"instalments named by their periods", newLoanInstalments, "6", false, "6", "(12 mensuelles, 4 trimestrielles, 1 annuelle)"},
      {"quarterly instalments named by their periods", newLoanInstalments, "4", true, "4", ""},
      {"German instalments", germanInstalments, "2", false, "2", "(12, 4 oder 1)"},
      {"yes or no", yesNo, "2", false, "2", "(1 oui, 0 non)"},
      {"no", yesNo, "0", true, "0", ""},
      {"form numbers are no choice", formCodes, "5", true, "5", ""},
      {"letter in a named input", month, "6a", false, "6a", "« Mois d'acquisition des investissements (1 à 12) » (Année N+1) : la valeur saisie n'est pas correcte\rModifiez le caractère n° 2 : \"a\""},
      {"letter in a named figure", headcount, "4o", false, "4o", "« Effectif moyen » : la valeur saisie n'est pas correcte"},
      {"growth of 10 000 %", growth, "10000%", false, "10000%", "10\u202F000 % est hors des limites"},
      {"growth below -100 %", growth, "-150%", false, "-150%", "-150 % est hors des limites"},
      {"growth of 1 000 %", growth, "1000%", true, "1000%", ""},
      {"growth without its sign", growth, "0.5", true, "0,5%", ""},
      {"text as a growth", growth, "quarante%", false, "quarante%", "(N+1) : la valeur saisie n'est pas correcte\rModifiez le caractère n° 1 : \"q\""},
      {"blanks grouping thousands", Amount(), "150 000", true, "150000", ""},
      {"no-break blanks grouping thousands", Amount(), "1\u00a0400\u202f000,5", true, "1400000,5", ""},
      {"grouped with a trailing blank", Amount(), " -150 000 ", true, "-150000", ""},
      {"a group of two digits names its blank", Amount(), "150 00", false, "150 00", "Modifiez le caractère n° 4 : \" \""},
      {"a first run of four digits names its blank", Amount(), "1500 000", false, "1500 000", "Modifiez le caractère n° 5 : \" \""},
      {"a letter after the groups", Amount(), "150 000x", false, "150 000x", "Modifiez le caractère n° 8 : \"x\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    QString text = QString::fromUtf8(c.typed);
    // The ',' separator and developer mode off match the messages. The text goes by reference
    // because the check writes the stored form back into it, which the next line compares.
    const TEntryResult r = CheckCellEntry(c.cell, text, u',', false);
    EXPECT_EQ(r.Accepted, c.accepted);
    EXPECT_EQ(text, QString::fromUtf8(c.stored));
    // Only a part of the message is matched, so the wording around it may vary; an empty part
    // demands no message at all.
    if (*c.message) EXPECT_TRUE(r.Message.contains(QString::fromUtf8(c.message))) << r.Message.toStdString();
    else EXPECT_TRUE(r.Message.isEmpty()) << r.Message.toStdString();
    // A refused character is told in two lines, the first naming the input when it has a name.
    if (r.Message.contains(QString::fromUtf8("Modifiez le caractère"))) {
      // InputName joins label and heading into the « label » (heading) form the messages quote. An
      // empty name leaves the first line as a bare sentence with a capital letter.
      const QString name = InputName(c.cell.Label, c.cell.Heading);
      const QString first = name.isEmpty() ? QString::fromUtf8("La valeur saisie n'est pas correcte\rModifiez")
                                           : name + QString::fromUtf8(" : la valeur saisie n'est pas correcte\rModifiez");
      EXPECT_TRUE(r.Message.startsWith(first)) << r.Message.toStdString();
    }
  }
  // In developer mode any text is accepted, whatever its content.
  QString anything = "n'importe quoi";
  EXPECT_TRUE(CheckCellEntry(Amount(), anything, u',', true).Accepted); // developer mode
  // With '.' as the separator, "12.5" is already in local form and stays unchanged, so the
  // rewriting goes to the separator passed in.
  QString english = "12.5";
  CheckCellEntry(Amount(), english, u'.', false);
  EXPECT_EQ(english, "12.5");
}

// Under the German interface the label's values and the refused character are told in German,
// the input named.
class CellEntryGerman : public shelltest::TShellTest {};

// Loads language library 3, whose wording the expected messages use: the name in „“ quotes, no
// blank before the colon, and the same value, whole-number and character refusals as in French.
TEST_F(CellEntryGerman, MessagesNameTheInput) {
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  TEntryCell cell = Amount(shared::ckGeneralFactors);
  cell.NumberFormat = "0.00;-0.00;0.00";
  cell.Heading = "Jahr N+1";
  struct TCase {
    const char* Label;
    const char* Typed;
    const char* Message;
  } cases[] = {
      {"Raten der bestehenden Darlehen je Jahr (12, 4 oder 1)", "5",
       "„Raten der bestehenden Darlehen je Jahr (12, 4 oder 1)“ (Jahr N+1): 5 ist keiner der Werte der Eingabe (12, 4 oder 1)."},
      {"Anschaffungsmonat der Investitionen (1 bis 12)", "6,5", "„Anschaffungsmonat der Investitionen (1 bis 12)“ (Jahr N+1): 6,5 ist keine ganze Zahl (1 bis 12)."},
      {"Durchschnittliche Beschäftigtenzahl", "4x",
       "„Durchschnittliche Beschäftigtenzahl“ (Jahr N+1): der eingegebene Wert ist nicht korrekt\rÄndern Sie das Zeichen Nr. 2: \"x\""},
  };
  // One cell serves every case and only its label changes, so its heading "Jahr N+1" and its
  // number format hold throughout.
  for (const TCase& c : cases) {
    cell.Label = QString::fromUtf8(c.Label);
    QString text = QString::fromUtf8(c.Typed);
    const TEntryResult r = CheckCellEntry(cell, text, u',', false);
    EXPECT_FALSE(r.Accepted) << c.Label;
    // startsWith checks that the named input opens the message.
    EXPECT_TRUE(r.Message.startsWith(QString::fromUtf8(c.Message))) << r.Message.toStdString();
  }
  // Puts the global language state back to French for the tests that follow.
  shared::FreeLanguageLibrary();
  shared::SetLanguageIndex(1);
}

// The limits of each kind of input, a percentage above 200 % asked about.
TEST(CellEntry, ValueLimitsByKind) {
  struct TCase {
    const char* Format;
    const char* Label;
    TValueKind Kind;
  } kinds[] = {
      {"0.0%;-0.0%;", "Taux de TVA", TValueKind::Percent},
      {"0.00;-0.00;0.00", "Effectif moyen", TValueKind::NonNegative},
      {"0;-0;0", "Délai de paiement des clients (jours, TVA comprise)", TValueKind::NonNegative},
      {"0.00;-0.00;0.00", "Mois de déblocage du nouvel emprunt (1 à 12)", TValueKind::NonNegative},
      {"0.00;-0.00;0.00", "Durée du nouvel emprunt (années)", TValueKind::NonNegative},
      {"0.00;-0.00;0.00", "Durchschnittliche Beschäftigtenzahl", TValueKind::NonNegative},
      {"0;-0;0", "Kundenziel (Tage, mit Umsatzsteuer)", TValueKind::NonNegative},
      {"#,##0;-#,##0;", "Volume (unités vendues sur la période)", TValueKind::NonNegative},
      {"#,##0;-#,##0;", "Menge (verkaufte Einheiten)", TValueKind::NonNegative},
      {"#,##0;-#,##0;", "Transaction moyenne (prix unitaire hors taxes)", TValueKind::NonNegative},
      {"#,##0;-#,##0;", "Durchschnittlicher Umsatz je Vorgang (Stückpreis netto)", TValueKind::NonNegative},
      {"0.00;-0.00;0.00", "Note globale imposée (-1 : note calculée)", TValueKind::Amount},
      {"#,##0;-#,##0;", "Nouvel emprunt", TValueKind::Amount},
      {"#,##0;-#,##0;", "Dividendes versés pendant la période", TValueKind::Amount},
      {"\"%\" 0", "Texte", TValueKind::Amount},
  };
  // ValueKindOf decides from the number format and the label. The percent format gives Percent.
  // Labels of headcounts, days, months, durations, volumes and unit prices give NonNegative in
  // either language. The rating whose label allows -1, loans, dividends and a format that only
  // quotes "%" stay Amount.
  for (const TCase& k : kinds) EXPECT_EQ(ValueKindOf(k.Format, QString::fromUtf8(k.Label)), k.Kind) << k.Label;
  // Values are taken as read, a percentage as a fraction. Percent passes silently from -1 to 2
  // (-100 % to 200 %), asks above 2 and up to 10 (1 000 %), and refuses beyond that. NonNegative
  // refuses below 0, and Amount takes -1e9 but refuses NaN.
  struct TValue {
    TValueKind Kind;
    double Value;
    bool Accepted, Asked;
  } values[] = {
      {TValueKind::NonNegative, 0, true, false},     {TValueKind::NonNegative, -0.5, false, false},
      {TValueKind::Percent, -1, true, false},        {TValueKind::Percent, -1.01, false, false},
      {TValueKind::Percent, 2, true, false},         {TValueKind::Percent, 2.01, true, true},
      {TValueKind::Percent, 10, true, true},         {TValueKind::Percent, 10.5, false, false},
      {TValueKind::Amount, -1e9, true, false},       {TValueKind::Amount, std::nan(""), false, false},
  };
  for (const TValue& v : values) {
    // The refusal message opens with the given name, « Taux » (N+1), as the check below expects.
    const TEntryResult r = CheckInputValue(v.Kind, v.Value, InputName("Taux", "N+1"));
    EXPECT_EQ(r.Accepted, v.Accepted) << v.Value;
    EXPECT_EQ(!r.Question.isEmpty(), v.Asked) << v.Value;
    if (!r.Accepted) EXPECT_TRUE(r.Message.startsWith(QString::fromUtf8("« Taux » (N+1) : "))) << r.Message.toStdString();
  }
  double value = 0;
  // " 12,5 %" reads as 0.125: the blanks around it are dropped, ',' is the decimal mark and the
  // percent sign divides by 100.
  EXPECT_TRUE(ReadTypedNumber(" 12,5 %", u',', value));
  EXPECT_DOUBLE_EQ(value, 0.125);
  // A text that is no number returns false.
  EXPECT_FALSE(ReadTypedNumber("quarante", u',', value));
}

// A VAT rate outside the rates in force and a figure of a thousand billion or more are asked about,
// as a growth above 200 % is; what is usual passes without a word.
TEST(CellEntry, UnusualVatRatesAndFiguresAreAsked) {
  // The question wording checked below is French, so the language state is reset first.
  shared::FreeLanguageLibrary();
  shared::SetLanguageIndex(1);
  struct TCase {
    const char* Label;
    const char* Format;
    const char* Typed;
    const char* Asked; // part of the question, "" none
  };
  const char* vat = "Taux de TVA (% des ventes en France et des achats)";
  const char* pct = "0.0%;-0.0%;";
  const char* figure = "#,##0;-#,##0;";
  // VAT rates of 20, 5.5 and 0 pass without a question, while 90, -5 and 35 are asked about; the
  // German VAT label counts as a VAT rate too. 300 is asked about under the 200 % rule instead. A
  // growth of 90 % passes, since only VAT labels get the rate check. Figures are asked about from
  // a thousand billion in size, negative ones included: 999 999 999 999 passes, while 1 000 000
  // 000 000 and -1e13 are asked about.
  const TCase cases[] = {
      {vat, pct, "90", "« Taux de TVA (% des ventes en France et des achats) » (N+1) : un taux de TVA de 90 % est inhabituel"},
      {vat, pct, "20", ""},
      {vat, pct, "5.5", ""},
      {vat, pct, "0", ""},
      {vat, pct, "-5", "un taux de TVA de -5 % est inhabituel"},
      {vat, pct, "300", "un pourcentage de plus de 200 % est inhabituel"},
      {"Umsatzsteuersatz (% der Inlandsumsätze und der Einkäufe)", pct, "35", "un taux de TVA de 35 % est inhabituel"},
      {"Croissance du volume (%)", pct, "90", ""},
      {"Volume (unités vendues sur la période)", figure, "12345678901234567890", "est une valeur inhabituelle"},
      {"Volume (unités vendues sur la période)", figure, "2 500 000", ""},
      {"Nouvel emprunt", figure, "999 999 999 999", ""},
      {"Nouvel emprunt", figure, "1 000 000 000 000", "1\u202f000\u202f000\u202f000\u202f000 est une valeur inhabituelle (mille milliards ou plus)"},
      {"Nouvel emprunt", figure, "-1e13", "est une valeur inhabituelle"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Label) + " " + c.Typed);
    TEntryCell cell = Amount(shared::ckGeneralFactors);
    cell.Label = QString::fromUtf8(c.Label);
    cell.Heading = "N+1";
    cell.NumberFormat = QString::fromUtf8(c.Format);
    QString text = QString::fromUtf8(c.Typed);
    const TEntryResult r = CheckCellEntry(cell, text, u',', false);
    // Every case is accepted; only the question differs, so an unusual value is asked about but
    // not refused.
    EXPECT_TRUE(r.Accepted) << r.Message.toStdString();
    if (*c.Asked) EXPECT_TRUE(r.Question.contains(QString::fromUtf8(c.Asked))) << r.Question.toStdString();
    else EXPECT_TRUE(r.Question.isEmpty()) << r.Question.toStdString();
  }
}

// Only the book's active cell changes between the EntryCellOf calls. With entries in column 9 of
// rows 300, 310 and 320, the same text is allowed at (305, 2), (310, 3) and (320, 2) and refused
// at (311, 2), (305, 4) and (299, 2), all of them rows past 255.
TEST(CellEntry, ComparablesRowsBeyond255) {
  sheet::TBook book;
  book.SetSheetName(1, "TransactionsComparables");
  book.SetText(300, 9, "4000");
  book.SetText(310, 9, "15000");
  book.SetText(320, 9, "116000-1000");
  for (const auto& [row, col, allowed] : {std::tuple{305, 2, true}, std::tuple{310, 3, true}, std::tuple{311, 2, false},
                                          std::tuple{305, 4, false}, std::tuple{320, 2, true}, std::tuple{299, 2, false}}) {
    book.SetActiveCell(row, col);
    TEntryCell cell = EntryCellOf(book, shared::ckValuation, 0);
    QString text = "Société X";
    EXPECT_EQ(CheckCellEntry(cell, text, u',', false).Accepted, allowed) << row << "/" << col;
  }
}

// A clearing key zeroes an unlocked cell of type 1 or -1; locking the cell or giving it type 2
// stops that.
TEST(CellEntry, KeysClearAmountCellsOnly) {
  TEntryCell cell = Amount();
  EXPECT_TRUE(KeyClearsToZero(cell));
  cell.Type = -1;
  EXPECT_TRUE(KeyClearsToZero(cell));
  cell.Locked = true;
  EXPECT_FALSE(KeyClearsToZero(cell));
  cell.Type = 2;
  cell.Locked = false;
  EXPECT_FALSE(KeyClearsToZero(cell));
}

// Closing dates typed out of the years' order (N-2, N-1, N from left to right) are named.
TEST(CellEntry, ClosingDatesOutOfOrderAreNamed) {
  sheet::TBook book;
  struct TCase {
    const char* Dates[3]; // columns 3 to 5 before the entry
    int Col;
    const char* Typed;
    const char* Named; // part of the warning, "" none
  };
  // Columns 3, 4 and 5 of row 17 are the years N-2, N-1 and N. Dates in order and empty neighbours
  // give no warning. A typed date that does not follow its left neighbour, or is not followed by
  // its right one, gets a warning naming the columns with their dates. In the fifth case,
  // 31/12/2023 typed in column 3 meets 31/12/2023 in column 4, so N-1 is named. A neighbour that
  // is no date ("fin 2023") raises no warning.
  const TCase cases[] = {
      {{"31/12/2022", "31/12/2023", ""}, 5, "31/12/2024", ""},
      {{"", "", ""}, 3, "31/12/2024", ""},
      {{"31/12/2024", "", ""}, 4, "31/12/2023", "colonne N-1 (31/12/2023) ne suit pas celle de la colonne N-2 (31/12/2024)"},
      {{"31/12/2022", "31/12/2023", "31/12/2024"}, 4, "31/12/2024", "colonne N (31/12/2024) ne suit pas celle de la colonne N-1"},
      {{"", "31/12/2023", "31/12/2024"}, 3, "31/12/2023", "colonne N-1 (31/12/2023)"},
      {{"31/12/2022", "fin 2023", "31/12/2024"}, 5, "31/12/2024", ""},
  };
  for (const TCase& c : cases) {
    // All three columns are rewritten each time, so no date from an earlier case stays on the
    // shared book.
    for (int col = 3; col <= 5; ++col) book.SetEntry(17, col, QString::fromUtf8(c.Dates[col - 3]));
    const QString warning = ClosingDatesOrderWarning(book, 17, c.Col, QString::fromUtf8(c.Typed));
    if (*c.Named) EXPECT_TRUE(warning.contains(QString::fromUtf8(c.Named))) << c.Typed << ": " << warning.toStdString();
    else EXPECT_TRUE(warning.isEmpty()) << c.Typed << ": " << warning.toStdString();
  }
}
