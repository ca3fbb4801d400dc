/*
 * Tests the print settings kept in the ini file and in the dossier's parameters. Setting one
 * margin can move its coupled margin and clamps each value to its limits. LoadPrintOptions reads
 * margins and part styles, replacing stored values it cannot use. SavePrintParams writes the
 * margins under "Params" and leaves the older "Impression" keys alone. A part's text comes from
 * the dossier while its style comes from the user's ini. PdfNotOpenedText picks the wording for a
 * failed PDF opening from the error number. Each test works in its own config folder from
 * test::TConfigFolder, so no stored setting leaks between tests.
 */
#include "main/output/print/PrintOptions.h"

#include "main/dossier/DossierLoadForTool.h"
#include "main/output/print/PdfOutput.h"
#include "main/params/DossierParams.h"
#include "PrintTestSupport.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "shared/Books.h"
#include "platform/ini/IniFile.h"
#include "shared/ZelvaneIni.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::print;

// The cases show a gap of at least 5 between top and header and between bottom and footer. Setting
// the header to 30 pushes the top to 35, and setting the top to 12 pulls the header to 7. The top
// is capped at 40, so a header of 36, which would need a top of 41, ends at 35 under a top of 40.
// Left stops at 0.
TEST(Margins, Coupling) {
  struct TCase {
    const char* Name;
    std::array<int, mgCount> Start;
    TMargin Changed;
    int Value;
    std::array<int, mgCount> Expected;
  } cases[] = {
      {"header raises the top", {20, 20, 10, 10, 10, 10}, mgHeader, 30, {35, 20, 10, 10, 30, 10}},
      {"top lowers the header", {20, 20, 10, 10, 10, 10}, mgTop, 12, {12, 20, 10, 10, 7, 10}},
      {"footer raises the bottom", {20, 20, 10, 10, 10, 10}, mgFooter, 35, {20, 40, 10, 10, 10, 35}},
      {"bottom lowers the footer", {20, 20, 10, 10, 10, 10}, mgBottom, 5, {20, 5, 10, 10, 10, 0}},
      {"top clamped to its limits", {20, 20, 10, 10, 10, 10}, mgTop, 99, {40, 20, 10, 10, 10, 10}},
      {"left clamped at 0", {20, 20, 10, 10, 10, 10}, mgLeft, -4, {20, 20, 0, 10, 10, 10}},
      {"header wants a top beyond 40", {20, 20, 10, 10, 10, 10}, mgHeader, 36, {40, 20, 10, 10, 35, 10}},
  };
  for (const TCase& c : cases) {
    std::array<int, mgCount> m = c.Start;
    // SetMargin changes the array in place, including the coupled entry, so the whole array is
    // compared.
    SetMargin(m, c.Changed, c.Value);
    EXPECT_EQ(m, c.Expected) << c.Name;
  }
}

TEST(PrintSettings, BadIniValues) {
  test::TConfigFolder config;
  config.WriteIni("[Params]\nMargeHaute=99\nMargeBasse=abc\nMargeGauche=-3\nMargeEntete=12\n"
                  "[Impression]\nLeftEnteteStyle=abc\nCentralEnteteStyle=128\nRightEnteteStyle=257\nLeftBasStyle=32\nRightBasStyle=32\n");
  // Out-of-range numbers are clamped: top 99 becomes 40 and left -3 becomes 0. The unreadable
  // bottom margin comes back as 20. An unreadable style gives 0.
  const TPrintOptions o = LoadPrintOptions();
  EXPECT_EQ(o.Margins[mgTop], 40);
  EXPECT_EQ(o.Margins[mgBottom], 20);
  EXPECT_EQ(o.Margins[mgLeft], 0);
  EXPECT_EQ(o.Margins[mgHeader], 12);
  EXPECT_EQ(o.Parts[ptHeaderLeft].Style, 0);
  // Style 128 loads as a date at size 9, and its text is filled in when loading, while 257 is kept
  // as stored.
  EXPECT_EQ(o.Parts[ptHeaderCentre].Style, PartStyle::Date | PartStyle::WithSize(0, 9));
  EXPECT_FALSE(o.Parts[ptHeaderCentre].Text.isEmpty()); // today's date
  EXPECT_EQ(o.Parts[ptHeaderRight].Style, 257);
  // Two page-number parts: the first in the order footer left to header right keeps it.
  EXPECT_EQ(o.Parts[ptFooterLeft].Style, PartStyle::PageNumber);
  // Both footer parts ask for the page number; the right one loses it and falls to 0.
  EXPECT_EQ(o.Parts[ptFooterRight].Style, 0);
}

