// Save-as names and the overwrite question.
#include "expert/note/NoteEnregistrement.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::expert {
namespace {

TEST(Enregistrement, NamesAndOverwriteLines) {
  QTemporaryDir dir;
  auto touche = [&](const char* nom) {
    QFile f(dir.filePath(QString::fromLatin1(nom)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  touche("note.pdf");
  touche("note.zip");
  const struct {
    const char* nom;
    int format;
    bool zip, exe;
    const char* document;
    const char* lignes; // the lines of the question, "" when none
  } cases[] = {
      {"note", 1, false, false, "note.pdf", "- Le fichier : note.pdf sera remplacé\n\r"},
      {"note.txt", 1, true, false, "note.pdf", "- Le fichier : note.pdf sera effacé\n\r- Le fichier : note.zip sera remplacé\n\r"},
      {"note", 1, true, true, "note.pdf", "- Le fichier : note.pdf sera effacé\n\r- Le fichier : note.zip sera effacé\n\r"},
      {"note", 0, false, false, "note.doc", ""},
      {"Rapport d'analyse Maison", 2, false, false, "Rapport d'analyse Maison.rtf", ""},
  };
  for (const auto& c : cases) {
    TEnregistrement e{dir.path(), QString::fromUtf8(c.nom), c.format, c.zip, c.exe};
    EXPECT_EQ(e.Document(), dir.filePath(QString::fromUtf8(c.document))) << c.nom;
    const QString q = e.QuestionEcrasement();
    if (*c.lignes == 0) {
      EXPECT_TRUE(q.isEmpty()) << c.nom;
    } else {
      EXPECT_TRUE(q.startsWith(QStringLiteral("Etes-vous sûr de vouloir mettre à jour le rapport :\n\rnote\n\r"))) << q.toStdString();
      EXPECT_TRUE(q.endsWith(QString::fromUtf8(c.lignes))) << q.toStdString();
    }
  }
  EXPECT_EQ(TEnregistrement({dir.path(), "note", 1, true, true}).Programme(), dir.filePath("note.run"));
}

} // namespace
} // namespace zelvane::expert
