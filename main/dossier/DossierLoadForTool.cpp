#include "main/dossier/DossierLoadForTool.h"

#include "main/dossier/DossierModels.h"
#include "main/dossier/DossierXml.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

namespace zelvane::dossier {

namespace {

void RecalculateBooks() {
  for (const shared::TBookRef& book : shared::Books())
    if (book) book->RecalcAll();
}

} // namespace

void LoadDossierForTool(const QString& file, const QString& programFolder) {
  pugi::xml_document document;
  TXmlZelvane::LoadDossierDocument(file, document);
  const bool normal = ReadBoolText(LeafText(document.document_element().child(kParamsElement), "HistoNormal"));
  shared::Modules().NormalHistory = normal;
  OpenDossierModels(programFolder, normal);
  // The resets run before each part is loaded, as in the program.
  struct TToolServices : TResetServices {
    void Recalculate() override { RecalculateBooks(); }
  };
  static TToolServices services;
  SetDossierServices(&services);
  TXmlZelvane dossier;
  dossier.FileName = file;
  dossier.LoadDossier();
  RecalculateBooks();
}

} // namespace zelvane::dossier