TEST(PrintSettings, PdfScale) {
  test::TConfigFolder config;
  const std::pair<const char*, int> cases[] = {{"", 1}, {"0", 1}, {"abc", 1}, {"-2", 1}, {"1.5", 1}, {"2", 2}, {"3", 3}};
  for (const auto& [text, expected] : cases) {
    // An empty case deletes the key, so the missing setting gives 1, as do zero, negatives,
    // fractions and text.
    if (*text) shared::WriteIniString("params", "PDFScale", text);
    else ini::TIniFile(shared::kZelvaneIni).DeleteKey("params", "PDFScale");
    EXPECT_EQ(PdfScaleSetting(), expected) << text;
  }
}

TEST(PrintSettings, CloseKeepsTheDefaults) {
  test::TConfigFolder config;
  config.WriteIni("[Impression]\nebMargehaute=25\nebPartieGaucheEnt=Cabinet\n");
  TPrintOptions o;
  o.Margins[mgTop] = 30;
  o.Parts[ptHeaderLeft].Text = "autre";
  // Only MargeHaute under "Params" is expected to change; the "Impression" values written
  // beforehand must survive the save.
  SavePrintParams(o);
  EXPECT_EQ(shared::ReadIniString("Impression", "ebMargehaute", ""), "25");
  EXPECT_EQ(shared::ReadIniString("Impression", "ebPartieGaucheEnt", ""), "Cabinet");
  EXPECT_EQ(shared::ReadIniString("Params", "MargeHaute", ""), "30");
}

// The parts open with the dossier's texts and the user's styles, style 0 where none is stored: a
// dossier and a user that never laid out a page get no part of the program's own.
TEST(PrintSettings, PartsAreTheDossiersTextsInTheUsersStyles) {
  ui::test::LaptopApplication();
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  struct TCase {
    const char* Name;
    QString Ini;
    QString HeaderLeft, HeaderRight; // the dossier's texts
    std::array<int, ptCount> Styles;
  } cases[] = {
      {"nothing stored", "", "", "", {0, 0, 0, 0, 0, 0}},
      {"texts without styles", "", "Cabinet Morel", "Bilan 2024", {0, 0, 0, 0, 0, 0}},
      {"styles without texts", "[Impression]\nLeftEnteteStyle=1\nRightBasStyle=32\n", "", "", {1, 0, 0, 0, 0, PartStyle::PageNumber}},
      {"both", "[Impression]\nRightEnteteStyle=2\n", "Cabinet Morel", "", {0, 0, 2, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    test::TConfigFolder config;
    config.WriteIni(c.Ini.toUtf8());
    dossier::LoadDossierForTool(test::ExampleDossier(), test::kProgramDir);
    // All six part codes are emptied first, so only the two texts each case sets can reach the
    // parts.
    for (const char* code : {"10010000990", "10010001000", "10010001010", "10010001020", "10010001030", "10010001040"})
      params::SetParamValue(code, QString());
    params::SetParamValue("10010000990", c.HeaderLeft);
    params::SetParamValue("10010001010", c.HeaderRight);
    const TPrintOptions o = LoadPrintOptions();
    EXPECT_EQ(o.Parts[ptHeaderLeft].Text, c.HeaderLeft) << c.Name;
    EXPECT_EQ(o.Parts[ptHeaderRight].Text, c.HeaderRight) << c.Name;
    for (TPart p : {ptHeaderCentre, ptFooterLeft, ptFooterCentre, ptFooterRight}) EXPECT_EQ(o.Parts[p].Text, QString()) << c.Name << " " << p;
    for (int p = 0; p < ptCount; ++p) EXPECT_EQ(o.Parts[size_t(p)].Style, c.Styles[size_t(p)]) << c.Name << " " << p;
    // The books are released after each case so the next load starts from the dossier file again.
    shared::ReleaseBooks();
  }
}

TEST(PdfOpening, FailureMessage) {
  const QString first = "Le fichier PDF n'a pas pu être ouvert automatiquement,";
  const QString last = "Vous pourrez cependant l'ouvrir dans la fenêtre suivante...";
  const QString association = "sans doute du fait d'une association de fichier incorrecte avec Acrobat Reader (erreur ";
  const QString system = QString::fromUtf8("sans doute du fait d'un problème système (erreur ");
  // Errors 31 and 27 blame the Acrobat Reader file association; the other numbers blame a system
  // problem, and each message ends with the number in brackets.
  const std::pair<int, QString> cases[] = {{31, association + "31)."}, {27, association + "27)."}, {2, system + "2)."}, {4, system + "4)."}};
  for (const auto& [result, second] : cases)
    EXPECT_EQ(PdfNotOpenedText(result), first + "\r\n" + second + "\r\n" + last) << result;
}
