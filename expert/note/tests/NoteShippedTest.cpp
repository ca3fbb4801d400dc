// The shipped template saved in every format and read back, the identity block, page breaks, the
// saved files' names and the mail.
#include "NoteGeneratorFixture.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/NoteMailer.h"
#include "expert/note/NoteSaver.h"
#include "expert/note/OptionsRedaction.h"
#include "platform/archive/ZipArchive.h"
#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RtfReader.h"
#include "platform/text/Encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zelvane::expert::testing {
namespace {

// The note saved as PDF, as pdftotext reads it, blanks simplified; empty when the save fails.
QString PdfText(richtext::TRichTextDocument& tx) {
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("note.pdf"));
  TNoteSaver saver;
  if (!saver.Save(tx, file)) {
    ADD_FAILURE() << saver.Error().toStdString();
    return {};
  }
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

TEST_F(NoteTest, ShippedTemplateSavesInEveryFormat) {
  TNoteGenerator gen(FTx, FConditions, *FBuilder);
  FakePictures pictures;
  gen.SetPictures(&pictures);
  gen.GenerateNote(Module().Concepts().document_element());
  EXPECT_TRUE(FTx.Text().contains(FBuilder->NomDossier)) << FTx.Text().toStdString();
  EXPECT_GT(gen.PicturesInserted(), 0);
  QTemporaryDir out;
  TNoteSaver saver;
  for (const char* name : {"note.pdf", "note.rtf", "note.doc", "test.txw"}) {
    const QString file = out.filePath(QString::fromUtf8(name));
    ASSERT_TRUE(saver.Save(FTx, file)) << name << saver.Error().toStdString();
    EXPECT_GT(QFileInfo(file).size(), 100) << name;
  }
  QFile pdf(out.filePath("note.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  richtext::TRichTextDocument back;
  ASSERT_TRUE(back.RichTextLoadFile(out.filePath("note.doc"), richtext::sfRtf));
  EXPECT_TRUE(back.Text().contains(FBuilder->NomDossier));
  EXPECT_FALSE(saver.Save(FTx, out.filePath("note.xyz")));
  // Packed: only the archive, or only the self-extracting program, remains.
  const QString zip = saver.Pack(out.filePath("note.rtf"), false, QStringLiteral("Fra"));
  EXPECT_EQ(zip, out.filePath("note.zip"));
  EXPECT_FALSE(QFile::exists(out.filePath("note.rtf")));
  QStringList entries;
  QString error;
  ASSERT_TRUE(archive::TZipArchive::List(zip, entries, error));
  EXPECT_EQ(entries, QStringList{"note.rtf"});
  EXPECT_EQ(saver.Pack(out.filePath("note.pdf"), true, QStringLiteral("Fra")), out.filePath("note.run"));
  EXPECT_FALSE(QFile::exists(out.filePath("note.pdf")));
  EXPECT_EQ(saver.Pack(out.filePath("absent.pdf"), false, QStringLiteral("Fra")), QString());
  EXPECT_FALSE(saver.Save(FTx, QStringLiteral("/proc/no/such/note.pdf")));
}

// The shipped note as its reader sees it, read back from the PDF by an independent reader:
// whole sentences, each heading once, numbers that go on, the address in one column, and no
// page without text.
TEST_F(NoteTest, ShippedNoteReadsWell) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  TNoteGenerator gen(FTx, FConditions, *FBuilder);
  FakePictures pictures;
  gen.SetPictures(&pictures);
  gen.GenerateNote(Module().Concepts().document_element());
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("note.pdf"));
  TNoteSaver saver;
  ASSERT_TRUE(saver.Save(FTx, file)) << saver.Error().toStdString();
  auto pdftotext = [&](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args + QStringList{file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  const QString text = pdftotext({QStringLiteral("-layout")});
  const QStringList lines = text.split(QLatin1Char('\n'));

  // Sentences: no empty field before a full stop, no number alone on its line, no fragment
  // that begins a line with the appreciation's list of criteria.
  for (const char* broken : {" : .", " .", "()", "( )"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(broken))) << broken << "\n" << text.toStdString();
  static const QRegularExpression lonelyNumber(QStringLiteral("^[\\s\\d,./%-]+$"));
  const TAppGlobale& app = gen.AppGlobales().back();
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    EXPECT_FALSE(lonelyNumber.match(line).hasMatch()) << line.toStdString();
    for (const QString& fragment : {app.Favorables, app.Defavorables})
      EXPECT_FALSE(!fragment.isEmpty() && line.trimmed().startsWith(fragment.left(12))) << line.toStdString();
  }

  // Each title of the template once, numbered titles counting 1, 2, 3 ... in their order.
  QList<int> numbers;
  static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d+)\\. \\S"));
  int headings = 0;
  for (const pugi::xpath_node& n : Module().Concepts().select_nodes("//concept/Titre")) {
    const QString title = QString::fromUtf8(n.node().child("Francais").text().get());
    const QRegularExpression heading(QStringLiteral("^\\s*(\\d+\\. )?") + QRegularExpression::escape(title) + QStringLiteral("\\s*$"));
    const int count = int(lines.filter(heading).size());
    EXPECT_LE(count, 1) << title.toStdString();
    headings += count;
  }
  EXPECT_GE(headings, 5);
  for (const QString& line : lines)
    if (const auto m = numbered.match(line); m.hasMatch()) numbers << m.captured(1).toInt();
  ASSERT_FALSE(numbers.isEmpty());
  for (int i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i + 1) << text.toStdString();

  // The values of the identity block start at the 3700-twip tab stop; the address's wrapped
  // lines at the 3400-twip indent, 15 points to the left.
  const QString boxes = pdftotext({QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1")});
  static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
  QList<std::tuple<double, double, QString>> words;
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const auto m = it.next();
    words << std::make_tuple(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3));
  }
  auto xAfterColon = [&](const QString& label) {
    // The first word after the label's ":" on the label's line.
    for (int i = 0; i + 1 < words.size(); ++i)
      if (std::get<2>(words[i]) == label)
        for (int j = i + 1; j + 1 < words.size(); ++j)
          if (std::get<2>(words[j]) == QLatin1String(":")) return std::make_pair(std::get<0>(words[j + 1]), j + 1);
    return std::make_pair(-1.0, -1);
  };
  const auto [name, nameAt] = xAfterColon(QStringLiteral("Dénomination"));
  const auto [street, streetAt] = xAfterColon(QStringLiteral("Adresse"));
  ASSERT_GT(nameAt, 0);
  ASSERT_GT(streetAt, 0);
  EXPECT_NEAR(street, name, 1.0);
  int town = streetAt;
  while (town < words.size() && std::get<1>(words[town]) <= std::get<1>(words[streetAt]) + 1) ++town;
  ASSERT_LT(town, words.size());
  EXPECT_NEAR(std::get<0>(words[town]), name - 15.0, 1.0) << std::get<2>(words[town]).toStdString();

  // Every page carries text: no blank page at the end.
  const int pages = FTx.CurrentPages();
  for (int page = 1; page <= pages; ++page)
    EXPECT_FALSE(pdftotext({QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)}).trimmed().isEmpty())
        << "page " << page << " of " << pages;
}

