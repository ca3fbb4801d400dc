#pragma once
// The state of the expand and simplify dialog without its widgets: the check boxes of the options
// (main box, "2" and "3" companions, "ckCerfa"), their enabling rules, the dossier parameters they
// become, the display profiles (".z5p") and the change detection against a snapshot.
#include "main/dossier/DisplayProfileStep.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>

namespace zelvane::analysis {

class TSimplifierOptions {
public:
  static const QString kProfileSection;
  static const QString kCerfaBox;
  static constexpr int kTabCount = 5;

  TSimplifierOptions();

  // Every box name, mains first then companions, "ckCerfa" last.
  QStringList Boxes() const;
  bool Exists(const QString& box) const { return FBoxes.count(box) > 0; }
  bool Checked(const QString& box) const;
  bool Enabled(const QString& box) const;
  // A click (or a value set by code): a main box enables its companions exactly while checked and
  // unchecks them when it is not; the two synthesis boxes exclude each other.
  void SetChecked(const QString& box, bool checked);

  // The option of a box name (main or companion), or null.
  static const dossier::TMaskingOption* OptionOf(const QString& box);
  // 2 x main + 4 x companion 2 + 8 x companion 3.
  int Value(int id) const;
  void SetValue(int id, int value);
  // Parameters 10010005419 + id; a stored text that is not a number reads 0.
  void ReadParams();
  void WriteParams() const;

  // The "Tout" button of a tab (0..4) and column (1..3) flips and sets the column's enabled boxes
  // (the first column also "ckCerfa").
  void ToggleColumn(int tab, int column);
  // "T&ous" / "A&ucun": the first-column "Tout" of every tab on / off.
  void SetAllFirstColumns(bool on);

  // Loads a profile file: boxes of keys present change, the others stay; the products tag when
  // stored. False with `error` for a file that is not a profile (nothing changed then).
  bool LoadProfile(const QString& path, std::optional<int>* products, QString* error);
  bool SaveProfile(const QString& path, int products, QString* error) const;
  // The built-in defaults (a profile name that is not listed).
  void ApplyDefaults();

  void TakeSnapshot();
  bool ChangedSinceSnapshot() const;

  // The products box: n, n+1 .. 12 when the forecast uses n <= 12 products, else nothing.
  static QStringList ProductChoices(int used);

private:
  struct TBox {
    bool Checked = false;
    bool Enabled = true;
  };
  std::map<QString, TBox> FBoxes;
  std::map<QString, bool> FSnapshot;
  std::array<std::array<bool, 3>, kTabCount> FTout{};
};

} // namespace zelvane::analysis
