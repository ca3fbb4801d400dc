/*
 * Exercises the style model layer against a real INI file in a private temporary folder. It covers
 * which display elements a palette, font, size or style edit marks as changed, and how models are
 * written to their own sections and read back with a depth entry in the model list. It also covers
 * which listed names are offered for a colour depth, how typed names are vetted, and how the
 * backup taken when the editor opens either restores or keeps the file. Each test starts from an
 * empty configuration folder because the fixture points the config variable at a fresh temporary
 * directory first.
 */
#include "main/settings/StyleIniBackup.h"
#include "main/settings/StyleModel.h"
#include "main/settings/StyleModels.h"

#include "platform/ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::settings;
using zelvane::ini::TIniFile;

namespace {

class StyleTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    // Pointing ZELVANE_CONFIG_DIR at the temporary folder makes the bare name "zelvane7.ini", used
    // by TIniFile and the model classes, resolve to the same file that Path reads, so it must be
    // set before any of them is constructed.
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
  }
  QString Path(const QString& name) const { return FConfig.filePath(name); }
  void Write(const QString& name, const QByteArray& content) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    // A missing file reads as the marker "<missing>" rather than empty bytes, so a comparison with
    // expected content fails visibly when the file was removed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Each test gets its own folder, deleted with the fixture, so no INI state carries from one test
  // to the next.
  QTemporaryDir FConfig;
};

TEST_F(StyleTest, ChangeFlagsFollowTheElementTable) {
  using TEdit = void (*)(TStyleModel&);
  // Each case edits a copy of the defaults and lists the element indices expected to be flagged;
  // an empty list means nothing may be flagged and AnyChanged must be false.
  struct Case { const char* what; TEdit edit; std::vector<int> changed; };
  const Case cases[] = {
      {"nothing", [](TStyleModel&) {}, {}},
      {"border colour alone", [](TStyleModel& m) { m.Palette[13] = 0x123456; }, {}},
      {"header background", [](TStyleModel& m) { m.Palette[9] = 1; }, {0}},
      {"title 3 background", [](TStyleModel& m) { m.Palette[12] = 1; }, {3}},
      {"default background", [](TStyleModel& m) { m.Palette[14] = 1; }, {4, 5, 6, 7, 8, 9}},
      {"input text colour", [](TStyleModel& m) { m.Palette[7] = 0; }, {7}},
      {"font name by case", [](TStyleModel& m) { m.Font[2] = "arial"; }, {2}},
      {"subtitle bold", [](TStyleModel& m) { m.Style[5][0] = true; }, {5}},
      {"underline", [](TStyleModel& m) { m.Style[8][2] = true; }, {8}},
      {"size of title 1", [](TStyleModel& m) { m.Size[1] = 18; }, {1}},
      {"element 0 has no size", [](TStyleModel& m) { m.Size[0] = 99; }, {}},
  };
  // Per the table, palette index 13 flags no element, 9 flags element 0, 12 flags element 3, 14
  // flags elements 4, 5, 6, 7, 8 and 9, and 7 flags element 7. A font name differing only in
  // letter case still counts as a change, and a size set on element 0 is ignored.
  const TStyleModel applied = TStyleModel::Defaults();
  for (const Case& c : cases) {
    TStyleModel wanted = applied;
    c.edit(wanted);
    const TStyleFlags flags = ChangedElements(wanted, applied);
    TStyleFlags expected{};
    for (int e : c.changed) expected[e] = true;
    EXPECT_EQ(flags, expected) << c.what;
    EXPECT_EQ(AnyChanged(flags), !c.changed.empty()) << c.what;
  }
}

