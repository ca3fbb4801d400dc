/*
 * Checks that TZ6Dossier reads a dossier file by path and exposes its settings, file name, date,
 * format, version and column labels. Each test writes either XML built by DossierText or raw bytes
 * into a temporary folder, then reads it back. The fixture sends messages to a scripted sink, so
 * each test can check what was said. Files that cannot be read are refused with a thrown
 * EDossierFileError and no message. A missing path is said once and then aborts with EAbort.
 */
#include "main/dossier/DossierFileError.h"
#include "main/dossier/Z6Dossier.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

// A dossier's settings and the parameters the header reads, in the layout the writer uses.
QByteArray DossierText(const QByteArray& settings) {
  // Each entry becomes an element named after its code, holding the same text in Valeur and
  // Formule. ReadsTheSettingsAndTheColumnTitles expects labels such as "Exercice 2023" and
  // "Hypothèse basse" built from these values.
  QByteArray params;
  const std::pair<const char*, const char*> values[] = {
      {"10010004220", "Exercice"}, {"10010004230", "Exercice"}, {"10010004240", "Réel"},
      {"10010004250", "2023"},     {"10010004260", "2024"},     {"10010004270", "2025"},
      {"10010000700", "Hypothèse"}, {"10010000710", "Hypothèse"}, {"10010000720", "Hypothèse"},
      {"10010000730", "basse"},    {"10010000740", "médiane"},  {"10010000750", "haute"},
      {"10010000760", "Prévision"}, {"10010000770", "Prévision"}, {"10010000780", "Prévision"},
      {"10010000790", "2026"},     {"10010000800", "2027"},     {"10010000810", "2028"}};
  for (const auto& [code, value] : values)
    params += QByteArray("        <_") + code + ">\n          <Valeur>" + value + "</Valeur>\n          <Formule>" + value +
              "</Formule>\n        </_" + code + ">\n";
  return "<?xml version=\"1.0\"?>\n<zelvane>\n  <FileInfo>\n    <ZelvaneVersion>7.0.0.1 du 01/12/2026</ZelvaneVersion>\n"
         "  </FileInfo>\n  <Paramètres>\n" + settings +
         "    <Param_sav>\n      <data>\n        <_3000>\n" + params.replace("        <", "          <") +
         "        </_3000>\n      </data>\n    </Param_sav>\n  </Paramètres>\n</zelvane>\n";
}

class Z6DossierTest : public ::testing::Test {
protected:
  // WriteOnly truncates, so reusing a name replaces the earlier content. The QFile closes when it
  // leaves scope, before the caller reads the path. A failed open is only recorded, and the path
  // is still returned.
  QString Write(const QString& name, const QByteArray& content) {
    const QString path = FDir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  QTemporaryDir FDir;
  // Members are built in this order and destroyed in reverse, so the scope that routes messages to
  // FSink ends before FSink does.
  ui::TScriptedMessageSink FSink;
  // While a test runs, messages go to FSink, and each test inspects its Requests.
  ui::TMessageSinkScope FScope{FSink};
};

} // namespace

