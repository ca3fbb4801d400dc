#pragma once
// What "Enregistrer sous..." writes: the document, archive and self-extracting names from the
// folder, the name typed and the format, and the question asked before files are overwritten.
#include <QString>

namespace zelvane::expert {

struct TEnregistrement {
  QString Chemin;  // target folder
  QString Nom;     // name typed, an extension of its own is replaced
  int Format = 0;  // 0 ".doc", 1 ".pdf", 2 ".rtf"
  bool Zip = false;
  bool AutoExtractible = false;

  static QString Extension(int format);
  // The folder the dialog opens at: the folder a note was last saved to in this run, else the
  // dossier's folder as the main program last left it ("Path" of "ConfigVostrel"), else the
  // user's dossiers folder; never a folder that is gone nor one inside the program folder.
  static QString DossierDepart();
  // Remembers the folder of a note just saved, for the next opening (an empty one forgets it).
  static void RetientDossier(const QString& dossier);
  QString Document() const;
  QString Archive() const;
  QString Programme() const; // the self-extracting package (".run")
  // The overwrite question, empty when no file would be overwritten or removed.
  QString QuestionEcrasement() const;

 private:
  QString Souche() const;
};

} // namespace zelvane::expert
