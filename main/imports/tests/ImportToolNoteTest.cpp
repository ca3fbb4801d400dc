// The note the expert program makes from an imported dossier, read back: its text, its language,
// its pages and its figures against the printed dossier.
#include "main/imports/tests/ImportToolSupport.h"

namespace importtool {

// The note the client reads, made by the batch run from the dossier's packet and read back with
// pdftotext: the verdict, the rating and the criteria from one computation; the identity block
// from the dossier; every ratio with its unit; French elision. Also for a packet that lacks its
// identity rows and imposes a rating that is no rating.
TEST(ImportTool, NoteTellsTheTruthAboutTheDossier) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  const QString examples = QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/");
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("ESPACE BOULANGER");
  r.Siret = QStringLiteral("51827439000017");
  // The normal example's last year, box by box.
  static const char* boxes = "FF 960000;FI 240000;FM 12000;FP 6000;FQ 1200;FU 360000;FV -6000;FW 180000;FX 24000;FY 300000;FZ 120000;"
                             "GA 72000;GC 4800;GE 2400;GL 1200;GR 14400;HB 9600;HF 7200;HK 36000;AN 60000;AP 360000;AQ 144000;"
                             "AR 480000;AS 300000;AT 72000;AU 36000;BF 12000;BL 96000;BR 72000;BS 4800;BX 240000;BY 7200;BZ 36000;"
                             "CD 24000;CF 60000;CH 6000;DA 120000;DD 12000;DG 240000;DH 4800;DI 115200;DP 18000;DU 300000;EH 36000;"
                             "DV 12000;DX 108000;DY 72000;DZ 6000;EA 12000;EB 6000";
  for (const QString& box : QString::fromLatin1(boxes).split(u';')) {
    const QString code = box.section(u' ', 0, 0), amount = box.section(u' ', 1);
    const char* form = code[0] < u'D' ? "2050" : code[0] < u'F' ? "2051" : code[0] < u'H' ? "2052" : "2053";
    r.Amounts.append({QString::fromLatin1(form), code, QString(amount).remove(u'-'), amount.startsWith(u'-')});
  }
  const QString edi = Write(dir, "boulangerie.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
  const QString imported = dir.filePath(QStringLiteral("importe.zt7"));
  ASSERT_EQ(Tool(dir, {QStringLiteral("import"), edi, imported}).Code, 0);

  struct TCase {
    const char* Name;
    QString Dossier;
    QString Company, Siret; // the company as the note names it: the legal name, else the dossier's
    bool Identity;    // the example's identity card: NAF, capital, address
    bool Damaged;     // identity rows removed, the rating imposed as "abc" and 12
  } cases[] = {
      {"liasse normale", examples + QStringLiteral("Ateliers Vellorin - liasse normale.zt7"), QStringLiteral("Ateliers Vellorin SAS"),
       QStringLiteral("51827439000017"), true, false},
      {"liasse simplifiée", examples + QStringLiteral("Ateliers Vellorin - liasse simplifiée.zt7"), QStringLiteral("Ateliers Vellorin SAS"),
       QStringLiteral("51827439000017"), true, false},
      {"liasse importée", imported, QStringLiteral("ESPACE BOULANGER"), QStringLiteral("51827439000017"), false, false},
      {"paquet abîmé", examples + QStringLiteral("Ateliers Vellorin - liasse normale.zt7"), QStringLiteral("Ateliers Vellorin SAS"),
       QString(), false, true},
  };
  const QString xml = dir.filePath(QStringLiteral("data/zelvane/expert/expert.xml"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRun run = Tool(dir, {QStringLiteral("expert-xml"), c.Dossier});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    if (c.Damaged) {
      QFile f(xml);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      QString data = QString::fromUtf8(f.readAll());
      f.close();
      static const QRegularExpression identity(QStringLiteral("<ROW CODE=\"2999999(19|20|21|22|23|24|43|44|45|46)\"[^>]*/>"));
      data.remove(identity);
      static const QRegularExpression imposed(QStringLiteral("(<ROW CODE=\"123456789\"[^>]*)V3=\"[^\"]*\""));
      data.replace(imposed, QStringLiteral("\\1V3=\"abc\""));
      data.replace(QRegularExpression(QStringLiteral("(<ROW CODE=\"123456789\"[^>]*)V2=\"[^\"]*\"")), QStringLiteral("\\1V2=\"12\""));
      // The accounts marked consolidated.
      data.replace(QRegularExpression(QStringLiteral("<ROW CODE=\"299999930\"[^>]*/>")),
                   QStringLiteral("<ROW CODE=\"299999930\" LIBELLE=\"Comptes consolidés\" V1=\"1\" V2=\"1\" V3=\"1\" V4=\"1\" V5=\"1\" V6=\"1\" />"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(data.toUtf8());
      f.close();
    }
    const QString note = dir.filePath(QStringLiteral("note/") + QString::fromUtf8(c.Name).replace(u' ', u'-'));
    run = Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
               QStringLiteral("ZelvaneExpert"));
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QString text = PdfText(note + QStringLiteral(".pdf"));
    ASSERT_FALSE(text.isEmpty());

    // Verdict, rating and criteria: one computation.
    static const QRegularExpression verdict(QStringLiteral("La situation (?:de |d')(.+?) pour la période .*? est (.+?)\\.\\s"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch v = verdict.match(text);
    ASSERT_TRUE(v.hasMatch()) << text.toStdString();
    EXPECT_EQ(v.captured(1).simplified(), c.Company);
    static const QRegularExpression score(QStringLiteral("Note globale : ([\\d,]+)/10"));
    const QRegularExpressionMatch s = score.match(text);
    ASSERT_TRUE(s.hasMatch());
    const double rating = Number(s.captured(1));
    EXPECT_EQ(v.captured(2).simplified(), VerdictOf(rating)) << rating;
    // The four criteria are rated; the strengths and weaknesses are the global profile's texts,
    // which count a criterion favourable from a note of 5 on: a criterion rated above "moyenne"
    // is a strength, one rated below a weakness, and a "moyenne" one is in one of the two lists.
    static const QRegularExpression criterion(QStringLiteral("\\n(Robustesse|Normalité|Rentabilité|Solvabilité) : ([^.\\n]+)\\."));
    static const QRegularExpression strengths(QStringLiteral("Points forts : ([^\\n]*)"));
    static const QRegularExpression weaknesses(QStringLiteral("Points faibles : ([^\\n]*)"));
    static const QStringList scale{QStringLiteral("très insuffisante"), QStringLiteral("insuffisante"), QStringLiteral("un peu faible"),
                                   QStringLiteral("moyenne"), QStringLiteral("satisfaisante"), QStringLiteral("bonne"), QStringLiteral("excellente")};
    const QString strong = strengths.match(text).captured(1), weak = weaknesses.match(text).captured(1);
    ASSERT_FALSE(weak.isEmpty()) << text.toStdString();
    int criteria = 0;
    for (auto it = criterion.globalMatch(text); it.hasNext() && criteria < 4; ++criteria) {
      const auto m = it.next();
      const qsizetype grade = scale.indexOf(m.captured(2).simplified());
      ASSERT_GE(grade, 0) << m.captured(0).toStdString();
      const QString name = m.captured(1).toLower();
      if (grade == 3) {
        EXPECT_NE(strong.contains(name), weak.contains(name)) << m.captured(0).toStdString() << " / " << strong.toStdString();
        continue;
      }
      EXPECT_EQ(strong.contains(name), grade > 3) << m.captured(0).toStdString() << " / " << strong.toStdString();
      EXPECT_EQ(weak.contains(name), grade < 3) << m.captured(0).toStdString() << " / " << weak.toStdString();
    }
    ASSERT_EQ(criteria, 4) << text.toStdString();

    // "de" elided before a vowel, never written before one.
    static const QRegularExpression noElision(QStringLiteral("\\b[Dd]e [AEIOUYÉÈaeiouyéè]"));
    EXPECT_FALSE(noElision.match(text).hasMatch()) << noElision.match(text).captured(0).toStdString();

    // Every ratio of the note as the template's mask or the factor's own writes it: "label : value
    // (qualifier)", "%" right after a percentage, no unit word added.
    static const QRegularExpression ratio(QStringLiteral("\\n[^\\n:]+ : (-?[\\d\\x{A0} ]+(?:,\\d+)?)(\\x{A0}| )?(%|jours|fois|ans)? \\("));
    int ratios = 0, percents = 0;
    for (auto it = ratio.globalMatch(text); it.hasNext(); ++ratios) {
      const auto m = it.next();
      EXPECT_TRUE(m.captured(3).isEmpty() || (m.captured(3) == QLatin1String("%") && m.captured(2).isEmpty())) << m.captured(0).toStdString();
      percents += m.captured(3) == QLatin1String("%");
    }
    EXPECT_GE(ratios, 5);
    EXPECT_GE(percents, 3);

    // The identity block's lines in their order.
    if (c.Damaged) {
      EXPECT_TRUE(text.contains(QStringLiteral("Siret :"))) << "the block stays, with what is there";
      EXPECT_TRUE(text.contains(QStringLiteral("Comptes consolidés."))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("Comptes sociaux.")));
      continue;
    }
    QStringList order{QStringLiteral("Dénomination sociale :"), QStringLiteral("Capital social :"), QStringLiteral("Adresse :"),
                      QStringLiteral("Siret :"), QStringLiteral("Comptes sociaux."), QStringLiteral("Activité :")};
    if (c.Identity) order.insert(5, QStringLiteral("Code APE 2008 :"));
    qsizetype at = 0;
    for (const QString& line : order) {
      const qsizetype next = text.indexOf(line, at);
      EXPECT_GT(next, at - 1) << line.toStdString();
      if (next >= 0) at = next;
    }
    EXPECT_TRUE(text.contains(c.Siret));
    if (c.Identity) {
      EXPECT_TRUE(text.contains(QStringLiteral("2511Z")));
      EXPECT_TRUE(text.contains(QStringLiteral("Fabrication de structures métalliques et de parties de structures")));
      // The capital as the dossier's row holds it.
      static const QRegularExpression capital(QStringLiteral("Capital social :\\s*100000\\s*Adresse :"));
      EXPECT_TRUE(capital.match(text).hasMatch()) << text.toStdString();
    }
    static const QRegularExpression activity(QStringLiteral("Activité :\\s*(\\S[^\\n]*)"));
    EXPECT_TRUE(activity.match(text).hasMatch()) << "an activity label";
  }
}

// With German chosen, the import says what it says in German and notes the total it could not make
// whole in German; a whole return imported later with French chosen takes that note away as it
// takes a French one.
TEST(ImportTool, AGermanImportSpeaksAndNotesInGermanAFrenchOneClearsItsNote) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn older, newer;
  older.Closing = QStringLiteral("20241231");
  older.Amounts = {{"2050", "AA", "1000"}, {"2055", "CY", "700"}};
  newer.Closing = QStringLiteral("20251231");
  newer.Amounts = {{"2050", "AA", "2000"}, {"2055", "CY", "777"}};
  const QString edi = Write(dir, "editions.edi", imports::testing::TEdiWriter().Interchange({older, newer}));
  const QString out = dir.filePath(QStringLiteral("editions.zt7"));
  const auto language = [&](int index) {
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    Write(dir, "config/zelvanelauncher7.ini", QStringLiteral("[General]\nLangue=%1\n").arg(index).toUtf8());
  };
  const auto saved = [&] {
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  language(3);
  TRun r = Tool(dir, {QStringLiteral("import"), edi, out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("Steuererklärung Nr. 2: Formularausgabe 2025 (Abschlussdatum)"))) << r.Out.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("Steuererklärung Nr. 2: Feld 2055-CY (Betrag 777): seine Bedeutung in der Formularausgabe 2025 ist unbekannt; nicht übernommen")))
      << r.Err.toStdString();
  EXPECT_TRUE(saved().contains(QStringLiteral("Unvollständige Summe (Geschäftsjahr zum 31/12/2025): Felder unbekannter Bedeutung in der Formularausgabe "
                                              "2025, nicht übernommen: 2055-CY (777)")));
  EXPECT_FALSE(saved().contains(QStringLiteral("Total incomplet")));
  language(1);
  r = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--return"), QStringLiteral("1"), QStringLiteral("--years"), QStringLiteral("-,-,2024")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_FALSE(saved().contains(QStringLiteral("Unvollständige Summe")));
  EXPECT_FALSE(saved().contains(QStringLiteral("Total incomplet")));
}

// A dossier imported with German chosen: its expert file gives each closing date after the title's
// ":", and the expert program's note names the periods in its own French words.
TEST(ImportTool, AGermanDossiersExpertNoteNamesItsPeriodsInFrench) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn older, newer;
  older.Name = newer.Name = QStringLiteral("SCHREINEREI MÜLLER");
  older.Closing = QStringLiteral("20231231");
  older.Amounts = {{"2050", "AA", "1000"}, {"2052", "FL", "9000"}};
  newer.Closing = QStringLiteral("20241231");
  newer.Amounts = {{"2050", "AA", "2000"}, {"2052", "FL", "9500"}};
  const QString edi = Write(dir, "zwei.edi", imports::testing::TEdiWriter().Interchange({older, newer}));
  QDir().mkpath(dir.filePath(QStringLiteral("config")));
  Write(dir, "config/zelvanelauncher7.ini", "[General]\nLangue=3\n");
  const QString out = dir.filePath(QStringLiteral("zwei.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), edi, out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  shared::TExpertXmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(ReadExpertXml(dir, out, dir.filePath(QStringLiteral("expert/expert.xml")), doc));
  const shared::TXMLROWType title = doc.FindRow(299999964), label = doc.FindRow(299999956);
  ASSERT_FALSE(title.IsNull());
  ASSERT_FALSE(label.IsNull());
  EXPECT_TRUE(label.V(3).startsWith(QStringLiteral("Geschäftsjahr"))) << "a German dossier: " << label.V(3).toStdString();
  EXPECT_EQ(title.V(2).section(u':', 1).trimmed(), QStringLiteral("31/12/2023")) << title.V(2).toStdString();
  EXPECT_EQ(title.V(3).section(u':', 1).trimmed(), QStringLiteral("31/12/2024")) << title.V(3).toStdString();

  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
  r = Tool(dir, {QStringLiteral("expert-xml"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  const QString note = dir.filePath(QStringLiteral("note/r"));
  r = Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
           QStringLiteral("ZelvaneExpert"));
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {note + QStringLiteral(".pdf"), QStringLiteral("-")});
  p.waitForFinished(30000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains(QStringLiteral("sur Exercice 31/12/2024"))) << text.left(2000).toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Geschäftsjahr"))) << text.left(2000).toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("jahr 31"))) << text.left(2000).toStdString();
}

// The note's pages as the client sees them, read back by pdftotext (word boxes), pdftoppm (the
// page's pixels) and pdfimages (the charts): no title alone at a page's foot, the bullets of every list alike, and no chart bar
// drawn in the colour of a problem when the example's charted factors all sit in good zones.
TEST(ImportTool, NotePagesLookRight) {
  for (const char* tool : {"pdftotext", "pdftoppm", "pdfimages"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " absent";
  QTemporaryDir dir;
  ASSERT_EQ(Tool(dir, {QStringLiteral("expert-xml"), QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7")}).Code, 0);
  const QString note = dir.filePath(QStringLiteral("note"));
  ASSERT_EQ(Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
                 QStringLiteral("ZelvaneExpert"))
                .Code,
            0);
  const QString pdf = note + QStringLiteral(".pdf");

  // Each line's first word; a dark spot just left of it is the line's bullet.
  struct TBullet {
    int Left, Width, Height;
    double Offset; // spot's middle below the word's middle, in pixels
  };
  QList<TBullet> bullets;
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (int page = 1; page <= 8; ++page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    if (!boxes.contains(QLatin1String("<word"))) break;
    const TPage image = Render(pdf, page, dir.filePath(QStringLiteral("page")));
    ASSERT_GT(image.Width, 0);
    QMap<int, std::tuple<double, double, double, QString>> firsts; // line (yMin) -> first word
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
      const auto m = it.next();
      const double x = m.captured(1).toDouble(), y0 = m.captured(2).toDouble(), y1 = m.captured(3).toDouble();
      const int line = int(std::lround(y0));
      if (!firsts.contains(line) || std::get<0>(firsts[line]) > x) firsts[line] = {x, y0, y1, m.captured(4)};
    }
    for (const auto& [x, y0, y1, text] : firsts) {
      if (text.isEmpty() || !text.at(0).isLetter()) continue;
      int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
      for (int py = int(y0 * 2); py <= int(y1 * 2); ++py)
        for (int px = int((x - 12) * 2); px < int((x - 1.5) * 2); ++px)
          if (image.Dark(px, py)) {
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
          }
      if (right < 0) continue;
      bullets << TBullet{left, right - left + 1, bottom - top + 1, (top + bottom) / 2.0 - (y0 + y1)};
    }
  }
  ASSERT_GE(bullets.size(), 8);
  const TBullet& model = bullets[bullets.size() / 2];
  for (const TBullet& b : bullets) {
    EXPECT_NEAR(b.Left, model.Left, 1) << "bullets in one column";
    EXPECT_NEAR(b.Width, model.Width, 1) << "bullets of one size";
    EXPECT_NEAR(b.Height, model.Height, 1);
    EXPECT_NEAR(b.Offset, model.Offset, 1.5) << "bullets on their line's middle";
  }

  // The charts: the factors the note charts are all rated well ("très bonne", "modéré"), so no
  // bar is red.
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Charges de personnel / valeur ajoutée : 61,9% (modéré)"))) << text.toStdString();
  // The turnover went from 1 000 000 to 1 200 000 EUR over the three years, 1 100 000 the year
  // before the last: the note gives the last year's change, as the dossier does.
  EXPECT_TRUE(text.contains(QStringLiteral("Sur la dernière période, il évolue de 9,1%"))) << text.toStdString(); // the template's mask
  EXPECT_FALSE(text.contains(QStringLiteral("20,0%"))) << text.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("img"))});
  p.waitForFinished(60000);
  // Each picture's page and print resolution: "page num type width height ... x-ppi y-ppi ...".
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  p.waitForFinished(60000);
  QMap<int, std::pair<int, double>> placed; // picture number -> page, pixels per inch
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() > 13 && f[2] == "image") placed[f[1].toInt()] = {f[0].toInt(), f[12].toDouble()};
  }
  // "Facteurs explicatifs" comes before its first chart, on its page or on the page before.
  int factorsPage = 0, firstChartPage = 0;
  for (int page = 1; page <= 8 && !factorsPage; ++page) {
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    if (QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Facteurs explicatifs"))) factorsPage = page;
  }
  int charts = 0;
  for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("img-*.png")})) {
    const QImage image(dir.filePath(name));
    if (image.width() < 400) continue; // icons, the score gauge
    const auto [page, ppi] = placed.value(name.mid(4, 3).toInt());
    if (!firstChartPage) firstChartPage = page;
    // The dates under the bars: the lowest band of rows with black inside the frame (the value
    // axis' labels at the left left out), none touching the picture's side margin, at 7 points
    // or more as printed (their height from accents to baseline about 0.7 of the size).
    const auto blackRight = [&image](int y) {
      int right = -1;
      for (int x = image.width() / 6; x < image.width() - 4; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() < 80 && c.green() < 80 && c.blue() < 80) right = x;
      }
      return right;
    };
    int bottom = image.height() - 5;
    while (bottom > image.height() / 2 && blackRight(bottom) < 0) --bottom;
    int top = bottom;
    while (top > image.height() / 2 && blackRight(top - 1) >= 0) --top;
    ASSERT_GT(bottom, top) << name.toStdString() << ": no date under the bars";
    for (int y = top; y <= bottom; ++y)
      EXPECT_LT(blackRight(y), image.width() - 16) << name.toStdString() << ": a date cut at the right edge, row " << y;
    EXPECT_GE((bottom - top + 1) * 72.0 / ppi, 7 * 0.7) << name.toStdString() << ": dates smaller than 7 points";
    ++charts;
    qsizetype red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 220 && c.green() < 60 && c.blue() < 60) ++red;
      }
    EXPECT_LT(double(red) / (qsizetype(image.width()) * image.height()), 0.01) << name.toStdString();
  }
  EXPECT_GE(charts, 3);
  EXPECT_GT(factorsPage, 0);
  EXPECT_TRUE(firstChartPage == factorsPage || firstChartPage == factorsPage + 1) << factorsPage << " " << firstChartPage;
}

