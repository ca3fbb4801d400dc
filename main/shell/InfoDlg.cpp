#include "main/shell/InfoDlg.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/messages/DebugTrace.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zelvane::app {

namespace {
const QString kDone = QStringLiteral("Terminé");

// The animation: twelve frames of a turning wheel, the last one held.
class TAnimation : public QWidget {
public:
  explicit TAnimation(const int& frame, QWidget* parent) : QWidget(parent), FFrame(frame) { setFixedSize(40, 40); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
      const int age = (FFrame - i + 12) % 12;
      p.setPen(QPen(QColor(0, 0, 128, 255 - age * 18), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(0, -9), QPointF(0, -16));
      p.rotate(30);
    }
  }

private:
  const int& FFrame;
};
} // namespace

TInfoDlg::TInfoDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("InfosDlg"));
  setWindowTitle(shared::LanguageText(7611, "Travail en cours"));
  setMinimumHeight(122);
  setMaximumHeight(280);
  FAnimate1 = new TAnimation(FFrame, this);
  FAnimate1->setObjectName(QStringLiteral("Animate1"));
  FAnimate1->hide();
  FLabel1 = new QLabel(this);
  FLabel1->setObjectName(QStringLiteral("Label1"));
  FLabel1->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  FLabel1->installEventFilter(this);
  FProgressBar1 = new QProgressBar(this);
  FProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  FProgressBar1->setTextVisible(false);
  FProgressBar1->hide();
  FListe = new QListWidget(this);
  FListe->setObjectName(QStringLiteral("Liste"));
  auto* top = new QHBoxLayout;
  top->addWidget(FAnimate1);
  top->addWidget(FLabel1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(FProgressBar1);
  layout->addWidget(FListe);
  resize(459, 122);
  FTimer = new QTimer(this);
  FTimer->setInterval(80);
  connect(FTimer, &QTimer::timeout, this, [this] {
    if (++FFrame >= kLastFrame) {
      FFrame = kLastFrame;
      FTimer->stop();
    }
    FAnimate1->update();
  });
}

bool TInfoDlg::Animating() const { return FTimer->isActive(); }

void TInfoDlg::Start(const QString& caption, int stepCount) {
  FFinished = false;
  FAnimate1->show();
  resize(width(), minimumHeight());
  FLabel1->setText(shared::LanguageText(7610, "Merci de patienter, pendant le déroulement des opérations..."));
  setWindowTitle(caption);
  FListe->clear();
  FProgressBar1->setMaximum(std::max(stepCount, 0));
  FProgressBar1->setValue(0);
  show();
  FFrame = 0;
  FTimer->start();
  repaint();
}

void TInfoDlg::MarkLastFinished() {
  if (FListe->count() == 0) return;
  QListWidgetItem* last = FListe->item(FListe->count() - 1);
  QStringList fields = last->text().split(QLatin1Char('\t'));
  while (fields.size() < 3) fields << QString();
  fields[2] = kDone;
  last->setText(fields.join(QLatin1Char('\t')));
}

void TInfoDlg::AddStep(const QString& text) {
  MarkLastFinished();
  const QString line = text.contains(QLatin1Char('\t')) ? text : text + QStringLiteral("\t \t ");
  FLabel1->setText(FLabel1->text().section(QLatin1Char('\r'), 0, 0) + QStringLiteral("\r\n") + line);
  FListe->addItem(line);
  FListe->setCurrentRow(FListe->count() - 1);
  if (isVisible()) repaint();
}

void TInfoDlg::Step() {
  FProgressBar1->show();
  if (FProgressBar1->value() < FProgressBar1->maximum()) FProgressBar1->setValue(FProgressBar1->value() + 1);
  if (FProgressBar1->isVisible()) FProgressBar1->repaint();
  DebugTrace(QStringLiteral("ProgressBar1.Position %1 : %2").arg(FProgressBar1->value()).arg(FProgressBar1->maximum()));
}

void TInfoDlg::Finished() {
  DebugTrace(QStringLiteral("InfosDlg.Finished 1"));
  FProgressBar1->setValue(FProgressBar1->maximum());
  FTimer->stop();
  MarkLastFinished();
  setWindowTitle(shared::LanguageText(7612, "Travail terminé"));
  if (isVisible()) repaint();
  QMetaObject::invokeMethod(this, &QDialog::close, Qt::QueuedConnection);
  FFinished = true;
  DebugTrace(QStringLiteral("InfosDlg.Finished 2"));
}

void TInfoDlg::FormDblClick() {
  DebugTrace(QStringLiteral("InfosDlg.DblClick"));
  close();
}

void TInfoDlg::mouseDoubleClickEvent(QMouseEvent*) { FormDblClick(); }

bool TInfoDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FLabel1 && event->type() == QEvent::MouseButtonDblClick) {
    FormDblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TInfoDlg::closeEvent(QCloseEvent* event) {
  DebugTrace(QStringLiteral("InfosDlg.FormClose"));
  event->accept(); // hides; the window lives until the program ends
}

namespace {
QPointer<TInfoDlg>& Instance() {
  static QPointer<TInfoDlg> dialog;
  return dialog;
}
} // namespace

TInfoDlg* InfoDlg() { return Instance(); }
void SetInfoDlg(TInfoDlg* dialog) { Instance() = dialog; }

} // namespace zelvane::app
