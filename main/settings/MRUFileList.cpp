/*
 * Keeps the entries in FItems, most recent first; every change reaches OnChanged through Changed,
 * and when AutoSave is on, Loaded reads and Destroying writes the registry key built from
 * AutoSaveName and AutoSaveKey.
 */
#include "main/settings/MRUFileList.h"

#include "platform/ini/Registry.h"

#include <algorithm>
#include <map>

namespace zelvane::settings {

TMRUFileList::TMRUFileList() = default;

void TMRUFileList::SetMaximum(int value) {
  // Clamped to 0..255. With 5 entries, lowering to 3 drops the last two and reports a change;
  // raising only stores the value.
  value = std::clamp(value, 0, 255);
  if (value == FMaximum) return;
  const bool lower = value < FMaximum;
  FMaximum = value;
  if (!lower) return;
  if (FItems.size() > FMaximum) FItems.resize(FMaximum);
  Changed();
}

QStringList TMRUFileList::Captions() const {
  QStringList out;
  for (int i = 0; i < FItems.size(); ++i) out << QStringLiteral("&%1 %2").arg(i + 1).arg(FItems[i]);
  return out;
}

void TMRUFileList::AddFile(const QString& fileName) {
  const auto at = std::find_if(FItems.begin(), FItems.end(), [&](const QString& s) {
    return s.compare(fileName, Qt::CaseInsensitive) == 0;
  });
  if (at != FItems.end()) {
    // A case-insensitive match moves to the top, so nothing is trimmed and its stored spelling
    // stays.
    FItems.move(static_cast<int>(at - FItems.begin()), 0);
  } else {
    // With Maximum 0 the new entry is removed again at once and the list stays empty, though a
    // change is still reported.
    FItems.prepend(fileName);
    while (FItems.size() > FMaximum) FItems.removeLast();
  }
  Changed();
}

void TMRUFileList::ItemClick(int number) {
  if (number < 1 || number > FItems.size()) return;
  // Copied first so the callback still gets the entry after its removal.
  const QString entry = FItems[number - 1];
  if (RemoveOnClick) {
    FItems.removeAt(number - 1);
    Changed();
  }
  if (OnMRUItemClick) OnMRUItemClick(number, entry);
}

QString TMRUFileList::KeyPath() const {
  if (AutoSaveName.isEmpty() || AutoSaveKey.isEmpty()) return QString();
  return ini::TRegistry::KeyPath(AutoSaveName, AutoSaveKey);
}

void TMRUFileList::LoadFromRegistry() {
  const QString key = KeyPath();
  if (key.isEmpty()) return;
  std::map<qulonglong, QString> ordered;
  for (const auto& [name, value] : ini::TRegistry().Values(key)) {
    // Only F (either case) followed by ASCII digits counts: "F10" sorts after "F2" by number, "F"
    // and "Fx" are skipped, a number too big for toULongLong fails, and of "F1" and "F01" only the
    // first one read is kept.
    if (!name.startsWith(QLatin1Char('F'), Qt::CaseInsensitive) || name.size() < 2) continue;
    bool digits = std::all_of(name.begin() + 1, name.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    bool ok = false;
    const qulonglong n = name.mid(1).toULongLong(&ok);
    if (digits && ok) ordered.emplace(n, value);
  }
  FItems.clear();
  for (const auto& [n, value] : ordered) FItems << value;
  Changed();
}

bool TMRUFileList::SaveToRegistry() const {
  const QString key = KeyPath();
  if (key.isEmpty()) return true;
  ini::TRegistry reg;
  QList<QPair<QString, QString>> values;
  for (int i = 0; i < FItems.size(); ++i) values.append({QStringLiteral("F%1").arg(i), FItems[i]});
  // Both steps run; false when either fails.
  const bool erased = reg.DeleteKey(key);
  return reg.WriteValues(key, values) && erased;
}

void TMRUFileList::Loaded() {
  if (AutoSave) LoadFromRegistry();
}

void TMRUFileList::Destroying() const {
  if (AutoSave) SaveToRegistry();
}

void TMRUFileList::Changed() {
  if (OnChanged) OnChanged();
}

} // namespace zelvane::settings
