#pragma once
// The progress window: a caption, an animation, a two-line wait text, a bar and the list of
// stages. A run is Start, then AddStep per stage and Step per unit of work, then Finished. It has
// no cancel; closing only hides it.
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QTimer;

namespace zelvane::app {

class TInfoDlg : public QDialog {
  Q_OBJECT
public:
  static constexpr int kLastFrame = 11;
  explicit TInfoDlg(QWidget* parent = nullptr);

  void Start(const QString& caption, int stepCount);
  void AddStep(const QString& text);
  void Step();
  void Finished();
  bool IsFinished() const { return FFinished; }

  QLabel* Label1() const { return FLabel1; }
  QProgressBar* ProgressBar1() const { return FProgressBar1; }
  QListWidget* Liste() const { return FListe; }
  int AnimationFrame() const { return FFrame; }
  bool Animating() const;

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void MarkLastFinished();
  void FormDblClick();

  QWidget* FAnimate1;
  QLabel* FLabel1;
  QProgressBar* FProgressBar1;
  QListWidget* FListe;
  QTimer* FTimer;
  int FFrame = 0;
  bool FFinished = false;
};

// The one progress window of the program (created by the main window).
TInfoDlg* InfoDlg();
void SetInfoDlg(TInfoDlg* dialog);

} // namespace zelvane::app
