#include "expert/editors/forms/FrmAppEdition.h"

#include "expert/editors/forms/EditorGrid.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmCoeffEdition.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

TfrmAppEdition::TfrmAppEdition(TEditeurs& editeurs, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), FEditeurs(editeurs), FEditeur(editeurs.Base(), editeurs.Builder()) {
  setObjectName(QStringLiteral("TfrmAppEdition"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(900, 640);
  auto* layout = new QVBoxLayout(this);
  FPages = new QTabWidget(this);
  static const char* const kNoms[TTablesEditor::kPages] = {"TabSheetVia", "TabSheetRea", "TabSheetRen", "TabSheetSec", "TabSheetApp"};
  for (int p = 0; p < TTablesEditor::kPages; ++p) {
    auto* splitter = new QSplitter(FPages);
    splitter->setObjectName(QString::fromLatin1(kNoms[p]));
    TTablesEditor::TPage& page = FEditeur.Page(p);
    for (int d = 0; d < 2; ++d) {
      auto* g = new TEditorGrid(d ? page.Droite : page.Gauche, 1, splitter);
      g->setObjectName(d ? QStringLiteral("StringGrid1%1").arg(p < 4 ? p + 1 : 99) : QStringLiteral("StringGrid%1").arg(p < 4 ? p + 1 : 99));
      FGrilles[p][d] = g;
      if (d == 0) {
        g->Editable = [](int row, int column) { return row >= 1 && column >= 1; };
        g->Texte = [](int row, int column, const QString& text) { return row >= 1 && column >= 1 ? TGridCells::Affiche(text, QStringLiteral("###0.00")) : text; };
        g->ADroite = [](int, int column) { return column >= 1; };
        g->Surligne = [this, p](int row, int column) {
          return (column == FEditeur.ColonneNiveau() && row >= 1) || (column == 0 && FEditeur.EstQualificatif(p, FEditeur.Page(p).Gauche.Cell(row, 0)));
        };
        g->Centre = [this, p](int row, int column) { return column == 0 && FEditeur.EstQualificatif(p, FEditeur.Page(p).Gauche.Cell(row, 0)); };
        const int widths[4] = {223, 64, 64, 64};
        for (int c = 0; c < 4; ++c) g->setColumnWidth(c, widths[c]);
      } else {
        g->Editable = [](int row, int column) { return row >= 1 && (column == 1 || column == 3); };
        g->ADroite = [](int, int column) { return column >= 0; };
      }
      // The grid filled itself before it knew how to draw: drawn again with its rules.
      g->Recharge();
      connect(g, &TEditorGrid::CelluleQuittee, this, [this, p, d](int row, int column, const QString& avant) { Quitte(p, d, row, column, avant); });
      connect(g, &TEditorGrid::Entree, this, [this, p, d, g](int row, int column) { Quitte(p, d, row, column, g->TexteAvant()); });
    }
    FPages->addTab(splitter, page.Titre);
  }
  layout->addWidget(FPages, 1);
  auto* bas = new QHBoxLayout;
  auto* annuler = new QPushButton(QStringLiteral("Annuler"), this);
  auto* valider = new QPushButton(QStringLiteral("Valider"), this);
  auto* coeffs = new QPushButton(QStringLiteral("Modifier les coefficients"), this);
  bas->addWidget(annuler);
  bas->addWidget(valider);
  bas->addWidget(coeffs);
  bas->addStretch();
  layout->addLayout(bas);
  connect(annuler, &QPushButton::clicked, this, &QWidget::close);
  connect(coeffs, &QPushButton::clicked, this, [this] { FEditeurs.OuvreCoeffEdition(); });
  connect(valider, &QPushButton::clicked, this, [this] {
    QString error;
    if (!FEditeur.Valider(error)) {
      ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
    FEditeurs.Diffuser();
    close();
  });
  auto titre = [this] { setWindowTitle(FPages->tabText(FPages->currentIndex())); };
  connect(FPages, &QTabWidget::currentChanged, this, titre);
  titre();
}

void TfrmAppEdition::Quitte(int page, bool droite, int row, int column, const QString& avant) {
  QString message;
  if (!FEditeur.QuitteCellule(page, droite, row, column, avant, message)) {
    FGrilles[page][droite]->Recharge();
    ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (!message.isEmpty()) ui::MessageDlg(message, ui::TMsgDlgType::mtError, ui::mbOK);
  Redessine();
  if (TfrmCoeffEdition* c = FEditeurs.CoeffEdition()) c->Rafraichit();
  FEditeurs.Diffuser();
}

void TfrmAppEdition::Redessine() {
  for (auto& g : FGrilles) g[0]->Recharge();
}

} // namespace zelvane::expert::editors
