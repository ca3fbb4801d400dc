// expert.xml written from the real model books, with figures in the history, reads back in the
// data module with the same numbers on desktops whose locale writes a decimal comma.
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/model/ObjBase.h"
#include "main/dossier/DossierLoadForTool.h"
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


// Each ratio of the dossier's annual tables that a factor of the knowledge base stands for is that
// factor's components by its formula: the expert program computes it from the rows of the packet
// (the numerator and the denominator of the dossier's own ratio) and finds the dossier's figure, to
// the precision the dossier prints it, in every period of the examples (history and forecast).
TEST_F(ExpertPacketLocale, EachRatioOfTheDossierIsItsFactorsComponentsByItsFormula) {
  struct TCase {
    const char* Factor;
    long long Row;
    const char* Basis; // what its diagnostic names
  } cases[] = {
      {"Autonomie financière", 290100000, "du total du bilan"},
      {"Endettement financier", 290200000, "concours bancaires compris, représentent"},
      {"Capacité de remboursement", 290300000, "capacité d'autofinancement sur douze mois"},
      {"Crédit clients", 290600000, "jours de chiffre d'affaires TTC (TVA sur les seules ventes en France)"},
      {"Crédit fournisseurs", 290700000, "jours d'achats et de charges externes TTC"},
      {"Rotation des stocks", 290800000, "jours d'achats consommés"},
      {"Taux de marge brute d'exploitation", 290900000, "du chiffre d'affaires hors taxes"},
      {"Taux de résultat net", 291000000, "du chiffre d'affaires hors taxes"},
      {"Rentabilité financière", 291100000, "des capitaux propres d'ouverture"},
      {"Poids des frais financiers", 291200000, "de l'excédent brut d'exploitation"},
      {"Charges de personnel/Valeur ajoutée", 291300000, "de la valeur ajoutée"},
  };
  const QDir shipped(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/expert"));
  for (const char* example : {"Ateliers Vellorin - liasse normale.zt7", "Ateliers Vellorin - liasse simplifiée.zt7"}) {
    SCOPED_TRACE(example);
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    dossier::LoadDossierForTool(QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/") + QString::fromUtf8(example),
                                QStringLiteral(ZELVANE_PROGRAM_DIR), dossier::TToolRecalc::ModelsAsRead, dossier::TToolBooks::WithoutValuation);
    const QString folder = FDir.filePath(QString::fromUtf8(example).section(u' ', -1));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : shipped.entryList(QDir::Files))
      if (name != QLatin1String("expert.xml")) ASSERT_TRUE(QFile::copy(shipped.filePath(name), folder + u'/' + name)) << name.toStdString();
    const QString path = folder + QStringLiteral("/expert.xml");
    const shared::TBookRef forecast = shared::GetBookByIndex(shared::biDecision);
    const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
    QString error;
    ASSERT_TRUE(shared::WriteExpertXml(path, {forecast ? &forecast->Workbook() : nullptr, annual ? &annual->Workbook() : nullptr,
                                              shared::Modules().HistoryModule, shared::Modules().ForecastModule},
                                       error))
        << error.toStdString();
    shared::TExpertXmlDocument packet;
    ASSERT_TRUE(packet.Load(path, error)) << error.toStdString();
    const int periods = packet.PeriodCount();

    ResetExpertDefs();
    ForceExpertFormatSettings();
    Defs().RepertoireExe = folder + u'/';
    Defs().RepertoireDonnees = Defs().RepertoireExe;
    ASSERT_TRUE(LoadTextLibrary(folder, true));
    TDataModule1 module(folder);
    module.ChargeExpert();
    ASSERT_TRUE(module.DataModuleCreate());
    auto builder = std::make_unique<TExpertBuilder>();
    builder->Reload();
    int compared = 0;
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Factor);
      TFacteur* f = builder->Facteur(QString::fromUtf8(c.Factor));
      ASSERT_TRUE(f);
      // The formula is over the two components: the fixed one of the day counts, or a text naming them.
      ASSERT_TRUE(f->Composantes && f->Composantes->Count() == 2);
      EXPECT_TRUE(f->FormuleId == 6 || (f->FormuleId == 0 && f->Formule == f->Composantes->Items(0)->Libelle + u'/' + f->Composantes->Items(1)->Libelle))
          << f->Formule.toStdString();
      const shared::TXMLROWType row = packet.FindRow(c.Row);
      ASSERT_FALSE(row.IsNull());
      for (int p = 0; p < periods; ++p) {
        QString text = row.V(p + 1).trimmed();
        if (text.isEmpty()) continue; // no such ratio in that period
        f->SetPeriode(p);
        ASSERT_FALSE(f->NonSignificatif) << "period " << p;
        const Extended value = f->GetValeur(p);
        const bool percent = text.endsWith(u'%');
        text.remove(u'%').remove(u' ').remove(QChar(0xA0)).remove(QChar(0x202F)).replace(u',', u'.');
        bool ok = false;
        const double shown = text.toDouble(&ok) / (percent ? 100 : 1);
        ASSERT_TRUE(ok) << row.V(p + 1).toStdString();
        const qsizetype point = text.indexOf(u'.');
        const double half = 0.5 * std::pow(10.0, -(point < 0 ? 0 : int(text.size() - point - 1))) / (percent ? 100 : 1);
        EXPECT_NEAR(double(value), shown, half + 1e-9) << "period " << p << ": " << row.V(p + 1).toStdString();
        const Extended c0 = f->Composantes->Items(0)->GetValeur(p), c1 = f->Composantes->Items(1)->GetValeur(p);
        EXPECT_NEAR(double(value), double(c0 / c1 * (f->FormuleId == 6 ? 360 : 1)), 1e-9 * std::abs(double(value)));
        EXPECT_TRUE(f->GetDiagnostic().contains(QString::fromUtf8(c.Basis))) << f->GetDiagnostic().toStdString();
        ++compared;
      }
    }
    EXPECT_GE(compared, 11 * 3 - 3); // every ratio of every period (the forecast has no financial charges row)
    builder.reset();
    SetDictionnaireModele(nullptr);
    FreeTextLibrary();
  }
}

} // namespace
