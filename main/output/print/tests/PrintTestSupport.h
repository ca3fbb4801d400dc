#pragma once
// The program folder of the build and a private configuration folder for the print tests.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace zelvane::print::test {

inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
inline QString ExampleDossier() { return kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"); }
inline QString SimplifiedExampleDossier() {
  return kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse simplifiée.zt7");
}

// A child program of the tests draws on its own offscreen screen (not the laptop screen of this
// process, whose configuration file is gone).
void OffscreenChild(QProcess& process);

// `zvdossier pdf DOSSIER FILE --covers` and the `more` options; its error output when it fails.
QString PrintWithTool(const QString& dossier, const QString& file, const QStringList& more = {});

// A written PDF read back with poppler's tools.
struct TPdfPage {
  double Width = 0, Height = 0; // points
  QString Text;                 // pdftotext -layout
  struct TWord {
    QString Text;
    double X1, Y1, X2, Y2;
  };
  std::vector<TWord> Words;     // pdftotext -bbox
};
std::vector<TPdfPage> ReadPdf(const QString& file);
// The document title pdfinfo reads.
QString PdfTitle(const QString& file);
// The number of pages pdfinfo reads, -1 when it reads none.
int PdfPages(const QString& file);
// "WxH", the first page's size in whole points.
QString PdfPageSize(const QString& file);
// The text of each page (pdftotext -layout).
QStringList PdfPageTexts(const QString& file);

// The words of a page between its header and footer margins (the print run's default margins on
// the drawing area centred on an A4 sheet), measured against that printable part of the page.
struct TPageBody {
  int Words = 0;
  double SmallestHeight = 0; // points, of the body's smallest word
  double CommonHeight = 0;   // points, the height most of the body's words have
  double FooterHeight = 0;   // points, of the smallest footer word (8 points of text)
  double WidthShare = 0, HeightShare = 0; // the body's span over the printable width and height
  // Points, of the smallest and the largest last figure of the table rows (lines of two figures or
  // more; a title's number stands alone).
  double SmallestFigure = 0, LargestFigure = 0;
};
TPageBody MeasureBody(const TPdfPage& page);
// A page prints its area at its book's print scale, smaller only to fit it whole: its text has the
// height `size` (points) that scale gives, or is smaller on a page its table fills across or down.
bool AtScaleOrFilled(const TPageBody& body, double size);

// The row labels of a page's body that run past their column: a label (the words at the start of a
// line, a space apart) overlapped by the next word, or reaching beyond the left edge of the first
// figure after a label of its table (the labels of one height in a row of lines: blocks stacked on
// a page each have their scale and their title). A label cut on paper keeps its whole text in the
// PDF, drawn under the figures.
QStringList CutLabels(const TPdfPage& page);
// The words of each page whose end is not drawn (a text cut at its cell's edge keeps its whole text
// in the PDF): the pages rendered with pdftoppm, a word of three characters or more whose last
// quarter shows nothing but its background.
std::vector<QStringList> UndrawnWords(const QString& file, const std::vector<TPdfPage>& pages);

// The table rows of each page whose text holds Mark (a chapter's heading): the lines of its body
// after the titles, the longest run of first lines (text and height) another such page begins with;
// -1 for the others.
std::vector<int> TableRows(const std::vector<TPdfPage>& pages, const QString& mark);
// The same over the pages marked In (a chapter).
std::vector<int> TableRows(const std::vector<TPdfPage>& pages, const std::vector<bool>& in);

// zelvane7.ini and the other INI files of the test live in a folder of their own.
class TConfigFolder {
public:
  TConfigFolder();
  QString Path() const { return FDir.path(); }
  // Writes zelvane7.ini with this content.
  void WriteIni(const QByteArray& content) const;

private:
  QTemporaryDir FDir;
};

} // namespace zelvane::print::test
