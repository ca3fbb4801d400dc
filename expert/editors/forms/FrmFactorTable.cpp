#include "expert/editors/forms/FrmFactorTable.h"

#include "expert/editors/forms/EditorGrid.h"
#include "platform/ui/Dialogs.h"

#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace zelvane::expert::editors {

TfrmFactorTable::TfrmFactorTable(TFactorTable& table, QWidget* parent) : QWidget(parent), FTable(table) {
  auto* criteres = dynamic_cast<TCriteriaTable*>(&table);
  setObjectName(criteres ? QStringLiteral("TfrmCriteres") : QStringLiteral("TfrmQualificatif"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  FMemo = new QPlainTextEdit(splitter);
  FMemo->setReadOnly(true);
  FMemo->setFixedHeight(57);
  FGrid = new TEditorGrid(table.Grille(), criteres ? 2 : 1, splitter);
  layout->addWidget(splitter);
  const QString mask = criteres ? QStringLiteral("###0.000") : QStringLiteral("###0.00");
  FGrid->Texte = [this, mask](int row, int column, const QString& text) {
    return FTable.EstNombre(row, column) ? TGridCells::Affiche(text, mask) : text;
  };
  FGrid->ADroite = [this](int row, int column) { return FTable.EstNombre(row, column); };
  if (criteres) {
    FGrid->Separateurs = {2, 5, 8, 11, 14};
    FGrid->Centre = [](int, int column) { return column <= 1; };
    FGrid->Surligne = [this, criteres](int row, int column) {
      return row == criteres->LigneTranche() || (column >= 2 && (column - FTable.ColonneNiveau()) % 3 == 0 && column >= FTable.ColonneNiveau());
    };
  } else {
    auto* qualifs = static_cast<TQualifierTable*>(&table);
    FGrid->Editable = [](int row, int column) { return row >= 1 && column != 1 && !(row <= 3 && column == 0); };
    FGrid->Centre = [qualifs](int row, int column) { return column == 0 && row == qualifs->LigneQualificatif(); };
    FGrid->Surligne = [this, qualifs](int row, int column) {
      return (column == FTable.ColonneNiveau() && row >= 1) || (column == 0 && row == qualifs->LigneQualificatif());
    };
  }
  connect(FGrid, &TEditorGrid::CelluleQuittee, this, [this](int row, int column, const QString& avant) {
    QString message;
    if (!FTable.QuitteCellule(row, column, avant, message)) {
      FGrid->Recharge();
      if (!message.isEmpty()) ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbOK);
      emit Modifie();
    }
  });
  connect(FGrid, &TEditorGrid::Modifiee, this, [this](int, int) { emit Modifie(); });
}

void TfrmFactorTable::Affiche(TFacteur* f) {
  FTable.Affiche(f);
  FMemo->setPlainText(FTable.Memo().join(QLatin1Char('\n')));
  FGrid->Recharge();
  if (dynamic_cast<TCriteriaTable*>(&FTable)) {
    FGrid->setColumnWidth(0, 23);
    FGrid->setColumnWidth(1, 128);
    for (int c = 2; c < 17; ++c) FGrid->setColumnWidth(c, 50);
  } else {
    const int widths[7] = {184, 19, 64, 64, 65, 64, 64};
    for (int c = 0; c < 7; ++c) FGrid->setColumnWidth(c, widths[c]);
  }
}

bool TfrmFactorTable::Button1Click(QString& error) { return FTable.Enregistre(error); }

} // namespace zelvane::expert::editors
