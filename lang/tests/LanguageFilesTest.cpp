#include "shared/LanguageLibrary.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using zelvane::shared::TLanguageLibrary;

namespace {

const QString kSourceDir = QStringLiteral(ZELVANE_TEST_SOURCE_DIR);

class LanguageFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FFrench.LoadIndex(kSourceDir, 1));
    ASSERT_TRUE(FGerman.LoadIndex(kSourceDir, 3));
  }
  TLanguageLibrary FFrench, FGerman;
};

struct TextCase {
  int id;
  const char* text;
};

TEST_F(LanguageFilesTest, FrenchSamples) {
  const TextCase cases[] = {
      {0, "O&k"},
      {3, "&Fermer"},
      {16, "Zoom avant|Effectue un zoom avant sur l'ensemble des fenêtres"},
      {1212, " Interlocuteur "},
      {1227, "Modifiié le"},
      {1600, "A Propos"},
      {2011, "Souhaitez-vous enregistrer les modifications\rdu dossier courant : "},
      {3603, "Coller|Colle la sélection"},
      {3703, "Recalcul|Lance un recalcul des feuilles"},
      {5641, "Insère la date|"},
      {5706, "Version du système :"}, // the system's name follows, whatever the system
      {5823, "Copie du modèle: "}, // the model's name follows
      {5849, "Noir && blanc"},
      {5895, "Ajuster automatiquement la largeur des colonnes\ren fonction du taux de zoom"},
      {5923, "Lignes \"D\" (déséquilibres critiques)"},
      {6026, "+ La structure des &coûts  "},
      {6069, "Souhaitez-vous également changer le nom du dossier en : %s ?"},
      {6073, "Paramétrer l'affichage des colonnes de la trésorerie"},
      {6115, " sur : %s sur %s :"},
      {6140, "A l'ouverture de ZELVANE"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(FFrench.Text(c.id, "?"), QString::fromUtf8(c.text)) << c.id;
  EXPECT_EQ(FFrench.Text(6107, "?").count(QLatin1Char('\r')), 4);
}

TEST_F(LanguageFilesTest, GermanSamples) {
  const TextCase cases[] = {
      {0, "Ok"},
      {1, "Abbrechen"},
      {2, "&Hilfe"},
      {3, "&Schließen"},
      {5706, "Systemversion:"},
      {10, "Historie"},
      {100, "&Datei"},
      {1600, "A Propos"},
      {1800, "Titel der Kolonnen"},
      {2011, "Wollen Sie Änderungen der aktuellen Akte speichern?"},
      {7509, "Geschäftsjahr endend am "},
      {7510, "Seite"},
      {2500, "Gesamte Bezeichnung"},
      {3000, "Allgemeine Einstellungen"},
      {3703, "Neuberechnung|Startet eine Neuberechnung der Blätter"},
      {4900, "Übersetzung"},
      {5895, "Spaltenbreite automatisch\ran den Zoomfaktor anpassen"},
      {5901, "Genauigkeit der Kontrollen der Anomalien"},
      {6000, "Wahl des Landes"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(FGerman.Text(c.id, "?"), QString::fromUtf8(c.text)) << c.id;
}

// German writes its question and exclamation marks without a space before them, and its cancel
// buttons say "Abbrechen" as Qt's own do.
TEST_F(LanguageFilesTest, GermanPunctuationAndCancel) {
  static const QRegularExpression spaced(QStringLiteral(" [?!]"));
  for (int id = 0; id <= 65535; ++id) {
    const auto de = FGerman.Find(id);
    if (!de) continue;
    EXPECT_FALSE(de->contains(spaced)) << id << " " << de->toStdString();
    EXPECT_FALSE(de->contains(QStringLiteral("Annullieren"))) << id;
    if (FFrench.Find(id).value_or(QString()).remove(QLatin1Char('&')) == QStringLiteral("Annuler"))
      EXPECT_EQ(QString(*de).remove(QLatin1Char('&')), QStringLiteral("Abbrechen")) << id;
  }
}

// Every identifier of the French library has a German text, and no other.
TEST_F(LanguageFilesTest, GermanHoldsEveryFrenchIdentifier) {
  for (int id = 0; id <= 65535; ++id) {
    const auto french = FFrench.Find(id), german = FGerman.Find(id);
    EXPECT_EQ(german.has_value(), french.has_value()) << id;
    if (german) {
      EXPECT_FALSE(german->trimmed().isEmpty()) << id;
    }
  }
  for (int id = 65520; id <= 65535; ++id) EXPECT_TRUE(FGerman.Find(id).has_value()) << id;
  // Among them the texts German users read French before.
  for (const int id : {5923, 5924, 6112, 6113, 6114, 6115, 6116, 6117, 6120, 6125, 6126, 6127, 6128, 6129, 6133, 6134, 6135, 6140})
    EXPECT_NE(FGerman.Find(id).value_or(QString()), FFrench.Find(id).value_or(QString())) << id;
}

// The French captions written with edge blanks.
const TextCase kPaddedFrench[] = {
    {1212, " Interlocuteur "},
    {1221, " &Structure du capital "},
    {1305, " Sélectionnez les éléments concernés par la copie "},
    {1700, "Démarrage "},
    {1807, " Valeurs des taux d'inflation par année "},
    {1808, " Valeurs des taux de change par année "},
    {1815, "Résultats multipliés par : "},
    {1816, "Résultats divisés par : "},
    {2007, "Copie de scénario en cours (Facteurs généraux)... "},
    {2214, " Activité "},
    {2215, " Soldes annuels "},
    {2216, " Stocks en fonction des "},
    {3006, " Historique "},
    {3801, "Permet d'afficher ou masquer des données "},
    {4903, "&Format du bilan "},
    {4906, "&Jeux de libellés "},
    {5627, " Pa&ge de titre "},
    {5628, "&Entête "},
    {5629, " Ba&s de page "},
    {5631, " Ma&rges "},
    {5638, " Orien&tation "},
    {5845, "Pa&gination : "},
    {5846, "&Mise en forme : "},
    {5883, "&Unités (0 à 9) = "},
    {5896, "&Facteurs (0 à 9) = "},
    {5913, "&Rester sur le dossier exemple "},
    {6026, "+ La structure des &coûts  "},
    {6031, "+ La &trésorerie nette du bilan "},
    {6034, "++  &La sensibilité de la structure de bilan "},
    {6098, "Délai de montée en charge commerciale : "},
};

// The French texts padded with blanks, as written, read back from the library the build puts into
// the program folder; German writes its captions without them.
TEST(LanguageLibraries, PaddedFrenchTextsKeepTheirBlanks) {
  TLanguageLibrary french, german;
  ASSERT_TRUE(french.LoadIndex(QStringLiteral(ZELVANE_PROGRAM_DIR), 1));
  ASSERT_TRUE(german.LoadIndex(QStringLiteral(ZELVANE_PROGRAM_DIR), 3));
  for (const TextCase& c : kPaddedFrench) {
    EXPECT_EQ(french.Text(c.id, "?"), QString::fromUtf8(c.text)) << c.id;
    const QString de = german.Text(c.id, "?");
    EXPECT_EQ(de, de.trimmed()) << c.id;
  }
}

// A translation keeps the caption/hint split, line breaks, format markers and edge spaces
// the program relies on when it assembles or splits texts.
TEST_F(LanguageFilesTest, GermanKeepsTheStructureOfTheFrenchTexts) {
  static const QRegularExpression format(QStringLiteral("%[sdp]"));
  const auto markers = [](const QString& s) {
    QStringList found;
    for (auto it = format.globalMatch(s); it.hasNext();) found << it.next().captured();
    return found;
  };
  const QSet<int> givenAsIs = {2011};
  // French captions padded as written: their blanks are no join, German writes the captions bare.
  QSet<int> paddedCaptions;
  for (const TextCase& c : kPaddedFrench) paddedCaptions.insert(c.id);
  for (int id = 0; id <= 65535; ++id) {
    const auto de = FGerman.Find(id);
    if (!de || givenAsIs.contains(id)) continue;
    const QString fr = *FFrench.Find(id);
    EXPECT_EQ(de->count(QLatin1Char('|')), fr.count(QLatin1Char('|'))) << id;
    EXPECT_EQ(de->endsWith(QLatin1Char('|')), fr.endsWith(QLatin1Char('|'))) << id;
    EXPECT_EQ(de->count(QLatin1Char('\r')), fr.count(QLatin1Char('\r'))) << id;
    EXPECT_EQ(markers(*de).join(u' '), markers(fr).join(u' ')) << id;
    if (!paddedCaptions.contains(id)) {
      EXPECT_EQ(de->endsWith(QLatin1Char(' ')), fr.endsWith(QLatin1Char(' '))) << id;
      EXPECT_EQ(de->startsWith(QLatin1Char(' ')), fr.startsWith(QLatin1Char(' '))) << id;
    }
    EXPECT_LE(QString(*de).remove(QStringLiteral("&&")).count(QLatin1Char('&')), 1) << id;
  }
}

// German captions (titles, labels, boxes, buttons, hints, messages) stand without edge spaces and
// without a space before ":" or ";". Only the pieces the program joins to something else keep the
// space that separates them from it: a path, a name, a date, a number, a value, the program's title.
TEST_F(LanguageFilesTest, GermanCaptionsHaveNoEdgeSpaces) {
  const QSet<int> joined = {
      2000, 2009, 2309, 2310, 2311, 2312, 2702, 2704, 4401, 5504, 5505, 5815, 5823, // + path, title, column, name
      6114, 6115, 7507, 7508,                                                 // after the printer's name
      7509, 7511, 7906, 7911,                                                 // + date, instance, kind of return
      7960,                                                                   // drawn after the hint's figures
      8213, 8352, 8423, 8424, 8434, 8435, 8527, 8561, 8395, 8396, 9181,       // + name, path, number, version
      9213, 9218, 9288, 9453, 9476, 9563, 9564,                               // + figures, path, margin
      9992, 9993};                                                            // + the system's number
  static const QRegularExpression spacedMark(QStringLiteral(" [:;]"));
  for (int id = 0; id <= 65535; ++id) {
    const auto de = FGerman.Find(id);
    if (!de) continue;
    EXPECT_FALSE(de->contains(spacedMark)) << id << " " << de->toStdString();
    const bool edgeSpace = de->startsWith(QLatin1Char(' ')) || de->endsWith(QLatin1Char(' '));
    if (joined.contains(id)) {
      EXPECT_TRUE(edgeSpace) << id << ": no longer joined, take it off the list";
      continue;
    }
    EXPECT_FALSE(edgeSpace) << id << " \"" << de->toStdString() << "\"";
  }
  EXPECT_EQ(FGerman.Text(8215, "?"), QStringLiteral("Akte speichern unter"));
}

} // namespace