TEST_F(StyleTest, ModelsRoundTripWithTheirKeyLayoutAndBadValuesReadAsDefaults) {
  TStyleModels models;
  TStyleModel m = TStyleModel::Defaults(true);
  m.Palette[13] = 0x00AABB;
  m.Font[4] = "DejaVu Sans";
  m.Size[8] = 12;
  m.Style[0][1] = true;
  // Defaults(true) with one edit in each kind of field, so the round trip covers palette, font,
  // size and style keys.
  ASSERT_TRUE(models.Write("Bleu", m, 24));
  // Read and Depth find the model regardless of letter case, and Write also records it as current.
  EXPECT_EQ(models.Read("bleu"), m);
  EXPECT_EQ(models.Depth("BLEU"), 24);
  EXPECT_EQ(models.Current(), "Bleu");
  const TIniFile ini("zelvane7.ini");
  const QStringList keys = ini.ReadSection("Bleu");
  // 15 palette keys, a Font key and three Style keys for each of the 9 elements, and 8 Size keys
  // because element 0 stores no size: 15 + 36 + 8 = 59.
  ASSERT_EQ(keys.size(), 15 + 9 * 4 + 8);
  // Element 0's font and style keys follow Pal14 directly, and Font1 follows Style02 since there
  // is no Size0.
  EXPECT_EQ(keys.mid(14, 6), QStringList({"Pal14", "Font0", "Style00", "Style01", "Style02", "Font1"}));
  EXPECT_EQ(keys.last(), "Size8");
  EXPECT_FALSE(keys.contains("Size0"));

  // Overwrites the file with hand-made bad values: non-numeric, negative and too-large colours, an
  // empty font, negative and non-numeric sizes, and style flags 2 and "oui".
  Write("zelvane7.ini", "[Modeles]\nOdd=abc\n[Odd]\nPal0=blue\nPal1=-5\nPal2=99999999\nPal3=0x00FF00\n"
                        "Font1=\nSize2=-4\nSize3=x\nSize4=11\nStyle10=2\nStyle11=oui\n");
  const TStyleModel odd = models.Read("Odd");
  const TStyleModel d = TStyleModel::Defaults();
  EXPECT_EQ(odd.Palette[0], d.Palette[0]);
  EXPECT_EQ(odd.Palette[1], d.Palette[1]);
  EXPECT_EQ(odd.Palette[2], d.Palette[2]);
  // Only the hex colour is kept among the palette entries; the others read as the defaults.
  EXPECT_EQ(odd.Palette[3], 0x00FF00u);
  // An empty font falls back to "Arial", and the rejected sizes of elements 2 and 3 fall back to
  // 14 and 12 while 11 is kept.
  EXPECT_EQ(odd.Font[1], "Arial");
  EXPECT_EQ(odd.Size[2], 14);
  EXPECT_EQ(odd.Size[3], 12);
  EXPECT_EQ(odd.Size[4], 11);
  // Style value 2 reads as on, "oui" as off.
  EXPECT_TRUE(odd.Style[1][0]);
  EXPECT_FALSE(odd.Style[1][1]);
  EXPECT_FALSE(odd.Style[5][0]); // a missing style key is off
  // A non-numeric depth in the model list reads as 0.
  EXPECT_EQ(models.Depth("Odd"), 0);
}

TEST_F(StyleTest, OnlyModelsFitForTheScreenAndUsableAsSectionsAreOffered) {
  // Standard and Doux are listed at depths 8 and 16, Vif at 32 and Sans with no depth. Affichage
  // and params name settings sections (params by case), x]y holds a bracket, and one name has 65
  // characters.
  Write("zelvane7.ini", "[Modeles]\nStandard=8\nVif=32\nSans=\nAffichage=8\nparams=8\nx]y=8\n"
                        "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDE=8\nDoux=16\n"
                        "[Affichage]\nModèle=Vif\n[Params]\nebZoom.text=120\n");
  TStyleModels models;
  // At depth 16, Vif is left out for its depth of 32 while the blank depth of Sans still passes.
  // The reserved or malformed names are offered at neither depth, and listing order is kept.
  EXPECT_EQ(models.Offered(16), QStringList({"Standard", "Sans", "Doux"}));
  EXPECT_EQ(models.Offered(32), QStringList({"Standard", "Vif", "Sans", "Doux"}));
  // A listed name that is a settings section is never deleted as a model.
  EXPECT_FALSE(models.Delete("Params"));
  EXPECT_EQ(TIniFile("zelvane7.ini").ReadString("Params", "ebZoom.text", ""), "120");
  // Current reads the Modèle key of the Affichage section.
  EXPECT_EQ(models.Current(), "Vif");
}

TEST_F(StyleTest, WithNoModelStandardIsCreatedWithBoldSubtitles) {
  TStyleModels models;
  // With nothing listed, OfferedOrStandard writes Standard from Defaults(true) at the requested
  // depth and offers it alone.
  EXPECT_EQ(models.OfferedOrStandard(24), QStringList({"Standard"}));
  EXPECT_EQ(models.Read("Standard"), TStyleModel::Defaults(true));
  EXPECT_EQ(models.Depth("Standard"), 24);
  // Deleting the last listed model brings it back.
  ASSERT_TRUE(models.Delete("Standard"));
  EXPECT_TRUE(models.Offered(24).isEmpty());
  // After Standard is deleted, Offered is empty but the next OfferedOrStandard call writes it
  // again.
  EXPECT_EQ(models.OfferedOrStandard(24), QStringList({"Standard"}));
}

