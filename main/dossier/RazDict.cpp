#include "main/dossier/RazDict.h"

#include "shared/XmlFile.h"

#include <QFileInfo>
#include <algorithm>

namespace zelvane::dossier {

namespace {
constexpr char kRoot[] = "zelvane-raz";
}

void TRazDict::Add(const QString& key, const TDictData& data) {
  if (!FEntries.contains(key)) FEntries.insert(key, data);
}

const TDictData* TRazDict::Find(const QString& key) const {
  const auto it = FEntries.constFind(key);
  return it == FEntries.cend() ? nullptr : &*it;
}

bool TRazDict::LoadFromFile(const QString& path, QString& error) {
  pugi::xml_document doc;
  if (!shared::LoadXmlFile(doc, path, error)) return false;
  const QString name = QFileInfo(path).fileName();
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != kRoot) {
    error = QStringLiteral("%1 : ce fichier n'est pas un fichier de remise à zéro").arg(name);
    return false;
  }
  const int version = root.attribute("version").as_int(0);
  if (version < 1 || version > kFormatVersion) {
    error = QStringLiteral("%1 : version de format %2 inconnue").arg(name, QString::fromUtf8(root.attribute("version").value()));
    return false;
  }
  // Room for every entry at once, each key looked up once.
  qsizetype count = 0;
  for (pugi::xml_node e = root.child("e"); e; e = e.next_sibling("e")) ++count;
  QHash<QString, TDictData> entries;
  entries.reserve(count);
  for (pugi::xml_node e = root.child("e"); e; e = e.next_sibling("e")) {
    const QString key = QString::fromUtf8(e.attribute("k").value());
    const qsizetype before = entries.size();
    TDictData& data = entries[key];
    if (key.isEmpty() || entries.size() == before) {
      error = QStringLiteral("%1 : clé vide ou en double « %2 »").arg(name, key);
      return false;
    }
    data.DisplayText = QString::fromUtf8(e.child_value("d"));
    data.Content = QString::fromUtf8(e.child_value("c"));
  }
  FEntries.swap(entries);
  return true;
}

bool TRazDict::SaveToFile(const QString& path, QString& error) const {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(kRoot);
  root.append_attribute("version").set_value(kFormatVersion);
  QStringList keys = FEntries.keys();
  std::sort(keys.begin(), keys.end());
  for (const QString& key : keys) {
    const TDictData& data = FEntries[key];
    pugi::xml_node e = root.append_child("e");
    e.append_attribute("k").set_value(key.toUtf8().constData());
    if (!data.DisplayText.isEmpty()) e.append_child("d").text().set(data.DisplayText.toUtf8().constData());
    if (!data.Content.isEmpty()) e.append_child("c").text().set(data.Content.toUtf8().constData());
  }
  return shared::SaveXmlFile(doc, path, error);
}

} // namespace zelvane::dossier
