/*
 * Reads another dossier's history flag and column closing dates, and resets the current dossier's
 * history columns or loads them from that file. ReadDossierColumns also checks that the file is a
 * readable dossier before LoadDossierColumns changes anything. Read and load failures become
 * EImportError naming the path.
 */
#include "main/imports/AnotherDossier.h"

#include "main/shell/DossierServices.h"
#include "main/dossier/DossierXml.h"
#include "main/dossier/XmlZelvane.h"
#include "main/imports/ImportError.h"

#include <pugixml.hpp>

namespace zelvane::imports {

TDossierColumns ReadDossierColumns(const QString& path) {
  pugi::xml_document document;
  try {
    dossier::TXmlZelvane::LoadDossierDocument(path, document);
  } catch (const std::exception& e) {
    throw EImportError(QStringLiteral("Le fichier %1 n'est pas un dossier lisible : %2").arg(path, QString::fromUtf8(e.what())));
  }
  TDossierColumns result;
  const pugi::xml_node root = document.document_element();
  // Without a history, Dates stays empty. Otherwise Dates gets one entry for each of columns 3000,
  // 4000 and 5000, in that order.
  result.HasHistory = dossier::ReadBoolText(dossier::LeafText(root.child("Paramètres"), "Histo"));
  if (!result.HasHistory) return result;
  const pugi::xml_node sheet = root.child("Historique").child("Historique");
  for (const char* column : {"3000", "4000", "5000"}) {
    const pugi::xml_node cell = sheet.child("data").child(dossier::CodeElementName(QLatin1String(column)).constData()).child("_17000");
    QString date = dossier::LeafText(cell, "Valeur");
    // A stored value shorter than 10 characters is replaced by the cell's formula text.
    if (date.size() < 10) date = dossier::LeafText(cell, "Formule");
    result.Dates << date;
  }
  return result;
}

void LoadDossierColumns(const QString& path, const std::array<int, 3>& items) {
  ReadDossierColumns(path); // no dossier: nothing changes
  dossier::TXmlZelvane file;
  file.FileName = path;
  try {
    for (int k = 1; k <= 3; ++k) {
      // Item 1 clears history column K. Items 2 to 4 load the file's column Item - 1 into sheet
      // column K + 2. Any other value leaves column K as it is.
      const int item = items[k - 1];
      if (item == 1) dossier::DossierServices().RazHistoColumn(k);
      else if (item >= 2 && item <= 4) file.LoadHistoColumn(item - 1, k + 2);
    }
  } catch (const std::exception& e) {
    throw EImportError(QStringLiteral("Chargement de %1 : %2").arg(path, QString::fromUtf8(e.what())));
  }
}

} // namespace zelvane::imports
