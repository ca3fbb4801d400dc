#include "expert/engine/knowledge/LanguageTable.h"
#include "TestSupport.h"

using namespace zelvane::expert;
using namespace zelvane::expert::testing;

TEST(LanguageTable, ReadsTranslatesAndKeepsSeparatorsThroughASave) {
  QTemporaryDir dir;
  const QString file = dir.filePath("expert.sil");
  WriteFile(file, "# captions\r\nFrancais|Anglais|Allemand\r\n&Fichier|&File|&Datei\r\n\r\nA \\| B|A \\| B en|\r\n");
  TLanguageTable t;
  QString error;
  ASSERT_TRUE(t.Load(file, error)) << error.toStdString();
  EXPECT_EQ(t.Names(), (QStringList{"Francais", "Anglais", "Allemand"}));
  EXPECT_EQ(t.Text("&Fichier"), "&Fichier"); // French is the source
  t.SetActive(2);
  EXPECT_EQ(t.Text("&Fichier"), "&File");
  EXPECT_EQ(t.Text("A | B"), "A | B en");
  EXPECT_EQ(t.Text("Inconnu"), "Inconnu");
  t.SetActive(3);
  EXPECT_EQ(t.Text("A | B"), "A | B"); // empty translation: the source
  t.SetActive(7);
  EXPECT_EQ(t.Active(), 1);

  t.SetTranslation("Traduire", 3, "Übersetzen\\");
  ASSERT_TRUE(t.Save(file, error)) << error.toStdString();
  TLanguageTable back;
  ASSERT_TRUE(back.Load(file, error)) << error.toStdString();
  back.SetActive(3);
  EXPECT_EQ(back.Text("Traduire"), "Übersetzen\\");
  EXPECT_EQ(back.Text("&Fichier"), "&Datei");
  EXPECT_EQ(back.Translation("A | B", 2), "A | B en");
}

TEST(LanguageTable, BadOrMissingFileGivesAMessageAndAnEmptyTable) {
  QTemporaryDir dir;
  struct Case { const char* name; QByteArray content; const char* message; };
  const Case cases[] = {
      {"missing.sil", QByteArray(), "illisible"},
      {"empty.sil", "\n# nothing\n", "vide"},
      {"short.sil", "Francais|Anglais|Allemand\nOui|Yes\n", "ligne 2"},
      {"long.sil", "Francais|Anglais|Allemand\nOui|Yes|Ja|Si\n", "ligne 2"},
      {"nokey.sil", "Francais|Anglais|Allemand\n|Yes|Ja\n", "ligne 2"},
      {"binary.sil", QByteArray("\xff\xfe\x00\x01|\x80", 6), "ligne 1"},
  };
  for (const Case& c : cases) {
    const QString file = dir.filePath(c.name);
    if (!c.content.isNull()) WriteFile(file, c.content);
    TLanguageTable t;
    t.SetTranslation("Oui", 2, "Yes");
    QString error;
    EXPECT_FALSE(t.Load(file, error)) << c.name;
    EXPECT_TRUE(error.contains(c.message)) << c.name << ": " << error.toStdString();
    EXPECT_TRUE(t.Sources().isEmpty()) << c.name;
  }
  TLanguageTable t;
  QString error;
  EXPECT_FALSE(t.Save(dir.filePath("no/such/folder/expert.sil"), error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(LanguageTable, TheUserCopyComesOverTheShippedTable) {
  QTemporaryDir dir;
  const QString shipped = dir.filePath("shipped.sil"), copy = dir.filePath("copy.sil");
  WriteFile(shipped, "Francais|Anglais|Allemand\n&Fichier|&File|&Datei\nGras|Bold|Fett\nNouveau|New|Neu\n");
  struct Case {
    const char* name;
    QByteArray copy; // null: no copy
    bool ok;
    const char *fichierDe, *grasDe, *nouveauEn;
  };
  const Case cases[] = {
      {"no copy", QByteArray(), true, "&Datei", "Fett", "New"},
      // The copy's line wins whole, an emptied translation included; lines it lacks come from the
      // shipped table (texts added to the program after the copy was written).
      {"copy", "Francais|Anglais|Allemand\n&Fichier|&File|&Akte\nGras|Bold|\n", true, "&Akte", "", "New"},
      {"broken copy", "Francais|Anglais|Allemand\nseul\n", false, "&Datei", "Fett", "New"},
  };
  for (const Case& c : cases) {
    QFile::remove(copy);
    if (!c.copy.isNull()) WriteFile(copy, c.copy);
    TLanguageTable t;
    QString error;
    EXPECT_EQ(t.Load(shipped, copy, error), c.ok) << c.name;
    EXPECT_EQ(error.isEmpty(), c.ok) << c.name << ": " << error.toStdString();
    EXPECT_EQ(t.Translation("&Fichier", 3), QString::fromUtf8(c.fichierDe)) << c.name;
    EXPECT_EQ(t.Translation("Gras", 3), QString::fromUtf8(c.grasDe)) << c.name;
    EXPECT_EQ(t.Translation("Nouveau", 2), QString::fromUtf8(c.nouveauEn)) << c.name;
  }
  // No shipped table: the copy alone.
  WriteFile(copy, "Francais|Anglais|Allemand\nGras|Bold|Fett\n");
  TLanguageTable t;
  QString error;
  EXPECT_FALSE(t.Load(dir.filePath("absent.sil"), copy, error));
  EXPECT_TRUE(error.contains("absent.sil"));
  EXPECT_EQ(t.Translation("Gras", 2), QStringLiteral("Bold"));
}
