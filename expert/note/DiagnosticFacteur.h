#pragma once
// The diagnostic of a factor in the consultation view: numbered sections (the reference period,
// the evolution with its values table, the acceptability zones) written into a rich text.
#include "expert/engine/ExpertDefs.h"

#include <QColor>
#include <QString>

namespace zelvane::richtext {
class TRichTextDocument;
}

namespace zelvane::expert {
class TFacteur;
}

namespace zelvane::expert::note {

class TDiagnosticFacteur {
public:
  // Writes the text of `facteur` (the document is emptied first). Returns the values table's
  // identifier, 0 when no table was written.
  static int Ecrit(richtext::TRichTextDocument& doc, TFacteur& facteur, bool zonesAcceptabilite);
  // Colour of a stored value against the factor's thresholds at level `niveau`.
  static QColor CouleurValeur(const TFacteur& facteur, Extended v, int niveau);
  // The evolution cell from the previous to the current value: "-" when either is not significant
  // or the change cannot be computed.
  static QString Evolution(Extended precedente, Extended courante);
  // Page width in twips of a control `largeur` pixels wide.
  static int LargeurPage(int largeur, int pixelsParPouce, int zoom);
  // Fits column 1 of the values table to the page width.
  static void AjusteTableau(richtext::TRichTextDocument& doc, int idTableau);
  // Heading colour: the style's highlight colour.
  static QColor CouleurTitre();
};

// A factor whose higher values are the worse ones.
bool PlusEstPire(const TFacteur& f);

} // namespace zelvane::expert::note
