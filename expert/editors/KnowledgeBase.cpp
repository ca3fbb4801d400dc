#include "expert/editors/KnowledgeBase.h"

#include "expert/editors/KnowledgeChecks.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/ExpertDefs.h"
#include "platform/ini/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::expert::editors {

TKnowledgeBase::TKnowledgeBase(const QString& modelFolder, const QString& readFolder, const QString& writeFolder)
    : FModelFolder(modelFolder), FReadFolder(readFolder), FWriteFolder(writeFolder) {}

QString TKnowledgeBase::FileName(TFile f) {
  switch (f) {
  case kObjects: return QStringLiteral("objects.xml");
  case kLang: return QStringLiteral("lang.xml");
  case kQualifs: break;
  }
  return QStringLiteral("Qualifs.xml");
}

QString TKnowledgeBase::ReadPath(TFile f) const {
  if (!FReadFolder.isEmpty()) return ini::FindFileNoCase(FReadFolder, FileName(f));
  return ini::ShippedFilePath(QStringLiteral("expert/") + FileName(f));
}

QString TKnowledgeBase::WritePath(TFile f) const {
  const QString folder = FWriteFolder.isEmpty() ? ini::UserDataFolder() + QStringLiteral("/expert") : FWriteFolder;
  return ini::FindFileNoCase(folder, FileName(f));
}

bool TKnowledgeBase::Open(TFile f, QString& error) {
  if (!FOpen[f]) FOpen[f] = FFiles[f].Load(ReadPath(f), error);
  return FOpen[f];
}

bool TKnowledgeBase::Save(TFile f, QString& error) {
  if (!Open(f, error)) return false;
  const QString path = WritePath(f);
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    error = QStringLiteral("%1 : dossier impossible à créer (%2)").arg(FileName(f), QFileInfo(path).absolutePath());
    return false;
  }
  TKnowledgeFile::TCheck check;
  switch (f) {
  case kObjects: check = [this](const QByteArray& text) { return CheckObjectsText(text, FModelFolder); }; break;
  case kLang: check = CheckLangText; break;
  case kQualifs: check = CheckQualifsText; break;
  }
  if (!FFiles[f].Save(path, check, error)) return false;
  Publie(f);
  return true;
}

void TKnowledgeBase::Publie(TFile f) {
  // The engine reads the data module's documents: they follow each save.
  TDataModule1* m = DataModule();
  if (!m) return;
  try {
    pugi::xml_document& target = f == kObjects ? m->Objects() : f == kLang ? m->Lang() : m->Qualifs();
    target.reset(FFiles[f].Doc());
  } catch (const EExpertError&) {
  }
}

} // namespace zelvane::expert::editors
