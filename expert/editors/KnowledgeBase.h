#pragma once
// The three knowledge files the editors change: objects.xml, lang.xml and Qualifs.xml. Each is
// read from the user data folder's expert/ when the user has a copy there, else from the program
// folder's, and always saved into the user data folder's expert/ (the program folder is read
// only). A save is read back first: objects.xml through the readers and a trial model, the
// others through their bindings.
#include "expert/editors/KnowledgeFile.h"

namespace zelvane::expert::editors {

class TKnowledgeBase {
public:
  enum TFile { kObjects, kLang, kQualifs };

  // `readFolder` empty: the user's copy, else the program folder's; `writeFolder` empty: the user
  // data folder's expert/. `modelFolder` is where the trial model finds its text library.
  explicit TKnowledgeBase(const QString& modelFolder, const QString& readFolder = {}, const QString& writeFolder = {});

  static QString FileName(TFile f);
  QString ReadPath(TFile f) const;
  QString WritePath(TFile f) const;

  // Loads the file on first use; false with a message when it cannot be read.
  bool Open(TFile f, QString& error);
  TKnowledgeFile& File(TFile f) { return FFiles[f]; }
  // Saves the file; false (file unchanged, document back to its last saved text) with a message
  // naming the element at fault. A saved document replaces the data module's copy.
  bool Save(TFile f, QString& error);

private:
  void Publie(TFile f);
  QString FModelFolder, FReadFolder, FWriteFolder;
  TKnowledgeFile FFiles[3];
  bool FOpen[3] = {false, false, false};
};

} // namespace zelvane::expert::editors
