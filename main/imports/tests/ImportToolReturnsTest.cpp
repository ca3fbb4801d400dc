// Returns imported by the tool: what the dossier keeps of a previous company and of what the user
// typed, consolidated accounts, unread boxes, files of several returns or editions, the identity.
#include "main/imports/tests/ImportToolSupport.h"

namespace importtool {

// Company B imported over company A: the dossier keeps nothing of A's identity (the address, the
// town, the telephone, the contact), on the card's parameters as in the
// printed identity page read back by pdftotext; the firm and the consultant come from the user's
// settings.
TEST(ImportTool, SecondCompanyKeepsNothingOfTheFirst) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("config")));
  Write(dir, "config/zelvane7.ini", "[user]\nsociete=Cabinet Martin\nconsultant=Claire Dubois\n");
  const QString a = Write(dir, "alpha.txt",
                          "\"NOM\",\"ALPHA INDUSTRIE\"\n\"DATECLOT\",\"31/12/2023\"\n\"MOIS\",\"12\"\n"
                          "\"ADRESSE\",\"12 rue des Alpes\"\n\"CODEPOST\",\"38000\"\n\"VILLE\",\"GRENOBLE\"\n"
                          "\"TELEPHONE\",\"0476112233\"\n\"NOMDI1\",\"Jean Alpin\"\n\"AA\",\"100\"\n");
  const QString b = Write(dir, "beta.txt",
                          "\"NOM\",\"BETA SERVICES\"\n\"DATECLOT\",\"31/12/2023\"\n\"MOIS\",\"12\"\n"
                          "\"VILLE\",\"LYON\"\n\"AA\",\"200\"\n");
  const QString out = dir.filePath(QStringLiteral("dossier.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), a, out, QStringLiteral("--kind"), QStringLiteral("vendor")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  // A dossier parameter as the load lists it (a text that reads as a number keeps its mark).
  const auto param = [&r](qint64 code) { return LoadedParam(r.Out, code); };
  ASSERT_EQ(param(10010000120), "12 rue des Alpes") << r.Out.toStdString();
  ASSERT_EQ(param(10010000150), "0476112233");
  ASSERT_EQ(param(10010000030), "Cabinet Martin");

  r = Tool(dir, {QStringLiteral("import"), b, out, QStringLiteral("--kind"), QStringLiteral("vendor")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  for (const char* first : {"12 rue des Alpes", "GRENOBLE", "0476112233", "Jean Alpin", "ALPHA"})
    EXPECT_FALSE(r.Out.contains(QString::fromUtf8(first))) << first;
  for (const qint64 code : {10010000120, 10010000130, 10010000140, 10010000150, 10010000100})
    EXPECT_EQ(param(code), "") << code;
  EXPECT_EQ(param(10010000141), "LYON");
  EXPECT_EQ(param(10010000030), "Cabinet Martin");
  EXPECT_EQ(param(10010000040), "Claire Dubois");

  const QString pdf = dir.filePath(QStringLiteral("identite.pdf"));
  r = Tool(dir, {QStringLiteral("pdf"), out, pdf, QStringLiteral("--elements"), QStringLiteral("1")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QString page = PdfText(pdf);
  EXPECT_TRUE(page.contains(QStringLiteral("BETA SERVICES"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("LYON")));
  EXPECT_TRUE(page.contains(QStringLiteral("Cabinet Martin")));
  EXPECT_TRUE(page.contains(QStringLiteral("Claire Dubois")));
  for (const char* first : {"Alpes", "GRENOBLE", "0476112233", "Jean Alpin", "ALPHA"})
    EXPECT_FALSE(page.contains(QString::fromUtf8(first))) << first;
}

// A dossier whose advisory firm, consultant, creation date and comments were typed, then saved: a
// return imported into it replaces the company and keeps those; the firm the user's settings hold
// does not take the typed one's place.
TEST(ImportTool, AReturnImportedIntoADossierKeepsWhatTheUserTypedForIt) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("config")));
  Write(dir, "config/zelvane7.ini", "[user]\nsociete=Cabinet Martin\nconsultant=Claire Dubois\n");
  imports::testing::TEdiReturn first, second;
  first.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  first.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  second.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  second.Closing = QStringLiteral("20221231");
  second.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("900")}};
  const imports::testing::TEdiWriter writer({QString(), QStringLiteral("UNOC"), true});
  const QString out = dir.filePath(QStringLiteral("dossier.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), Write(dir, "premiere.edi", writer.Interchange({first})), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();

  // What the wizard and the identity card store, as the saved file holds it.
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(file.readAll());
  file.close();
  const std::pair<qint64, QString> typed[] = {{10010000030, QStringLiteral("Cabinet Arve")},
                                              {10010000040, QStringLiteral("Paul Arve")},
                                              {10010000010, QStringLiteral("14/12/2026")}};
  for (const auto& [code, value] : typed) {
    const QRegularExpression cell(QStringLiteral("(<_%1>\\s*)(?:<Valeur\\s*/>|<Valeur>[^<]*</Valeur>)(\\s*)(?:<Formule\\s*/>|<Formule>[^<]*</Formule>)").arg(code));
    ASSERT_TRUE(xml.contains(cell)) << code;
    xml.replace(cell, QStringLiteral("\\1<Valeur>%1</Valeur>\\2<Formule>%1</Formule>").arg(value));
  }
  ASSERT_TRUE(xml.contains(QStringLiteral("<Commentaires />")));
  xml.replace(QStringLiteral("<Commentaires />"), QStringLiteral("<Commentaires>Suivi par Paul</Commentaires>"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(xml.toUtf8());
  file.close();

  r = Tool(dir, {QStringLiteral("import"), Write(dir, "seconde.edi", writer.Interchange({second})), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("\t31/12/2022\n"))) << "the second return is in";
  for (const auto& [code, value] : typed) EXPECT_EQ(LoadedParam(r.Out, code), value) << code;
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("<Commentaires>Suivi par Paul</Commentaires>")));
}

// A dossier whose accounts are consolidated says so after a save and a reopen: the flag goes
// through the tool's save (resave) and load (expert-xml) into the packet's row 299999930 and onto
// the note.
TEST(ImportTool, ConsolidatedDossierStaysConsolidated) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  QFile example(QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"));
  ASSERT_TRUE(example.open(QIODevice::ReadOnly));
  QByteArray data = example.readAll();
  const QByteArray params = QStringLiteral("<Paramètres>").toUtf8();
  ASSERT_TRUE(data.contains(params));
  // Marked consolidated as the program saves it: the example's own flags (none consolidated) give way.
  data = QString::fromUtf8(data).remove(QRegularExpression(QStringLiteral("<ComptesConsolides>[^<]*</ComptesConsolides>"))).toUtf8();
  data.replace(params, params + "<ComptesConsolides>1;1;1</ComptesConsolides>");
  const QString marked = Write(dir, "marque.zt7", data), resaved = dir.filePath(QStringLiteral("consolide.zt7"));
  TRun run = Tool(dir, {QStringLiteral("resave"), marked, resaved});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  QFile saved(resaved);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("<ComptesConsolides>1;1;1</ComptesConsolides>"));

  const QString xml = dir.filePath(QStringLiteral("data/zelvane/expert/expert.xml"));
  run = Tool(dir, {QStringLiteral("expert-xml"), resaved});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  shared::TExpertXmlDocument doc;
  QString error;
  ASSERT_TRUE(doc.Load(xml, error)) << error.toStdString();
  const shared::TXMLROWType row = doc.FindRow(299999930);
  ASSERT_FALSE(row.IsNull());
  for (int v = 1; v <= 3; ++v) EXPECT_EQ(row.V(v), QStringLiteral("1")) << v;

  const QString note = dir.filePath(QStringLiteral("note"));
  run = Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
             QStringLiteral("ZelvaneExpert"));
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QString text = PdfText(note + QStringLiteral(".pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Comptes consolidés."))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Comptes sociaux.")));
}

// A file of several returns: the latest by default, the one asked with --return, and the
// others named.
// A box of a return that no history row takes is named, as other unread values are.
TEST(ImportTool, UnknownBoxOfAReturnIsNamed) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn a;
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1000")},
               {QStringLiteral("2051"), QStringLiteral("ZQ"), QStringLiteral("77")}};
  const QString edi = Write(dir, "zq.edi", imports::testing::TEdiWriter().Interchange({a}));
  const TRun r = Tool(dir, {QStringLiteral("import"), edi, dir.filePath(QStringLiteral("zq.zt7"))});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("zq.edi : Case 2051-ZQ inconnue de l'historique (montant 77) : non reprise"))) << r.Err.toStdString();
  EXPECT_FALSE(r.Err.contains(QStringLiteral("2050-AA"))) << r.Err.toStdString();
}

