// One contender of a lock race: waits for "go" on its input, tries the dossier's lock, says
// "acquired" or "refused <why>", then on the next line, if it holds the lock, adds one to the
// counter file (a save of its own) and lets the lock go.
#include "main/dossier/DossierLock.h"
#include "platform/text/AtomicFile.h"

#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const QString dossier = QString::fromLocal8Bit(argv[1]);
  const QString counter = QString::fromLocal8Bit(argv[2]);
  std::string line;
  std::cout << "ready" << std::endl;
  if (!std::getline(std::cin, line)) return 2;
  zelvane::dossier::TDossierLock lock;
  QString error;
  const bool acquired = lock.Acquire(dossier, &error);
  std::cout << (acquired ? "acquired" : "refused " + error.toStdString()) << std::endl;
  if (!std::getline(std::cin, line)) return 2;
  if (!acquired) return 0;
  QFile in(counter);
  const int count = in.open(QIODevice::ReadOnly) ? in.readAll().trimmed().toInt() : 0;
  in.close();
  return zelvane::text::WriteFileAtomic(counter, QByteArray::number(count + 1)) ? 0 : 1;
}