TEST_F(Z6DossierTest, ReadsTheSettingsAndTheColumnTitles) {
  struct TCase {
    const char* what;
    QByteArray settings;
    QStringList histo;
    QStringList scenarios;
  };
  // The settings spell booleans in several ways (true, True, TRUE, 1, -1 against False, 0). The
  // third case expects "oui" to leave the history module off, and the missing settings to give
  // empty scenario labels.
  const TCase cases[] = {
      {"one forecast",
       "    <Nom>Martin SA</Nom>\n    <Consultant>C. Durand</Consultant>\n    <Param>true</Param>\n    <FileVers>22000</FileVers>\n"
       "    <Histo>1</Histo>\n    <Previs>True</Previs>\n    <Tres>False</Tres>\n    <Eval>0</Eval>\n    <Scenario>0</Scenario>\n"
       "    <HistoNormal>TRUE</HistoNormal>\n",
       {"Exercice 2023", "Exercice 2024", "Réel 2025"},
       {"Prévision 2026", "Prévision 2027", "Prévision 2028"}},
      {"scenarios, no history",
       "    <Nom>Martin SA</Nom>\n    <Consultant>C. Durand</Consultant>\n    <Param>False</Param>\n    <Histo>False</Histo>\n"
       "    <Previs>-1</Previs>\n    <Tres>True</Tres>\n    <Eval>2</Eval>\n    <Scenario>2</Scenario>\n    <HistoNormal>0</HistoNormal>\n",
       {"", "Exercice 2024", "Réel 2025"}, // the first label only with the history module
       {"Hypothèse basse", "Hypothèse médiane", "Hypothèse haute"}},
      {"no forecast, settings missing", "    <Nom>Vide</Nom>\n    <Histo>oui</Histo>\n    <Previs>False</Previs>\n",
       {"", "Exercice 2024", "Réel 2025"}, {"", "", ""}},
  };
  for (const TCase& c : cases) {
    // The same name is rewritten on each pass, so each case reads only its own text.
    const QString path = Write(QStringLiteral("dossier.zt7"), DossierText(c.settings));
    const TZ6Dossier d(path);
    EXPECT_EQ(d.FileName, path) << c.what;
    EXPECT_EQ(d.FileDate, QFileInfo(path).lastModified()) << c.what;
    // Format and version never vary between cases, since DossierText always writes the same
    // FileInfo.
    EXPECT_EQ(d.Format, 2);
    EXPECT_EQ(d.GetFileVersion(), 7.0);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(d.GetHistoLabel(i), c.histo[i - 1]) << c.what << " " << i;
      EXPECT_EQ(d.GetScenarioLabel(i), c.scenarios[i - 1]) << c.what << " " << i;
      EXPECT_EQ(d.GetHistoDossier(i), nullptr);
    }
    // Indexes outside 1 to 3 give an empty string rather than failing.
    EXPECT_EQ(d.GetHistoLabel(0), QString());
    EXPECT_EQ(d.GetScenarioLabel(4), QString());
  }
  const TZ6Dossier first(Write(QStringLiteral("a.zt7"), DossierText(cases[0].settings)));
  EXPECT_EQ(first.Nom, QStringLiteral("Martin SA"));
  EXPECT_EQ(first.Consultant, QStringLiteral("C. Durand"));
  EXPECT_TRUE(first.Param && first.Histo && first.Previs && first.HistoNormal);
  EXPECT_FALSE(first.Tres || first.Eval);
  EXPECT_EQ(first.Scenario, 0);
  const TZ6Dossier second(Write(QStringLiteral("b.zt7"), DossierText(cases[1].settings)));
  EXPECT_TRUE(second.Previs && second.Tres && second.Eval);
  EXPECT_FALSE(second.Param || second.Histo || second.HistoNormal);
  EXPECT_EQ(second.Scenario, 2);
  EXPECT_TRUE(FSink.Requests.empty());
}

