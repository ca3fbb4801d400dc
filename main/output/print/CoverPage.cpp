/*
 * Builds the printed dossier's cover page and paints it. CoverOfDossier collects the title from
 * the visible text of the current sheet's print areas. It then gathers the identity lines from
 * dossier parameters and the history archive, the firm from a parameter or the user settings, and
 * the print date. PaintCover stacks the title, the title lines and the identity centred from 28%
 * of the page down, then puts the firm and the date at 85%. CoverOfDossier leaves Lines empty.
 */
#include "main/output/print/CoverPage.h"

#include "main/dossier/HistoryArchive.h"
#include "main/output/print/PrintOptions.h"
#include "main/params/DossierParams.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/PagePrinter.h"
#include "shared/Books.h"
#include "shared/CompanyNumber.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QFontMetricsF>

#include <cmath>

namespace zelvane::print {

namespace {

// A dossier parameter's value by its code, with surrounding spaces removed; an unset parameter
// gives an empty string.
QString Param(const char* code) { return params::GetParamValue(QString::fromLatin1(code)).trimmed(); }

// The texts of the area's visible cells, row by row.
QString AreaTitle(const sheet::TBook& book) {
  // The printer is built only to read the current sheet's print areas, so the print area must be
  // set before the call.
  sheet::view::TPagePrinter printer(book, book.Sheet());
  QStringList words;
  const sheet::TSheet& sheet = book.SheetObject(book.Sheet());
  for (const sheet::TArea& a : printer.PrintAreas())
    for (int r = a.Row1; r <= a.Row2; ++r) {
      // Hidden rows and columns are skipped so that the title holds only what the page shows.
      if (book.RowHidden(r)) continue;
      for (int c = a.Col1; c <= a.Col2; ++c) {
        if (book.ColHidden(c)) continue;
        const sheet::TValue v = sheet.Value(r, c);
        // Only text cells count; numbers and empty cells add nothing. simplified() collapses line
        // breaks and runs of spaces, so a cell wrapped over two lines joins as one.
        const QString text = v.IsText() ? v.AsText().simplified() : QString();
        if (!text.isEmpty()) words << text;
      }
    }
  // The cells are taken area by area, top to bottom and left to right, separated by single spaces;
  // there is no text cell, the title is empty.
  return words.join(QLatin1Char(' '));
}

} // namespace

QString SirenText(const QString& siret) {
  // Only the digits count: "12345678901234" gives "123 456 789", and eight digits or fewer give an
  // empty string.
  const QString digits = shared::CompanyNumberDigits(siret);
  if (digits.size() < 9) return QString();
  return digits.left(3) + QLatin1Char(' ') + digits.mid(3, 3) + QLatin1Char(' ') + digits.mid(6, 3);
}

QString CompanyOfDossier() {
  if (const QString legal = Param("10010000050"); !legal.isEmpty()) return legal;
  // The history book needs at least one sheet. Its columns are walked from the last one back, so
  // the last column with a non-blank name wins.
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory); history && history->NumSheets() >= 1) {
    const auto columns = dossier::THistoryArchive::Columns(*history, QString());
    for (auto it = columns.rbegin(); it != columns.rend(); ++it)
      if (const QString name = it->Name.trimmed(); !name.isEmpty()) return name;
  }
  // Last fallback; it may be empty, and then the cover has no company line.
  return Param("10010000060");
}

QString PrintedDossierTitle() {
  const QString document = shared::LanguageText(7519, "Analyse financière");
  const QString company = CompanyOfDossier().simplified();
  // With no company only the document text is returned, with no dangling dash.
  return company.isEmpty() ? document : company + QStringLiteral(" – ") + document;
}

QString LastClosingOfDossier() {
  QString company, closing;
  // The company found alongside the closing date is not used here; only the date is returned.
  dossier::THistoryArchive::CompanyAndLastClosing(company, closing);
  return closing;
}

TCoverText CoverOfDossier(const sheet::TBook& book) {
  TCoverText cover;
  cover.Title = AreaTitle(book);
  const QString company = CompanyOfDossier(), closing = LastClosingOfDossier();
  // The company comes first so that PaintCover draws it large and bold.
  if (!company.isEmpty()) cover.Identity << company;
  for (const char* code : {"10010000120", "10010000130"})
    if (const QString line = Param(code); !line.isEmpty()) cover.Identity << line;
  // Both parts are joined, then trimmed, so one empty part leaves no stray space and two empty
  // parts add no line.
  const QString town = (Param("10010000140") + QLatin1Char(' ') + Param("10010000141")).trimmed();
  if (!town.isEmpty()) cover.Identity << town;
  if (const QString siren = SirenText(Param("10010000190")); !siren.isEmpty()) cover.Identity << QStringLiteral("SIREN ") + siren;
  if (!closing.isEmpty()) cover.Identity << shared::LanguageText(7509, "Exercice clos le ") + closing;
  cover.Firm = Param("10010000030");
  // When the firm parameter is empty, the value saved in the user settings is used.
  if (cover.Firm.isEmpty()) cover.Firm = shared::ReadIniString(QStringLiteral("user"), QStringLiteral("societe"), QString()).trimmed();
  cover.Printed = shared::LanguageText(7511, "Imprimé le ") + TodayText();
  return cover;
}

QStringList TitleLines(const QString& line1, const QString& line2) {
  QStringList lines;
  for (const QString& line : {line1.trimmed(), line2.trimmed()})
    if (!line.isEmpty()) lines << line;
  return lines;
}

void PaintCover(QPainter& p, const QRect& printable, double dpi, const TCoverText& cover) {
  auto font = [dpi](double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    // Points are turned into whole device pixels, never under 1: 24 pt at 300 dpi gives 100 px.
    f.setPixelSize(std::max(1, int(std::lround(points * dpi / 72.0))));
    f.setBold(bold);
    return f;
  };
  p.save();
  p.setPen(Qt::black);
  // y is shared with the line lambda, and each line drawn moves it down.
  double y = printable.top() + printable.height() * 0.28;
  auto line = [&](const QString& text, const QFont& f, double after) {
    p.setFont(f);
    const QFontMetricsF metrics(f);
    // The box allows three lines of the font, and the text word-wraps inside it.
    const QRectF box(printable.left(), y, printable.width(), metrics.height() * 3);
    QRectF used;
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    // y advances by the height the wrapped text actually took, plus the gap asked for.
    y += used.height() + after;
  };
  // A 14-point gap in device pixels, for example about 58 px at 300 dpi.
  const double gap = 14 * dpi / 72.0;
  // With no title lines after it, the title is followed by a double gap before the identity.
  if (!cover.Title.isEmpty()) line(cover.Title, font(24, true), cover.Lines.isEmpty() ? 2 * gap : gap);
  // The first title line is bold. The last one is followed by a double gap and the others by a
  // third of a gap.
  for (int i = 0; i < cover.Lines.size(); ++i) line(cover.Lines[i], font(16, i == 0), i + 1 == cover.Lines.size() ? 2 * gap : gap / 3);
  // The first identity line (the company) is 18 pt bold with half a gap after it. The rest are 12
  // pt with no gap.
  for (int i = 0; i < cover.Identity.size(); ++i) line(cover.Identity[i], i == 0 ? font(18, true) : font(12, false), i == 0 ? gap / 2 : 0);
  // The firm and the date at the foot of the page.
  y = printable.top() + printable.height() * 0.85;
  if (!cover.Firm.isEmpty()) line(cover.Firm, font(12, true), gap / 3);
  // The print date is always drawn, even when the firm is empty.
  line(cover.Printed, font(10, false), 0);
  p.restore();
}

} // namespace zelvane::print
