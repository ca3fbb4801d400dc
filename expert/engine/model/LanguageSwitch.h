#pragma once
// The label language of the model ("Fra", "Eng", "Ger") and the look-ups of labels and
// qualifiers in lang.xml of the current data module.
#include <QString>

namespace zelvane::expert {

class TObjBase;
class TComposantes;

// Language code of an index: 0 "Fra", 1 "Eng", 2 "Ger".
QString CodeLangue(int index);

// Sets LangueCourante; with relabelling, gives every factor and criterion its label in the new
// language, then renames every dictionary object that lang.xml knows by its current name.
void ChangeLangue(int index, bool relabel, TComposantes* facteurs = nullptr, TComposantes* criteres = nullptr);

// The object's name in the knowledge base (`nom` of the objects.xml item of the same code, the
// key of its lang.xml entry), whatever language its label is in now; its Libelle when no item
// has its code.
QString NomDeBase(const TObjBase& object);

// Label of `nom` in the current language; `nom` when lang.xml has no entry for it.
QString GetLibelleLangue(const QString& nom);
// Qualifier `index` of the object's entry (the last one with its name); `text` unchanged when none.
void GetQualificatifLangue(const TObjBase& object, int index, QString& text);

} // namespace zelvane::expert
