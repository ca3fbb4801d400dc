#include "main/imports/ImportIntoDossier.h"
#include "main/imports/VendorExport.h"
#include "main/imports/tests/CompanyLoadFixture.h"
#include "shared/Books.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zelvane::imports;
using namespace zelvane::imports::testing;

namespace {

class TFakeExtras : public IImportExtras {
public:
  bool Vendor = false, Bulk = false;
  QStringList Log;
  bool VendorMode() override { return Vendor; }
  std::function<void()> OnReset;
  void ResetDossierParams() override {
    Log << QStringLiteral("raz params");
    if (OnReset) OnReset();
  }
  void SetBulkUpdate(bool on) override { Bulk = on; }
  void ShowVendorWindow() override { Log << QStringLiteral("vendor window"); }
  void CheckMultiCompany() override { Log << QStringLiteral("multi"); }
  void Trace(const QString& t) override { Log << t; }
};

struct TImport {
  TFakeLoadHost Host;
  TFakeExtras Extras;
  TImportDictionary Dictionary;
  TImportChoice Choice;

  explicit TImport(const QByteArray& exportText) {
    Read(exportText);
    Host.OkCancel = [](const QString&) { return true; };
    Host.Code(20, QStringLiteral("AA"));
    Host.Code(21, QStringLiteral("AB"));
    Host.Code(22, QStringLiteral("ABN"));
    Host.Code(23, QStringLiteral("AC"));
    Host.Code(24, QStringLiteral("AD"));
    for (int c = 3; c <= 5; ++c) {
      Host.At(22, c).Locked = true;
      Host.At(23, c).Locked = true;
    }
  }
  // Another file, its years chosen as the dialog preselects them.
  void Read(const QByteArray& exportText) {
    ReadVendorExportText(exportText, Dictionary);
    const TFileInfos infos = ReadFileInfos(Dictionary);
    Choice = TImportChoice();
    Choice.Items = PreselectYears(infos);
    Choice.Dates = infos.Dates;
    Choice.Nom = infos.Nom;
  }
  bool Run() { return TImportIntoDossier(Host, Extras, Dictionary).Run(Choice); }
};

const QByteArray kExport = "\"NOM\",\"ALPHA BETA\"\n"
                           "\"DATECLOT\",\"31/12/2023\",\"0000\",\"31/12/2021\"\n"
                           "\"MOIS\",\"12\",\"6\",\"18\"\n"
                           "\"kFRF\",\" \"\n"
                           "\"SIGLE\",\"AB\"\n"
                           "\"DA\",\"1500.5\",\"x\",\"abc\"\n"
                           "\"AA\",\"100\",\"200\",\"300\"\n"
                           "\"AB\",\"1 000.5\",\"\",\"=A1\"\n"
                           "\"ABN\",\"7\",\"8\",\"9\"\n"
                           "\"AC\",\"5\",\"5\",\"5\"\n";

} // namespace

TEST(ImportIntoDossier, CancelChangesNothing) {
  TImport t(kExport);
  t.Host.OkCancel = [](const QString&) { return false; };
  EXPECT_FALSE(t.Run());
  EXPECT_TRUE(t.Host.Params.empty());
  EXPECT_TRUE(t.Host.Resets.isEmpty());
  EXPECT_TRUE(t.Extras.Log.isEmpty());
  EXPECT_EQ(t.Host.Log.first(), TImportIntoDossier::Confirmation(QString()));
}

