/*
 * Keeps the checked and enabled state of every option box of the expand and simplify dialog in
 * FBoxes, keyed by box name. The names come from dossier::MaskingOptions: each option's main box,
 * plus a "2" and a "3" companion where the option has them, and ckCerfa. SetChecked applies the
 * enabling rules. Value and SetValue pack an option's three boxes into the number stored as a
 * dossier parameter, while LoadProfile and SaveProfile move the same states through an INI
 * section. Until TakeSnapshot has run, ChangedSinceSnapshot is always true.
 */
#include "main/analysis/SimplifierOptions.h"

#include "main/params/DossierParams.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::analysis {

namespace {

// The parameter code is this base plus the option's id, written in decimal: id 3 gives
// 10010005422.
constexpr qint64 kParamOptionBase = 10010005419LL;
const QString kMasquerSynthese = QStringLiteral("ckMasquerSynthese");
const QString kSyntheseSeule = QStringLiteral("ckSyntheseSeule");

QString Name(const dossier::TMaskingOption& o, int column) {
  // Column 1 uses the main box's own name and the companions append the column digit, so "ckX"
  // gives "ckX2" and "ckX3".
  const QString box = QString::fromLatin1(o.Box);
  return column == 1 ? box : box + QString::number(column);
}

// Column 2 takes the option's Even companion; any other column takes its Print companion.
dossier::TCompanion CompanionOf(const dossier::TMaskingOption& o, int column) { return column == 2 ? o.Even : o.Print; }

} // namespace

const QString TSimplifierOptions::kProfileSection = QStringLiteral("DevelopperSimplifierDlg\\oxProfil");
const QString TSimplifierOptions::kCerfaBox = QStringLiteral("ckCerfa");

TSimplifierOptions::TSimplifierOptions() {
  for (const auto& o : dossier::MaskingOptions()) {
    // Main boxes start unchecked and enabled. A companion exists only when the option has one, and
    // it starts disabled because its main is unchecked.
    FBoxes[Name(o, 1)] = TBox{};
    for (int column : {2, 3})
      if (CompanionOf(o, column) != dossier::TCompanion::None) FBoxes[Name(o, column)] = TBox{false, false};
  }
  FBoxes[kCerfaBox] = TBox{};
}

QStringList TSimplifierOptions::Boxes() const {
  QStringList out;
  // Going column by column puts every main before any companion, and LoadProfile relies on that
  // order.
  for (int column : {1, 2, 3})
    for (const auto& o : dossier::MaskingOptions())
      if (Exists(Name(o, column))) out << Name(o, column);
  out << kCerfaBox;
  return out;
}

bool TSimplifierOptions::Checked(const QString& box) const {
  const auto it = FBoxes.find(box);
  return it != FBoxes.end() && it->second.Checked;
}

bool TSimplifierOptions::Enabled(const QString& box) const {
  const auto it = FBoxes.find(box);
  return it != FBoxes.end() && it->second.Enabled;
}

const dossier::TMaskingOption* TSimplifierOptions::OptionOf(const QString& box) {
  for (const auto& o : dossier::MaskingOptions())
    for (int column : {1, 2, 3})
      if (box == Name(o, column)) return &o;
  return nullptr;
}

void TSimplifierOptions::SetChecked(const QString& box, bool checked) {
  const auto it = FBoxes.find(box);
  if (it == FBoxes.end()) return;
  it->second.Checked = checked;
  const dossier::TMaskingOption* o = OptionOf(box);
  // Only a main box goes on to the rules below; companions and ckCerfa just take the new state.
  if (!o || box != QString::fromLatin1(o->Box)) return; // a companion or "ckCerfa"
  for (int column : {2, 3})
    if (const auto c = FBoxes.find(Name(*o, column)); c != FBoxes.end()) {
      c->second.Enabled = checked;
      // Unchecking the main also clears its companions, so none of them stays checked while
      // disabled.
      if (!checked) c->second.Checked = false;
    }
  if (box == kMasquerSynthese || box == kSyntheseSeule) {
    // A reference into a std::map stays valid through the recursive call below.
    TBox& other = FBoxes[box == kMasquerSynthese ? kSyntheseSeule : kMasquerSynthese];
    if (checked) {
      // The recursive call unchecks the other box, which re-enables this one; the line after it
      // then disables the other box.
      if (other.Checked) SetChecked(box == kMasquerSynthese ? kSyntheseSeule : kMasquerSynthese, false);
      other.Enabled = false;
    } else {
      other.Enabled = true;
    }
  }
}

int TSimplifierOptions::Value(int id) const {
  for (const auto& o : dossier::MaskingOptions())
    if (o.Id == id) return (Checked(Name(o, 1)) ? 2 : 0) + (Checked(Name(o, 2)) ? 4 : 0) + (Checked(Name(o, 3)) ? 8 : 0);
  return 0;
}

void TSimplifierOptions::SetValue(int id, int value) {
  for (const auto& o : dossier::MaskingOptions())
    if (o.Id == id) {
      SetChecked(Name(o, 1), value & 2);
      // When the main bit is off, unchecking the main has already cleared its companions, so bits
      // 4 and 8 are ignored: value 4 leaves all three boxes off.
      if (value & 2) {
        SetChecked(Name(o, 2), value & 4);
        SetChecked(Name(o, 3), value & 8);
      }
    }
}