// A file of one company's returns fills a column a return, each by its closing date; --return
// names one; returns of several companies give the latest and name the others.
TEST(ImportTool, SeveralReturnsInOneFile) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn a, b, other;
  a.Name = b.Name = QStringLiteral("BOULANGERIE");
  a.Closing = QStringLiteral("20231231");
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1000")}};
  b.Closing = QStringLiteral("20241231");
  b.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("2000")}};
  other = a;
  other.Name = QStringLiteral("PÂTISSERIE");
  other.Siret = QStringLiteral("98765432100019");
  const imports::testing::TEdiWriter writer({QString(), QStringLiteral("UNOC"), true});
  const QString edi = Write(dir, "deux.edi", writer.Interchange({b, a}));
  const QString mixed = Write(dir, "deux-entreprises.edi", writer.Interchange({a, other}));
  struct {
    QString File;
    QStringList Extra;
    QStringList Out;
    const char* NotOut;
    const char* Column3000;
    const char* Column4000;
    const char* Column5000;
  } cases[] = {
      {edi, {}, {"Liasse n° 1 sur 2", "Liasse n° 2 sur 2"}, "--return", "", "1000", "2000"},
      {edi, {QStringLiteral("--return"), QStringLiteral("2")}, {"Liasse n° 2 sur 2", "n° 1 (--return 1)"}, "Liasse n° 1", "", "", "1000"},
      {edi, {QStringLiteral("--years"), QStringLiteral("2024,2023,-")}, {"Liasse n° 1 sur 2", "Liasse n° 2 sur 2"}, "--return", "2000", "1000", ""},
      {mixed, {}, {"Liasse n° 2 sur 2", "n° 1 (--return 1)"}, "Liasse n° 1", "", "", "1000"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString out = dir.filePath(QStringLiteral("d%1.zt7").arg(++n));
    TRun r = Tool(dir, QStringList{QStringLiteral("import"), c.File, out} + c.Extra);
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    for (const QString& line : c.Out) EXPECT_TRUE(r.Out.contains(line)) << n << ' ' << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains(QString::fromUtf8(c.NotOut))) << n << ' ' << r.Out.toStdString();
    r = Tool(dir, {QStringLiteral("load"), out});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const std::pair<const char*, const char*> columns[] = {{"3000", c.Column3000}, {"4000", c.Column4000}, {"5000", c.Column5000}};
    for (const auto& [column, value] : columns) {
      const QString cell = QStringLiteral("\t21000\t%1\t").arg(QLatin1String(column));
      const qsizetype at = r.Out.indexOf(cell);
      EXPECT_EQ(at < 0 ? QString() : r.Out.mid(at + cell.size()).section(u'\n', 0, 0), QLatin1String(value)) << n << ' ' << column;
    }
  }
  EXPECT_EQ(Tool(dir, {QStringLiteral("import"), edi, dir.filePath(QStringLiteral("x.zt7")), QStringLiteral("--return"), QStringLiteral("zéro")}).Code, 2);
  // An interchange without a return: refused, nothing written.
  const QString empty = Write(dir, "vide.edi", "UNB+UNOC:3+S'UNZ+0+R'");
  const TRun none = Tool(dir, {QStringLiteral("import"), empty, dir.filePath(QStringLiteral("vide.zt7"))});
  EXPECT_EQ(none.Code, 1);
  EXPECT_TRUE(none.Err.contains(QStringLiteral("vide.edi ne contient aucune liasse"))) << none.Err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vide.zt7"))));
}

