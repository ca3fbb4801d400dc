#include "shared/IniSections.h"

namespace zelvane::shared {

const QStringList& ZelvaneIniSections() {
  static const QStringList sections = {
      QStringLiteral("Modeles"),       QStringLiteral("Affichage"),     QStringLiteral("Administrateur"),
      QStringLiteral("ConfigVostrel"), QStringLiteral("Preferences"),   QStringLiteral("Params"),
      QStringLiteral("Evaluation"),    QStringLiteral("Internet"),      QStringLiteral("user"),
      QStringLiteral("Korva"),         QStringLiteral("Korva16"),       QStringLiteral("trevix"),
      QStringLiteral("veltris"),       QStringLiteral("api"),           QStringLiteral("Nembra"),
      QStringLiteral("Chercher"),      QStringLiteral("AffGraph"),      QStringLiteral("Commentaires"),
      QStringLiteral("ExportExcel"),   QStringLiteral("TChoixRapport"), QStringLiteral("TSendByEmail"),
  };
  return sections;
}

bool IsZelvaneIniSection(const QString& name) { return ZelvaneIniSections().contains(name.trimmed(), Qt::CaseInsensitive); }

} // namespace zelvane::shared
