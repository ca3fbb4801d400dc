#pragma once
// Language libraries: string tables by numeric identifier, one data file per language
// ("LangFR.lng", "LangEN.lng", "LangDE.lng") in the folder of the program that reads them.
//
// File format (UTF-8): one "identifier=text" per line; "\r", "\n", "\t" and "\\" are escapes;
// blank lines and lines starting with "#" are ignored; malformed lines are skipped.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace zelvane::shared {

class TLanguageLibrary {
public:
  // Texts longer than this are cut, as the original 1024-character buffer did.
  static constexpr int kMaxTextLength = 1023;

  // Base name of the library of a language index: 1 "LangFR", 2 "LangEN", 3 "LangDE"; empty otherwise.
  static QString LibraryName(int languageIndex);
  // The library file of `languageIndex` inside `folder`, matched without regard to case; empty when absent.
  static QString LibraryPath(const QString& folder, int languageIndex);

  // Reads the file at `path`; a file already loaded and unchanged on disk (size, modification
  // and change times) is kept as it stands.
  bool Load(const QString& path);
  bool LoadIndex(const QString& folder, int languageIndex);
  void Free();
  bool IsLoaded() const { return FLoaded; }
  int Count() const { return FTexts.Count(); }

  std::optional<QString> Find(int id) const;
  // The text, or `fallback` when there is no such identifier or no library.
  QString Text(int id, const QString& fallback) const;

  // The texts of one file: its bytes as read and where each identifier's text lies in them, the
  // first line of an identifier winning; a text is decoded when it is asked for.
  class TTexts {
  public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    std::optional<QString> Find(int id) const;

  private:
    friend class TLanguageLibrary;
    struct TEntry {
      int Id;
      bool Escaped; // holds a backslash
      qsizetype Begin, Length;
    };
    QByteArray FContent;
    std::vector<TEntry> FEntries; // by identifier
  };

  // Parses one library file's content.
  static TTexts Parse(const QByteArray& content);

private:
  // The loaded file as it stood on disk when it was read.
  struct TFileStamp {
    QString Path;
    qint64 Size = -1;
    qint64 Modified = 0;
    qint64 Changed = 0;
    bool operator==(const TFileStamp&) const = default;
  };
  static TFileStamp StampOf(const QString& path);

  TTexts FTexts;
  TFileStamp FStamp;
  bool FLoaded = false;
};

// The variable through which a program of the suite hands its interface language on to the
// launcher it starts.
inline constexpr char kInterfaceLanguageVariable[] = "ZELVANE_INTERFACE_LANGUAGE";

// The main application's library, in its program folder.
inline const QString kNotTranslated = QStringLiteral("Non Traduit");

// The interface language index (1 French, 2 English, 3 German).
int LanguageIndex();
void SetLanguageIndex(int index);
// Loads the library of `languageIndex` from the program folder, replacing the current one.
bool LoadLanguageLibrary(int languageIndex);
void FreeLanguageLibrary();
// The index of the library loaded last (the language of menus, windows and messages); the
// interface language index while none was loaded.
int LibraryLanguageIndex();
// The text of `id`, "Non Traduit" when it cannot be loaded.
QString LoadLanguageString(int id);
// The last load found no library of its language, other than French (freeing it forgets that).
bool LanguageLibraryMissing();
// A text of LoadLanguageString that a caption does not take: "Non Traduit" for an identifier the
// loaded library lacks, or before any library was loaded (the built-in text stays).
inline bool KeepsBuiltInText(const QString& loaded) {
  return loaded.isEmpty() || (loaded == kNotTranslated && !LanguageLibraryMissing());
}
// The text of `id`, or `french` (the built-in text) when the library has none; "Non Traduit" for
// every text when the library of the interface's language (other than French) could not be loaded.
QString LanguageText(int id, const QString& french);
inline QString LanguageText(int id, const char* french) { return LanguageText(id, QString::fromUtf8(french)); }

} // namespace zelvane::shared
