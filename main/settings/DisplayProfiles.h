#pragma once
// Display profiles (".z5p"): reference profiles ship in the program folder, the user's own live in
// "profiles" of the user data folder. Both are listed together without regard to case, and one
// resolver names the file of a profile, so a user copy never shadows a reference profile.
#include <QString>
#include <QStringList>

namespace zelvane::settings {

class TDisplayProfiles {
public:
  static constexpr int kMaxNameLength = 64;
  static const QString kExtension;

  static QString UserFolder();
  // Reference and user profiles by name, without regard to case; a reference profile hides a user
  // file of the same name.
  static QStringList Names();
  // The file of profile `name`: the reference profile when one has that name in any case, else the
  // user's file (its existing spelling when there is one). Empty for a name that is not usable.
  static QString ProfilePath(const QString& name);
  // True for a file in the program folder or one marked "Reference" = 1.
  static bool IsReference(const QString& path);
  // Not empty, no "/" or "\", no leading ".", no control character, at most 64 characters.
  static bool ValidName(const QString& name);

  enum class TSaveCheck { Invalid, Reference, Replace, New };
  // What saving under the typed name (trimmed) means; `path` receives the file it would write.
  static TSaveCheck CheckSave(const QString& typed, QString* path);
};

} // namespace zelvane::settings
