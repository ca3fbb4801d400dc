#include "expert/editors/forms/FrmModifElem.h"

#include "expert/editors/forms/EditorGrid.h"
#include "expert/editors/forms/Editeurs.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

TfrmModifElem::TfrmModifElem(TEditeurs& editeurs, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), FEditeurs(editeurs), FEditeur(editeurs.Base()) {
  setObjectName(QStringLiteral("TfrmModifElem"));
  setWindowTitle(QStringLiteral("Modification des valeurs"));
  resize(1252, 566);
  auto* layout = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setHandleWidth(7);
  auto* haut = new QWidget(splitter);
  auto* hl = new QVBoxLayout(haut);
  hl->setContentsMargins(0, 0, 0, 0);
  FValeurs = new TEditorGrid(FEditeur.Valeurs(), 1, haut);
  FValeurs->Editable = [this](int row, int column) { return row >= 1 && row <= FEditeur.NbComposantes() && column >= 1; };
  FValeurs->ADroite = [](int, int column) { return column >= 1; };
  hl->addWidget(FValeurs, 1);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  auto* appliquer = new QPushButton(QStringLiteral("Appliquer les modifications"), haut);
  auto* annuler = new QPushButton(QStringLiteral("Annuler"), haut);
  boutons->addWidget(appliquer);
  boutons->addWidget(annuler);
  hl->addLayout(boutons);
  auto* bas = new QWidget(splitter);
  auto* bl = new QVBoxLayout(bas);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(new QLabel(QStringLiteral("Analyse transversale :"), bas));
  FMemo = new QPlainTextEdit(bas);
  FMemo->setEnabled(false);
  FMemo->setMaximumHeight(60);
  bl->addWidget(FMemo);
  FTendances = new TEditorGrid(FEditeur.Tendances(), 2, bas);
  bl->addWidget(FTendances, 1);
  splitter->setSizes({217, 349});
  layout->addWidget(splitter);
  connect(annuler, &QPushButton::clicked, this, &QWidget::hide);
  connect(appliquer, &QPushButton::clicked, this, [this] {
    QString error;
    const bool ok = FEditeur.Appliquer(error);
    if (!error.isEmpty()) ui::MessageDlg(error, ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (!ok) return;
    // The grid and its memo from the recomputed model, then every view and the note.
    Affiche(FEditeur.Objet(), FEditeur.Valeurs().Columns() - 1);
    FEditeurs.DiffuserValeurs();
  });
}

void TfrmModifElem::Affiche(TElementaire* objet, int nbPeriodes) {
  FEditeur.Affiche(objet, nbPeriodes);
  FMemo->setPlainText(FEditeur.Memo());
  FValeurs->Recharge();
  FTendances->Recharge();
  FValeurs->setColumnWidth(0, 200);
  const int widths[6] = {180, 193, 178, 186, 196, 185};
  for (int c = 1; c < FValeurs->columnCount(); ++c) FValeurs->setColumnWidth(c, c <= 6 ? widths[c - 1] : 110);
  const int tw[12] = {50, 50, 47, 46, 200, 209, 50, 50, 50, 47, 214, 202};
  for (int c = 0; c < 12; ++c) FTendances->setColumnWidth(c, tw[c]);
  show();
  raise();
}

void TfrmModifElem::DropModelReferences() {
  FEditeur.Affiche(nullptr, 0);
  FValeurs->Recharge();
  hide();
}

void TfrmModifElem::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Cancel || (event->key() == Qt::Key_Pause && event->modifiers() & Qt::ControlModifier)) {
    hide();
    return;
  }
  QDialog::keyPressEvent(event);
}

} // namespace zelvane::expert::editors
