// The multi-company detection: the grid from the parameters, and what OK writes and switches.
#include "main/dossier/MultiCompany.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace zelvane::dossier {
namespace {

class TFakeMultiHost : public IMultiCompanyHost {
public:
  QString ParamText(qint64 code, int offset) override { return Params.value({code, offset}); }
  void SetParamInt(qint64 code, int value) override { Calls << QStringLiteral("param %1=%2").arg(code).arg(value); }
  bool HistoryModule() override { return History; }
  int YearCount() override { return Years; }
  bool HistoryRowHidden(int row) override { return (row == 5 && Row5Hidden) || (row == 3 && Row3Hidden); }
  void SetHistCode(const QString& name, int column, const QVariant& value) override {
    Calls << QStringLiteral("%1[%2]=%3").arg(name).arg(column).arg(value.toString());
  }
  void RecalculateHistory() override {
    Calls << "recalc histo";
    Row5Hidden = Row5HiddenAfterRecalc;
  }
  void IndependentColumns() override { Calls << "independent"; }
  void FullRecalculation() override { Calls << "recalc"; }
  QMap<QPair<qint64, int>, QString> Params;
  bool Row5Hidden = false, Row5HiddenAfterRecalc = false, Row3Hidden = false, History = true;
  int Years = 3;
  QStringList Calls;
};

TEST(MultiCompany, ConfirmWritesWhileRowFiveShowsAndSwitchesWhenItStillDoes) {
  struct Case {
    const char* what;
    bool row5Hidden, row5HiddenAfter;
    int years;
    QStringList calls;
  } cases[] = {
      {"corrected into one company", false, true, 3,
       {"Div1010[1]=A", "SIRET[1]=1", "Div1010[2]=B", "SIRET[2]=2", "Div1010[3]=C", "SIRET[3]=3", "recalc histo", "recalc"}},
      {"still different companies", false, false, 2,
       {"Div1010[1]=A", "SIRET[1]=1", "Div1010[2]=B", "SIRET[2]=2", "recalc histo", "independent",
        "param 10010006240=0", "recalc"}},
      {"row 5 hidden: nothing written", true, true, 3, {"recalc histo", "recalc"}},
  };
  for (const Case& c : cases) {
    TFakeMultiHost host;
    host.Row5Hidden = c.row5Hidden;
    host.Row5HiddenAfterRecalc = c.row5HiddenAfter;
    host.Years = c.years;
    for (int k = 0; k < 3; ++k) {
      host.Params[{TMultiCompany::kNames, k}] = QStringLiteral("  %1 ").arg(QChar('A' + k));
      host.Params[{TMultiCompany::kSirets, k}] = QString::number(k + 1);
    }
    TMultiCompany::Tag() = 0;
    TMultiCompany::Confirm(host, TMultiCompany::Read(host));
    EXPECT_EQ(host.Calls, c.calls) << c.what;
    EXPECT_EQ(TMultiCompany::Tag(), 1);
  }
}

TEST(MultiCompany, SeveralCompaniesCompareTheFirstNineDigits) {
  struct Case {
    std::array<QString, 3> numbers;
    bool several;
  } cases[] = {
      {{"51827439000017", "51827439000025", "518274390"}, false}, // establishments of one company
      {{"518 274 390 00017", "518-274-390", ""}, false},         // written with spaces or "-"
      {{"51827439000017", "40212345600011", ""}, true},
      {{"", "40212345600011", "0"}, false},                       // one number and placeholders
      {{"1", "2", "3"}, false},                                   // the placeholders only
      {{"", "", ""}, false},
      {{"1", "402123456", "518274390"}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TMultiCompany::SeveralCompanies(c.numbers), c.several) << c.numbers[0].toStdString() << " / "
                                                                       << c.numbers[1].toStdString();
}

TEST(MultiCompany, OfferedOnceWhileRowThreeShows) {
  TFakeMultiHost host;
  TMultiCompany::Tag() = 0;
  EXPECT_TRUE(TMultiCompany::ShouldOffer(host));
  host.Row3Hidden = true;
  EXPECT_FALSE(TMultiCompany::ShouldOffer(host)) << "one company";
  host.Row3Hidden = false;
  host.History = false;
  EXPECT_FALSE(TMultiCompany::ShouldOffer(host)) << "no history";
  host.History = true;
  TMultiCompany::Confirm(host, TMultiCompany::Read(host));
  EXPECT_FALSE(TMultiCompany::ShouldOffer(host)) << "confirmed: not again until the program ends";
  TMultiCompany::Tag() = 0;
}

} // namespace
} // namespace zelvane::dossier
