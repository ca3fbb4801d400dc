/*
 * Renders named ranges of the annual or history book to images and saves them as JPEG files for
 * the expert exchange. WriteExpertPictures picks a list of range/file pairs and a title range from
 * the request number, and looks up the book. For each pair it renders the range under the title
 * with RenderNamedRange and writes the file through a temporary file. It returns the paths that
 * were written.
 */
#include "main/shell/commands/ExpertPictures.h"

#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/PagePrinter.h"
#include "platform/text/AtomicFile.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace zelvane::app {

namespace {

struct TRangePicture {
  const char* Range;
  const char* File;
};

// Resolves a defined name to its sheet and area; a name without a sheet, or a sheet index of 0 or
// less, gives a null image.
QImage RenderName(const sheet::TBook& book, const QString& name) {
  sheet::TSheet* s = nullptr;
  sheet::TArea area;
  if (!book.Workbook().NameArea(name, s, area) || !s) return {};
  const int index = book.Workbook().SheetIndex(*s);
  if (index <= 0) return {};
  sheet::view::TPrintBlock block;
  block.Range = area;
  return sheet::view::RenderRangeImage(book, index, block);
}

bool SaveJpeg(const QImage& image, const QString& file) {
  // JPEG at quality 100, written through WriteFileAtomic; the lambda's result is the success the
  // caller tests.
  return text::WriteFileAtomic(file, [&](QFile& out, QString*) { return image.save(&out, "JPG", 100); });
}

} // namespace

QString ExpertExchangeFolder() { return ini::UserDataFolder() + QStringLiteral("/expert/"); }

QImage RenderNamedRange(const sheet::TBook& book, const QString& title, const QString& range) {
  const QImage body = RenderName(book, range);
  if (body.isNull()) return {};
  const QImage head = RenderName(book, title);
  // A missing title is no error: the body is returned alone.
  if (head.isNull()) return body;
  // Stacked on a white canvas as wide as the wider image, so the narrower one leaves white at its
  // right.
  QImage out(std::max(head.width(), body.width()), head.height() + body.height(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, head);
  p.drawImage(0, head.height(), body);
  return out;
}

QStringList WriteExpertPictures(int request, const QString& folder) {
  // Requests 1 to 5 index this array in order; each entry lists the ranges of one request.
  static const std::vector<TRangePicture> kAnnual[] = {
      {{"IM_synthesedossportrait", "synthese.jpg"}}, {{"IM_cdrportrait", "exploitation.jpg"}}, {{"IM_bilanportrait", "bilan.jpg"}},
      {{"IM_TabFinancPortrait", "flux.jpg"}},        {{"IM_RatiosPortrait2", "ratios.jpg"}}};
  // Requests 8 to 14 index this array from 0; one request may write several files, for example 8
  // writes bilan1 to bilan4.
  static const std::vector<TRangePicture> kHistory[] = {
      {{"IM_HistoPaysage1", "bilan1.jpg"}, {"IM_HistoPaysage2", "bilan2.jpg"}, {"IM_HistoPaysage3", "bilan3.jpg"}, {"IM_HistoPaysage4", "bilan4.jpg"}},
      {{"IM_HistoPaysage5", "compte_result.jpg"}, {"IM_HistoPaysage6", "compte_result2.jpg"}},
      {{"IM_HistoPaysage7", "annexe5.jpg"}},
      {{"IM_HistoPaysage8", "annexe6.jpg"}},
      {{"IM_HistoPaysage91", "annexe7.jpg"}},
      {{"IM_HistoPaysage10", "annexe8.jpg"}, {"IM_HistoPaysage11", "annexe81.jpg"}},
      {{"IM_HistoPaysage12", "annexe11.jpg"}}};
  const std::vector<TRangePicture>* pictures = nullptr;
  int bookIndex = shared::biAnnual;
  const char* title = "IM_TitreComptesAnnuels";
  // Request 15 uses the annual book and its title. Requests 6, 7 and any other number leave
  // pictures null, so no book is looked up and nothing is written.
  if (request >= 1 && request <= 5) {
    pictures = &kAnnual[request - 1];
  } else if (request == 15) {
    static const std::vector<TRangePicture> kFlux = {{"IM_TabFinancPortrait2", "fluxtres.jpg"}};
    pictures = &kFlux;
  } else if (request >= 8 && request <= 14) {
    pictures = &kHistory[request - 8];
    bookIndex = shared::biHistory;
    title = "IM_HistoTitre";
  }
  const shared::TBookRef book = pictures ? shared::GetBookByIndex(bookIndex) : nullptr;
  // Without a book, or when the folder cannot be created, the list is empty and nothing is
  // rendered.
  if (!book || !QDir().mkpath(folder)) return {};
  QStringList written;
  for (const TRangePicture& p : *pictures) {
    const QImage image = RenderNamedRange(*book, QString::fromLatin1(title), QString::fromLatin1(p.Range));
    const QString file = QDir(folder).filePath(QString::fromLatin1(p.File));
    // A range that renders null or fails to save is left out of the returned list; the other
    // ranges are still written.
    if (!image.isNull() && SaveJpeg(image, file)) written << file;
  }
  return written;
}

} // namespace zelvane::app
