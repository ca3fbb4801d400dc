// Comment models: the folder and the default model, round trips, names, damaged files.
#include "ReportTestSupport.h"

#include "main/dossier/ZelvaneCommentaires.h"
#include "main/output/reports/CommentModels.h"
#include "main/output/reports/ReportRows.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zelvane::reports {
namespace {

// Each test gets its own Folders, and the expected model folder is built on its Data() path.
class CommentModelsTest : public ::testing::Test {
protected:
  // The application object is created once for the whole suite.
  static void SetUpTestSuite() { test::EnsureApp(); }
  test::TPrivateFolders Folders;

  // A failed ASSERT here only leaves this helper; the calling test carries on.
  static void Write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

TEST_F(CommentModelsTest, FolderAndDefaultModelAreMadeOnce) {
  // The first Prepare creates the folder and a default model, and its message reports that
  // creation.
  TModelFolder m = TCommentModels::Prepare();
  // The folder ends with a slash, so model file names are appended directly.
  EXPECT_EQ(m.Folder, Folders.Data() + QStringLiteral("/zelvane/Rapport ZELVANE/"));
  EXPECT_TRUE(m.Message.startsWith(QStringLiteral("Votre répertoire de commentaire est manquant.")));
  EXPECT_TRUE(m.Message.endsWith(QStringLiteral(" vient d'être créé"))) << m.Message.toStdString();
  EXPECT_EQ(m.Current, QStringLiteral("default"));
  EXPECT_EQ(m.Names, QStringList{QStringLiteral("default")});
  // Again: no message; a default of the settings that exists is taken.
  Write(m.Folder + QStringLiteral("Banque.cmt"), "<commentaires/>");
  // The settings name "Banque" as the default, and that model exists because it was written just
  // above.
  shared::WriteIniString(TCommentModels::kSection, QStringLiteral("default"), QStringLiteral("Banque"));
  // The second Prepare finds the folder already there, so it gives no message and takes the stored
  // default.
  m = TCommentModels::Prepare();
  EXPECT_TRUE(m.Message.isEmpty());
  EXPECT_EQ(m.Current, QStringLiteral("Banque"));
  EXPECT_EQ(m.Names, (QStringList{QStringLiteral("Banque"), QStringLiteral("default")}));
  // "Défault" on another existing model makes it the default; a missing one does not.
  EXPECT_TRUE(TCommentModels::MakeDefault(m.Folder, QStringLiteral("default"), QStringLiteral("Banque")));
  EXPECT_EQ(shared::ReadIniString(TCommentModels::kSection, QStringLiteral("default"), QString()), QStringLiteral("default"));
  EXPECT_FALSE(TCommentModels::MakeDefault(m.Folder, QStringLiteral("absent"), QStringLiteral("default")));
}

TEST_F(CommentModelsTest, ModelsKeepTheBoxesOfTheReportAndLoadWhole) {
  const TModelFolder m = TCommentModels::Prepare();
  dossier::TZelvaneCommentaires store;
  store.SetCommentaire(QStringLiteral("200"), QStringLiteral("{\\rtf1 Hausse}"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"));
  // "300" also has a row in the report, yet its text is expected to be absent from the saved file,
  // while the text of "200" is kept.
  store.SetCommentaire(QStringLiteral("300"), QStringLiteral("Pas montré"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"));
  TReportRows rows;
  rows.Add({QStringLiteral("200"), 1, 1, QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 0});
  rows.Add({QStringLiteral("200"), 1, 2, QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 1});
  rows.Add({QStringLiteral("300"), 2, 1, QStringLiteral("Historique"), QStringLiteral("histo.ztw"), 0});
  QString error;
  ASSERT_TRUE(TCommentModels::Save(m.Folder, QStringLiteral("Mon modèle"), rows, store, error)) << error.toStdString();
  QFile saved(m.Folder + QStringLiteral("Mon modèle.cmt"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(xml.contains(QStringLiteral("<Worksheet>Historique</Worksheet>")));
  EXPECT_FALSE(xml.contains(QStringLiteral("Pas montré"))); // only the boxes of the report

  dossier::TZelvaneCommentaires other;
  other.SetCommentaire(QStringLiteral("999"), QStringLiteral("ancien"), QStringLiteral("Historique"), QStringLiteral("histo.ztw"));
  // Loading replaces the whole store: the earlier "999" comment is gone, leaving a count of 1.
  ASSERT_TRUE(TCommentModels::Load(m.Folder, QStringLiteral("Mon modèle"), other, error));
  EXPECT_EQ(other.Count(), 1);
  EXPECT_EQ(other.GetCommentaire(QStringLiteral("200"), QStringLiteral("Historique"), QStringLiteral("histo.ztw")), QStringLiteral("{\\rtf1 Hausse}"));

  // Element names in any case are read (the toolbar's old writer used lower case).
  Write(m.Folder + QStringLiteral("minuscules.cmt"),
        "<commentaires><commentaire><fichier>decis.ztw</fichier><worksheet>Composantes</worksheet><ligne>310000</ligne>"
        "<Texte>Ventes</Texte></commentaire></commentaires>");
  // The element names are lower case here except Texte, and the comment is still read.
  ASSERT_TRUE(TCommentModels::Load(m.Folder, QStringLiteral("minuscules"), other, error));
  EXPECT_EQ(other.GetCommentaire(QStringLiteral("310000"), QStringLiteral("Composantes"), QStringLiteral("decis.ztw")), QStringLiteral("Ventes"));

  // Damaged, missing or badly named: a message naming the file, the store as it was, nothing written.
  Write(m.Folder + QStringLiteral("abime.cmt"), "<commentaires><commentaire><Fichier>x</Fichier>");
  const struct {
    const char* Name;
    const char* Message;
  } bad[] = {{"abime", "abime.cmt est endommagé"}, {"absent", "absent.cmt ne peut pas être lu"}, {"../x", "n'est pas valide"}, {"a/b", "n'est pas valide"}, {"", "n'est pas valide"}};
  for (const auto& b : bad) {
    EXPECT_FALSE(TCommentModels::Load(m.Folder, QString::fromUtf8(b.Name), other, error)) << b.Name;
    EXPECT_TRUE(error.contains(QString::fromUtf8(b.Message))) << error.toStdString();
    // After each failure, the store keeps the single comment loaded before.
    EXPECT_EQ(other.Count(), 1) << b.Name;
  }
  EXPECT_FALSE(TCommentModels::Save(m.Folder, QStringLiteral("../x"), rows, store, error));
  // Saving under a name that leaves the folder writes no file.
  EXPECT_FALSE(QFile::exists(m.Folder + QStringLiteral("../x.cmt")));
}

} // namespace
} // namespace zelvane::reports
