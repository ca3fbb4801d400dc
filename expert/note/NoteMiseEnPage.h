#pragma once
// The note's page set-up: margins, first page number, the running header and footer texts with
// their codes "{date}", "{dossier}", "{page}", and the margin checks before printing.
#include <QDate>
#include <QString>

namespace zelvane::richtext {
class TRichTextDocument;
}

namespace zelvane::expert {

struct TMiseEnPage {
  QString Haut = QStringLiteral("2"), Gauche = QStringLiteral("2"), Droite = QStringLiteral("2"), Bas = QStringLiteral("2"); // cm
  int StartPagination = 1;
  QString EnteteGauche, EnteteCentre, EnteteDroite;
  QString PiedGauche, PiedCentre, PiedDroite;

  // Section "TfrmMiseEnPage" of the settings file.
  static TMiseEnPage Lit(const QString& iniPath);
  bool Ecrit(const QString& iniPath) const;

  // Centimetres read leniently (comma or point; no digit reads 0) as twips.
  static int Twips(const QString& cm);
  // The four margins on the note (top, left, right, bottom).
  void AppliqueMarges(richtext::TRichTextDocument& tx) const;
  // With the note shown the top and bottom margins must lie between 1,7 and 5 cm: the message
  // of the first one out of range, else empty.
  static QString ControleMarges(const richtext::TRichTextDocument& tx);

  // Writes the header and footer parts ("Entêtes" on) or removes both, then places them.
  void WriteHeaderFooter(richtext::TRichTextDocument& tx, const QString& dossier, bool entetes, const QDate& jour = QDate::currentDate()) const;
  // Codes of one part: "{date}" and "{dossier}" replaced; with "{page}" the text around the first
  // one is inserted with a page-number field between and the empty text is handed back.
  QString ExpandHeaderText(richtext::TRichTextDocument& tx, const QString& text, const QString& dossier, const QDate& jour) const;
  // Distances of the header and footer from the page edges, from the margins.
  static void MargeCalc(richtext::TRichTextDocument& tx);
  // The printer's top band and printable height against the header and footer distances: the
  // message to show, empty when the margins are large enough. `resolution` dots per inch,
  // `offsetTop` dots, `printableHeight` mm.
  static QString VerifMarge(richtext::TRichTextDocument& tx, int resolution, int offsetTop, int printableHeight);
};

} // namespace zelvane::expert
