#pragma once
// EDI-TDFC tax returns: one return read from an interchange (TTDFC_Parseur) and the list of the
// returns an interchange holds (TEdiInterchange).
#include "main/imports/EdiTokenizer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zelvane::imports {

struct TDFC_Liasse {
  QString DateCloture; // dd/mm/yyyy
  QString Duree;       // months
  QString CodeActivite, Siret, Nom, Adresse, Ville, CodePostal;
  bool Consolide = false; // no segment sets it
  int FormEdition = 0;    // the edition the version field of the forms names; 0 when none does
};

struct TDFC_Valeur {
  QString Code;       // box, two characters
  QString Tag;        // MOA, QTY
  QString Valeur;     // number text with "."
  QString Formulaire; // 2033A, 2051 ...
  QString Key() const { return Formulaire + u'-' + Code; }
};

class TTDFC_Parseur {
public:
  // Source: a file name (FromFile) or the interchange text itself.
  TTDFC_Parseur(const QString& source, bool fromFile);

  int ReturnIndex = 0; // which return of an interchange holding several

  void Reset();
  // Reads the source and parses return ReturnIndex. Throws EImportError naming the file and the fault.
  void Parse();
  // Parses one message of an interchange already read.
  void ParseMessage(const TEdiMessage& message, const TEdiSyntax& syntax);

  bool IsSimplified() const { return FSimplified; }
  QString GetDateCloture() const { return FLiasse.DateCloture; }
  QString GetDuree() const { return FLiasse.Duree; }
  QString GetValue(const QString& key) const;
  // Every value in the order met.
  const QList<TDFC_Valeur>& GetKeys() const { return FValues; }
  const TDFC_Liasse& Liasse() const { return FLiasse; }
  int ReturnCount() const { return FReturnCount; }
  // A closing date or a value was found.
  bool HasReturn() const { return !FLiasse.DateCloture.isEmpty() || !FValues.isEmpty(); }

private:
  void HandleGroup(const TEdiSegment& ind, const TEdiSegment& data, const TEdiSyntax& syntax);
  void Store(const TDFC_Valeur& value);

  QString FSource;
  bool FFromFile;
  TDFC_Liasse FLiasse;
  QList<TDFC_Valeur> FValues;
  QHash<QString, int> FIndex;
  bool FSimplified = false;
  int FReturnCount = 0;
  QString FBuffer, FLastFormHead, FLastForm; // scratch of HandleGroup
};

class TEdiInterchange {
public:
  // Reads and splits FileName. Throws EImportError naming the file and the fault.
  void LoadFile(const QString& fileName);
  void LoadData(const QByteArray& data, const QString& source);
  // "Simplifié : " or "Réel : ", the company name, a tab, the closing date; one per return.
  const QStringList& Items() const { return FItems; }
  // Item Index for a one-line list in the interface's language: the kind, the company and the
  // full closing date.
  QString Label(int index) const;
  int Count() const { return int(FData.Messages.size()); }
  // Parses return Index into Parser and gives its values.
  QList<TDFC_Valeur> ParseMessage(int index, TTDFC_Parseur& parser) const;

private:
  void Split();
  TEdiInterchangeData FData;
  QStringList FItems;
};

} // namespace zelvane::imports