// The identity block's activity: the dossier's own text when it has one, else the label of its
// code in the nomenclature (a return imported from a file carries the code alone).
TEST_F(NoteTest, ActivityLabelFromTheDossierOrTheNomenclature) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QFile f(Path("expert.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString shipped = QString::fromUtf8(f.readAll());
  f.close();
  static const QRegularExpression label2008(QStringLiteral("<ROW CODE=\"299999943\"[^\n]*\n")), activity(QStringLiteral("<ROW CODE=\"299999919\"[^\n]*\n"));
  struct {
    const char* name;
    QString packet;
    const char* activite;
    const char* code;
  } cases[] = {
      {"typed", QString(shipped).replace(activity, QStringLiteral("<ROW CODE=\"299999919\" LIBELLE=\"Pains au levain\"/>\n")), "Activité : Pains au levain",
       "Code APE 2008 : 10.71C Boulangerie et boulangerie-pâtisserie"},
      {"imported", QString(shipped).remove(label2008).remove(activity).replace(QStringLiteral("10.71C"), QStringLiteral("6201Z")),
       "Activité : Programmation informatique", "Code APE 2008 : 6201Z Programmation informatique"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.packet.toUtf8());
    f.close();
    Demarre();
    Generate("<concept><Analyse><Francais>{1}</Francais><chp id=\"1\" Dossier=\"Identification\"/></Analyse></concept>");
    const QString text = PdfText(FTx);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.activite))) << c.name << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.code))) << c.name << "\n" << text.toStdString();
  }
}

