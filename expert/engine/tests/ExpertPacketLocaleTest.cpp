// expert.xml written from the real model books, with figures in the history, reads back in the
// data module with the same numbers on desktops whose locale writes a decimal comma.
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/model/ObjBase.h"
#include "main/dossier/DossierModels.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ExpertPacket.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace zelvane;
using namespace zelvane::expert;

namespace {

using TFigures = std::map<long long, std::vector<double>>; // code -> V1, R1, V2, R2 ...

class ExpertPacketLocale : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ZELVANE_CONFIG_DIR", FDir.filePath("config").toLocal8Bit());
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    ASSERT_FALSE(dossier::OpenDossierModels(QStringLiteral(ZELVANE_PROGRAM_DIR), true).isEmpty());
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    shared::ReleaseBooks();
    ResetExpertDefs();
  }
  // Every box of the history gets a figure with cents, some negative, in its three columns.
  static int FillHistory() {
    const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
    history->SetSheet(1);
    const int boxes = shared::FindCodeColumn(history.get(), QStringLiteral("71000"));
    int filled = 0;
    for (int r = 20; r <= history->LastRow(); ++r) {
      const QString box = history->Text(r, boxes).trimmed();
      if (box.size() != 2 || !history->Formula(r, 3).isEmpty()) continue;
      for (int c = 3; c <= 5; ++c) history->SetNumber(r, c, (r % 3 == 0 ? -1 : 1) * (1234567.25 + 1000.5 * r + 17 * c));
      ++filled;
    }
    for (int pass = 0; pass < 2; ++pass)
      for (const shared::TBookRef& b : shared::Books())
        if (b) b->RecalcAll();
    return filled;
  }
  // Writes expert.xml under Locale and reads every row's values as the expert objects load them.
  TFigures WriteAndRead(const char* locale, int& rows) {
    if (!std::setlocale(LC_ALL, locale)) {
      ADD_FAILURE() << locale << " is missing: scripts/install-deps.sh generates it";
      return {};
    }
    QLocale::setDefault(QLocale(QString::fromLatin1(locale).left(5)));
    const QString folder = FDir.filePath(QString::fromLatin1(locale));
    const QString path = folder + QStringLiteral("/expert.xml");
    const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
    QString error;
    shared::TExpertPacketResult result;
    if (!shared::WriteExpertXml(path, {nullptr, annual ? &annual->Workbook() : nullptr, true, false}, error, &result)) {
      ADD_FAILURE() << error.toStdString();
      return {};
    }
    rows = result.Rows;
    // The expert program's own start: its separators whatever the desktop says.
    ResetExpertDefs();
    ForceExpertFormatSettings();
    TDataModule1 module(folder);
    module.SetExpertXmlPath(path);
    module.ChargeExpert();
    QString loadError;
    if (!FTexts.IsLoaded()) EXPECT_TRUE(FTexts.Load(path, loadError)) << loadError.toStdString();
    TFigures figures;
    shared::TExpertXmlDocument& doc = module.ExpertDoc();
    for (pugi::xml_node row : doc.Document().child("DATAPACKET").child("ROWDATA").children("ROW")) {
      const std::optional<long long> code = shared::TXMLROWType(row).CODE();
      if (!code || figures.count(*code)) continue;
      TElementaire object;
      object.Code = QString::number(*code);
      if (!object.ChargeValeurs() || !object.Valeurs) continue;
      std::vector<double>& values = figures[*code];
      for (const ChampRec& r : *object.Valeurs) values.insert(values.end(), {double(r.V), double(r.R)});
    }
    return figures;
  }

  QTemporaryDir FDir;
  shared::TExpertXmlDocument FTexts; // the first file written, read by the shared binding
};

TEST_F(ExpertPacketLocale, ModelFiguresReadBackAlike) {
  ASSERT_GT(FillHistory(), 50);
  int rows = 0;
  const TFigures reference = WriteAndRead("C", rows);
  ASSERT_GE(rows, 40);
  ASSERT_EQ(int(reference.size()), rows);
  // The amounts reach the file as the cells show them, grouped by thousands; the data module reads
  // what an independent reading of those texts gives.
  int millions = 0, numbers = 0;
  for (const auto& [code, values] : reference) {
    for (double v : values)
      if (std::abs(v) >= 1e6) ++millions;
    const shared::TXMLROWType row = FTexts.FindRow(code);
    for (int n = 1; n <= 3; ++n) {
      QString text = row.V(n);
      text.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F)).replace(u',', u'.');
      bool ok = false;
      const double expected = text.toDouble(&ok);
      if (!ok) continue; // a text cell ("Exercice", "EUR")
      ++numbers;
      EXPECT_DOUBLE_EQ(values[std::size_t(2 * n - 2)], expected) << code << " " << row.V(n).toStdString();
    }
  }
  EXPECT_GT(numbers, 100);
  EXPECT_GT(millions, 20);

  for (const char* locale : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    int localeRows = 0;
    const TFigures figures = WriteAndRead(locale, localeRows);
    EXPECT_EQ(localeRows, rows);
    ASSERT_EQ(figures.size(), reference.size());
    int differ = 0;
    for (const auto& [code, values] : reference) {
      const auto it = figures.find(code);
      ASSERT_NE(it, figures.end()) << code;
      if (it->second != values && ++differ <= 5) ADD_FAILURE() << "code " << code << " reads differently";
    }
    EXPECT_EQ(differ, 0);
  }
}

} // namespace
