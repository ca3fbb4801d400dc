#pragma once
// The expert program's side of the note scripts' functions: elements of the model found by name
// or by code, their trends, values and qualifiers at a period.
#include "platform/script/NoteScriptFunctions.h"

#include <functional>

namespace zelvane::expert {

class TObjBase;

class TExpertNoteScriptHost : public script::INoteScriptHost {
public:
  // The option "Métaphore" of the global appreciation view and the batch report mode.
  bool Metaphore = false;
  bool bModeKestrane = false;
  // Shows a text-input box; without one the request is written to the debug output.
  std::function<void(const QString& caption, const QString& prompt, const QString& value)> Saisie;

  bool ElementExists(const QString& code) const override { return Element(code) != nullptr; }
  int NbPeriodesSelectionnees() const override;
  int ScenarioOfPosition(int position) const override;
  double TauxCroissance(const QString& code, int from, int to) override;
  QString QualifTendance(const QString& code, int from, int to) override;
  // The word of the change's direction ("amélioration", "dégradation", "augmentation" ...).
  QString MotEvolution(const QString& code, int from, int to);
  // The qualifier worded in the feminine or the masculine, and the trend class (7 to 23) of the
  // change between two analysed positions.
  QString QualifTendance(const QString& code, int from, int to, bool feminin);
  int ClasseTendance(const QString& code, int from, int to);
  int NbrMois(int scenario) const override;
  QString Qualificatif(const QString& code, int scenario) override;
  double Valeur(const QString& code, int scenario) override;
  bool MetaphoreChecked() const override { return Metaphore; }
  bool ModeKestrane() const override { return bModeKestrane; }
  void InputBox(const QString& caption, const QString& prompt, const QString& value) override;

  // The element named `code` in the model dictionary, else the one whose Code it is, with or
  // without its dashes.
  static TObjBase* Element(const QString& code);
};

} // namespace zelvane::expert
