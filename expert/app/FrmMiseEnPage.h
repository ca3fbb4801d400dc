#pragma once
// "Options d'impression": margins, first page number, header and footer texts of the note.
#include "expert/note/OptionsRedaction.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QSpinBox;

namespace zelvane::expert {

// What the note made of the values: the dialog closes when Ok, else stays open with the message
// shown when there is one.
struct TResultatMiseEnPage {
  TResultatMiseEnPage(const QString& message = {}) : Ok(message.isEmpty()), Message(message) {}
  static TResultatMiseEnPage ResteOuvert() {
    TResultatMiseEnPage r;
    r.Ok = false;
    return r;
  }
  bool Ok = true;
  QString Message;
};

class TfrmMiseEnPage : public QDialog {
  Q_OBJECT
public:
  // `applique` sets the margins on the note and writes its header and footer again; it refuses
  // with the margin message when the note is shown and a margin is out of range, and without one
  // when the user chose not to keep margins the printer cannot honour.
  TfrmMiseEnPage(const QString& iniPath, std::function<TResultatMiseEnPage(const TMiseEnPage&)> applique, QWidget* parent = nullptr);

  TMiseEnPage Valeurs() const;
  void Ok();

private:
  void Insere(const QString& code);
  QString FIni;
  std::function<TResultatMiseEnPage(const TMiseEnPage&)> FApplique;
  QLineEdit *FHaut, *FGauche, *FDroite, *FBas;
  QSpinBox* FStart;
  QLineEdit* FParties[6];
};

} // namespace zelvane::expert