// The identity block writes the dossier's rows as they stand, the number under "Siret" whatever
// its length, its lines indented at 3400 twips with the first line back at the margin.
TEST_F(NoteTest, IdentityBlockWritesTheRowsAsTheyStand) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  const QString text = Generate("<concept><Analyse><Francais>{1}</Francais><chp id=\"1\" Dossier=\"Identification\"/></Analyse></concept>");
  const qsizetype capital = text.indexOf(QStringLiteral("Capital social :"));
  ASSERT_GE(capital, 0) << text.toStdString();
  FTx.SetSelStart(int(capital));
  EXPECT_NEAR(FTx.IndentL(), 3400, 15);
  EXPECT_NEAR(FTx.IndentFL(), -3400, 15);
  const QString pdf = PdfText(FTx);
  EXPECT_TRUE(pdf.contains(QStringLiteral("Capital social : 50 000 Adresse :"))) << pdf.toStdString();
  EXPECT_TRUE(pdf.contains(QStringLiteral("Siret : 812 345 671 RCS Dijon Comptes sociaux."))) << pdf.toStdString();
  EXPECT_FALSE(pdf.contains(QStringLiteral("SIREN"))) << pdf.toStdString();
}

// A page break where the template asks for one, however empty the page before; another where a
// concept would begin within half a centimetre of the bottom margin, and nowhere else.
TEST_F(NoteTest, PagesBreakAtSautPageAndWhenAConceptStartsAtTheBottom) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  const QByteArray fin = "<concept><Analyse><Francais>Fin de la page.</Francais></Analyse></concept>";
  const QByteArray suite = "<concept SautPage=\"\"><Analyse><Francais>Section suivante.</Francais></Analyse></concept>";
  Generate(fin + suite);
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("note.pdf"));
  TNoteSaver saver;
  ASSERT_TRUE(saver.Save(FTx, file)) << saver.Error().toStdString();
  const auto page = [&file](int n) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"), QString::number(n), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  EXPECT_TRUE(page(1).contains(QStringLiteral("Fin de la page."))) << page(1).toStdString();
  EXPECT_FALSE(page(1).contains(QStringLiteral("Section suivante.")));
  EXPECT_TRUE(page(2).contains(QStringLiteral("Section suivante."))) << page(2).toStdString();

  // One-line concepts, the page's height changed: a concept whose first line would start in the
  // last 283 twips above the bottom margin starts the next page; one starting higher never does.
  QByteArray lignes;
  for (int i = 0; i < 30; ++i) lignes += "<concept><Analyse><Francais>Ligne " + QByteArray::number(i) + ".</Francais></Analyse></concept>";
  const int hauteur = FTx.PageHeight();
  int forcees = 0;
  for (int h = 5000; h <= 7000; h += 53) {
    FTx.SetPageHeight(h);
    Generate(lignes);
    QTextDocument* d = FTx.Main();
    QAbstractTextDocumentLayout* layout = d->documentLayout();
    const double pagePx = FTx.Renderer().BodyHeight(); // a page's body, between its margins
    const double pxParTwip = pagePx / (FTx.PageHeight() - FTx.PageMarginT() - FTx.PageMarginB());
    const double basUtile = pagePx; // where the text of a page ends
    for (QTextBlock b = d->begin().next(); b.isValid(); b = b.next()) {
      if (!b.text().startsWith(QStringLiteral("Ligne"))) continue;
      // The input position as the concept began: the line the paragraph before ended with, under
      // its text, which took the concept's text unless a page break came first.
      const bool forcee = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
      QTextBlock avant = b.previous();
      while (avant.isValid() && avant.text().isEmpty()) avant = avant.previous();
      ASSERT_TRUE(avant.isValid());
      // A line the page has no room for is laid out on the next page, its block where it was.
      const double haut = forcee ? layout->blockBoundingRect(avant).bottom() - 0.5
                                 : layout->blockBoundingRect(b).top() + b.layout()->lineAt(0).y() + 0.5;
      int page = 1;
      const double y = FTx.Renderer().LayoutToPage(QPointF(0, haut), page).y() - richtext::TwipsToPixels(FTx.PageMarginT());
      forcees += forcee;
      if (forcee) EXPECT_GE(y, basUtile - 283 * pxParTwip - 2) << "page height " << h << ", " << b.text().toStdString();
      else EXPECT_LT(y, basUtile - 283 * pxParTwip + 2) << "page height " << h << ", " << b.text().toStdString();
    }
  }
  EXPECT_GT(forcees, 0);
  FTx.SetPageHeight(hauteur);
}

