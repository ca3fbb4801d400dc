// The page set-up of generated documents: margins in centimetres, the header and footer codes, the
// margin checks.
#include "platform/richtext/MiseEnPage.h"
#include "platform/richtext/RichTextDocument.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace zelvane::richtext {
namespace {

TEST(MiseEnPage, MarginsReadLeniently) {
  const struct {
    const char* cm;
    int twips;
  } cases[] = {{"2", 1134}, {"1,7", 964}, {"1.6", 907}, {"5", 2835}, {"abc", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(TMiseEnPage::Twips(QString::fromUtf8(c.cm)), c.twips) << c.cm;

  TRichTextDocument tx;
  const struct {
    const char *haut, *bas;
    const char* message;
  } marges[] = {{"1,7", "2", ""}, {"1,6", "2", "supérieure"}, {"2", "5,1", "inférieure"}, {"x", "2", "supérieure"}};
  for (const auto& m : marges) {
    TMiseEnPage p;
    p.Haut = QString::fromUtf8(m.haut);
    p.Bas = QString::fromUtf8(m.bas);
    p.AppliqueMarges(tx);
    const QString message = TMiseEnPage::ControleMarges(tx);
    EXPECT_EQ(message.isEmpty(), *m.message == 0) << m.haut << " " << m.bas;
    EXPECT_TRUE(message.contains(QString::fromUtf8(m.message))) << message.toStdString();
  }
}

TEST(MiseEnPage, HeaderCodes) {
  const QDate jour(2026, 12, 13);
  const struct {
    const char* part;
    const char* returned; // what is handed back to be inserted
    const char* written;  // what the part holds (the page field shows as "Page")
  } cases[] = {
      {"{dossier} - {date}", "Maison - Dimanche 13 décembre 2026", ""},
      {"{page}", "", "Page"},
      {"p. {page} sur 9", "", "p. Page sur 9"},
      {"{page}/{page}", "", "Page/{page}"},
      {"sans code", "sans code", ""},
  };
  for (const auto& c : cases) {
    TRichTextDocument tx;
    TMiseEnPage p;
    p.StartPagination = 3;
    tx.RichTextSelectPart(1);
    EXPECT_EQ(p.ExpandHeaderText(tx, QString::fromUtf8(c.part), QStringLiteral("Maison"), jour), QString::fromUtf8(c.returned)) << c.part;
    EXPECT_EQ(tx.Header()->toPlainText(), QString::fromUtf8(c.written)) << c.part;
    if (QString::fromUtf8(c.written).contains(QStringLiteral("Page"))) {
      EXPECT_EQ(tx.RichTextFieldType(), 3) << c.part;
      EXPECT_EQ(tx.RichTextFieldData(), 3) << c.part;
    }
  }
}

TEST(MiseEnPage, HeaderFooterAndPrinterCheck) {
  TRichTextDocument tx;
  TMiseEnPage p;
  p.EnteteGauche = QStringLiteral("{dossier}");
  p.PiedDroite = QStringLiteral("{page}");
  p.Haut = QStringLiteral("1");
  p.AppliqueMarges(tx);
  p.WriteHeaderFooter(tx, QStringLiteral("Maison"), true);
  EXPECT_EQ(tx.HeaderFooter(), 15);
  EXPECT_TRUE(tx.Header()->toPlainText().startsWith(QStringLiteral("Maison\t\t")));
  EXPECT_TRUE(tx.Footer()->toPlainText().contains(QStringLiteral("Page")));
  // A 1 cm top margin with a 9-point header: the header stands at the minimum distance.
  EXPECT_EQ(tx.RichTextPartDistance(1), 283);
  // A printer whose top band is 6 mm: the header at 5 mm is too close.
  const QString message = TMiseEnPage::VerifMarge(tx, 600, 142, 280);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Marge du haut trop petite\r\n"))) << message.toStdString();
  EXPECT_TRUE(TMiseEnPage::VerifMarge(tx, 600, 0, 297).isEmpty());
  p.WriteHeaderFooter(tx, QStringLiteral("Maison"), false);
  EXPECT_EQ(tx.HeaderFooter(), 0);

  // The settings go to the settings file and come back.
  QTemporaryDir dir;
  const QString ini = dir.filePath("expert7.ini");
  p.StartPagination = 4;
  ASSERT_TRUE(p.Ecrit(ini, QStringLiteral("TfrmMiseEnPage")));
  const TMiseEnPage back = TMiseEnPage::Lit(ini, QStringLiteral("TfrmMiseEnPage"));
  EXPECT_EQ(back.StartPagination, 4);
  EXPECT_EQ(back.EnteteGauche, QStringLiteral("{dossier}"));
  EXPECT_EQ(back.Haut, QStringLiteral("1"));
}

} // namespace
} // namespace zelvane::richtext
