// The identity card's rules: activity split, code validators, SIRET forms, mandatory fields, the
// parameters written in normal mode (INI keys only when typed) and the history identity rows.
#include "main/dossier/IdentityCard.h"
#include "main/dossier/tests/FakeHosts.h"

#include "platform/text/FormatSettings.h"
#include "shared/ZelvaneIni.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::dossier {
namespace {

using test::TFakeIdentityHost;

class IdentityCardTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ZELVANE_CONFIG_DIR", Dir.path().toUtf8());
    text::SetFormatSettings(text::FrenchFormatSettings());
  }
  QTemporaryDir Dir;
  TFakeIdentityHost Host;
};

TEST_F(IdentityCardTest, ActivitySplitsAtTheLastSeparatorUpTo80) {
  const QString eighty = QString(79, 'a') + "b";
  const QString words = QString(70, 'x') + " yyyy,zzzz" + "-suite"; // 86 characters
  struct Case {
    QString text, first, second;
  } cases[] = {
      {eighty, eighty, ""},
      {eighty + "c", eighty.left(1), eighty.mid(1) + "c"}, // no separator: cut after the first character
      {words, QString(70, 'x') + " yyyy,", "zzzz-suite"}, // the "-" at 81 is too far
      {"ligne 1\r\nligne 2", "ligne 1ligne 2", ""},
  };
  for (const Case& c : cases) {
    const auto [first, second] = TIdentityCard::SplitActivity(c.text);
    EXPECT_EQ(first, c.first) << c.text.toStdString();
    EXPECT_EQ(second, c.second) << c.text.toStdString();
  }
}

TEST_F(IdentityCardTest, CodeValidatorsAndSiretForms) {
  struct Code {
    const char* typed;
    bool naf2008, naf2003;
    const char* stored;
  } codes[] = {
      {"", true, true, ""},          {"  ", true, true, ""},       {" 6201Z ", true, false, "6201Z"},
      {"1234", false, false, "1234"}, {"123A", false, true, "123A"}, {"12345", false, false, "12345"},
      {"A234B", false, false, "A234B"}, {"6201Z1", false, false, "6201Z1"}, {"620.Z", false, false, "620.Z"},
  };
  for (const Code& c : codes) {
    QString code = c.typed, message;
    EXPECT_EQ(TIdentityCard::ValidateNaf2008(code, message), c.naf2008) << c.typed;
    EXPECT_EQ(code, c.stored);
    if (!c.naf2008) EXPECT_EQ(message, "Le code NAF2008 doit être au format 9999X");
    code = c.typed;
    message.clear();
    EXPECT_EQ(TIdentityCard::ValidateNaf2003(code, message), c.naf2003) << c.typed;
    if (!c.naf2003) EXPECT_EQ(message, "Le code NAF2003 doit être au format 999X");
  }
  struct Siret {
    const char* text;
    bool valid;
  } sirets[] = {{"12345678901234", true}, {"123 456 789 01234", true}, {"123-456-789-01234", true},
                {"1234567890123", false}, {"123456789012345", false}, {"1234567890123A", false},
                {"", false},              {"--------------", false}};
  for (const Siret& s : sirets) EXPECT_EQ(TIdentityCard::SiretValid(s.text), s.valid) << s.text;

  TIdentity id;
  id.NomDossier = "Dossier";
  id.NumeroSiret = "12345678901234";
  id.CodePostal = "75001";
  id.Ville = "Paris";
  EXPECT_TRUE(TIdentityCard::IsComplete(id));
  id.Codenaf2 = "1234";
  EXPECT_FALSE(TIdentityCard::IsComplete(id));
  id.Codenaf2.clear();
  id.Ville.clear();
  EXPECT_FALSE(TIdentityCard::IsComplete(id));
}

