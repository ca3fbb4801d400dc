#include "expert/editors/forms/FrmColors.h"

#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

namespace {
QColor Couleur(unsigned ref) { return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)); }
unsigned Reference(const QColor& c) { return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16; }
} // namespace

TfrmColors::TfrmColors(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmColors"));
  setWindowTitle(QStringLiteral("Définir les couleurs"));
  auto* layout = new QVBoxLayout(this);
  auto* boutons = new QHBoxLayout;
  for (int i = 0; i < 6; ++i) {
    FBoutons[i] = new QPushButton(this);
    FBoutons[i]->setObjectName(QStringLiteral("RzButton%1").arg(i + 1));
    FBoutons[i]->setMinimumSize(48, 32);
    FBoutons[i]->installEventFilter(this);
    connect(FBoutons[i], &QPushButton::clicked, this, [this, i] { FTx->Document().SetForeColor(int(FSettings.Couleurs[std::size_t(i)])); });
    boutons->addWidget(FBoutons[i]);
  }
  layout->addLayout(boutons);
  auto* bar = new richtext::TRichTextButtonBar(this);
  auto* imprimer = new QPushButton(QStringLiteral("Imprimer"), bar);
  imprimer->setObjectName(QStringLiteral("RzBitBtn1"));
  layout->addWidget(bar);
  layout->addWidget(imprimer);
  FTx = new richtext::TRichTextEditor(this);
  layout->addWidget(FTx, 1);
  FTx->SetButtonBarHandle(bar);
  auto* fermer = new QPushButton(QStringLiteral("Fermer"), this);
  layout->addWidget(fermer, 0, Qt::AlignRight);
  connect(fermer, &QPushButton::clicked, this, [this] {
    Button1Click();
    accept();
  });
  connect(imprimer, &QPushButton::clicked, this, [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    FTx->Document().SetPrintDevice(&painter);
    FTx->Document().RichTextPrintPage(1);
    FTx->Document().SetPrintDevice(nullptr);
  });
  resize(520, 420);
  // The stored settings, given to the zones at once.
  FSettings.Charge();
  for (int i = 0; i < 6; ++i) Peint(i);
  if (!FSettings.Memo.isEmpty()) {
    FTx->Document().SetSelStart(0);
    FTx->Document().SetSelLength(65000);
    FTx->Document().SetRTFSelText(FSettings.Memo.toLatin1());
  }
  FSettings.Applique();
}

void TfrmColors::Peint(int i) {
  FBoutons[i]->setStyleSheet(QStringLiteral("background-color: %1;").arg(Couleur(FSettings.Couleurs[std::size_t(i)]).name()));
}

bool TfrmColors::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    for (int i = 0; i < 6; ++i)
      if (watched == FBoutons[i]) {
        const QColor c = QColorDialog::getColor(Couleur(FSettings.Couleurs[std::size_t(i)]), this);
        if (c.isValid()) {
          FSettings.Couleurs[std::size_t(i)] = Reference(c);
          FSettings.CouleurDialogue = Reference(c);
          Peint(i);
        }
        return true;
      }
  return QDialog::eventFilter(watched, event);
}

void TfrmColors::showEvent(QShowEvent* event) {
  FTx->setFocus();
  FTx->Document().SetSelStart(0);
  QDialog::showEvent(event);
}

void TfrmColors::Button1Click() {
  richtext::TRichTextDocument& d = FTx->Document();
  d.SetSelStart(0);
  d.SetSelLength(65000);
  FSettings.Memo = QString::fromLatin1(d.RTFSelText());
  d.SetSelLength(0);
  FSettings.Enregistre();
  FSettings.Applique();
}

} // namespace zelvane::expert::editors
