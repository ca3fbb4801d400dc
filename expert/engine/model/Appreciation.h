#pragma once
// The global appreciation: the weighted sum of the four criteria on its own extended scale, its
// qualifier, and the profile of the company with its metaphor and comments.
#include "expert/engine/model/ObjBase.h"

#include <vector>

namespace zelvane::expert {

class TXMLAppreciationType;
class TCriteres;

class TAppreciation : public TObjBase {
public:
  static inline const QString kNom = QStringLiteral("Appréciation Globale");
  static inline const QString kCode = QStringLiteral("900000001");
  // The row of expert.xml that imposes a rating per period.
  static constexpr long long kCodeNoteImposee = 123456789;
  // The text of the first word of the score's qualifier scale.
  static constexpr int kPremierQualificatif = 20710;

  TAppreciation();
  explicit TAppreciation(const TXMLAppreciationType& node);

  Extended Score = 0;
  Extended SommeFavorables = 0;
  std::uint16_t iProfil = 1;
  QString QualificatifTexte;
  QString Metaphore;
  QString Commentaire1, Commentaire2; // the profile's texts: its favourable criteria, its others
  QString ScoreTexte;
  QString NoteEtenduePos, NoteEtendueNeg;
  QString ValeursExig, ValeursMoy, ValeursInd;

  // The four criteria in the order of the profile texts; set by the builder.
  std::vector<TCriteres*> Criteres;

  // The global score (the builder calls it after the four criteria).
  void Calcule() override;
  int GetZone() override;
  QString GetQualificatif() override { return QualificatifTexte; }
  Extended GetValeurCourante() override { return Score; }

  // The imposed rating of a period's cell: true with the rating when it is one from 0 to 10;
  // false (the computed rating stands) for an empty cell, -1 or below, a text without digits.
  static bool LitNoteImposee(const QString& texte, Extended& note);
  // Text number of the metaphor of a profile 1 to 16 (10101, 10201 ... 11601).
  static int TexteProfil(int profil) { return 10001 + 100 * profil; }
  // A comment text as the analysed period reads it: "#" keeps its first part and the reduction
  // of the second; "-" keeps the historical or the forecast part.
  static QString ReduitCommentaire(const QString& text, bool historique);
};

} // namespace zelvane::expert
