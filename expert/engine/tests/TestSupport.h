#pragma once
// Fixtures of the engine tests: a temporary program folder with knowledge files written inline.
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/XmlFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zelvane::expert::testing {

inline void WriteFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

inline pugi::xml_document ParseXml(const QByteArray& text) {
  pugi::xml_document doc;
  QString error;
  EXPECT_TRUE(shared::LoadXmlText(doc, text, QStringLiteral("test.xml"), error)) << error.toStdString();
  return doc;
}

// expert.xml with `periods` V/R pairs and the given rows (raw ROW elements).
inline QByteArray ExpertXml(int periods, const QByteArray& rows) {
  QByteArray fields = "<FIELD attrname=\"CODE\"/><FIELD attrname=\"LIBELLE\"/>";
  for (int n = 1; n <= periods; ++n) fields += QStringLiteral("<FIELD attrname=\"V%1\"/><FIELD attrname=\"R%1\"/>").arg(n).toUtf8();
  return "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>" + fields + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows +
         "</ROWDATA></DATAPACKET>";
}

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    ResetExpertDefs();
    ForceExpertFormatSettings();
    Defs().RepertoireExe = FDir.path() + QLatin1Char('/');
    Defs().RepertoireDonnees = Defs().RepertoireExe;
    WriteFile(Path("expfra.lng"), "60002=NS\n30000=Non significatif\n");
    LoadTextLibrary(FDir.path(), true);
  }
  void TearDown() override {
    SetDictionnaireModele(nullptr);
    FModule.reset();
    FreeTextLibrary();
    ResetExpertDefs();
  }
  QString Path(const QString& name) const { return FDir.filePath(name); }
  void Write(const QString& name, const QByteArray& content) { WriteFile(Path(name), content); }
  // A data module on the folder, with expert.xml loaded.
  TDataModule1& Module() {
    if (!FModule) {
      FModule = std::make_unique<TDataModule1>(FDir.path());
      FModule->ChargeExpert();
    }
    return *FModule;
  }
  QTemporaryDir FDir, FConfig;
  text::TFormatSettingsScope FFormat{text::FormatSettings()};
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FSinkScope{FSink};
  std::unique_ptr<TDataModule1> FModule;
};

} // namespace zelvane::expert::testing
