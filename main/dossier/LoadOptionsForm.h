#pragma once
// The controls of the load-options dialog ("Chargement dossier") as plain values: their stored
// states in "chargementtest.ini" and what OK sets in the load options.
#include <QString>
#include <QStringList>
#include <functional>

namespace zelvane::dossier {

struct TLoadOptionsForm {
  bool ckRAZ = true;
  bool ckRazKorva = true;
  bool CheckBox1 = false; // "Inhiber les recalcul d'Eval"
  bool ckIter = false;
  int cbBoucles = 4;      // item index: 1 to 10 passes
  bool ck1 = true, ck2 = true, ck3 = true;
  QString cbFrom = QStringLiteral("1");
  QString cbTo = QStringLiteral("3100");
  bool ckListesHisto = true;
  bool ckEtapes = false;
  bool rbEvalTout = true, rbEvalZtwSeul = false, rbEvalRien = false;

  // The row choices of "Charger les lignes entre :" and "et".
  static const QStringList& RowChoices();

  // The stored states (section "ChargementTest" of "chargementtest.ini" in the configuration
  // folder); a state not stored keeps its default.
  void Restore();
  void Store() const;
  // FormShow: the inhibit box shows the current valuation switch.
  void Show();
  // OK: sets the load options in the dialog's order and writes "calciter" of "administrateur".
  // Rows that are not whole numbers change nothing and give the message; false then.
  bool Apply(bool makerSite) const;
};

// Shown before each load of a dossier file at the maker's site, so that its options are chosen
// (the program installs the dialog; nothing by default).
std::function<void()>& LoadOptionsPrompt();

} // namespace zelvane::dossier
