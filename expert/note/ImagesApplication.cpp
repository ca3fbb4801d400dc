#include "expert/note/ImagesApplication.h"

#include "platform/ipc/Messaging.h"
#include "platform/ipc/RegisteredMessages.h"
#include "shared/WindowMessages.h"

#include <QDir>
#include <QFile>

namespace zelvane::expert {

QStringList TImagesApplication::Fichiers(int n) {
  switch (n) {
  case 1: return {QStringLiteral("synthese.jpg")};
  case 2: return {QStringLiteral("exploitation.jpg")};
  case 3: return {QStringLiteral("bilan.jpg")};
  case 4: return {QStringLiteral("flux.jpg")};
  case 5: return {QStringLiteral("ratios.jpg")};
  case 6: return {QStringLiteral("chart_sig.jpg")};
  case 7: return {QStringLiteral("chart_bilan.jpg")};
  case 8: return {QStringLiteral("bilan1.jpg"), QStringLiteral("bilan2.jpg"), QStringLiteral("bilan3.jpg"), QStringLiteral("bilan4.jpg")};
  case 9: return {QStringLiteral("compte_result.jpg"), QStringLiteral("compte_result2.jpg")};
  case 10: return {QStringLiteral("annexe5.jpg")};
  case 11: return {QStringLiteral("annexe6.jpg")};
  case 12: return {QStringLiteral("annexe7.jpg")};
  case 13: return {QStringLiteral("annexe8.jpg"), QStringLiteral("annexe81.jpg")};
  case 14: return {QStringLiteral("annexe11.jpg")};
  case 15: return {QStringLiteral("fluxtres.jpg")};
  default: return {};
  }
}

bool TImagesApplication::Presente() const { return ipc::FindWindow(kClasse) != 0; }

QStringList TImagesApplication::Demande(int n) const {
  const QStringList noms = Fichiers(n);
  const QDir dossier(FFolder);
  // Pictures of an earlier request are never taken for this one.
  for (const QString& nom : noms) QFile::remove(dossier.filePath(nom));
  const ipc::HWND fenetre = ipc::FindWindow(kClasse);
  const unsigned message = ipc::RegisterWindowMessage(QString::fromLatin1(shared::kExpertMessageName));
  if (noms.isEmpty() || fenetre == 0 || message == 0) return {};
  ipc::SendMessage(fenetre, message, 15, n, kTimeoutMs);
  QStringList ecrits;
  for (const QString& nom : noms) {
    if (!QFile::exists(dossier.filePath(nom))) break;
    ecrits << dossier.filePath(nom);
  }
  return ecrits;
}

} // namespace zelvane::expert
