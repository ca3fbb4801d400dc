#include "expert/editors/forms/FrmCoeffEdition.h"

#include "expert/editors/forms/EditorGrid.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmAppEdition.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

TfrmCoeffEdition::TfrmCoeffEdition(TEditeurs& editeurs, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), FEditeurs(editeurs), FEditeur(editeurs.Base(), editeurs.Builder()) {
  setObjectName(QStringLiteral("TfrmCoeffEdition"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Editer les coefficients"));
  resize(1124, 664);
  FEditeur.RemplitGrille();
  auto* layout = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setHandleWidth(4);
  splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: black; }"));
  FHaut = new TEditorGrid(FEditeur.Haut(), 2, splitter);
  FBas = new TEditorGrid(FEditeur.Bas(), 1, splitter);
  splitter->setSizes({520, 128});
  layout->addWidget(splitter, 1);
  const int n0 = 2;
  FHaut->Editable = [this, n0](int row, int column) {
    const int c = (column + 2) / 4;
    return row >= n0 && row < n0 + FEditeur.NbFacteurs() && column >= 1 && (column == 4 * c - 2 || column == 4 * c - 1);
  };
  FHaut->ADroite = [](int, int column) { return column >= 1; };
  FHaut->Bandeau = [](int row, int column) { return row == 0 && column % 4 == 1; }; // the criteria's headings
  FHaut->Separateurs = {5, 9, 13};
  FHaut->Surligne = [this](int row, int column) {
    const int n = FEditeur.NbFacteurs();
    if (row < 2) return false;
    if (row < n + 2) return column >= 1 && column == TCoeffEditor::ColonneEnVigueur((column + 2) / 4);
    return column >= 1 && (column % 4 == 0 || row == n + 2);
  };
  FBas->Editable = [](int row, int column) { return row >= 1 && row <= 4 && column == 3; };
  FBas->ADroite = [](int, int column) { return column >= 2; };
  auto* bas = new QHBoxLayout;
  auto* criteres = new QPushButton(QStringLiteral("Modification des critères"), this);
  auto* valider = new QPushButton(QStringLiteral("Valider"), this);
  auto* annuler = new QPushButton(QStringLiteral("Annuler"), this);
  bas->addWidget(criteres);
  bas->addStretch();
  bas->addWidget(valider);
  bas->addWidget(annuler);
  layout->addLayout(bas);
  connect(criteres, &QPushButton::clicked, this, [this] { FEditeurs.OuvreAppEdition(); });
  connect(annuler, &QPushButton::clicked, this, &QWidget::close);
  connect(valider, &QPushButton::clicked, this, [this] {
    QString error;
    if (!FEditeur.Valider(FHaut->currentRow(), error)) {
      ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
    FEditeurs.Diffuser();
    close();
  });
  connect(FHaut, &TEditorGrid::CelluleQuittee, this, [this](int row, int, const QString&) {
    if (row != FHaut->currentRow()) ChangeLigne(row);
  });
  connect(FHaut, &TEditorGrid::Entree, this, [this](int row, int) { ChangeLigne(row); });
  connect(FBas, &TEditorGrid::CelluleQuittee, this, [this](int, int, const QString&) { ChangeLigne(-1); });
  WmUpdate();
}

void TfrmCoeffEdition::WmUpdate() {
  FEditeur.RemplitGrille();
  Rafraichit();
  FHaut->clearSpans();
  for (int c = 1; c <= 4; ++c) FHaut->setSpan(0, 4 * c - 3, 1, 4); // the criterion over its four columns
  FHaut->setColumnWidth(0, 200);
  for (int c = 1; c < 17; ++c) FHaut->setColumnWidth(c, 55);
  const int widths[5] = {287, 208, 64, 64, 64};
  for (int c = 0; c < 5; ++c) FBas->setColumnWidth(c, widths[c]);
}

void TfrmCoeffEdition::Rafraichit() {
  FEditeur.CalculeTotaux();
  FEditeur.AfficheCriteres();
  FHaut->Recharge();
  FBas->Recharge();
}

void TfrmCoeffEdition::ChangeLigne(int row) {
  QString error;
  if (!FEditeur.ChangeLigne(row, error)) ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
  FHaut->Recharge();
  FBas->Recharge();
  if (TfrmAppEdition* tables = FEditeurs.AppEdition()) tables->Redessine();
  FEditeurs.Diffuser();
}

} // namespace zelvane::expert::editors
