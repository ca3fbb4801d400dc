#pragma once
// The editions of the tax forms that electronic returns are filed on (data/tdfc/editions.txt):
// which boxes of an edition land on the history's rows, which have no confirmed meaning there, and
// the boxes that split a total.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zelvane::imports {

struct TDFC_Liasse;

struct TEditionRules {
  int Year = 0;
  QSet<QString> UnknownForms;      // every box of these forms
  QSet<QString> UnknownBoxes;      // "2055-AB"
  QHash<QString, QString> Moved;   // the edition's key -> the key the history knows
};

struct TTotalParts {
  QString Total;                   // "2052-FL"
  QStringList Parts;               // "2052-FJ", "2052-FK"
  QString Text;                    // what the parts are
  QString GermanText;              // the same in German, when the table gives it
  // The text in the interface language.
  QString Shown() const;
};

// A return's edition and what told it.
struct TReturnEdition {
  int Year = 0;
  QString From;                    // "champ de version", "date de clôture"
};

class TReturnEditions {
public:
  // The table the program ships; parsed once.
  static const TReturnEditions& Shipped();
  // Throws EImportError naming the line at fault.
  static TReturnEditions Parse(const QString& text);

  // The version field's edition, else the one the closing date falls in (a year closed on
  // 31 December belongs to that year's edition, an earlier closing to the year before's); without
  // either, the newest edition.
  TReturnEdition EditionOf(const TDFC_Liasse& liasse) const;
  // The rules of the section Edition falls in.
  const TEditionRules& Rules(int edition) const;
  // The key the history knows for Key ("2055-AB") of Edition; empty when its meaning there is not
  // known.
  QString HistoryKey(int edition, const QString& key) const;
  const QList<TTotalParts>& Parts() const { return FParts; }
  int Newest() const { return FEditions.isEmpty() ? 0 : FEditions.last().Year; }

private:
  QList<TEditionRules> FEditions; // by year
  QList<TTotalParts> FParts;
};

// The label of a 2008 activity code as a return gives it ("1071C"); empty when unknown.
QString ActivityLabel2008(const QString& code);

} // namespace zelvane::imports
