// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any bytes as a
// dossier file (.zt7): the header, the checked document, then the whole load into the models of
// the program folder. A file is read or refused with a message, never a crash or a hang.
#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/Z6Dossier.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

// Every question answered by its first button, nothing shown.
class TSilentSink : public ui::IMessageSink {
public:
  int Ask(const ui::TMessageRequest&) override { return ui::mrOk; }
};

struct TFuzzServices : TResetServices {
  void Recalculate() override {
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->RecalcAll();
  }
};

} // namespace

int FuzzDossierFile(const std::uint8_t* data, std::size_t size) {
  static QCoreApplication* app = [] {
    if (QCoreApplication::instance()) return static_cast<QCoreApplication*>(nullptr);
    static int argc = 1;
    static char name[] = "dossier_fuzzer";
    static char* argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
  }();
  (void)app;
  static QTemporaryDir dir;
  static TSilentSink sink;
  static TFuzzServices services;
  if (!dir.isValid()) return 0;
  const ui::TMessageSinkScope scope(sink);
  const QString path = dir.filePath(QStringLiteral("fuzz.zt7"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  try {
    const TZ6Dossier header(path);
    pugi::xml_document document;
    TXmlZelvane::LoadDossierDocument(path, document);
    shared::Modules() = shared::TModules{};
    shared::Modules().NormalHistory = header.HistoNormal;
    // The models once per history variant; the load resets what the previous input left.
    static int opened = -1;
    if (opened != int(header.HistoNormal) || !shared::Books()[shared::biParams]) {
      OpenDossierModels(QStringLiteral(ZELVANE_PROGRAM_DIR), header.HistoNormal);
      opened = int(header.HistoNormal);
    }
    SetDossierServices(&services);
    DossierState() = TDossierState{};
    TXmlZelvane dossier;
    dossier.FileName = path;
    dossier.LoadDossier();
    SetDossierServices(nullptr);
  } catch (const EDossierFileError&) {
  } catch (const std::exception&) {
  }
  SetDossierServices(nullptr);
  return 0;
}
