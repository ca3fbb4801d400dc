#pragma once
// A company data source: opens one company in an outside store, lists its closing dates, loads
// one fiscal year and answers the values of that year by code.
#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zelvane::imports {

// A source that cannot answer: the message names the company, file or service.
class EDataSource : public std::runtime_error {
public:
  explicit EDataSource(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
  QString Message;
};

class TDataObj {
public:
  TDataObj() = default;
  TDataObj(const TDataObj&) = delete;
  TDataObj& operator=(const TDataObj&) = delete;
  virtual ~TDataObj() = default;

  QString Devise = QStringLiteral("EUR");
  int Unite = 0;
  QString DateCloture;   // "dd/mm/yyyy"
  QString Siren;
  QString Nom;
  QString Adresse;
  QStringList Exercices; // closing dates, most recent first, none empty
  bool Consolide = false;
  bool Simplifie = false;

  // The value of a code in the year loaded last ("." as decimal separator); keys without regard to case.
  virtual QString GetValue(const QString& code) = 0;
  virtual void Prepare() {}
  virtual void SetDevise(const QString& currency) { Devise = currency; }
  virtual void SetUnite(int exponent) { Unite = exponent; }
  virtual void SetDateCloture(const QString& date) { DateCloture = date; }
  virtual QString GetCodePostal() = 0;
  virtual QString GetTelecopie() = 0;
  virtual QString GetSigle() = 0;
  virtual QString GetTelephone() = 0;
  virtual QString GetVille() = 0;
  virtual QString GetObjet() = 0;
  virtual QString GetPosition() = 0;
  virtual QString GetMarche() = 0;
  // Throw EDataSource when the company cannot be opened or the year loaded.
  virtual void Open(const QString& siren) = 0;
  virtual void LoadExercice(const QString& date) = 0;

  QString ExercicesText() const { return Exercices.join(QLatin1Char(';')); }
  static QString UnknownCompany(const QString& number);
};

// Values by code without regard to case; the first value given for a code stays.
class TValueTable {
public:
  void Clear() { FValues.clear(); }
  bool Add(const QString& code, const QString& value);
  bool Contains(const QString& code) const { return FValues.contains(code.trimmed().toUpper()); }
  QString Value(const QString& code, const QString& missing = QString()) const;
  int Size() const { return int(FValues.size()); }

private:
  QHash<QString, QString> FValues;
};

} // namespace zelvane::imports