TEST(NoteSaverNames, FormatsAndReportFiles) {
  struct {
    const char* file;
    int format;
  } formats[] = {{"a.pdf", 12}, {"a.RTF", 5}, {"a.doc", 9}, {"test.txw", 3}, {"a.txt", -1}, {"/x/y", -1}};
  for (const auto& f : formats) EXPECT_EQ(TNoteSaver::FormatOf(QString::fromUtf8(f.file)), f.format) << f.file;
  EXPECT_EQ(TNoteSaver::ReportFiles(QStringLiteral("/home/u/r"), QStringLiteral("1")), QStringList{"/home/u/r.pdf"});
  EXPECT_EQ(TNoteSaver::ReportFiles(QStringLiteral("/home/u/r.x"), QStringLiteral("2")),
            (QStringList{"/home/u/r.pdf", "/home/u/r.doc"}));
  EXPECT_EQ(TNoteSaver::ReportFiles(QStringLiteral("/home/u.d/r"), QStringLiteral("0")), QStringList{"/home/u.d/r.doc"});
}

TEST(NoteMail, RefusedBeforeAnyConnection) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("r.pdf"), "%PDF-1.4");
  TNoteMail mail;
  mail.Host = QStringLiteral("smtp.invalid");
  mail.From = QStringLiteral("a@b.fr");
  mail.To = QStringLiteral("c@d.fr; e@f.fr");
  struct {
    const char* from;
    const char* to;
    const char* file;
    bool saved;
  } cases[] = {
      {"a@b.fr", "c@d.fr", "r.pdf", false},                       // the save did not succeed
      {"a@b.fr", "c@d.fr", "absent.pdf", true},                   // nothing written there
      {"Moi <a@b.fr>", "c@d.fr", "r.pdf", true},                  // not a plain address
      {"a@b.fr", "c@d.fr\r\nBcc: x@y.fr", "r.pdf", true},
      {"a@b.fr", "", "r.pdf", true},
  };
  for (const auto& c : cases) {
    mail.From = QString::fromUtf8(c.from);
    mail.To = QString::fromUtf8(c.to);
    const net::TNetResult r = TNoteMailer::Send(mail, dir.filePath(QString::fromUtf8(c.file)), c.saved);
    EXPECT_FALSE(r.Ok) << c.from << " " << c.to;
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_FALSE(r.Error.contains(QStringLiteral("smtp.invalid"))) << "no connection was tried: " << r.Error.toStdString();
  }
}

} // namespace
} // namespace zelvane::expert::testing
