#pragma once
// The pages of a print run on a paged device: every area of each output becomes one page. A PDF
// page is an A4 sheet, landscape or portrait by the book's page set-up; the 2380 × 3410 drawing
// area (3410 × 2380 in landscape, portrait times "PDFScale") is centred on it. The pages are kept
// until the run ends so that their footers can name the run's last page; the file is written whole
// through the atomic writer.
#include "main/output/print/CoverPage.h"
#include "main/output/print/PageRecording.h"
#include "main/output/print/PrintRun.h"

#include "platform/sheet/core/PrintSettings.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace zelvane::print {

// The A4 sheet in millimetres, portrait or landscape.
QSizeF PdfSheetMillimetres(bool landscape);
// The drawing area on that sheet in millimetres: the 2380 × 3410 proportion (landscape 3410 × 2380)
// as large as the sheet allows, centred.
QRectF PdfDrawingArea(bool landscape);

class TPagedOutput : public IPageOutput {
public:
  ~TPagedOutput() override;
  void Output(sheet::TBook& book, int kind) override;
  bool PrintableTwips(const sheet::TBook& book, QSizeF& size) const override;
  void SetCover(const TCoverText& cover) override;
  // The number the footers give as the run's last page ("&N"); without it, the pages drawn.
  void RunEnded(int lastPage) override { FLastPage = lastPage; }
  // Draws the kept pages and ends the document; false when it could not be drawn.
  bool EndDocument();
  int PageCount() const { return FPageCount; }
  std::function<void()> OnPage;

protected:
  // Derived outputs end the painter before their device goes.
  void EndPainter();
  virtual QPagedPaintDevice& Device() = 0;
  virtual QPageLayout Layout(bool landscape) const = 0;
  virtual int Resolution() const = 0;
  // Where a page is drawn on its sheet, in millimetres (the whole sheet unless told), and the
  // drawing's scale (2: twice as much on the page).
  virtual QRectF DrawingArea(const QPageLayout& layout, bool landscape) const;
  virtual int DrawingScale(bool /*landscape*/) const { return 1; }

private:
  // A page's sheet, the drawing area on it (device pixels) and the drawing's resolution.
  struct TGeometry {
    QPageLayout Layout;
    QRect Paper;
    double Dpi = 0;
  };
  TGeometry Geometry(bool landscape) const;
  struct TPage {
    QPageLayout Layout;
    QRect Paper; // device pixels
    double Dpi = 0;
    // The area drawn on the page, at the book's print scale at most, smaller to fit the page.
    std::unique_ptr<TPageRecording> Picture = std::make_unique<TPageRecording>();
    sheet::TPrintSettings Settings;
    int Index = 0;
    QString Book, Sheet;
  };
  std::vector<std::unique_ptr<TPage>> FPages;
  std::unique_ptr<TCoverText> FCover;
  std::unique_ptr<QPainter> FPainter;
  int FLastPage = 0;
  int FPageCount = 0;
};

class TPdfOutput : public TPagedOutput {
public:
  explicit TPdfOutput(const QString& path);
  ~TPdfOutput() override { EndPainter(); }
  bool IsPdf() const override { return true; }
  // Ends the document and writes the file; false with `error` (naming the file and the reason).
  bool Finish(QString& error);

protected:
  QPagedPaintDevice& Device() override { return *FWriter; }
  QPageLayout Layout(bool landscape) const override;
  int Resolution() const override;
  QRectF DrawingArea(const QPageLayout& layout, bool landscape) const override;
  int DrawingScale(bool landscape) const override;

private:
  QString FPath;
  QBuffer FBuffer;
  std::unique_ptr<QPdfWriter> FWriter;
};

// The name proposed for the PDF of a dossier: its name followed by ".pdf" (a dot in the name stays).
QString ProposedPdfName(const QString& dossierName);
// The folder proposed: the dossier file's folder when it is writable and not an unpacked archive's,
// else the user's dossiers folder.
QString ProposedPdfFolder(const QString& dossierFile, const QString& dossiersFolder);

// The message shown when the system could not open the written PDF with its program: three lines
// joined by CR LF, the wording of a missing association for results 27 and 31, else of a system
// problem, each with the result's number.
QString PdfNotOpenedText(int result);

} // namespace zelvane::print
