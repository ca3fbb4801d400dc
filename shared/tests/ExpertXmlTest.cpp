#include "shared/ExpertXml.h"
#include "shared/XmlFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::shared;

namespace {

void AddFields(TXMLDATAPACKETType packet, int periods) {
  TXMLFIELDSType fields = packet.METADATA().FIELDS();
  QStringList names = {"CODE", "LIBELLE"};
  for (int n = 1; n <= periods; ++n) names << QStringLiteral("V%1").arg(n) << QStringLiteral("R%1").arg(n);
  for (const QString& name : names) {
    TXMLFIELDType f = fields.Add();
    f.Setattrname(name);
    f.Setfieldtype(name == "CODE" ? "string" : "bin.hex");
    if (name != "CODE") f.SetSUBTYPE("Text");
    f.SetWIDTH(20);
  }
}

} // namespace

TEST(ExpertXml, WrittenPacketReadsBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("expert.xml");
  {
    TExpertXmlDocument doc;
    TXMLDATAPACKETType packet = doc.NewDataPacket();
    AddFields(packet, 3);
    TXMLPARAMSType params = packet.METADATA().PARAMS();
    params.SetDEFAULT_ORDER(1);
    params.SetPRIMARY_KEY(1);
    params.SetLCID(1033);
    TXMLROWDATAType rows = packet.ROWDATA();
    TXMLROWType a = rows.Add();
    a.SetCODE(240100010);
    a.SetLIBELLE("Chiffre d'affaires HT");
    a.SetV(1, "1 250 000");
    a.SetR(3, "12,5");
    TXMLROWType b = rows.Add();
    b.SetCODE(240100010);
    b.SetLIBELLE("doublon");
    TXMLROWType first = rows.Insert(0);
    first.SetCODE(299999999);
    first.SetLIBELLE("Société Exemple");
    QString error;
    ASSERT_TRUE(doc.Save(path, error)) << error.toStdString();
  }
  TExpertXmlDocument doc;
  QString error;
  ASSERT_TRUE(doc.Load(path, error)) << error.toStdString();
  EXPECT_EQ(doc.FieldCount(), 8);
  EXPECT_EQ(doc.PeriodCount(), 3);
  EXPECT_EQ(doc.RowCount(), 3);
  EXPECT_EQ(doc.FindRow(299999999).LIBELLE(), "Société Exemple");
  const TXMLROWType row = doc.FindRow(240100010);
  EXPECT_EQ(row.LIBELLE(), "Chiffre d'affaires HT"); // the first of equal codes
  EXPECT_EQ(row.V(1), "1 250 000");
  EXPECT_EQ(row.R(3), "12,5");
  EXPECT_FALSE(row.HasAttribute("V2"));
  EXPECT_TRUE(doc.FindRow(1).IsNull());
  EXPECT_EQ(doc.DataPacket().METADATA().PARAMS().LCID(), 1033);
}

TEST(ExpertXml, PeriodCountFromTheDeclaredFields) {
  struct Case { int periods; int expected; };
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{6, 6}}) {
    TExpertXmlDocument doc;
    AddFields(doc.NewDataPacket(), c.periods);
    EXPECT_EQ(doc.PeriodCount(), c.expected) << c.periods;
  }
  TExpertXmlDocument odd;
  TXMLFIELDSType fields = odd.NewDataPacket().METADATA().FIELDS();
  for (int i = 0; i < 5; ++i) fields.Add();
  EXPECT_EQ(odd.PeriodCount(), 1);
}

TEST(ExpertXml, RowsWithoutUsableCodeAreNeverFound) {
  TExpertXmlDocument doc;
  QString error;
  ASSERT_TRUE(doc.LoadText("<DATAPACKET><ROWDATA><ROW LIBELLE='sans code'/><ROW CODE='12a'/>"
                           "<ROW CODE=' 42 ' LIBELLE='ok'/></ROWDATA></DATAPACKET>",
                           "expert.xml", error));
  EXPECT_EQ(doc.FindRow(42).LIBELLE(), "ok");
  EXPECT_TRUE(doc.FindRow(12).IsNull());
  EXPECT_EQ(doc.PeriodCount(), 0);
}