TEST_F(StyleTest, TypedNamesAreCheckedBeforeTheyBecomeSections) {
  const QStringList listed = {"Standard", "Vif"};
  // Each case gives the typed text, the expected verdict and the name handed back through the
  // pointer: the text trimmed of surrounding spaces, returned even when the verdict is Duplicate
  // or Invalid.
  struct Case { QString typed; TStyleModels::TNameCheck answer; QString name; };
  using N = TStyleModels::TNameCheck;
  // Duplicates are matched against the listed names regardless of case. Invalid names include
  // blank text, brackets, "=", a leading ";" or "#", a tab, more than 64 characters, and the
  // reserved section names Affichage, Administrateur and Modeles.
  const Case cases[] = {
      {"  Nouveau  ", N::Ok, "Nouveau"},
      {"standard", N::Duplicate, "standard"},
      {" VIF", N::Duplicate, "VIF"},
      {"   ", N::Invalid, ""},
      {"a[b", N::Invalid, "a[b"},
      {"a]b", N::Invalid, "a]b"},
      {"a=b", N::Invalid, "a=b"},
      {";note", N::Invalid, ";note"},
      {"#note", N::Invalid, "#note"},
      {"a\tb", N::Invalid, "a\tb"},
      {QString(65, 'x'), N::Invalid, QString(65, 'x')},
      {QString(64, 'x'), N::Ok, QString(64, 'x')},
      {"affichage", N::Invalid, "affichage"},
      {"Administrateur", N::Invalid, "Administrateur"},
      {"Modeles", N::Invalid, "Modeles"},
  };
  for (const Case& c : cases) {
    QString name;
    EXPECT_EQ(TStyleModels::CheckNewName(c.typed, listed, &name), c.answer) << c.typed.toStdString();
    EXPECT_EQ(name, c.name);
  }
  TStyleModels models;
  // Write refuses a reserved section name too, and creates no INI file at all.
  EXPECT_FALSE(models.Write("Preferences", TStyleModel::Defaults(), 24));
  EXPECT_FALSE(QFile::exists(Path("zelvane7.ini")));
}

TEST_F(StyleTest, RenameMovesTheModel) {
  TStyleModels models;
  TStyleModel m = TStyleModel::Defaults();
  m.Palette[0] = 0x0000FF;
  ASSERT_TRUE(models.Write("Ancien", m, 24));
  ASSERT_TRUE(models.Write("Autre", TStyleModel::Defaults(), 24));
  // Rename drops the old section, lists the new name after the remaining models, stores the model
  // passed in and makes it current.
  ASSERT_TRUE(models.Rename("Ancien", "Nouveau", m, 24));
  EXPECT_EQ(models.Offered(24), QStringList({"Autre", "Nouveau"}));
  EXPECT_FALSE(TIniFile("zelvane7.ini").SectionExists("Ancien"));
  EXPECT_EQ(models.Read("Nouveau"), m);
  EXPECT_EQ(models.Current(), "Nouveau");
}

TEST_F(StyleTest, CancelRestoresTheFileByteForByteAndNeverLosesIt) {
  // A comment, CRLF and LF line ends, a blank line and a non-ASCII key, so only a byte-exact
  // restore passes.
  const QByteArray original = "; mine\r\n[Affichage]\nModèle=Vif\n\n[Modeles]\nVif=24\n[Vif]\nPal0=255\n";
  // The second pass deletes the VostrelTmp copy before Cancel, so the restore must still succeed
  // without that file.
  for (const bool backupLost : {false, true}) {
    Write("zelvane7.ini", original);
    TStyleIniBackup backup;
    ASSERT_TRUE(backup.Open());
    // Open copies the INI unchanged into VostrelTmp in the same folder.
    EXPECT_EQ(Read("VostrelTmp"), original);
    TStyleModels models;
    ASSERT_TRUE(models.Write("Neuf", TStyleModel::Defaults(), 24));
    ASSERT_TRUE(models.Delete("Vif"));
    if (backupLost) ASSERT_TRUE(QFile::remove(Path("VostrelTmp")));
    ASSERT_TRUE(backup.Cancel());
    EXPECT_EQ(Read("zelvane7.ini"), original) << backupLost;
    // Cancel removes the copy in both passes.
    EXPECT_FALSE(QFile::exists(Path("VostrelTmp")));
  }
}

TEST_F(StyleTest, OkKeepsTheEditsAndDropsTheCopy) {
  Write("zelvane7.ini", "[Modeles]\nVif=24\n");
  TStyleIniBackup backup;
  ASSERT_TRUE(backup.Open());
  TStyleModels models;
  ASSERT_TRUE(models.Write("Neuf", TStyleModel::Defaults(), 24));
  // Commit keeps the edits and removes the copy, leaving nothing for a later Cancel, which then
  // returns false and changes nothing.
  ASSERT_TRUE(backup.Commit());
  EXPECT_FALSE(QFile::exists(Path("VostrelTmp")));
  EXPECT_EQ(models.Offered(24), QStringList({"Vif", "Neuf"}));
  EXPECT_FALSE(backup.Cancel()); // nothing left to undo
  EXPECT_EQ(models.Offered(24), QStringList({"Vif", "Neuf"}));
}

TEST_F(StyleTest, CancelWithoutAnyFileAtOpeningRemovesWhatTheEditsMade) {
  TStyleIniBackup backup;
  ASSERT_TRUE(backup.Open());
  // With no INI at Open no copy is made, and Cancel then deletes the INI that the edits created.
  EXPECT_FALSE(QFile::exists(Path("VostrelTmp")));
  ASSERT_TRUE(TStyleModels().Write("Neuf", TStyleModel::Defaults(), 24));
  ASSERT_TRUE(backup.Cancel());
  EXPECT_FALSE(QFile::exists(Path("zelvane7.ini")));
}

} // namespace
