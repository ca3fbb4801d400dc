/*
 * Stores style models as INI sections through the ini wrapper, under keys Pal0..Pal14,
 * Font0..Font8, Style<e><s> and Size1..Size8. ValidName guards every entry point: Read returns
 * defaults for a refused name, and Write, Delete and Rename return false. Write also records the
 * depth under [Modeles] and makes the model current. Offered filters [Modeles] by that depth.
 */
#include "main/settings/StyleModels.h"

#include "platform/ini/IniFile.h"
#include "shared/IniSections.h"

#include <QHash>
#include <algorithm>

namespace zelvane::settings {

namespace {

const QString kModeles = QStringLiteral("Modeles");
const QString kAffichage = QStringLiteral("Affichage");
const QString kModele = QStringLiteral("Modèle");

// Key("Style", 3, 1) gives "Style31". Without b it is prefix plus a, as in "Pal14".
QString Key(const char* prefix, int a, int b = -1) {
  return QString::fromLatin1(prefix) + QString::number(a) + (b >= 0 ? QString::number(b) : QString());
}

} // namespace

const QString TStyleModels::kStandard = QStringLiteral("Standard");

TStyleModels::TStyleModels(QString iniName) : FIniName(std::move(iniName)) {}

bool TStyleModels::ValidName(const QString& name) {
  // Refuses empty or padded names, names over 64 characters, and names starting with a comment
  // character.
  if (name.isEmpty() || name != name.trimmed() || name.size() > kMaxNameLength) return false;
  if (name.startsWith(QLatin1Char(';')) || name.startsWith(QLatin1Char('#'))) return false;
  if (std::any_of(name.begin(), name.end(), [](QChar c) {
        return c == u'[' || c == u']' || c == u'=' || c.category() == QChar::Other_Control;
      }))
    return false;
  // Brackets, '=' and control characters have already been refused; names of the program's own
  // sections are refused here too.
  return !shared::IsZelvaneIniSection(name);
}

TStyleModels::TNameCheck TStyleModels::CheckNewName(const QString& typed, const QStringList& listed, QString* name) {
  const QString trimmed = typed.trimmed();
  if (name) *name = trimmed;
  if (!ValidName(trimmed)) return TNameCheck::Invalid;
  // The trimmed name is handed back even when refused. The duplicate test ignores case, so
  // "standard" clashes with "Standard".
  if (listed.contains(trimmed, Qt::CaseInsensitive)) return TNameCheck::Duplicate;
  return TNameCheck::Ok;
}

TStyleModel TStyleModels::Read(const QString& name) const {
  TStyleModel m = TStyleModel::Defaults();
  if (!ValidName(name)) return m;
  // "Standard" always exists: before it is first written it is the built-in one, subtitles bold,
  // as the shipped books show it.
  if (name == kStandard && !ini::TIniFile(FIniName).SectionExists(name)) return TStyleModel::Defaults(true);
  QHash<QString, QString> values; // the section read once, keys without case
  for (const ini::TIniValue& v : ini::TIniFile(FIniName).ReadSectionValues(name)) values.insert(v.Key.toLower(), v.Value);
  const auto value = [&](const QString& key) { return values.value(key.toLower()); };
  const auto integer = [&](const QString& key, int d) { return ini::TIniFile::ToInteger(value(key), d); };
  const TStyleModel d = m;
  for (int i = 0; i < kPaletteSize; ++i) {
    const int v = integer(Key("Pal", i), static_cast<int>(d.Palette[i]));
    // A colour outside 0..0xFFFFFF reverts to that entry's default, including a negative value.
    m.Palette[i] = v >= 0 && v <= 0xFFFFFF ? static_cast<quint32>(v) : d.Palette[i];
  }
  for (int e = 0; e < kTextElements; ++e) {
    const QString font = value(Key("Font", e)).trimmed();
    m.Font[e] = font.isEmpty() ? d.Font[e] : font;
    // A missing or non-numeric style key reads 0 (off). Any nonzero number turns the style on, so
    // "2" counts as on.
    for (int s = 0; s < 3; ++s) m.Style[e][s] = integer(Key("Style", e, s), 0) != 0;
  }
  // Sizes start at element 1. A value outside 1..409 points falls back to the default, so 500
  // becomes 10 for element 5.
  for (int e = 1; e < kTextElements; ++e) {
    const int size = integer(Key("Size", e), d.Size[e]);
    m.Size[e] = size >= 1 && size <= 409 ? size : d.Size[e];
  }
  return m;
}

bool TStyleModels::Write(const QString& name, const TStyleModel& model, int depth) {
  if (!ValidName(name)) return false;
  // The depth entry, the current-model entry and every model key go into one batch for a single
  // WriteStrings call.
  QList<ini::TIniValue> values{{kModeles, name, QString::number(depth)}, {kAffichage, kModele, name}};
  const auto add = [&](const QString& key, const QString& value) { values.append({name, key, value}); };
  for (int i = 0; i < kPaletteSize; ++i) add(Key("Pal", i), QString::number(model.Palette[i]));
  for (int e = 0; e < kTextElements; ++e) {
    add(Key("Font", e), model.Font[e]);
    for (int s = 0; s < 3; ++s) add(Key("Style", e, s), model.Style[e][s] ? QStringLiteral("1") : QStringLiteral("0"));
  }
  for (int e = 1; e < kTextElements; ++e) add(Key("Size", e), QString::number(model.Size[e]));
  return ini::TIniFile(FIniName).WriteStrings(values);
}

int TStyleModels::Depth(const QString& name) const {
  return ValidName(name) ? ini::TIniFile(FIniName).ReadInteger(kModeles, name, 0) : 0;
}

QString TStyleModels::Current() const { return ini::TIniFile(FIniName).ReadString(kAffichage, kModele, kStandard); }

bool TStyleModels::SetCurrent(const QString& name) { return ini::TIniFile(FIniName).WriteString(kAffichage, kModele, name); }

QStringList TStyleModels::Offered(int depth) const {
  QStringList out;
  const ini::TIniFile ini(FIniName);
  // An invalid name, or a depth above the one given, is skipped. A missing or non-numeric depth
  // reads 0, so that model is offered at any depth of 0 or more.
  for (const QString& name : ini.ReadSection(kModeles))
    if (ValidName(name) && ini.ReadInteger(kModeles, name, 0) <= depth) out << name;
  return out;
}

QStringList TStyleModels::OfferedOrStandard(int depth) {
  QStringList out = Offered(depth);
  // Standard is written only when nothing is offered. Because Write also sets it current, it
  // becomes the current model.
  if (out.isEmpty() && Write(kStandard, TStyleModel::Defaults(true), depth)) out << kStandard;
  return out;
}

bool TStyleModels::Delete(const QString& name) {
  if (!ValidName(name)) return false;
  ini::TIniFile ini(FIniName);
  // The [Modeles] key is removed only when erasing the section succeeded.
  return ini.EraseSection(name) && ini.DeleteKey(kModeles, name);
}

bool TStyleModels::Rename(const QString& oldName, const QString& newName, const TStyleModel& model, int depth) {
  if (!ValidName(oldName) || !Write(newName, model, depth)) return false;
  // When the two names differ only in letter case, nothing is deleted after the write.
  return oldName.compare(newName, Qt::CaseInsensitive) == 0 || Delete(oldName);
}

} // namespace zelvane::settings
