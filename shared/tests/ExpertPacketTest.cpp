#include "shared/ExpertPacket.h"

#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::shared;

namespace {

// An annual book: labels in column 1, values in 4..15, codes in column 20 (rows 2..6).
struct TBooks {
  sheet::TWorkspace Space;
  sheet::TWorkbook& Annual = Space.AddBook(QStringLiteral("annuel.ztw"));
  sheet::TWorkbook& Forecast = Space.AddBook(QStringLiteral("decis.ztw"));
  TBooks() {
    sheet::TSheet& s = Annual.AddSheet(QStringLiteral("Comptes annuels"));
    Annual.DefineName(QStringLiteral("comptes_codes"), QStringLiteral("'Comptes annuels'!$T$2:$T$6"));
    auto row = [&](int r, const char* label, const char* code) {
      if (*label) s.SetText(r, 1, QString::fromUtf8(label));
      if (*code) s.SetText(r, 20, QString::fromUtf8(code));
    };
    row(2, "Chiffre d'affaires", "CPT_10000001");
    s.SetNumber(2, 4, 1500);
    s.SetNumber(2, 5, 0.25);
    s.SetNumber(2, 10, 1800); // a forecast year
    s.SetText(2, 7, QStringLiteral("(1)")); // a footnote's mark in a ratio column
    row(3, "Sans valeur", "CPT_10000002");
    row(4, "", "CPT_10000003"); // no label
    s.SetNumber(4, 4, 1);
    row(5, "Doublon", "CPT_10000001");
    s.SetNumber(5, 6, 3);
    row(6, "Code texte", "CPT_ABCDEFGH");
    s.SetNumber(6, 4, 9);
    sheet::TSheet& f = Forecast.AddSheet(QStringLiteral("Décisions"));
    Forecast.DefineName(QStringLiteral("decis_codes"), QStringLiteral("'Décisions'!$Z$2:$Z$3"));
    f.SetText(2, 1, QStringLiteral("Croissance"));
    f.SetText(2, 26, QStringLiteral("DEC00000042"));
    f.SetNumber(2, 3, 5);
    f.SetText(3, 1, QStringLiteral("Note globale imposée"));
    f.SetText(3, 26, QStringLiteral("FG-23456789"));
    f.SetText(3, 3, QStringLiteral("-1,00"));
    f.SetText(3, 5, QStringLiteral("6,5"));
  }
};

} // namespace

TEST(ExpertPacket, RowsByModules) {
  TBooks b;
  struct TCase {
    const char* Name;
    bool History, Forecast;
    int Fields;
    QList<long long> Codes;
  } cases[] = {
      {"history only", true, false, 8, {210000001, 210000001, 123456789}},
      {"forecast only", false, true, 8, {100000042, 123456789, 210000001}},
      {"both", true, true, 14, {100000042, 123456789, 210000001, 210000001}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TExpertXmlDocument doc;
    const TExpertPacketResult r = BuildExpertPacket(doc, {&b.Forecast, &b.Annual, c.History, c.Forecast});
    EXPECT_EQ(doc.FieldCount(), c.Fields);
    QList<long long> codes;
    for (int i = 0; i < doc.RowCount(); ++i)
      if (auto code = doc.DataPacket().ROWDATA().Items(i).CODE()) codes << *code;
    EXPECT_EQ(codes, c.Codes);
    if (c.History) EXPECT_TRUE(r.Traces.contains(QStringLiteral("bug 6")));
  }
  TExpertXmlDocument doc;
  const TExpertPacketResult r = BuildExpertPacket(doc, {&b.Forecast, &b.Annual, true, true});
  EXPECT_TRUE(r.Traces.contains(QStringLiteral("Duplicate code : 210000001")));
  const TXMLROWType ca = doc.FindRow(210000001);
  EXPECT_EQ(ca.LIBELLE(), QStringLiteral("Chiffre d'affaires"));
  EXPECT_EQ(ca.V(1), QStringLiteral("1500"));
  EXPECT_FALSE(ca.R(1).isEmpty());
  EXPECT_FALSE(ca.HasAttribute("V2")); // an empty cell gives no attribute
  EXPECT_FALSE(ca.HasAttribute("R2")); // nor a footnote's mark
  EXPECT_EQ(ca.V(4), QStringLiteral("1800"));
  EXPECT_EQ(doc.FindRow(100000042).V(4), QStringLiteral("5"));

  // The imposed rating in every period: the history years and an empty scenario computed.
  const TXMLROWType imposed = doc.FindRow(123456789);
  const QStringList values{imposed.V(1), imposed.V(2), imposed.V(3), imposed.V(4), imposed.V(5), imposed.V(6)};
  EXPECT_EQ(values, (QStringList{"-1", "-1", "-1", "-1,00", "6,5", "-1"}));

  // Written atomically and read back.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("expert/expert.xml"));
  QString error;
  ASSERT_TRUE(WriteExpertXml(path, {nullptr, &b.Annual, true, false}, error)) << error.toStdString();
  TExpertXmlDocument back;
  ASSERT_TRUE(back.Load(path, error));
  EXPECT_EQ(back.FindRow(210000001).V(1), QStringLiteral("1500"));
}