// A return with exports (2052 FK): the customer credit of the dossier and of the expert packet
// grosses up by VAT the domestic sales only, 1,612,000 / (6,640,000 x 1.2 + 1,785,000) x 360 =
// 59.50 days, where the whole turnover grossed up gives 1,612,000 / (8,425,000 x 1.2) x 360 = 57.40.
TEST(ImportTool, ExportSalesCarryNoVatInTheCustomerCredit) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("VERRERIES DU JURA");
  r.Closing = QStringLiteral("20241231");
  r.Amounts = {{"2052", "FF", "8425000"}, {"2052", "FL", "8425000"}, {"2052", "FJ", "6640000"}, {"2052", "FK", "1785000"},
               {"2050", "BX", "1612000"}};
  const QString edi = Write(dir, "jura.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
  const QString out = dir.filePath(QStringLiteral("jura.zt7"));
  TRun run = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--years"), QStringLiteral("-,-,2024")});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  shared::TExpertXmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(ReadExpertXml(dir, out, dir.filePath(QStringLiteral("expert/expert.xml")), doc));
  const shared::TXMLROWType credit = doc.FindRow(290600000);
  ASSERT_FALSE(credit.IsNull());
  QList<double> days;
  for (int v = 1; v <= 6; ++v) {
    bool ok = false;
    const double d = QString(credit.V(v)).replace(u',', u'.').toDouble(&ok);
    if (ok) days << d;
  }
  ASSERT_FALSE(days.isEmpty()) << credit.V(1).toStdString() << " " << credit.V(3).toStdString();
  // The packet carries whole days: 60, where the whole turnover grossed up gave 57.
  EXPECT_TRUE(std::any_of(days.begin(), days.end(), [](double d) { return std::abs(d - 1612000.0 / 9753000 * 360) <= 0.5; }))
      << credit.V(1).toStdString() << " " << credit.V(2).toStdString() << " " << credit.V(3).toStdString();
}