// Words follow the dates offered (a "0000" year shifts nothing); locked totals in a second pass.
TEST(ImportIntoDossier, WritesTheChosenWordsIntoTheirColumns) {
  TImport t(kExport);
  ASSERT_EQ(t.Choice.Items[2], 3); // 31/12/2023, word 1
  ASSERT_EQ(t.Choice.Items[1], 2); // 31/12/2021, word 3
  ASSERT_TRUE(t.Run());
  EXPECT_EQ(t.Host.Resets, (QList<int>{2, 3})); // column 1 left as it was
  EXPECT_EQ(t.Host.At(17, 5).Text, QStringLiteral("31/12/2023"));
  EXPECT_EQ(t.Host.At(18, 5).Number, 12);
  EXPECT_EQ(t.Host.At(17, 4).Text, QStringLiteral("31/12/2021"));
  EXPECT_EQ(t.Host.At(18, 4).Number, 18);
  EXPECT_EQ(t.Host.At(20, 5).Number, 100);
  EXPECT_EQ(t.Host.At(20, 4).Number, 300);
  EXPECT_EQ(t.Host.At(21, 5).Number, 1000.5);
  EXPECT_TRUE(t.Host.At(21, 4).IsText); // "=A1" is text, never a formula
  EXPECT_EQ(t.Host.At(21, 4).Text, QStringLiteral("=A1"));
  EXPECT_EQ(t.Host.At(22, 5).Number, 7); // locked total still 0 after the recalculation
  EXPECT_EQ(t.Host.At(23, 5).Number, 0); // locked two-letter code never written
  EXPECT_TRUE(t.Host.At(20, 3).Text.isEmpty());
  EXPECT_EQ(t.Host.Params[10010000200], QStringLiteral("1 501 kFRF"));
  EXPECT_EQ(t.Host.Params[10010000050], QStringLiteral("AB"));
  EXPECT_TRUE(t.Host.Log.contains(QStringLiteral("currency 3 FRF 3")));
  EXPECT_EQ(t.Host.DossierName, QStringLiteral("ALPHA BETA"));
  // "DA" of column 2 is no number: traced, the import went on and finished.
  EXPECT_TRUE(t.Extras.Log.contains(QStringLiteral("Import : capital illisible (DA) : abc")));
  EXPECT_TRUE(t.Host.Log.contains(QStringLiteral("final 1")));
  EXPECT_TRUE(t.Extras.Log.contains(QStringLiteral("multi")));
  EXPECT_FALSE(t.Host.Importing);
  EXPECT_FALSE(t.Host.Suppressed);
  EXPECT_FALSE(t.Extras.Bulk);
  EXPECT_FALSE(t.Host.Progress);
}

