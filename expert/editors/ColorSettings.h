#pragma once
// The six zone colours and the colour legend memo, stored in section "TfrmColors" of
// expert7.ini; the memo's rich text is escaped to fit one INI value.
#include "expert/engine/ExpertDefs.h"

#include <QString>
#include <QStringList>
#include <array>

namespace zelvane::expert::editors {

class TColorSettings {
public:
  static inline const QString kSection = QStringLiteral("TfrmColors");

  // Windows colour references (0x00BBGGRR); the defaults are the first start's.
  std::array<unsigned, 6> Couleurs = kCouleursZonesDefaut;
  QString CustomColors;
  unsigned CouleurDialogue = 0;
  QString Memo; // RTF

  // Reads the stored values of `iniFile` (defaults for those absent).
  void Charge(const QString& iniFile = QStringLiteral("expert7.ini"));
  bool Enregistre(const QString& iniFile = QStringLiteral("expert7.ini")) const;
  // Copies the six colours into the model's zone colours.
  void Applique() const;
  // The stored colours into the zone colours (at the program's start).
  static void ChargeEtApplique() {
    TColorSettings s;
    s.Charge();
    s.Applique();
  }

  // One-line form of a text for an INI value, and back.
  static QString Echappe(const QString& text);
  static QString Restitue(const QString& text);
};

} // namespace zelvane::expert::editors
