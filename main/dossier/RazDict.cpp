#include "main/dossier/RazDict.h"

#include "shared/XmlFile.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace zelvane::dossier {

namespace {
constexpr char kRoot[] = "zelvane-raz";

// The entries of a checked file's root; false with a message naming the file at the first key
// empty or given twice.
bool ReadEntries(pugi::xml_node root, const QString& name, QHash<QString, TDictData>& entries, QString& error) {
  // Room for every entry at once, each key looked up once.
  entries.reserve(shared::CountChildren(root, "e"));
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
  return true;
}

// Keys that are the same text exactly when they are the same bytes: well-formed UTF-8 that does
// not start with a byte order mark (dropped when decoded).
bool KeyBytesAreItsText(QByteArrayView key) { return key.isValidUtf8() && !key.startsWith("\xEF\xBB\xBF"); }
} // namespace

struct TRazDict::TRead {
  pugi::xml_document Doc;
  QString Name;
  int Count = 0;
};

void TRazDict::Settle() const {
  if (!FRead) return;
  QHash<QString, TDictData> entries;
  QString error;
  ReadEntries(FRead->Doc.document_element(), FRead->Name, entries, error); // checked when read
  FEntries.swap(entries);
  FRead.reset();
}

void TRazDict::Clear() {
  FRead.reset();
  FEntries.clear();
}

void TRazDict::Add(const QString& key, const TDictData& data) {
  Settle();
  if (!FEntries.contains(key)) FEntries.insert(key, data);
}

const TDictData* TRazDict::Find(const QString& key) const {
  Settle();
  const auto it = FEntries.constFind(key);
  return it == FEntries.cend() ? nullptr : &*it;
}

int TRazDict::Count() const { return FRead ? FRead->Count : int(FEntries.size()); }

const QHash<QString, TDictData>& TRazDict::Entries() const {
  Settle();
  return FEntries;
}

void TRazDict::Swap(TRazDict& other) {
  FEntries.swap(other.FEntries);
  FRead.swap(other.FRead);
}

bool TRazDict::LoadFromFile(const QString& path, QString& error) {
  auto read = std::make_shared<TRead>();
  if (!shared::LoadXmlFile(read->Doc, path, error)) return false;
  const QString name = QFileInfo(path).fileName();
  const pugi::xml_node root = read->Doc.document_element();
  if (std::string_view(root.name()) != kRoot) {
    error = QStringLiteral("%1 : ce fichier n'est pas un fichier de remise à zéro").arg(name);
    return false;
  }
  const int version = root.attribute("version").as_int(0);
  if (version < 1 || version > kFormatVersion) {
    error = QStringLiteral("%1 : version de format %2 inconnue").arg(name, QString::fromUtf8(root.attribute("version").value()));
    return false;
  }
  // Every key checked on its bytes; the texts are decoded when the entries are first asked for.
  QSet<QByteArrayView> keys;
  keys.reserve(shared::CountChildren(root, "e"));
  for (pugi::xml_node e = root.child("e"); e; e = e.next_sibling("e")) {
    const QByteArrayView key(e.attribute("k").value());
    if (!KeyBytesAreItsText(key)) {
      // Decoded now: two such keys may be one text.
      QHash<QString, TDictData> entries;
      if (!ReadEntries(root, name, entries, error)) return false;
      FRead.reset();
      FEntries.swap(entries);
      return true;
    }
    const qsizetype before = keys.size();
    if (key.isEmpty() || (keys.insert(key), keys.size() == before)) {
      error = QStringLiteral("%1 : clé vide ou en double « %2 »").arg(name, QString::fromUtf8(key));
      return false;
    }
  }
  read->Name = name;
  read->Count = int(keys.size());
  FRead = std::move(read);
  FEntries.clear();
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
