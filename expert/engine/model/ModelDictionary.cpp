#include "expert/engine/model/ModelDictionary.h"

#include <QHash>

namespace zelvane::expert {

namespace {
std::unique_ptr<TDictionnaireModele>& Current() {
  static std::unique_ptr<TDictionnaireModele> dictionary;
  return dictionary;
}
} // namespace

TDictionnaireModele* DictionnaireModele() { return Current().get(); }
void SetDictionnaireModele(std::unique_ptr<TDictionnaireModele> dictionary) { Current() = std::move(dictionary); }
std::unique_ptr<TDictionnaireModele> TakeDictionnaireModele() { return std::move(Current()); }

TDictionnaireModele::TDictionnaireModele() : FBuckets(kBuckets) {}
TDictionnaireModele::~TDictionnaireModele() = default;

int TDictionnaireModele::Compare(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive);
}

int TDictionnaireModele::Bucket(const QString& name) { return int(qHash(name.toLower()) % kBuckets); }

TObjBase* TDictionnaireModele::Add(const QString& name, std::unique_ptr<TObjBase> object) {
  if (Exists(name)) throw EKnowledgeError(QStringLiteral("Nom en double dans le modèle : \"%1\"").arg(name));
  TObjBase* raw = object.get();
  FBuckets[std::size_t(Bucket(name))].push_back(FEntries.size());
  FEntries.push_back(TEntry{name, std::move(object)});
  ++FCount;
  return raw;
}

TObjBase* TDictionnaireModele::Add(std::unique_ptr<TObjBase> object) {
  const QString name = object->Libelle;
  return Add(name, std::move(object));
}

TObjBase* TDictionnaireModele::Find(const QString& name) const {
  for (std::size_t i : FBuckets[std::size_t(Bucket(name))])
    if (Compare(FEntries[i].Name, name) == 0) return FEntries[i].Object.get();
  return nullptr;
}

std::size_t TDictionnaireModele::IndexOf(const QString& name) const {
  for (std::size_t i : FBuckets[std::size_t(Bucket(name))])
    if (Compare(FEntries[i].Name, name) == 0) return i;
  return FEntries.size();
}

void TDictionnaireModele::Rehash() {
  for (auto& b : FBuckets) b.clear();
  for (std::size_t i = 0; i < FEntries.size(); ++i) FBuckets[std::size_t(Bucket(FEntries[i].Name))].push_back(i);
}

std::unique_ptr<TObjBase> TDictionnaireModele::Remove(const QString& name) {
  const std::size_t i = IndexOf(name);
  if (i == FEntries.size()) return nullptr;
  std::unique_ptr<TObjBase> object = std::move(FEntries[i].Object);
  FEntries.erase(FEntries.begin() + std::ptrdiff_t(i));
  --FCount;
  Rehash();
  return object;
}

void TDictionnaireModele::Rename(const QString& from, const QString& to) {
  const std::size_t i = IndexOf(from);
  if (i == FEntries.size()) throw EKnowledgeError(QStringLiteral("Objet \"%1\" absent du modèle").arg(from));
  const std::size_t j = IndexOf(to);
  if (j != FEntries.size() && j != i) throw EKnowledgeError(QStringLiteral("Nom en double dans le modèle : \"%1\"").arg(to));
  FEntries[i].Name = to;
  Rehash();
}

void TDictionnaireModele::Clear() {
  for (auto& b : FBuckets) b.clear();
  FEntries.clear();
  FCount = 0;
}

void TDictionnaireModele::Iterate(const std::function<bool(const QString&, TObjBase*)>& visit) const {
  for (const TEntry& e : FEntries)
    if (!visit(e.Name, e.Object.get())) return;
}

TObjBase* TrouveParCode(const QString& code) {
  TObjBase* found = nullptr;
  if (const TDictionnaireModele* d = DictionnaireModele())
    d->Iterate([&](const QString&, TObjBase* o) {
      if (o->ACode(code)) found = o;
      return found == nullptr;
    });
  return found;
}

} // namespace zelvane::expert
