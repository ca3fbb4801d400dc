#pragma once
// The chosen years of a file read into the import dictionary, written into the dossier: identity,
// parameters, currencies and account rows of each history column, then the load is finished.
#include "main/imports/CompanyLoad.h"
#include "main/imports/FileInfos.h"
#include "main/imports/ImportDictionary.h"

#include <array>

namespace zelvane::imports {

// What the import needs besides the company load's host.
class IImportExtras {
public:
  virtual ~IImportExtras() = default;
  virtual bool VendorMode() = 0;                 // the vendor-database window (kind 7) exists
  // Every dossier parameter back to its pristine value, the firm and the consultant from the
  // user's settings.
  virtual void ResetDossierParams() = 0;
  virtual void SetBulkUpdate(bool on) = 0;
  virtual void ShowVendorWindow() = 0;           // "Présentation", the window, its "&France"
  virtual void CheckMultiCompany() = 0;          // the multi-company check of the history
  virtual void Trace(const QString& text) = 0;   // debug output
  // What the user should know of the import, told once it has finished.
  virtual void Warn(const QString& text) { Trace(text); }
  // The same with a long list: the text sums it up, the list follows it.
  virtual void WarnWithList(const QString& text, const QString& list) { Warn(text + u'\n' + list); }
};

// Every dossier parameter back to its pristine value, but the dossier's own fields, which no import
// carries (creation date, advisory firm, consultant, comments): they stay when they hold something.
void ResetKeepingDossiersOwnFields(ICompanyLoadHost& host, IImportExtras& extras);

// The first nine digits of an identification number (the SIREN of a SIRET); empty without nine.
QString SirenOf(const QString& id);
// True when the company of a file (its identification number, its name) is another than the one
// whose identity card the dossier holds: both SIRENs known and different, or, one missing, a name
// that none of the dossier's names (legal name, dossier name, history columns' names) matches. A
// dossier without a SIREN nor a history year holds no company's card yet.
bool IsAnotherCompany(ICompanyLoadHost& host, const QString& fileId, const QString& fileName);
// The company's identity card replaced on import of another company, kept for the same one.
void ResetIdentityForImport(ICompanyLoadHost& host, IImportExtras& extras, bool anotherCompany);

struct TImportChoice {
  std::array<int, 5> Items{-1, -1, -1, -1, -1}; // year list items (kNoYear, kClearYear, 2 + date index)
  QList<TOfferedDate> Dates;
  QString Nom;
  bool NameAsDossier = true;
  // The word of the value texts for column i (from 0); 0 when the item is no date.
  int Word(int column) const;
  QString DateText(int column) const;
};

class TImportIntoDossier {
public:
  TImportIntoDossier(ICompanyLoadHost& host, IImportExtras& extras, const TImportDictionary& dictionary)
      : FHost(host), FExtras(extras), FDictionary(dictionary) {}

  // The confirmation asked before anything changes, naming the filled columns it erases and, for
  // another company, the identity card it replaces by `newCompany`'s.
  static QString Confirmation(const QString& dossierName, const QStringList& erased = {}, const QString& newCompany = {});
  // The identity card's replacement, as the confirmation tells it.
  static QString CardReplacedText(const QString& newCompany);
  // Asks (unless the caller already did), then writes. False when the user cancelled (nothing changed).
  bool Run(const TImportChoice& choice, bool confirmed = false);
  // The confirmation; false for Cancel.
  bool Ask(const TImportChoice& choice);
  // The history columns holding a date or figures that the choice clears or fills with another
  // year, each named by its closing date (its number when it has none).
  QStringList ErasedColumns(const TImportChoice& choice);
  // The unit the file names ("kFRF" ...), empty when none.
  QString FileUnit() const;
  // The file's company is another than the dossier's (`IsAnotherCompany`).
  bool AnotherCompany(const TImportChoice& choice);

private:
  void Write(const TImportChoice& choice);
  void ImportColumn(const TImportChoice& choice, int i, bool vendor, bool latest);
  QString Value(const QString& code) const { return GetImportValue(FDictionary, code); }

  ICompanyLoadHost& FHost;
  IImportExtras& FExtras;
  const TImportDictionary& FDictionary;
  QStringList FWarnings;
  bool FKeepCard = false; // same company: what the file does not carry stays as typed
};

} // namespace zelvane::imports