// The confirmation names each filled column the import erases; a column given its own year again
// or an empty one is not named.
TEST(ImportIntoDossier, ConfirmationNamesTheErasedColumns) {
  struct TCase {
    const char* Name;
    std::array<int, 5> Items;
    QStringList Erased;
  } cases[] = {
      {"cleared", {kClearYear, kNoYear, kNoYear, -1, -1}, {"31/12/2022"}},
      {"another year over it", {3, kNoYear, kNoYear, -1, -1}, {"31/12/2022"}},
      {"its own year again", {kNoYear, 2, kNoYear, -1, -1}, {}},
      {"figures without a date", {kNoYear, kNoYear, kClearYear, -1, -1}, {"3"}},
      {"empty column", {kNoYear, kNoYear, kNoYear, kClearYear, -1}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImport t(kExport);
    t.Host.EndRow = 30;
    t.Host.At(17, 3).Text = QStringLiteral("31/12/2022");
    t.Host.At(20, 3).Number = 5;
    t.Host.At(17, 4).Text = QStringLiteral("31/12/2021");
    t.Host.At(20, 4).Number = 7;
    t.Host.At(21, 5).Number = 9;
    t.Choice.Items = c.Items;
    t.Host.OkCancel = [](const QString&) { return false; };
    EXPECT_FALSE(t.Run());
    QStringList lines;
    for (const QString& e : c.Erased) lines << QStringLiteral("La colonne %1 sera effacée.").arg(e);
    EXPECT_EQ(t.Host.Log.first(), TImportIntoDossier::Confirmation(QString(), lines.isEmpty() ? QStringList() : c.Erased));
    for (const QString& line : lines) EXPECT_TRUE(t.Host.Log.first().contains(line));
  }
}

// The latest year's capital "n.d." leaves the identity's capital empty, with a word to the user,
// rather than the previous year's.
TEST(ImportIntoDossier, CapitalNotGivenForTheLatestYear) {
  TImport t("\"NOM\",\"ALPHA\"\n"
            "\"DATECLOT\",\"31/12/2023\",\"31/12/2022\"\n"
            "\"DA\",\"n.d.\",\"424000\"\n");
  ASSERT_EQ(t.Choice.Items[2], 3); // 31/12/2023, the latest
  ASSERT_TRUE(t.Run());
  EXPECT_EQ(t.Host.Params[10010000200], QString());
  EXPECT_TRUE(t.Extras.Log.contains(QStringLiteral("Le capital de l'exercice clos le 31/12/2023 n'est pas disponible (« n.d. ») : il est laissé vide.")))
      << t.Extras.Log.join(u'|').toStdString();
}

// An older year imported beside a later one the dossier keeps leaves the later year's capital;
// without a later year, the imported year's capital is the identity's.
TEST(ImportIntoDossier, AnOlderYearKeepsTheLaterYearsCapital) {
  struct TCase {
    const char* Kept; // the closing date the dossier's column N holds, left as it is
    const char* Capital;
  } cases[] = {{"31/12/2024", "120 000 EUR"}, {"31/12/2022", "108 000 EUR"}, {"", "108 000 EUR"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kept);
    TImport t("\"NOM\",\"ALPHA\"\n"
              "\"DATECLOT\",\"31/12/2023\"\n"
              "\"DA\",\"108000\"\n");
    t.Host.At(17, 5).Text = QString::fromLatin1(c.Kept);
    t.Host.Params[10010000200] = QStringLiteral("120 000 EUR");
    t.Extras.OnReset = [&] { t.Host.Params.erase(10010000200); };
    t.Choice.Items = {-1, 2, -1, -1, -1}; // 31/12/2023 into column N-1, column N left
    ASSERT_TRUE(t.Run());
    EXPECT_EQ(t.Host.Params[10010000200], QString::fromLatin1(c.Capital));
  }
}

TEST(ImportIntoDossier, VendorModeRowsAndFlagsReleasedOnFailure) {
  TImport t(kExport);
  t.Extras.Vendor = true;
  t.Host.Last = 40;
  t.Host.CodeColumn = 7;
  t.Host.Code(35, QStringLiteral("AA")); // beyond the history's end: the sheet's last row counts
  // The account row's write fails, after the column's closing date was written.
  // (Step 3 zeroes the columns first: the date's second write is the column's own.)
  t.Host.OnWrite = [dates = 0](int r, int c) mutable {
    if (r == 10 && c == 13) ++dates;
    if (dates == 2 && r == 35 && c == 13) throw std::runtime_error("disk full");
  };
  ASSERT_TRUE(t.Run());
  EXPECT_EQ(t.Host.At(10, 13).Text, QStringLiteral("31/12/2023"));
  EXPECT_EQ(t.Host.At(13, 13).Text, QStringLiteral("1"));
  EXPECT_EQ(t.Host.Params[10010004340], QStringLiteral("1"));
  EXPECT_TRUE(t.Host.Log.contains(QStringLiteral("error: disk full")));
  EXPECT_TRUE(t.Host.Log.contains(QStringLiteral("final 1")));
  EXPECT_FALSE(t.Host.Importing);
  EXPECT_FALSE(t.Extras.Bulk);
}

// A second company's import leaves nothing of the first: the reset puts every parameter back
// (the firm and the consultant from the user's settings), then only the new file fills the card;
// the address typed in between goes with the rest. Unticked, the company's name leaves the
// dossier's own.
TEST(ImportIntoDossier, NothingOfThePreviousCompanyStays) {
  const QByteArray first = "\"NOM\",\"ALPHA\"\n\"DATECLOT\",\"31/12/2023\"\n\"ADRESSE\",\"1 rue Alpha\"\n"
                           "\"TELEPHONE\",\"01 02 03 04 05\"\n\"NOMDI1\",\"Jean Alpha\"\n\"SIGLE\",\"AL\"\n";
  const QByteArray second = "\"NOM\",\"BETA\"\n\"DATECLOT\",\"31/12/2023\"\n\"VILLE\",\"LYON\"\n";
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "company's name" : "dossier's name");
    TImport t(first);
    t.Extras.OnReset = [&] {
      t.Host.Params = {{10010000030, "Cabinet Martin"}, {10010000040, "Claire Dubois"}, {10010000060, "TALVORIN"}};
      t.Host.DossierName = QStringLiteral("TALVORIN");
    };
    ASSERT_TRUE(t.Run());
    ASSERT_EQ(t.Host.Params[10010000150], QStringLiteral("01 02 03 04 05"));
    ASSERT_EQ(t.Host.Params[10010000120], QStringLiteral("1 rue Alpha"));
    t.Host.Params[10010000130] = QStringLiteral("Bâtiment A"); // typed on the card
    t.Host.Params[10010000060] = QStringLiteral("MON DOSSIER");
    t.Host.DossierName = QStringLiteral("MON DOSSIER");
    t.Read(second);
    t.Choice.NameAsDossier = named;
    ASSERT_TRUE(t.Run());
    for (const qint64 code : {10010000120, 10010000130, 10010000150, 10010000100, 10010000050})
      EXPECT_TRUE(t.Host.ParamValue(code).isEmpty()) << code << " " << t.Host.ParamValue(code).toStdString();
    EXPECT_EQ(t.Host.Params[10010000141], QStringLiteral("LYON"));
    EXPECT_EQ(t.Host.Params[10010000030], QStringLiteral("Cabinet Martin"));
    EXPECT_EQ(t.Host.Params[10010000040], QStringLiteral("Claire Dubois"));
    const QString name = named ? QStringLiteral("BETA") : QStringLiteral("MON DOSSIER");
    EXPECT_EQ(t.Host.DossierName, name); // the program's writes the parameter too
    if (!named) EXPECT_EQ(t.Host.Params[10010000060], name);
  }
}