TEST(XmlFile, FaultsNameTheFileAndThePlace) {
  QTemporaryDir dir;
  struct Case { const char* content; const char* expected; };
  const Case cases[] = {
      {nullptr, "expert.xml : fichier introuvable"},
      {"<DATAPACKET>\n<ROWDATA>\n</DATAPACKET>", "expert.xml : ligne 3"},
      {"<autre/>", "expert.xml : l'élément racine n'est pas DATAPACKET"},
      {"", "expert.xml :"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath("expert.xml");
    QFile::remove(path);
    if (c.content) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    TExpertXmlDocument doc;
    QString error;
    EXPECT_FALSE(doc.Load(path, error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expected))) << error.toStdString();
    EXPECT_FALSE(doc.IsLoaded());
  }
}

// A file declared in Windows-1252 or Latin-1, however spelt, is converted; any other is read as UTF-8.
TEST(XmlFile, Windows1252FilesAreConverted) {
  struct TCase {
    const char* Declaration;
    bool Converted;
  };
  const TCase cases[] = {{"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", true},
                         {" \n<?XML encoding = 'CP1252'?>", true},
                         {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", true},
                         {"<?xml encoding=\"Latin1\"?>", true},
                         {"<?xml encoding=\"LATIN-1\"?>", true},
                         {"<?xml version=\"1.0\"?>", false},
                         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false},
                         {"<?xml version=\"1.0\"?><!-- windows-1252 -->", false},
                         {"<!-- encoding=\"latin1\" --><?xml version=\"1.0\"?>", false}};
  for (const TCase& c : cases) {
    pugi::xml_document doc;
    QString error;
    ASSERT_TRUE(LoadXmlText(doc, QByteArray(c.Declaration) + "<a nom=\"Appr\xC3\xA9\x63iation\"/>", "x.xml", error)) << c.Declaration;
    EXPECT_EQ(XmlText(doc.child("a").attribute("nom").value()), QString::fromUtf8(c.Converted ? "ApprÃ©ciation" : "Appréciation"))
        << c.Declaration;
  }
}

// A malformed file is told in French, with the file, the line and the column.
TEST(XmlFile, ParseFaultsAreToldInFrench) {
  struct TCase {
    const char* content;
    const char* expected;
  };
  const TCase cases[] = {
      {"<a x=1/>", "d.xml : ligne 1, colonne 6 : un attribut est mal formé."},
      {"<a>\n<b>", "d.xml : ligne 2, colonne 3 : une balise fermante ne correspond pas à la balise ouverte."},
  };
  for (const TCase& c : cases) {
    pugi::xml_document doc;
    QString error;
    EXPECT_FALSE(LoadXmlText(doc, c.content, "d.xml", error));
    EXPECT_EQ(error.toStdString(), c.expected) << c.content;
  }
}

TEST(XmlFile, FailedSaveLeavesNoFile) {
  pugi::xml_document doc;
  doc.append_child("a");
  QString error;
  EXPECT_FALSE(SaveXmlFile(doc, "/nonexistent-folder/x.xml", error));
  EXPECT_TRUE(error.startsWith("x.xml : écriture impossible")) << error.toStdString();
}

namespace zelvane::shared {
namespace {

// A file that is not well-formed XML is named with the line and column of the fault, in French.
TEST(XmlFileMessages, FrenchSentenceWithFileLineAndColumn) {
  struct {
    const char* content;
    const char* expected;
  } cases[] = {
      {"", "objets.xml : ligne 1, colonne 1 : le document n'a pas d'élément racine."},
      {"<a>\n  <b></c>\n</a>", "objets.xml : ligne 2, colonne 8 : une balise fermante ne correspond pas à la balise ouverte."},
      {"<a x=>", "objets.xml : ligne 1, colonne 6 : un attribut est mal formé."},
  };
  for (const auto& c : cases) {
    pugi::xml_document doc;
    QString error;
    EXPECT_FALSE(LoadXmlText(doc, c.content, QStringLiteral("objets.xml"), error)) << c.content;
    EXPECT_EQ(error, QString::fromUtf8(c.expected)) << c.content;
  }
}

} // namespace
} // namespace zelvane::shared
