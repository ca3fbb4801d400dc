#pragma once
// The maintenance command that builds lang.xml afresh from the model and the label sources of an
// earlier knowledge base: the French texts of the text library, the English and German string
// tables "Expgb.lng" and "Expall.lng", and the translated labels of "Factors.txt" and
// "Faktoren.txt". Every source is read before lang.xml changes; each entry keeps its definition.
#include "expert/editors/KnowledgeBase.h"

#include <QHash>
#include <QStringList>

namespace zelvane::expert {
class TExpertBuilder;
}

namespace zelvane::expert::editors {

class TLabelsConversion {
public:
  // Sources are looked for in `userFolder` first, then in `programFolder`.
  TLabelsConversion(TKnowledgeBase& base, TExpertBuilder& builder, const QString& userFolder, const QString& programFolder)
      : FBase(base), FBuilder(builder), FUserFolder(userFolder), FProgramFolder(programFolder) {}

  // Replaces the entries of lang.xml and saves it. False, lang.xml unchanged, with a message
  // naming the source that is missing or unreadable.
  bool Execute(QString& error);

  // The part before the first "=" of the first line holding `code` (empty without "="); false
  // when no line holds it.
  static bool LigneTraduite(const QStringList& lignes, const QString& code, QString& libelle);

private:
  QString Chemin(const QString& name) const;
  TKnowledgeBase& FBase;
  TExpertBuilder& FBuilder;
  QString FUserFolder, FProgramFolder;
};

} // namespace zelvane::expert::editors
