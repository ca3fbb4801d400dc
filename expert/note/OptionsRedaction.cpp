/*
 * Loads, stores and hands out the report-writing options kept in the ConditionsAffichage section.
 * ChaqueOption lists each stored boolean with its key once, so Lit and Ecrit walk the same set.
 * Lit starts from the struct's defaults, so a missing key keeps its default value. AppliqueRegles
 * adjusts the options to the number of analysed periods, and Applique then passes them to the
 * conditions and the note generator.
 */
#include "expert/note/OptionsRedaction.h"

#include "expert/engine/conditions/ExpertConditions.h"
#include "platform/ini/IniFile.h"

namespace zelvane::expert {

namespace {

const QString kSection = QStringLiteral("ConditionsAffichage");

// Stored code 1 gives SeulsTres and 2 gives Aucun; 0 and any other value list all factors.
TFiltreFacteurs Filtre(int code) { return code == 1 ? TFiltreFacteurs::SeulsTres : code == 2 ? TFiltreFacteurs::Aucun : TFiltreFacteurs::Tous; }

// The stored boolean options, by their control names.
template <typename F> void ChaqueOption(TOptionsRedaction& o, F&& f) {
  f("ckSommaire", o.Affichage.Sommaire);
  f("ckGraphiques", o.Affichage.Graphiques);
  f("ckDefinitions", o.Affichage.Definitions);
  f("ckN_1", o.Affichage.N_1);
  f("ck1_N", o.Affichage.Un_N);
  f("ckCouleurs", o.Couleurs);
  f("ckGras", o.Gras);
  f("ckCouleurEvol", o.CouleursEvolution);
  f("ckGrasEvol", o.GrasEvolution);
  f("chknocouleur", o.NoirEtBlanc);
  f("ChkDisplay", o.NePasAfficher);
  f("RadioButton1", o.Complet);
  f("RadioGroupAnnuelDebut", o.AnnuelDebut);
  f("ChkHistoAnnexes", o.Annexes);
}

} // namespace

TOptionsRedaction TOptionsRedaction::Lit(const QString& iniPath) {
  const ini::TIniFile ini(iniPath);
  TOptionsRedaction o;
  ChaqueOption(o, [&](const char* cle, bool& v) { v = ini.ReadBool(kSection, QString::fromLatin1(cle), v); });
  // A stored 0 becomes 1 and a stored 250 becomes 100; a missing key keeps the default of 50.
  o.TailleGraphique = std::clamp(ini.ReadInteger(kSection, QStringLiteral("JvSpinEdit2"), o.TailleGraphique), 1, 100);
  // These two are read with 0 as the default rather than the struct's value, and are clamped to
  // the three codes Filtre knows.
  o.Affichage.Defavorables = std::clamp(ini.ReadInteger(kSection, QStringLiteral("Defavorables"), 0), 0, 2);
  o.Affichage.Favorables = std::clamp(ini.ReadInteger(kSection, QStringLiteral("Favorables"), 0), 0, 2);
  // Index 0 is skipped, so the keys run from Image1 to Image15.
  for (int i = 1; i < int(o.Images.size()); ++i)
    o.Images[std::size_t(i)] = ini.ReadBool(kSection, QStringLiteral("Image%1").arg(i), o.Images[std::size_t(i)]);
  return o;
}

bool TOptionsRedaction::Ecrit(const QString& iniPath) const {
  ini::TIniFile ini(iniPath);
  // ChaqueOption hands out non-const references, so this const method walks a copy.
  TOptionsRedaction copie = *this;
  bool ok = true;
  // The write is placed before `&& ok` so that every key is still written after a failure; the
  // result is false if any write failed.
  ChaqueOption(copie, [&](const char* cle, bool& v) { ok = ini.WriteBool(kSection, QString::fromLatin1(cle), v) && ok; });
  ok = ini.WriteInteger(kSection, QStringLiteral("JvSpinEdit2"), TailleGraphique) && ok;
  ok = ini.WriteInteger(kSection, QStringLiteral("Defavorables"), Affichage.Defavorables) && ok;
  ok = ini.WriteInteger(kSection, QStringLiteral("Favorables"), Affichage.Favorables) && ok;
  for (int i = 1; i < int(Images.size()); ++i) ok = ini.WriteBool(kSection, QStringLiteral("Image%1").arg(i), Images[std::size_t(i)]) && ok;
  return ok;
}

void TOptionsRedaction::AppliqueRegles(int periodesAnalysees) {
  // With two analysed periods or fewer, the 1_N evolution is turned off whatever the file says.
  if (periodesAnalysees <= 2) Affichage.Un_N = false;
}

TNoteOptions TOptionsRedaction::Note() const {
  TNoteOptions n;
  n.Definitions = Affichage.Definitions;
  n.Graphiques = Affichage.Graphiques;
  n.Gras = Gras;
  n.Couleurs = Couleurs;
  n.NoirEtBlanc = NoirEtBlanc;
  n.CouleursEvolution = CouleursEvolution;
  n.GrasEvolution = GrasEvolution;
  n.TailleGraphique = TailleGraphique;
  return n;
}

TCriteresOptions TOptionsRedaction::Criteres() const {
  TCriteresOptions c;
  c.Favorables = Filtre(Affichage.Favorables);
  c.Defavorables = Filtre(Affichage.Defavorables);
  return c;
}

void TOptionsRedaction::Applique(TExpertConditions& conditions, TNoteGenerator& generator) const {
  conditions.Host.Options = Affichage;
  conditions.Host.bRapportLong = Complet;
  generator.SetOptions(Note());
  generator.SetCriteresOptions(Criteres());
  generator.SetImagesNote(TImagesNote{Inclure, AnnuelDebut, Images});
}

QString TOptionsRedaction::AvertissementMemoire(unsigned long long octets) {
  // Zero means the size is unknown and gives no warning, as does any size above the threshold. The
  // message shows whole megabytes: 100000000 bytes gives 95 Mo.
  if (octets == 0 || octets > 135217728ULL) return {};
  return QStringLiteral("L'option \"Inclure la sélection des tableaux et graphiques\" requiert, pour une rapidité optimale, une mémoire "
                        "centrale de 256 Mo minimum. \r\nLa mémoire de %1 Mo de votre ordinateur ralentira sans doute notablement la "
                        "rédaction du Rapport d'analyse.")
      .arg(octets / 1024 / 1024);
}

} // namespace zelvane::expert
