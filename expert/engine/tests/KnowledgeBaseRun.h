#pragma once
// Fixture of the tests that run the analysis on a copy of the shipped knowledge base.
#include "TestSupport.h"

#include "expert/engine/analysis/ChoixPeriodes.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "platform/text/Encoding.h"

#include <QDir>

namespace zelvane::expert::testing {

inline QString ShippedKnowledgeFolder() { return QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/expert"); }

class AnalysisRunTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    const QDir source(ShippedKnowledgeFolder());
    for (const QString& name : source.entryList(QDir::Files)) {
      QFile::remove(Path(name));
      ASSERT_TRUE(QFile::copy(source.filePath(name), Path(name))) << name.toStdString();
    }
  }
  void TearDown() override {
    FBuilder.reset();
    EngineTest::TearDown();
  }
  // The program's start: data module, model, values, the default choice of periods and the run.
  TExpertBuilder& Demarre() {
    EXPECT_TRUE(Module().DataModuleCreate());
    FBuilder = std::make_unique<TExpertBuilder>();
    FBuilder->Reload();
    FChoix.Remplit(*FBuilder);
    FChoix.Valide(*FBuilder);
    return *FBuilder;
  }
  QStringList ExportLog() {
    QFile f(Path("export.log"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    return text::Windows1252ToUnicode(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  std::unique_ptr<TExpertBuilder> FBuilder;
  TChoixPeriodes FChoix;
};

} // namespace zelvane::expert::testing