// What the user typed for the dossier itself (creation date, advisory firm, consultant, comments)
// no return carries: it survives the reset; a field left empty takes the user's settings.
TEST(ImportIntoDossier, TheDossiersOwnFieldsSurviveTheImport) {
  for (const TOwnFieldsCase& c : kOwnFieldsCases) {
    SCOPED_TRACE(c.Firm);
    TImport t("\"NOM\",\"BETA\"\n\"DATECLOT\",\"31/12/2023\"\n\"VILLE\",\"LYON\"\n\"TELEPHONE\",\"0102\"\n");
    t.Host.Params = {{10010000010, "14/12/2026"}, {10010000030, c.Firm}, {10010000040, c.Consultant}, {10010000150, "0999"}};
    t.Host.HistCodes[{QStringLiteral("Div1010"), 3}] = QStringLiteral("ALPHA"); // another company's card
    t.Host.HistCodes[{QStringLiteral("Div10"), 3}] = QStringLiteral("31/12/2022");
    shared::SharedTexts().DossierComments = QString::fromUtf8(c.Comments);
    t.Extras.OnReset = [&] {
      t.Host.Params = {{10010000030, "Cabinet Martin"}, {10010000040, "Claire Dubois"}};
      shared::SharedTexts().DossierComments.clear();
    };
    ASSERT_TRUE(t.Run());
    EXPECT_EQ(t.Host.Params[10010000030], QString::fromUtf8(c.FirmAfter));
    EXPECT_EQ(t.Host.Params[10010000040], QString::fromUtf8(c.ConsultantAfter));
    EXPECT_EQ(t.Host.Params[10010000010], QStringLiteral("14/12/2026"));
    EXPECT_EQ(shared::SharedTexts().DossierComments, QString::fromUtf8(c.CommentsAfter));
    // The company's fields are the return's.
    EXPECT_EQ(t.Host.Params[10010000150], QStringLiteral("0102"));
    EXPECT_EQ(t.Host.Params[10010000141], QStringLiteral("LYON"));
  }
  shared::SharedTexts().DossierComments.clear();
}

// The consolidation word of the file marks each imported column consolidated or not.
TEST(ImportIntoDossier, ConsolidatedAccountsAreMarkedSo) {
  struct TCase {
    const char *Word, *Flag;
  } cases[] = {{"Données consolidées", "1"}, {"Données non consolidées", "0"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Word);
    TImport t(kExport + QByteArray("\"CONSOL\",\"") + c.Word + "\"\n");
    ASSERT_TRUE(t.Run());
    int columns = 0;
    for (const auto& [key, value] : t.Host.HistCodes)
      if (key.first == QLatin1String("Div1030")) {
        EXPECT_EQ(value.toStdString(), c.Flag) << key.second;
        ++columns;
      }
    EXPECT_GT(columns, 0);
  }
}

namespace {

// A card as the user types it on a dossier.
const std::pair<qint64, const char*> kTypedCard[] = {
    {10010000100, "Anne Roux"},  {10010000110, "Gérante"},     {10010000150, "04 76 00 00 00"}, {10010000180, "SAS"},
    {10010006180, "a@roux.fr"},  {10010000530, "Atelier de"},  {10010000540, "décolletage"},    {10010000230, "Anne Roux"},
    {10010000240, "Paul Roux"},  {10010000430, "60"},          {10010000440, "40"},             {10010000070, "Décolletage"},
};

} // namespace

