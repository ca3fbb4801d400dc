#pragma once
// The seasonality window: one treasury item at a time, its monthly percentages edited in a second
// view of the treasury book, its seasonality and adjustment switched on or off; OK after the 100 %
// check, Annuler puts back everything changed since the window opened.
#include "main/analysis/Seasonality.h"
#include "main/shell/ZelvaneForm.h"
#include "platform/sheet/core/CellAddress.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;

namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::analysis::forms {

class TSaisonnaliteDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TSaisonnaliteDlg(QWidget* parent = nullptr);
  ~TSaisonnaliteDlg() override;
  void Traduire() override;

  // The one window, made on demand and shown modeless.
  static TSaisonnaliteDlg* ShowWindow(QWidget* parent);

  sheet::view::TBookView* Grid() const { return FF; }
  QListWidget* Liste() const { return FListe; }
  void listeClick();
  void cbSaisonnaliteClick(QCheckBox* box);
  void ExerciceClick(int index);
  bool FEndEdit(int row, int col, QString& text);
  void btCopierClick();
  void btCollerClick();
  void btOKClick();
  void btAnnulerClick();

private:
  void RefreshOptions();
  // The years of the shown item that are not 100 %, under the grid.
  void RefreshTotals();
  static QString PercentText(double fraction);
  // The selection, or the active cell when there is none.
  sheet::TArea Selected() const;
  TFlagRows CurrentRows() const;

  std::vector<TSeasonItem> FItems;
  TSeasonalityUndo FUndo;
  int FSheet = 1;
  int FCopyRows = 0, FCopyCols = 0;
  bool FYearMove = false;
  QListWidget* FListe;
  QLabel* FTotals;
  sheet::view::TBookView* FF;
  QCheckBox* FcbSaisonnalite;
  QCheckBox* FcbAjustement;
  QButtonGroup* FExercice;
};

} // namespace zelvane::analysis::forms
