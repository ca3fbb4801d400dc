#pragma once
// The program's own caption translations: a text file ("expert.sil") with a header line of the
// language names and one line per caption, its French text then its translations, fields
// separated by "|" ("\|" and "\\" inside a field).
#include <QMap>
#include <QString>
#include <QStringList>

namespace zelvane::expert {

class TLanguageTable {
public:
  static constexpr int NbLangues = 3; // 1 "Francais", 2 "Anglais", 3 "Allemand"

  // Reads the file; on failure returns false with a message and leaves the table empty.
  bool Load(const QString& file, QString& error);
  // The shipped table, then the user's edited copy when there is one: a caption of the copy
  // replaces the shipped line, new shipped captions stay. Whatever could be read is kept; false
  // with the messages of the files that could not.
  bool Load(const QString& shipped, const QString& copy, QString& error);
  // Writes the whole table through a temporary file and a rename.
  bool Save(const QString& file, QString& error) const;

  int Active() const { return FActive; }
  void SetActive(int langue) { FActive = (langue >= 1 && langue <= NbLangues) ? langue : 1; }

  // `source` in the active language; `source` itself when there is no translation.
  QString Text(const QString& source) const;
  QString Translation(const QString& source, int langue) const;
  bool Contains(const QString& source) const { return FEntries.contains(source); }
  void SetTranslation(const QString& source, int langue, const QString& text);
  QStringList Sources() const { return FEntries.keys(); }
  const QStringList& Names() const { return FNames; }

  // The table the program's windows follow (none: every text stays French). A text that the
  // code builds with numbers or names takes its pattern from here ("%1" for each of them).
  static void SetCourante(const TLanguageTable* table);
  static QString Texte(const QString& source);

private:
  QStringList FNames{QStringLiteral("Francais"), QStringLiteral("Anglais"), QStringLiteral("Allemand")};
  QMap<QString, QStringList> FEntries; // source -> the NbLangues - 1 translations
  int FActive = 1;
};

} // namespace zelvane::expert