// The header is read from the start of the file, step by step, wherever the steps cut it, and
// alone: what follows it may be damaged. A file whose start does not read alone is read whole.
TEST_F(Z6DossierTest, HeaderReadAloneWhereverItsEndFalls) {
  // The tag is written as UTF-8 bytes, 14 of them, so its offset matches the bytes on disk.
  const QByteArray tag = QByteArray("</Param\xC3\xA8tres>");
  const auto dossier = [&](const QByteArray& comments, bool damaged) {
    QByteArray text = DossierText("    <Nom>Martin SA</Nom>\n    <Commentaires>" + comments + "</Commentaires>\n");
    const QByteArray history = "  <Historique>" + QByteArray(200000, 'x');
    return text.replace("</zelvane>\n", damaged ? history : history + "</Historique>\n</zelvane>\n");
  };
  // bare is where the tag starts with no comments, so a comment of n bytes moves the tag to bare +
  // n.
  const qsizetype bare = dossier("", false).indexOf(tag);
  // With n = 65536 - bare - 1 the tag starts at byte 65535 and crosses the 65536 mark. With -7 the
  // mark falls just before the è, +3 puts the tag wholly past the mark, and 131072 - bare - 4 cuts
  // it after "</Pa" at the next mark. The last case hides a closing tag inside an XML comment
  // ahead of the real one.
  struct TCase {
    qsizetype comments;
    const char* early; // a text naming the end of the settings before it
  } cases[] = {{0, ""}, {65536 - bare - 1, ""}, {65536 - bare - 7, ""}, {65536 - bare + 3, ""}, {131072 - bare - 4, ""},
               {100, "<!-- </Param\xC3\xA8tres> -->"}};
  for (const TCase& c : cases) {
    // Only cases without the early text are damaged: their history is never closed, so they pass
    // only if the header is read alone. The early-text file is left whole because its start must
    // be read with the rest.
    const TZ6Dossier d(Write(QStringLiteral("long.zt7"), dossier(c.early + QByteArray(c.comments, 'c'), !*c.early)));
    EXPECT_EQ(d.Nom, QStringLiteral("Martin SA")) << c.comments;
    // The XML comment is not text, so the length equals the run of 'c' alone.
    EXPECT_EQ(d.Commentaires.size(), c.comments) << c.comments;
    EXPECT_EQ(d.GetHistoLabel(2), QStringLiteral("Exercice 2024")) << c.comments;
  }
  EXPECT_TRUE(FSink.Requests.empty());
}

TEST_F(Z6DossierTest, MissingFileIsSaidOnceAndStopsTheCaller) {
  const QString path = FDir.filePath(QStringLiteral("absent.zt7"));
  // The braces build a temporary whose constructor throws. EAbort comes after the single message.
  EXPECT_THROW(TZ6Dossier{path}, ui::EAbort);
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].caption, QStringLiteral("Fichier introuvable"));
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("Le fichier ") + path + QStringLiteral(" n'existe pas à l'endroit spécifié."));
  EXPECT_EQ(FSink.Requests[0].buttons, unsigned(ui::mbOK));
  // Only the exception is checked for the folder, not how many messages it adds.
  EXPECT_THROW(TZ6Dossier{FDir.path()}, ui::EAbort); // a folder is no file either
}

TEST_F(Z6DossierTest, FilesThatAreNoDossierAreRefusedNamingTheFile) {
  struct TCase {
    const char* name;
    QByteArray content;
    const char* says;
  };
  // Each expected message starts with the file name and " : ". Binary, archive and truncated input
  // report a line. Well-formed XML with another root, or with no Paramètres element, gets its own
  // wording.
  const TCase cases[] = {
      {"ancien.ztf", QByteArray("ZTF\x00\x01\x02", 6) + QByteArray(200, '\xFF'), "ancien.ztf : ligne 1"},
      {"archive.zt7", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + QByteArray(100, '\x00'), "archive.zt7 : ligne 1"},
      {"tronque.zt7", DossierText("    <Nom>X</Nom>\n").left(150), "tronque.zt7 : ligne"},
      {"autre.zt7", "<?xml version=\"1.0\"?>\n<classeur><Paramètres/></classeur>\n", "autre.zt7 : ce fichier n'est pas un dossier"},
      {"sansparam.zt7", "<?xml version=\"1.0\"?>\n<zelvane><FileInfo/></zelvane>\n", "sansparam.zt7 : l'élément « Paramètres » manque"},
      {"vide.zt7", "", "vide.zt7 :"},
  };
  for (const TCase& c : cases) {
    const QString path = Write(QString::fromLatin1(c.name), c.content);
    try {
      TZ6Dossier d(path);
      ADD_FAILURE() << c.name << " was read";
    } catch (const EDossierFileError& e) {
      // Only the start of the message is compared, so any text after it may vary.
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.says))) << e.Message().toStdString();
    }
  }
  // Refused files throw without showing anything.
  EXPECT_TRUE(FSink.Requests.empty());
}
