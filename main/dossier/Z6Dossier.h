#pragma once
// The header of a dossier file, read without loading the dossier into the workbooks: name,
// consultant, read-only flag, modules, history variant, current scenario, the labels of the three
// history columns, the titles of the forecast scenarios and the file's date.
#include <QDateTime>
#include <QString>
#include <array>

namespace pugi {
class xml_document;
}

namespace zelvane::dossier {

class TZ6Dossier {
public:
  // Reads the header of `fileName`, whatever its extension. A missing file: the message "Le fichier
  // … n'existe pas à l'endroit spécifié." ("Fichier introuvable"), then ui::EAbort. A file that is
  // not a dossier (not XML, no root "zelvane", no "Paramètres"): EDossierFileError.
  explicit TZ6Dossier(const QString& fileName);

  // Fills the fields from a dossier document.
  void ReadHeader(const QString& fileName, const pugi::xml_document& document);

  double GetFileVersion() const { return 7.0; }
  // Dossiers of this format hold no history sub-dossiers.
  TZ6Dossier* GetHistoDossier(int index) const;
  // Index 1 to 3; empty outside.
  QString GetScenarioLabel(int index) const;
  QString GetHistoLabel(int index) const;

  QString FileName;
  QString Nom;
  QString Consultant;
  QString Commentaires;
  int Format = 2;
  bool Param = false;
  bool Previs = false;
  bool Histo = false;
  bool Tres = false;
  bool Eval = false;
  bool HistoNormal = false;
  int Scenario = 0;
  QDateTime FileDate;

private:
  std::array<QString, 3> FScenarioLabels;
  std::array<QString, 3> FHistoLabels;
};

} // namespace zelvane::dossier
