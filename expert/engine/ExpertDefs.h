#pragma once
// Shared vocabulary and program-wide state of the expert program: the not-significant value,
// the forced number format, the analysed periods and display settings, errors.
#include <QString>
#include <array>
#include <stdexcept>
#include <vector>

namespace zelvane::expert {

// Model values are 80-bit extended floats.
using Extended = long double;

// The value of a figure that is not significant.
inline constexpr double NS = -999999999999999.0;
inline bool IsNS(Extended v) { return v == Extended(NS); }

class EExpertError : public std::runtime_error {
public:
  explicit EExpertError(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString& Message() const { return FMessage; }

private:
  QString FMessage;
};

// A knowledge or data file that cannot be read as the program needs it; the message names the
// file and the element.
class EKnowledgeError : public EExpertError {
public:
  using EExpertError::EExpertError;
};

class TScenarios;

// Category of a factor, from the first letter of its text: "B" Bilan, "E" Exploitation, else Divers.
enum class TCategorie { Exploitation, Bilan, Divers };
TCategorie CategorieDe(const QString& text);

// The zone colours of a first start (Windows colour references, 0x00BBGGRR): dark red, red,
// fuchsia, yellow, green and light green. Where the note writes words in them, it darkens those
// that would not read on white (LisibleSurBlanc).
inline constexpr std::array<unsigned, 6> kCouleursZonesDefaut = {1971348u, 0x0000FFu, 0xFF00FFu, 3720395u, 2474580u, 9040987u};

// Program-wide settings, alive for the whole run.
struct TExpertDefs {
  QString RepertoireExe;              // the program's folder, with a trailing "/"
  QString RepertoireDonnees;          // where the program writes (export.log), with a trailing "/"
  QString FichierIni = QStringLiteral("zelvane6.ini");
  int PeriodeCourante = 5;            // index of the analysed period
  QString LangueCourante = QStringLiteral("Fra");
  int UniteAffichage = 0;             // 0 units, 1 thousands, 2 millions
  int NbDecimales = 0;
  double DiviseurMonetaire = 1.0;
  bool bTriParValeur = true;
  int ModeTri = 0;                    // sort mode of the last Trier
  std::vector<int> PeriodesSelectionnees; // analysed periods, ascending
  bool bAnalyseTendance = false;
  bool bScenarioHistorique = false;
  bool bHistoriquePresent = false;
  bool bPrevisionnelPresent = false;
  bool bLigneTendance = false;
  bool bNormalite = true;
  bool NomScenarioUnique = true;      // kept by the model builder
  TScenarios* Scenarios = nullptr;    // the builder's periods, for money units
  // Zone colours 1 to 6 (Windows colour references), each read at 4.5:1 or more on white.
  std::array<unsigned, 6> CouleursZones = kCouleursZonesDefaut;

  int NbPeriodesSelectionnees() const { return int(PeriodesSelectionnees.size()); }
};

TExpertDefs& Defs();
// Back to the values of program start (tests).
void ResetExpertDefs();

// Forces "," decimal, ";" list and " " thousands separators for the whole process.
void ForceExpertFormatSettings();
// Start-up state: the number format, the program folder, the analysed period 5, and the settings
// file: "zelvane7.ini" when its [ConfigVostrel] "Path" is not empty, else "zelvane6.ini".
void InitExpertDefs(const QString& programFolder);

// The pass phrase of the note template's cipher: [Administrateur] "PassPhraseConcepts" of the
// settings file, "vumo" when it is not set.
QString PassPhraseConcepts();
inline const QString kDefaultPassPhraseConcepts = QStringLiteral("vumo");

// Position of PeriodeCourante among the analysed periods; 0 when it is not there.
int GetRangPeriodeCourante();
// Every occurrence of `from` replaced by `to`, case-sensitive.
QString ReplaceAll(const QString& text, const QString& from, const QString& to);

} // namespace zelvane::expert
