// With the interface and the labels German, both example dossiers print without French text
// outside the dossier's own data, from `zvdossier pdf` and from the print dialog of the running
// program; the pages are read back with pdftotext.
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/output/print/forms/PrintInstall.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/ZelvaneHistPrev.h"
#include "PrintTestSupport.h"
#include "ProgramPrintRun.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translations.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <map>

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::print;

namespace {


// A line reads French when it holds a letter German never writes or a word only French writes.
bool LooksFrench(const QString& line) {
  static const QRegularExpression accents(QStringLiteral("[éèêëàâçùûôîïœÉÈÊÀÇÔ]"));
  static const QRegularExpression words(
      QStringLiteral("\\b(le|la|les|du|au|aux|et|pour|sur|avec|dans|une|est|sont|pas|vous|votre|cette|par|[ldq]'\\w+|"
                     "exercice|exercices|année|mois|page|clos|historique|prévisionnel|prévision|résultat|bilan|compte|"
                     "comptes|charges|produits|chiffre|affaires|taux|montant|montants|fiche|identité|trésorerie|total|dossier|nette)\\b"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  // The forms' two-letter box codes ("DU", "LA") are codes, not words.
  static const QRegularExpression codes(QStringLiteral("\\b[A-Z0-9]{2}\\b"));
  const QString text = QString(line).replace(codes, QStringLiteral(" "));
  return text.contains(accents) || text.contains(words);
}

// The dossier's own texts: what its parameters hold (identity, shareholders, activity, address).
QStringList DossierData() {
  QStringList data;
  const shared::TBookRef admin = shared::GetBookByIndex(shared::biParams);
  if (!admin) return data;
  for (int sheet = 1; sheet <= admin->NumSheets(); ++sheet) {
    if (admin->SheetName(sheet) != QLatin1String("Param sav")) continue;
    admin->SetSheet(sheet);
    for (int row = 1; row <= admin->LastRow(); ++row) {
      const QString value = admin->Text(row, 3).trimmed();
      if (value.size() >= 3 && value.contains(QRegularExpression(QStringLiteral("\\p{L}{2}")))) data << value;
    }
  }
  // Longest first, so that a value is taken out whole before a shorter one inside it.
  std::sort(data.begin(), data.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return data;
}

// The lines of the pages that read French once the dossier's own texts are taken out.
QStringList FrenchLines(const std::vector<test::TPdfPage>& pages, const QStringList& data) {
  QSet<QString> left;
  for (const test::TPdfPage& page : pages)
    for (QString line : page.Text.split(u'\n')) {
      line = line.simplified();
      for (const QString& value : data) line.replace(value.simplified(), QStringLiteral(" "));
      // A text the page cut keeps its beginning: the data's first words stand for it.
      for (const QString& value : data) {
        const QString head = value.simplified().left(24);
        if (head.size() >= 12 && line.contains(head)) line = line.left(line.indexOf(head));
      }
      if (LooksFrench(line)) left.insert(line.simplified());
    }
  QStringList sorted(left.begin(), left.end());
  sorted.sort();
  return sorted;
}

// The lines of a page's table whose label runs into the column of the box codes: on a page with a
// column of two-letter codes (five at least, one left edge), a word of a code's line that starts
// left of the codes and ends past their left edge. A label cut on paper keeps its whole text in the
// PDF, drawn under the code. Checked: the code lines looked at.
QStringList LabelsIntoTheCodes(const test::TPdfPage& page, int& checked) {
  static const QRegularExpression code(QStringLiteral("^([A-Z][A-Z0-9]|[0-9][A-Z])$"));
  std::map<int, std::vector<const test::TPdfPage::TWord*>> columns; // codes by their left edge
  for (const auto& w : page.Words)
    if (code.match(w.Text).hasMatch()) columns[int(std::lround(w.X1))].push_back(&w);
  QStringList over;
  for (const auto& [left, codes] : columns) {
    if (codes.size() < 5) continue;
    const double edge = left - 0.5;
    for (const auto* c : codes) {
      ++checked;
      const double middle = (c->Y1 + c->Y2) / 2;
      QStringList line;
      bool crosses = false;
      for (const auto& w : page.Words) {
        if (&w == c || (w.Y1 + w.Y2) / 2 < middle - 1.5 || (w.Y1 + w.Y2) / 2 > middle + 1.5 || w.X1 >= edge) continue;
        line << w.Text;
        crosses = crosses || w.X2 > edge;
      }
      if (crosses) over << line.join(u' ') + QStringLiteral(" | ") + c->Text;
    }
  }
  return over;
}

} // namespace

TEST(GermanPrint, TheHeuristicTellsFrenchFromGerman) {
  struct TCase {
    const char* Line;
    bool French;
  } cases[] = {{"Exercice clos le 31/12/2024", true},
               {"Page 3 / 86", true},
               {"FICHE D'IDENTITÉ", true},
               {"Chiffre d'affaires net", true},
               {"Dossier ATELIERS VELLORIN", true}, // the cover's title; German says "Akte"
               {"Akte ATELIERS VELLORIN", false},
               {"Kredite und Tilgungen ohne die Felder VJ und VK der 2057 Variation nette", true},
               {"Kredite und Tilgungen ohne die Felder VJ und VK der 2057 Nettoveränderung", false},
               {"Geschäftsjahr endend am 31/12/2024", false},
               {"Seite 3 / 86", false},
               {"Summe der Zuführungen des Geschäftsjahres 0 0", false},
               {"Umsatzerlöse netto 1 200 000 100,0%", false},
               {"Verbindlichkeiten gegenüber Kreditinstituten DU 250 000", false}};
  for (const TCase& c : cases) EXPECT_EQ(LooksFrench(QString::fromUtf8(c.Line)), c.French) << c.Line;
}

TEST(GermanPrint, BothExamplesPrintGermanFromTheToolAndTheProgram) {
  ui::test::LaptopApplication();
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  QTemporaryDir dir;
  qputenv("ZELVANE_CONFIG_DIR", dir.filePath("config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
  ASSERT_TRUE(QDir().mkpath(dir.filePath("config")));
  {
    QFile launcher(dir.filePath("config/zelvanelauncher7.ini"));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write("[General]\nLangue=3\n");
  }
  ini::SetProgramFolder(test::kProgramDir);
  shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
  shared::WriteIniString(QStringLiteral("Impression"), QStringLiteral("RightBasStyle"), QStringLiteral("32"));
  // The examples are French dossiers: the interface's German stays chosen over them.
  shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), false);
  shared::SetLanguageIndex(3);
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  ui::SetPlatformLanguage(3);
  ui::TScriptedMessageSink messages;
  ui::TMessageSinkScope scope(messages);
  analysis::forms::InstallAnalysisTools();
  forms::InstallPrint();
  app::SetTerminateHandler([] {});
  for (const QString& example : {test::ExampleDossier(), test::SimplifiedExampleDossier()}) {
    SCOPED_TRACE(example.toStdString());
    const QString copy = dir.filePath(QFileInfo(example).fileName());
    ASSERT_TRUE(QFile::copy(example, copy));
    const QString byTool = dir.filePath("werkzeug.pdf"), byDialog = dir.filePath("dialog.pdf");
    EXPECT_EQ(test::PrintWithTool(copy, byTool), QString());
    QStringList data;
    test::PrintFromTheRunningProgram(copy, byDialog, [&] { data = DossierData(); });
    ASSERT_FALSE(data.isEmpty()) << "the dossier's identity was read";
    // The window's own wrapping of the labels leaves the pages as the tool prints them.
    std::vector<size_t> counts;
    for (const QString& file : {byTool, byDialog}) {
      SCOPED_TRACE(file.toStdString());
      const std::vector<test::TPdfPage> pages = test::ReadPdf(file);
      ASSERT_GT(pages.size(), 10u);
      EXPECT_TRUE(pages.front().Text.contains(QStringLiteral("Seite")) || pages[1].Text.contains(QStringLiteral("Seite")));
      const QStringList french = FrenchLines(pages, data);
      EXPECT_TRUE(french.isEmpty()) << french.join(QStringLiteral("\n")).toStdString();
      // The German labels, longer than the French, wrap before the box codes on every page.
      int checked = 0;
      for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(LabelsIntoTheCodes(pages[i], checked).join(u'\n').toStdString(), "") << "page " << i + 1;
      if (example == test::ExampleDossier()) EXPECT_GT(checked, 50);
      counts.push_back(pages.size());
      QFile::remove(file);
    }
    EXPECT_TRUE(counts.size() == 2 && counts[0] == counts[1]) << counts.front() << " / " << counts.back();
  }
  app::SetTerminateHandler(nullptr);
  shared::SetLanguageIndex(1);
  shared::LoadLanguageLibrary(1);
  ui::SetPlatformLanguage(1);
  ini::SetProgramFolder(QString());
}
