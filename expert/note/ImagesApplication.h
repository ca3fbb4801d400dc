#pragma once
// Pictures of the main application: request n ("Wm_ZelvaneExpert", wParam 15, lParam n) makes
// its JPEG files appear in the exchange folder; the note inserts only what the request wrote.
#include <QString>
#include <QStringList>

namespace zelvane::expert {

class TImagesApplication {
public:
  static constexpr int kTimeoutMs = 30000;
  static inline const QString kClasse = QStringLiteral("TZelvaneHistPrev");

  explicit TImagesApplication(const QString& folder) : FFolder(folder) {}

  // The files of request n (1 to 15), in order; empty for any other n.
  static QStringList Fichiers(int n);
  // A window of the main application runs (the endpoints are the user's own).
  bool Presente() const;
  // Removes the request's files, sends it and gives the full paths of the files it wrote, in
  // order, up to the first one missing.
  QStringList Demande(int n) const;
  const QString& Dossier() const { return FFolder; }

private:
  QString FFolder;
};

} // namespace zelvane::expert
