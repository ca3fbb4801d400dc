#pragma once
// The interchange test window of the maker's site: the returns of an interchange, their values,
// one of them loaded into history column 2.
#include "main/imports/TdfcParser.h"

#include <QDialog>

class QFileSystemModel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace zelvane::imports::forms {

class TfrmTestEdiCga : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTestEdiCga(QWidget* parent = nullptr);
  // Splits the file into the list; false with the message in the memo.
  bool LoadFile(const QString& path);
  // The values of return Index (an index of the list).
  void ShowReturn(int index);
  // "Charger": the same confirmation as an import, then column 2 reset and filled.
  bool Charger();

  QListWidget* ListBox1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btCharger = nullptr;

private:
  void BatchRun();
  QTreeView* FTree = nullptr;
  QTreeView* FFiles = nullptr;
  QFileSystemModel* FFolders = nullptr;
  QFileSystemModel* FFileModel = nullptr;
  TEdiInterchange FInterchange;
  QString FFile;
  bool FStop = false;
};

} // namespace zelvane::imports::forms