// Returns of the 2024 and the 2025 editions of the forms in one file: a box of 2055 lands on its row
// for the 2024 accounts and is refused, named with its amount, for the 2025 ones (the edition from
// the closing date or from the forms' version field); the dossier's total of 2055 says what it
// lacks; a total the history computes is checked against the file, silent when equal; of the
// France/export split the normal history keeps the export part (FK), the France part is named.
TEST(ImportTool, ReturnsOfTwoEditionsLandByTheirOwnBoxes) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn older, newer;
  older.Name = newer.Name = QStringLiteral("MENUISERIE GIRAUD SARL");
  older.Closing = QStringLiteral("20241231");
  older.Amounts = {{"2050", "AA", "1000"}, {"2055", "CY", "700"}, {"2052", "FC", "600"}, {"2052", "FF", "300"},
                   {"2052", "FI", "100"},  {"2052", "FL", "1000"}, {"2052", "FJ", "800"}, {"2052", "FK", "200"}};
  newer.Closing = QStringLiteral("20251231");
  newer.Amounts = {{"2050", "AA", "2000"}, {"2055", "CY", "777"}, {"2054", "CZ", "555"}, {"2052", "FC", "1200"}, {"2052", "FL", "1300"}};
  const QString edi = Write(dir, "editions.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({older, newer}));
  const QString out = dir.filePath(QStringLiteral("editions.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), edi, out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("liasse n° 1 : Édition 2024 des formulaires (date de clôture)"))) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("liasse n° 2 : Édition 2025 des formulaires (date de clôture)"))) << r.Out.toStdString();
  const QStringList said = {
      "liasse n° 2 : Case 2055-CY (montant 777) : son sens dans l'édition 2025 des formulaires n'est pas connu ; non reprise",
      "liasse n° 2 : Case 2054-CZ (montant 555) : son sens dans l'édition 2025 des formulaires n'est pas connu ; non reprise",
      "liasse n° 2 : Total 2052-FL : le fichier porte 1300, l'historique calcule 1200 (écart 100)",
      "liasse n° 1 : Cases 2052-FJ (montant 800), chiffre d'affaires net France / export : l'historique n'en garde que le total 2052-FL",
  };
  for (const QString& line : said) EXPECT_TRUE(r.Err.contains(QStringLiteral("editions.edi : ") + line)) << line.toStdString() << "\n" << r.Err.toStdString();
  for (const char* never : {"inconnue", "liasse n° 1 : Total 2052-FL", "2055-CY (montant 700)"})
    EXPECT_FALSE(r.Err.contains(QString::fromUtf8(never))) << never << "\n" << r.Err.toStdString();

  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QMap<QString, QString> cells = HistoryCells(r.Out);
  EXPECT_EQ(cells.value(QStringLiteral("21000\t4000")), QStringLiteral("1000"));
  EXPECT_EQ(cells.value(QStringLiteral("21000\t5000")), QStringLiteral("2000"));
  EXPECT_EQ(cells.value(QStringLiteral("200200\t4000")), QStringLiteral("700")); // 2055-CY, 2024 edition
  EXPECT_EQ(cells.value(QStringLiteral("200200\t5000")).toDouble(), 0); // empty
  EXPECT_EQ(cells.value(QStringLiteral("363700\t4000")), QStringLiteral("200")); // 2052-FK, the export turnover the history keeps
  for (const QString& value : cells) EXPECT_NE(value, QStringLiteral("777"));
  for (const QString& value : cells) EXPECT_NE(value, QStringLiteral("555"));

  // The note of the 2055 total in the 2025 column, read from the saved file.
  QFile saved(out);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(xml.contains(QStringLiteral("Total incomplet (exercice clos le 31/12/2025) : cases de sens inconnu dans l'édition 2025 des "
                                          "formulaires, non reprises : 2055-CY (777)")))
      << "no note on the total";
  EXPECT_FALSE(xml.contains(QStringLiteral("exercice clos le 31/12/2024) : cases")));
  saved.close();
  // The 2024 return imported again into the 2025 column: its total is whole, the note goes.
  r = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--return"), QStringLiteral("1"), QStringLiteral("--years"), QStringLiteral("-,-,2024")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_FALSE(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("Total incomplet")));
  saved.close();

  // The version field names the edition before the closing date does.
  struct {
    const char* Closing;
    const char* Edition;
    bool Lands;
  } cases[] = {{"20250630", "2025", false}, {"20251231", "2024", true}, {"20250630", "", true}};
  int n = 0;
  for (const auto& c : cases) {
    imports::testing::TEdiReturn one = older;
    one.Closing = QLatin1String(c.Closing);
    one.Edition = QLatin1String(c.Edition);
    const QString file = Write(dir, QStringLiteral("v%1.edi").arg(++n).toUtf8().constData(), imports::testing::TEdiWriter().Interchange({one}));
    const QString target = dir.filePath(QStringLiteral("v%1.zt7").arg(n));
    r = Tool(dir, {QStringLiteral("import"), file, target});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Err.contains(QStringLiteral("Case 2055-CY (montant 700)")), !c.Lands) << n;
    r = Tool(dir, {QStringLiteral("load"), target});
    EXPECT_EQ(HistoryCells(r.Out).value(QStringLiteral("200200\t5000")).toDouble(), c.Lands ? 700 : 0) << n;
  }
}

// The identity a return holds reaches the dossier's card: the legal name ("Raison sociale"), the
// legal form its name carries, the activity code, the address and the country; the printed
// identity page shows them, not the file's name.
TEST(ImportTool, ReturnFillsTheIdentityCard) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  imports::testing::TEdiReturn r1;
  r1.Name = QStringLiteral("SARL BOULANGERIE DU PORT");
  r1.Address = QStringLiteral("4 QUAI DES PÊCHEURS");
  r1.Town = QStringLiteral("CONCARNEAU");
  r1.Postcode = QStringLiteral("29900");
  r1.Activity = QStringLiteral("1071C");
  r1.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("10")}};
  const QString edi = Write(dir, "client42.edi", imports::testing::TEdiWriter().Interchange({r1}));
  const QString out = dir.filePath(QStringLiteral("client42.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), edi, out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const auto param = [&r](qint64 code) { return LoadedParam(r.Out, code); };
  const std::pair<qint64, const char*> expected[] = {
      {10010000050, "SARL BOULANGERIE DU PORT"}, {10010000180, "SARL"}, {10010000070, "Boulangerie et boulangerie-pâtisserie"},
      {10010006260, "1071C;Boulangerie et boulangerie-pâtisserie"},
      {10010000120, "4 QUAI DES PÊCHEURS"},      {10010000140, "29900"}, {10010000141, "CONCARNEAU"},
      {10010005380, "France"},                   {10010000190, "12345678900011"},
  };
  for (const auto& [code, value] : expected) EXPECT_EQ(param(code), QString::fromUtf8(value)) << code;

  const QString pdf = dir.filePath(QStringLiteral("identite.pdf"));
  r = Tool(dir, {QStringLiteral("pdf"), out, pdf, QStringLiteral("--elements"), QStringLiteral("1")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QString page = PdfText(pdf);
  for (const char* text : {"SARL BOULANGERIE DU PORT", "Boulangerie et boulangerie-pâtisserie", "France", "CONCARNEAU"})
    EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

} // namespace importtool
