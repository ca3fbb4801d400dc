#pragma once
// The PDF document of a print run: every area of each output becomes one page, drawn by the engine's
// page printer; landscape pages 3410 × 2380 units, portrait 2380 × 3410 times "PDFScale", one unit
// 210/2380 mm. The file is written whole when the run ends, through the atomic writer.
#include "main/output/print/PrintRun.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace zelvane::print {

// The page size in millimetres of a landscape or portrait page.
QSizeF PdfPageMillimetres(bool landscape, int pdfScale);

// Every area of each output as one page of a single document on a paged device (a PDF or a printer's
// job), landscape or portrait as the book's page set-up says.
class TPagedOutput : public IPageOutput {
public:
  ~TPagedOutput() override;
  void Output(sheet::TBook& book, int kind) override;
  // Ends the document; false when nothing could be drawn.
  bool EndDocument();
  int PageCount() const { return FPages; }
  std::function<void()> OnPage;

protected:
  // Derived outputs end the painter before their device goes.
  void EndPainter();
  virtual QPagedPaintDevice& Device() = 0;
  virtual QPageLayout Layout(bool landscape) const = 0;
  virtual int Resolution() const = 0;

private:
  std::unique_ptr<QPainter> FPainter;
  int FPages = 0;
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

} // namespace zelvane::print
