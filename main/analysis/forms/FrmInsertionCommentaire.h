#pragma once
// The editing surface of the comments window: formatting bar, the library of named comments, and
// the store of what is typed as the comment of the current row (once per burst of typing).
#include "main/analysis/CommentLibrary.h"

#include <QTimer>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace zelvane::app {
class TFrmCommentaires;
}

namespace zelvane::analysis::forms {

class TFrmInsertionCommentaire : public QWidget {
  Q_OBJECT
public:
  // Built into the comments window's frame, around its editor; `libraryPath` empty: the default.
  explicit TFrmInsertionCommentaire(app::TFrmCommentaires* window, const QString& libraryPath = QString());
  static constexpr int kStoreDelay = 100; // ms

  void Init();
  void TXChange();
  void Timer1Timer(); // stores the row comment
  void ListView1Click();
  void BtnNouveauClick();
  void BtnSaveClick();
  void BtnSupprimerClick();
  void BtnRenommerClick(const QString& newName = QString()); // empty: edits in place
  void BtnInsererClick();
  void Move(int step);

  QListWidget* ListView1() const { return FList; }
  QLineEdit* Edit1() const { return FName; }
  QTimer& Timer1() { return FTimer; }
  TCommentLibrary& Library() { return FLibrary; }

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  QString Selected() const;
  void Report(bool ok, const QString& error);

  app::TFrmCommentaires* FWindow;
  TCommentLibrary FLibrary;
  QListWidget* FList;
  QLineEdit* FName;
  QTimer FTimer;
  QString FEditing; // the name before an in-place rename
};

} // namespace zelvane::analysis::forms
