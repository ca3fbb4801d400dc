#pragma once
// Page set-up of a generated document, shared by the expert note and the report: margins in
// centimetres, first page number, the running header and footer texts with their codes "{date}",
// "{dossier}", "{page}", and the margin checks.
#include <QDate>
#include <QString>

namespace zelvane::richtext {

class TRichTextDocument;

// How the header and footer are drawn: the note's plain parts placed from the margins, or the
// report's parts with a line under the header and over the footer.
enum class THeaderFooterStyle { Note, Report };

struct TMiseEnPage {
  QString Haut = QStringLiteral("2"), Gauche = QStringLiteral("2"), Droite = QStringLiteral("2"), Bas = QStringLiteral("2"); // cm
  int StartPagination = 1;
  QString EnteteGauche, EnteteCentre, EnteteDroite;
  QString PiedGauche, PiedCentre, PiedDroite;

  // A section of a settings file (keys named after the dialog's edits); missing keys keep the
  // values of `defaults`.
  static TMiseEnPage Lit(const QString& iniPath, const QString& section, const TMiseEnPage& defaults);
  static TMiseEnPage Lit(const QString& iniPath, const QString& section) { return Lit(iniPath, section, TMiseEnPage()); }
  bool Ecrit(const QString& iniPath, const QString& section) const;

  // Centimetres read leniently (comma or point; no digit reads 0) as twips.
  static int Twips(const QString& cm);
  // The four margins on the document (top, left, right, bottom).
  void AppliqueMarges(TRichTextDocument& tx) const;
  // The top and bottom margins must lie between 1,7 and 5 cm: the message of the first one out of
  // range, else empty.
  static QString ControleMarges(const TRichTextDocument& tx);
  // The same rule on the set-up's own margins.
  QString ControleMarges() const;

  // Writes the header and footer parts ("Entêtes" on) or removes both, then goes back to the main
  // text at its start.
  void WriteHeaderFooter(TRichTextDocument& tx, const QString& dossier, bool entetes, const QDate& jour = QDate::currentDate(),
                         THeaderFooterStyle style = THeaderFooterStyle::Note) const;
  // Codes of one part: "{date}" and "{dossier}" replaced; with "{page}" the text around the first
  // one is inserted with a page-number field between and the empty text is handed back.
  QString ExpandHeaderText(TRichTextDocument& tx, const QString& text, const QString& dossier, const QDate& jour) const;
  // Distances of the header and footer from the page edges, from the margins.
  static void MargeCalc(TRichTextDocument& tx);
  // The printer's top band and printable height against the header and footer distances: the
  // message to show, empty when the margins are large enough. `resolution` dots per inch,
  // `offsetTop` dots, `printableHeight` mm.
  static QString VerifMarge(TRichTextDocument& tx, int resolution, int offsetTop, int printableHeight);
};

} // namespace zelvane::richtext
