#pragma once
// What the company and year selection dialog decides, without its display: one frame per company
// with its year items, the column choices, the identity company, and the chosen years.
#include "platform/vendor/VendorLibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zelvane::imports {

class TDataObj;

// One chosen year: which company gives which column, in which currency and scale.
struct TExercice {
  QString Name, ShortName, Id;
  QString ClosingDate;  // the text of the chosen item; empty for an erase entry
  QString Currency;     // symbol
  QString Choice;       // "0" erases the column, else the year offset followed by "Y"
  int Column = 0;       // 1..5
  int Scale = 0;        // decimal exponent
  bool Identity = false;
  TDataObj* Source = nullptr; // none for library companies
};

struct TYearItem {
  QString Text;
  int Object = 0;  // year offset + 10 for a year; 0 for the two fixed items
};

struct TCompanyFrame {
  QString Name, ShortName, Id;
  QStringList Info;
  QString Consolidation;
  QList<TYearItem> Items;    // "<Aucun>", "<Effacer>", then the years oldest first
  int Choice[5] = {0, 0, 0, 0, 0};  // selected item of each column's combo
  TDataObj* Source = nullptr;
};

class TYearSelection {
public:
  static constexpr int kColumns = 5;

  // The companies chosen by the library's search dialog (`european`: the European field codes).
  void BuildForSelection(vendor::IVendorLibrary& library, const QString& database, bool european,
                         const QString& dossierName);
  // The one company of the single search, known by `id`.
  void BuildForCompany(vendor::IVendorLibrary& library, const QString& database, const QString& id,
                       const QString& dossierName);

  // One frame per opened source (owned by the caller), its years the source's closing dates.
  void BuildForSources(const QList<TDataObj*>& sources, const QString& dossierName);

  QList<TCompanyFrame>& Frames() { return FFrames; }
  const QList<TCompanyFrame>& Frames() const { return FFrames; }
  // The dossier name choices: the current name, then each company's name.
  const QStringList& Names() const { return FNames; }
  int NameIndex = 0;
  // -1 keeps the dossier's identity; else the frame giving it.
  int IdentityFrame = -1;
  void SelectIdentity(int frame);
  QString DossierName() const;

  QString CurrencyOf[kColumns] = {"EUR", "EUR", "EUR", "EUR", "EUR"};
  int ScaleIndex[kColumns] = {0, 0, 0, 0, 0};  // x 1, / 1 000, / 1 000 000, / 1 000 000 000

  // Selects `item` in column `column` (1..5) of `frame`. A year shown by another column of the
  // same frame gives the message (and keeps the choice); the same column of every other frame
  // returns to "<Aucun>".
  QString Choose(int frame, int column, int item);

  // The chosen years, frame by frame and column by column.
  QList<TExercice> CollectExercices() const;
  // Empty when 1 to `limit` years are chosen, else the warning.
  QString CheckCount(int limit = 3) const;

  static QString ShortNameOf(const QString& name);

private:
  TCompanyFrame ReadFrame(vendor::IVendorLibrary& library, const QString& database, const QString& id,
                          const QString& name, bool european, bool europeanConsolidation);
  void Finish(const QString& dossierName);
  QList<TCompanyFrame> FFrames;
  QStringList FNames;
};

} // namespace zelvane::imports