// The note and the printed dossier of each example: where a note line and a dossier row carry the
// same name, the note's figure is one of the row's (amounts in thousands); every ratio the dossier
// computes too is printed by the note under the dossier's name, with the dossier's figure.
TEST(ImportTool, NoteFiguresEqualTheDossiersUnderOneName) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  // The examples, and dossiers imported from a normal return and from simplified ones.
  QTemporaryDir imported;
  QStringList dossiers;
  for (const char* name : {"Ateliers Vellorin - liasse normale.zt7", "Ateliers Vellorin - liasse simplifiée.zt7"})
    dossiers << QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/") + QString::fromUtf8(name);
  for (const print::test::TImported& d : print::test::ImportedDossiers(QStringLiteral(ZELVANE_PROGRAM_DIR), imported.path())) {
    ASSERT_FALSE(d.File.isEmpty()) << d.Company.toStdString();
    dossiers << d.File;
  }
  for (const QString& dossier : dossiers) {
    SCOPED_TRACE(dossier.toStdString());
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("dossier.pdf"));
    ASSERT_EQ(Tool(dir, {QStringLiteral("pdf"), dossier, printed}, QStringLiteral("zvdossier"), 300).Code, 0);
    ASSERT_EQ(Tool(dir, {QStringLiteral("expert-xml"), dossier}).Code, 0);
    const QString note = dir.filePath(QStringLiteral("note"));
    ASSERT_EQ(Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
                   QStringLiteral("ZelvaneExpert"))
                  .Code,
              0);
    // The dossier's rows: a label, then figures.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString dossierText = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression row(QStringLiteral("^\\s*(\\S.*?\\S)\\s{2,}(-?\\d[\\d ,%\\s-]*)$"), QRegularExpression::MultilineOption);
    std::map<QString, QList<double>> rows;
    for (auto it = row.globalMatch(dossierText); it.hasNext();) {
      const auto m = it.next();
      // A narrow column leaves one space between an amount and the next figure ("117 000 100,0%"):
      // every run of groups that reads as one figure counts.
      QList<double>& figures = rows[LabelKey(m.captured(1))];
      const QStringList groups = m.captured(2).split(u' ', Qt::SkipEmptyParts);
      static const QRegularExpression head(QStringLiteral("^-?\\d{1,3}(,\\d+)?%?$")), thousands(QStringLiteral("^\\d{3}(,\\d+)?%?$"));
      for (qsizetype a = 0; a < groups.size(); ++a)
        for (qsizetype b = a; b < groups.size() && (b == a ? head : thousands).match(groups[b]).hasMatch(); ++b) {
          figures << Number(groups.mid(a, b - a + 1).join(QString()).remove(u'%'));
          if (groups[b].contains(u',') || groups[b].endsWith(u'%')) break;
        }
    }
    // The note's lines "label : figure unit (qualifier)" and the rows of its balance-sheet table.
    QProcess n;
    n.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), note + QStringLiteral(".pdf"), QStringLiteral("-")});
    n.waitForFinished(60000);
    const QString noteText = QString::fromUtf8(n.readAllStandardOutput());
    // The company by its name, never the dossier's file.
    EXPECT_FALSE(noteText.contains(QFileInfo(dossier).completeBaseName())) << noteText.left(800).toStdString();
    static const QRegularExpression line(
        QStringLiteral("^\\s*(\\S[^:\\n]*?)(?: :|\\s{2,}) *(-?\\d[\\d \u00A0]*(?:,\\d+)?)[ \u00A0]*(%|jours|fois|ans|k EUR|EUR)"),
        QRegularExpression::MultilineOption);
    // The ratios of the dossier's annual tables that the note reads.
    static const QStringList shared{QStringLiteral("Capitaux propres / total du bilan"),
                                    QStringLiteral("Endettement financier / capitaux propres"),
                                    QStringLiteral("Dettes financières / CAF sur douze mois (années)"),
                                    QStringLiteral("Crédit clients (jours de CA TTC)"),
                                    QStringLiteral("Crédit fournisseurs (jours d'achats TTC)"),
                                    QStringLiteral("EBE / chiffre d'affaires"),
                                    QStringLiteral("Résultat net / chiffre d'affaires"),
                                    QStringLiteral("Rentabilité des capitaux propres d'ouverture"),
                                    QStringLiteral("Charges financières / EBE"),
                                    QStringLiteral("Charges de personnel / valeur ajoutée")};
    QSet<QString> sharedKeys;
    for (const QString& name : shared) sharedKeys.insert(LabelKey(name));
    int compared = 0, sharedCompared = 0;
    // Ratios the note names in its own words, with the dossier's row that computes them.
    static const std::map<QString, QString> aliases{
        {LabelKey(QStringLiteral("Liquidité générale")), LabelKey(QStringLiteral("Actif circulant / dettes à un an au plus"))}};
    for (const auto& [note, page] : aliases) sharedKeys.insert(note);
    for (auto it = line.globalMatch(noteText); it.hasNext();) {
      const auto m = it.next();
      const auto alias = aliases.find(LabelKey(m.captured(1)));
      const auto found = rows.find(alias != aliases.end() ? alias->second : LabelKey(m.captured(1)));
      const bool isShared = sharedKeys.contains(LabelKey(m.captured(1)));
      // A ratio of zero (no debts, no staff) is left out of the pages with the other rows of zeros.
      EXPECT_TRUE(!isShared || (found != rows.end() && !found->second.isEmpty()) || Number(m.captured(2)) == 0)
          << "not on the dossier's pages: " << m.captured(0).toStdString();
      if (found == rows.end() || found->second.isEmpty()) continue;
      ++compared;
      sharedCompared += isShared ? 1 : 0;
      double value = Number(m.captured(2));
      if (m.captured(3) == QLatin1String("k EUR")) value *= 1000;
      // Thousands to a tenth, euros to the unit, rates and days to their decimal.
      const double tolerance = m.captured(3) == QLatin1String("k EUR") ? 100 : m.captured(3) == QLatin1String("EUR") ? 1 : 0.051;
      const bool equal = std::any_of(found->second.begin(), found->second.end(), [&](double d) { return std::abs(d - value) <= tolerance; });
      EXPECT_TRUE(equal) << m.captured(0).toStdString() << " against " << found->first.toStdString();
    }
    // Rows of zeros are not printed (client43 holds no fixed assets): at least three names shared,
    // and the dossier's ratios that the note shows with a figure.
    EXPECT_GE(compared, 3);
    EXPECT_GE(sharedCompared, 4) << noteText.toStdString();
    // No ratio of the dossier under a name of the note's own.
    for (const char* own : {"Crédit fournisseurs sur achats consommés", "Crédit clients sur chiffre d'affaires HT", "Autonomie financière :",
                            "Capacité de remboursement (dettes", "Poids des frais financiers :", "Taux de marge brute d'exploitation :"})
      EXPECT_FALSE(noteText.contains(QString::fromUtf8(own))) << own;
    // The company's number under "Siret", whatever its length.
    EXPECT_TRUE(noteText.contains(QStringLiteral("Siret :"))) << noteText.toStdString();
    EXPECT_FALSE(noteText.contains(QStringLiteral("SIREN"))) << noteText.toStdString();
  }
}

} // namespace importtool
