#pragma once
// "Vérification des calculs": a stay-on-top window showing the calculation log of the session.
#include "main/shell/ZelvaneForm.h"

class QTextEdit;
class QTimer;

namespace zelvane::settings::forms {

class TDebugCalcul : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TDebugCalcul(QWidget* parent = nullptr);
  QTextEdit* rEdit1() const { return FEdit; }
  // The log's lines as the recalculation styled them (headings bold 10, the rest regular 8).
  void Refresh();
  void SpeedButton1Click(); // clear
  void Button1Click();      // "Fermer"

protected:
  void showEvent(QShowEvent* event) override;

private:
  QTextEdit* FEdit;
  QTimer* FTimer;
  std::size_t FShown = 0;
};

} // namespace zelvane::settings::forms
