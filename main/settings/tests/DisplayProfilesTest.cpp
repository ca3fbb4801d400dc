/*
 * Tests TDisplayProfiles, which combines reference profiles from the program folder with user
 * profiles from a user folder. The tests cover listing the names, resolving a name to a file, and
 * checking a name before saving. The fixture seeds both folders, including a user copy named like
 * a reference profile, an upper-case extension, a user file marked Reference=1, and a non-profile
 * file.
 */
#include "main/settings/DisplayProfiles.h"

#include "platform/ini/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zelvane::settings::TDisplayProfiles;
namespace ini = zelvane::ini;

namespace {

class ProfilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    QDir().mkpath(FDir.filePath("program"));
    ini::SetProgramFolder(FDir.filePath("program"));
    // Redirecting XDG_DATA_HOME places UserFolder inside the temporary folder, which is why it is
    // created here.
    qputenv("XDG_DATA_HOME", FDir.filePath("data").toLocal8Bit());
    QDir().mkpath(TDisplayProfiles::UserFolder());
    Write(FDir.filePath("program/Standard.z5p"), "[DevelopperSimplifierDlg\\oxProfil]\nReference=1\n");
    Write(FDir.filePath("program/Synthese.z5p"), "[DevelopperSimplifierDlg\\oxProfil]\nReference=0\n");
    Write(TDisplayProfiles::UserFolder() + "/standard.z5p", "a user copy that must stay hidden\n");
    Write(TDisplayProfiles::UserFolder() + "/Mon profil.Z5P", "[DevelopperSimplifierDlg\\oxProfil]\n");
    Write(TDisplayProfiles::UserFolder() + "/Marque.z5p", "[DevelopperSimplifierDlg\\oxProfil]\nReference=1\n");
    Write(TDisplayProfiles::UserFolder() + "/notes.txt", "");
  }
  // The program folder is reset so later tests do not resolve profiles inside the deleted
  // temporary folder.
  void TearDown() override { ini::SetProgramFolder(QString()); }
  static void Write(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QTemporaryDir FDir;
};

TEST_F(ProfilesTest, ReferenceAndUserProfilesAreListedTogether) {
  // The list is sorted and matches the extension in any case. The .txt file is ignored, and the
  // user "standard" copy does not add a second Standard.
  EXPECT_EQ(TDisplayProfiles::Names(), QStringList({"Marque", "Mon profil", "Standard", "Synthese"}));
}

TEST_F(ProfilesTest, OneResolverAndNoUserCopyShadowsAReferenceProfile) {
  const QString user = TDisplayProfiles::UserFolder();
  struct Case { const char* name; QString path; };
  // Names match in any case. An unknown name resolves to a new file in the user folder. Names that
  // climb out of the folder or start with a dot resolve to an empty path.
  const Case cases[] = {
      {"standard", FDir.filePath("program/Standard.z5p")},
      {"STANDARD", FDir.filePath("program/Standard.z5p")},
      {"mon PROFIL", user + "/Mon profil.Z5P"},
      {"Nouveau", user + "/Nouveau.z5p"},
      {"../Standard", ""},
      {".cache", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TDisplayProfiles::ProfilePath(c.name), c.path) << c.name;
}

TEST_F(ProfilesTest, SavingChecksTheNameAndProtectsReferenceProfiles) {
  using S = TDisplayProfiles::TSaveCheck;
  struct Case { QString typed; S answer; };
  // A profile counts as reference either when it is in the program folder (even Synthese, which
  // has Reference=0) or when it is marked Reference=1 in the user folder, like Marque. Typed names
  // are trimmed. A name of 64 characters is accepted and 65 is not.
  const Case cases[] = {
      {"Standard", S::Reference},     {"sYnthese", S::Reference}, // shipped with the program
      {"Marque", S::Reference},       {" Mon profil ", S::Replace},
      {"Nouveau", S::New},            {"", S::Invalid},
      {"   ", S::Invalid},            {"a/b", S::Invalid},
      {"a\\b", S::Invalid},           {".z", S::Invalid},
      {"..", S::Invalid},             {"a\nb", S::Invalid},
      {QString(65, 'p'), S::Invalid}, {QString(64, 'p'), S::New},
  };
  for (const Case& c : cases) {
    QString path;
    EXPECT_EQ(TDisplayProfiles::CheckSave(c.typed, &path), c.answer) << c.typed.toStdString();
    // Only New and Replace return a path, and it always lies in the user folder.
    if (c.answer == S::New || c.answer == S::Replace) EXPECT_TRUE(path.startsWith(TDisplayProfiles::UserFolder() + "/"));
  }
}

} // namespace
