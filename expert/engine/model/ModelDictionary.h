#pragma once
// The model dictionary: every model object but the criteria, by name (compared without regard
// to case), in 311 buckets. It owns its objects; duplicates are refused.
#include "expert/engine/model/ObjBase.h"

#include <functional>

namespace zelvane::expert {

class TDictionnaireModele {
public:
  static constexpr int kBuckets = 311;

  TDictionnaireModele();
  ~TDictionnaireModele();
  TDictionnaireModele(const TDictionnaireModele&) = delete;
  TDictionnaireModele& operator=(const TDictionnaireModele&) = delete;

  // Takes the object; throws EKnowledgeError ("Nom en double") when the name is present.
  TObjBase* Add(const QString& name, std::unique_ptr<TObjBase> object);
  // Under the object's own Libelle.
  TObjBase* Add(std::unique_ptr<TObjBase> object);
  TObjBase* Find(const QString& name) const;
  bool Exists(const QString& name) const { return Find(name) != nullptr; }
  int Count() const { return FCount; }
  void Clear();
  // Takes the entry `name` out and hands the object over (nullptr when absent); the caller frees
  // it once every holder dropped its references.
  std::unique_ptr<TObjBase> Remove(const QString& name);
  // Files the entry `from` under `to`, keeping its place in the order. Throws EKnowledgeError when
  // `from` is absent or `to` names another entry.
  void Rename(const QString& from, const QString& to);
  // Every entry once, in the order the entries were added (the knowledge base's order); stops
  // when `visit` returns false.
  void Iterate(const std::function<bool(const QString& name, TObjBase* object)>& visit) const;

  // Text comparison of names used by the dictionary and the label sort.
  static int Compare(const QString& a, const QString& b);

private:
  struct TEntry {
    QString Name;
    std::unique_ptr<TObjBase> Object;
  };
  static int Bucket(const QString& name);
  std::size_t IndexOf(const QString& name) const; // FEntries.size() when absent
  void Rehash();
  std::vector<TEntry> FEntries;              // in the order they were added
  std::vector<std::vector<std::size_t>> FBuckets; // positions in FEntries
  int FCount = 0;
};

// The dictionary of the current model (replaced at each model build); nullptr before the first.
TDictionnaireModele* DictionnaireModele();
void SetDictionnaireModele(std::unique_ptr<TDictionnaireModele> dictionary);
// Hands the current dictionary over; none is current afterwards.
std::unique_ptr<TDictionnaireModele> TakeDictionnaireModele();

// The first object of the model dictionary whose Code equals `code`, both without "-".
TObjBase* TrouveParCode(const QString& code);

} // namespace zelvane::expert
