#pragma once
// "Options d'impression": margins, first page number, header and footer texts of the note.
#include "expert/note/OptionsRedaction.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QSpinBox;

namespace zelvane::expert {

class TfrmMiseEnPage : public QDialog {
  Q_OBJECT
public:
  // `applique` sets the margins on the note and writes its header and footer again; it gives
  // the margin message when the note is shown and a margin is out of range.
  TfrmMiseEnPage(const QString& iniPath, std::function<QString(const TMiseEnPage&)> applique, QWidget* parent = nullptr);

  TMiseEnPage Valeurs() const;
  void Ok();

private:
  void Insere(const QString& code);
  QString FIni;
  std::function<QString(const TMiseEnPage&)> FApplique;
  QLineEdit *FHaut, *FGauche, *FDroite, *FBas;
  QSpinBox* FStart;
  QLineEdit* FParties[6];
};

} // namespace zelvane::expert
