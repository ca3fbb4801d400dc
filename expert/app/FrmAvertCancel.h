#pragma once
// "Avertissement": the options were cancelled after a change of the analysis; the user writes the
// report again or leaves the one shown.
#include <QDialog>

class QRadioButton;

namespace zelvane::expert {

class TfrmAvertCancel : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAvertCancel(QWidget* parent = nullptr);
  // 0 "Lancer la rédaction du rapport d'analyse", 1 "Laisser le rapport d'analyse en l'état".
  int Choix() const;
  // Shown modally, the first choice selected; the choice made. Closing the window keeps the
  // report shown.
  int Demande();

protected:
  void showEvent(QShowEvent* event) override;

private:
  QRadioButton* FLancer = nullptr;
  QRadioButton* FLaisser = nullptr;
};

} // namespace zelvane::expert