// The card typed for a company stays when a file of that company (same SIREN, or names alike when
// a number is missing) or the first file of a dossier without company comes in: the file fills what
// it carries. Another company's file says it replaces the card, and does.
TEST(ImportIntoDossier, TheCardOfTheSameCompanyStaysAnotherCompanysReplacesIt) {
  struct TCase {
    const char *Name, *DossierSiret, *DossierCompany, *FileId, *FileName;
    bool Year; // the dossier's history holds a year
    bool Replaced;
  } cases[] = {
      {"no company yet", "", "", "12345678900011", "ALPHA BETA", false, false},
      {"a card without number nor year", "", "GAMMA", "", "ALPHA BETA", false, false},
      {"same SIREN, another establishment", "123 456 789 00099", "ALPHA", "12345678900011", "ALPHA BETA", true, false},
      {"same SIREN, no name", "123456789", "", "12345678900011", "ALPHA BETA", true, false},
      {"another SIREN", "987654321 00011", "ALPHA BETA", "12345678900011", "ALPHA BETA", true, true},
      {"no number, the name spelt otherwise", "", "Alpha-Béta SARL", "", "ALPHA BETA", true, false},
      {"no number, another name", "", "GAMMA", "", "ALPHA BETA", true, true},
      {"the file's number missing, another name", "123456789", "GAMMA", "", "ALPHA BETA", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray file = QByteArray("\"NOM\",\"") + c.FileName + "\"\n\"DATECLOT\",\"31/12/2023\"\n\"TELEPHONE\",\"01 99\"\n"
                      "\"OBJET\",\"Mécanique\"\n";
    if (*c.FileId) file += QByteArray("\"Div1000\",\"") + c.FileId + "\"\n";
    TImport t(file);
    for (const auto& [code, value] : kTypedCard) t.Host.Params[code] = QString::fromUtf8(value);
    t.Host.Params[10010000190] = QString::fromUtf8(c.DossierSiret);
    if (*c.DossierCompany) t.Host.HistCodes[{QStringLiteral("Div1010"), 3}] = QString::fromUtf8(c.DossierCompany);
    if (c.Year) t.Host.HistCodes[{QStringLiteral("Div10"), 3}] = QStringLiteral("31/12/2022");
    t.Extras.OnReset = [&] { t.Host.Params.clear(); };
    QString question;
    t.Host.OkCancel = [&](const QString& q) {
      question = q;
      return true;
    };
    ASSERT_TRUE(t.Run());
    EXPECT_EQ(question.contains(TImportIntoDossier::CardReplacedText(QStringLiteral("ALPHA BETA"))), c.Replaced) << question.toStdString();
    EXPECT_EQ(t.Extras.Log.contains(QStringLiteral("raz params")), c.Replaced);
    EXPECT_EQ(t.Host.Params[10010000150], QStringLiteral("01 99")); // carried by the file
    for (const auto& [code, value] : kTypedCard)
      if (code != 10010000150 && code != 10010000070) EXPECT_EQ(t.Host.ParamValue(code), c.Replaced ? QString() : QString::fromUtf8(value)) << code;
    // The activity the file names replaces the typed one only with the card.
    EXPECT_EQ(t.Host.Params[10010000070], c.Replaced ? QStringLiteral("Mécanique") : QStringLiteral("Décolletage"));
  }
}

// The same company's file that lists shareholders replaces the card's whole list.
TEST(ImportIntoDossier, TheFilesShareholdersReplaceTheWholeList) {
  TImport t("\"NOM\",\"ALPHA\"\n\"DATECLOT\",\"31/12/2023\"\n\"SHARNAME\",\"Holding Alpha\"\n\"SHARTPERC\",\"100\"\n");
  for (const auto& [code, value] : kTypedCard) t.Host.Params[code] = QString::fromUtf8(value);
  ASSERT_TRUE(t.Run());
  EXPECT_FALSE(t.Extras.Log.contains(QStringLiteral("raz params")));
  EXPECT_EQ(t.Host.Params[10010000230], QStringLiteral("Holding Alpha"));
  EXPECT_EQ(t.Host.Params[10010000430], QStringLiteral("100"));
  EXPECT_EQ(t.Host.Params[10010000240], QString());
  EXPECT_EQ(t.Host.Params[10010000440], QString());
  EXPECT_EQ(t.Host.Params[10010000100], QStringLiteral("Anne Roux"));
}
