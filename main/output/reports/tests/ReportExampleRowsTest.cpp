// The example's report writes each block as its book shows it: every row the sheet shows, every
// valuation sheet marked for the report, the header as typed but for its fields.
#include "ReportExampleFixture.h"

#include "platform/richtext/RichTextDocument.h"
#include "shared/BookLookups.h"

#include <QSet>

namespace zelvane::reports {
namespace {

// The codes of the data rows the report wrote for a sheet.
QSet<QString> WrittenCodes(forms::TFrmReport& report, const QString& sheet) {
  QSet<QString> codes;
  for (const TReportRow& r : report.Writer().Rows().List())
    if (r.Comment == 0 && r.Sheet == sheet) codes.insert(r.RowCode);
  return codes;
}

TEST_F(ReportExample, WritesTheRowsAndSheetsTheBooksShow) {
  ASSERT_TRUE(test::StoreReportParts(QStringLiteral("{dossier}"), QStringLiteral("{exercice}"), QString(), QString()));
  forms::TFrmReport report;
  report.ArrangeChoices();
  ReportChoices().SelectAll();
  ASSERT_TRUE(report.GenerateAll());
  // The history's rows as the sheet shows them: its note on the change columns and its settings
  // when shown; its IAS/IFRS switch, the view being off, masked by the model.
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  ASSERT_TRUE(history);
  history->SetSheet(SheetNamed(*history, QStringLiteral("Historique")));
  const QSet<QString> historyRows = WrittenCodes(report, QStringLiteral("Historique"));
  int shown = 0;
  for (const char* code : {"13000", "800400", "6000"}) {
    SCOPED_TRACE(code);
    const int row = shared::FindCodeRow(history.get(), QString::fromLatin1(code));
    ASSERT_GT(row, 0);
    const bool visible = !history->RowHidden(row);
    shown += visible ? 1 : 0;
    EXPECT_EQ(historyRows.contains(QString::fromLatin1(code)), visible);
  }
  EXPECT_GE(shown, 2);
  // The IAS/IFRS switch row: its level (column 22, which the masking pass reads) hides it.
  EXPECT_LT(history->Number(history->Sheet(), shared::FindCodeRow(history.get(), QStringLiteral("6000")), 22), 0);
  // Every valuation sheet the service sheet lists and marks for the report, values or not; the
  // rows each shows, its option list among them.
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  ASSERT_TRUE(valuation);
  const int service = SheetNamed(*valuation, QStringLiteral("service"));
  ASSERT_GT(service, 0);
  QStringList missing;
  int marked = 0;
  for (int row = 2; row <= 20; ++row) {
    if (row == 3 || row == 17 || row == 20) continue;
    const QString name = valuation->Text(service, row, 2).section(u'!', 0, 0).remove(u'\'');
    const int s = SheetNamed(*valuation, name);
    if (s == 0 || name == QStringLiteral("TourDeTableSynthèse") || valuation->Text(s, 1, 27) != QLatin1String("1")) continue;
    ++marked;
    if (WrittenCodes(report, name).isEmpty()) missing << name;
  }
  EXPECT_GT(marked, 3);
  EXPECT_EQ(missing, QStringList{});
  int lists = 0;
  for (int s = 1; s <= valuation->NumSheets(); ++s) {
    valuation->SetSheet(s);
    const int row = shared::FindCodeRow(valuation.get(), QStringLiteral("9000-1000"));
    const QSet<QString> written = WrittenCodes(report, valuation->SheetName(s));
    if (row <= 0 || valuation->RowHidden(row) || written.isEmpty()) continue;
    ++lists;
    EXPECT_TRUE(written.contains(QStringLiteral("9000-1000"))) << valuation->SheetName(s).toStdString();
  }
  EXPECT_GT(lists, 0);
  // The header holds what was typed: only "{dossier}", "{date}" and "{page}" are fields.
  const QString header = report.Document().Header()->toPlainText();
  EXPECT_TRUE(header.contains(QStringLiteral("{exercice}"))) << header.toStdString();
  EXPECT_FALSE(header.contains(QStringLiteral("{dossier}"))) << header.toStdString();
}

} // namespace
} // namespace zelvane::reports
