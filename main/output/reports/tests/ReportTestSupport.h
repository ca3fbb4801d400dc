#pragma once
// The application object and a private configuration folder for the report tests.
#include "main/output/reports/forms/ChoixRapport.h"
#include "platform/ini/Folders.h"
#include "platform/richtext/MiseEnPage.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QTemporaryDir>

namespace zelvane::reports::test {

inline void EnsureApp() {
  static int argc = 1;
  static char name[] = "main_reports_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
inline QString ExampleDossier(const char* name = "Ateliers Vellorin - liasse normale") {
  return kProgramDir + QStringLiteral("/Dossiers exemples/") + QString::fromUtf8(name) + QStringLiteral(".zt7");
}

// zelvane7.ini and the user data of the test live in folders of their own.
class TPrivateFolders {
public:
  TPrivateFolders() {
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toUtf8());
    qputenv("XDG_DATA_HOME", FData.path().toUtf8());
  }
  QString Config() const { return FConfig.path(); }
  QString Data() const { return FData.path(); }

private:
  QTemporaryDir FConfig, FData;
};

// The report's header and footer parts as the user types them in "Mise en page" (kept in the
// settings), the default margins.
inline bool StoreReportParts(const QString& headerLeft, const QString& headerRight, const QString& footerLeft, const QString& footerRight) {
  richtext::TMiseEnPage parts;
  parts.Haut = parts.Bas = QStringLiteral("2");
  parts.Gauche = parts.Droite = QStringLiteral("1");
  parts.EnteteGauche = headerLeft;
  parts.EnteteDroite = headerRight;
  parts.PiedGauche = footerLeft;
  parts.PiedDroite = footerRight;
  return parts.Ecrit(ini::IniPathForWrite(shared::kZelvaneIni), forms::TChoixRapport::kSection);
}

} // namespace zelvane::reports::test