TEST_F(IdentityCardTest, ReadAndWriteTheParameters) {
  Host.Params[{TIdentityCard::kSiteWeb, 0}] = "0";
  Host.Params[{TIdentityCard::kDateDossier, 0}] = "pas une date";
  Host.Params[{TIdentityCard::kDateCreation, 0}] = "35796"; // 1 January 1998 as a day number
  Host.Params[{TIdentityCard::kApe2008, 0}] = "6201Z;Programmation informatique";
  Host.Params[{TIdentityCard::kDescription, 0}] = "Première ligne";
  Host.Params[{TIdentityCard::kDescription, 2}] = "Troisième ligne";
  Host.Params[{TIdentityCard::kCapitalPart, 9}] = "12";
  shared::WriteIniString("user", "consultant", "Claire Vasseur");
  TIdentity id = TIdentityCard::Read(Host, "mémo");
  EXPECT_EQ(id.SiteWeb, "");
  EXPECT_EQ(id.DateDossier, QDate::currentDate());
  EXPECT_EQ(id.DateCreation, QDate(1998, 1, 1));
  EXPECT_EQ(id.Codenaf2, "6201Z");
  EXPECT_EQ(id.LibelleNAF2, "Programmation informatique");
  EXPECT_EQ(id.Consultant, "Claire Vasseur");
  EXPECT_EQ(id.ActiviteEntreprise, "Première ligne\nTroisième ligne");
  EXPECT_EQ(id.Capital[9][2], "12");
  EXPECT_EQ(id.Commentaires, "mémo");

  // The consultant came from the INI file: not written back. The organisation was typed.
  id.Organisme = "Cabinet Ormel";
  id.OrganismeTyped = true;
  id.Consultant = "Autre nom";
  id.CodePostal = "01000";
  id.Codenaf2 = " 6201Z ";
  id.LibelleNAF2 = "";
  id.CodeAPE = "";
  id.LibelleAPE = "Libellé sans code";
  id.DateCreation = QDate();
  id.Adresse = "12 rue des Tanneurs\nBâtiment C";
  TIdentityCard::Write(Host, id);
  EXPECT_EQ(shared::ReadIniString("user", "societe", ""), "Cabinet Ormel");
  EXPECT_EQ(shared::ReadIniString("user", "consultant", ""), "Claire Vasseur");
  const auto param = [this](qint64 code, int offset = 0) { return Host.Params.value({code, offset}).toStdString(); };
  EXPECT_EQ(param(TIdentityCard::kCodePostal), "'01000");
  EXPECT_EQ(param(TIdentityCard::kApe2008), "6201Z");
  EXPECT_EQ(param(TIdentityCard::kApe2003), "");
  EXPECT_EQ(param(TIdentityCard::kDateCreation), "");
  EXPECT_EQ(param(TIdentityCard::kDateDossier), QDate::currentDate().toString("dd/MM/yyyy").toStdString());
  EXPECT_EQ(param(TIdentityCard::kAdresse1), "12 rue des Tanneurs");
  EXPECT_EQ(param(TIdentityCard::kAdresse2), "Bâtiment C");
  EXPECT_EQ(param(TIdentityCard::kDescription, 1), "Troisième ligne");
  EXPECT_EQ(param(TIdentityCard::kDescription, 2), "");
  EXPECT_EQ(param(TIdentityCard::kConsultant), "Autre nom");
}

TEST_F(IdentityCardTest, HistoryIdentityRows) {
  TIdentity id;
  id.NumeroSiret = "12345678901234";
  id.NomDossier = "Ateliers Brenval";
  id.Consolidated = true;
  id.ActivitePrincipale = QString(300, 'a');
  TIdentityCard::WriteColumn(Host, id, 2);
  EXPECT_EQ(Host.Hist.value({"SIRET", 2}).toString(), "12345678901234");
  EXPECT_EQ(Host.Hist.value({"Div1030", 2}).toInt(), 1);
  EXPECT_EQ(Host.Hist.value({"CONSOL", 2}).toString(), "Comptes consolidés");
  EXPECT_EQ(Host.Hist.value({"OBJET", 2}).toString().size(), 255);
  const TIdentity back = TIdentityCard::ReadColumn(Host, 2);
  EXPECT_TRUE(back.Consolidated);
  EXPECT_EQ(back.NomDossier, "Ateliers Brenval");
  // An import writes the flag alone: the card shows what it says, whatever text stayed beside it.
  Host.Hist[{"CONSOL", 2}] = "Comptes sociaux";
  Host.Hist[{"Div1030", 2}] = "1";
  EXPECT_TRUE(TIdentityCard::ReadColumn(Host, 2).Consolidated);
  Host.Hist[{"Div1030", 2}] = "0";
  EXPECT_FALSE(TIdentityCard::ReadColumn(Host, 2).Consolidated);
}

} // namespace
} // namespace zelvane::dossier