void TSimplifierOptions::ReadParams() {
  // Each option's stored integer is unpacked through SetValue, so the same enabling rules apply.
  for (const auto& o : dossier::MaskingOptions()) SetValue(o.Id, params::GetParamInt(QString::number(kParamOptionBase + o.Id)));
}

void TSimplifierOptions::WriteParams() const {
  for (const auto& o : dossier::MaskingOptions()) params::SetParamInt(QString::number(kParamOptionBase + o.Id), Value(o.Id));
}

void TSimplifierOptions::ToggleColumn(int tab, int column) {
  if (tab < 0 || tab >= kTabCount || column < 1 || column > 3) return;
  // The column's Tout state flips and the new state goes to its boxes, so a second click reverses
  // the first.
  const bool on = FTout[tab][column - 1] = !FTout[tab][column - 1];
  for (const auto& o : dossier::MaskingOptions()) {
    if (o.Tab != tab) continue;
    const QString box = Name(o, column);
    // Disabled boxes are skipped, so companions of unchecked mains stay off. Companions marked
    // Hidden are skipped as well.
    if (!Exists(box) || !Enabled(box)) continue;
    if (column > 1 && CompanionOf(o, column) == dossier::TCompanion::Hidden) continue;
    SetChecked(box, on);
  }
  if (column == 1) SetChecked(kCerfaBox, on);
}

void TSimplifierOptions::SetAllFirstColumns(bool on) {
  for (int tab = 0; tab < kTabCount; ++tab) {
    // Setting the flag to the opposite first makes ToggleColumn flip it to `on`.
    FTout[tab][0] = !on;
    ToggleColumn(tab, 1);
  }
}

bool TSimplifierOptions::LoadProfile(const QString& path, std::optional<int>* products, QString* error) {
  if (!QFileInfo::exists(path)) return true; // names no file: the boxes stay
  const ini::TIniFile file(path);
  if (!file.SectionExists(kProfileSection)) {
    if (error) *error = QStringLiteral("Le fichier de profil \"%1\" n'est pas un profil d'affichage.").arg(QFileInfo(path).fileName());
    return false;
  }
  // ckCerfa is cleared first, so a profile without its key leaves it unchecked.
  SetChecked(kCerfaBox, false);
  // Mains first: a main box settles its companions before they are read.
  for (const QString& box : Boxes()) {
    const QString key = box + QStringLiteral("_Checked");
    if (!file.ValueExists(kProfileSection, key)) continue;
    const QString v = file.ReadString(kProfileSection, key, QString()).trimmed();
    const bool on = v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
    // This relies on the order of Boxes(): a companion is enabled only if its main was already
    // checked, either earlier in this file or before the load.
    if (on && !Enabled(box)) continue; // a companion of an unchecked box stays off
    SetChecked(box, on);
  }
  if (products) {
    bool ok = false;
    const int n = file.ReadString(kProfileSection, QStringLiteral("cbProduits_Tag"), QString()).trimmed().toInt(&ok);
    *products = ok ? std::optional<int>(n) : std::nullopt;
  }
  return true;
}

bool TSimplifierOptions::SaveProfile(const QString& path, int products, QString* error) const {
  QList<ini::TIniValue> values;
  for (const QString& box : Boxes())
    values.append({kProfileSection, box + QStringLiteral("_Checked"), Checked(box) ? QStringLiteral("True") : QStringLiteral("False")});
  values.append({kProfileSection, QStringLiteral("cbProduits_Tag"), QString::number(products)});
  // The folder is created first, so a profile can be saved into a path whose directories do not
  // exist yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (ini::TIniFile(path).WriteStrings(values)) return true;
  if (error) *error = QStringLiteral("Le profil \"%1\" n'a pas pu être enregistré.").arg(QFileInfo(path).fileName());
  return false;
}

void TSimplifierOptions::ApplyDefaults() {
  // DefaultOptionValue receives the option's current packed value, and its result is unpacked
  // through SetValue.
  for (const auto& o : dossier::MaskingOptions()) SetValue(o.Id, dossier::DefaultOptionValue(o, Value(o.Id)));
}

void TSimplifierOptions::TakeSnapshot() {
  FSnapshot.clear();
  for (const auto& [box, state] : FBoxes) FSnapshot[box] = state.Checked;
}

bool TSimplifierOptions::ChangedSinceSnapshot() const {
  for (const auto& [box, state] : FBoxes)
    if (const auto it = FSnapshot.find(box); it == FSnapshot.end() || it->second != state.Checked) return true;
  return false;
}

QStringList TSimplifierOptions::ProductChoices(int used) {
  QStringList out;
  // Example: used 10 gives "10", "11", "12"; 0 or 13 gives an empty list.
  if (used < 1 || used > 12) return out;
  for (int n = used; n <= 12; ++n) out << QString::number(n);
  return out;
}

} // namespace zelvane::analysis
