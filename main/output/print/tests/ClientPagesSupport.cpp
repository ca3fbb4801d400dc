#include "ClientPagesSupport.h"

#include "ImportedDossiers.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace zelvane::print::clientpages {

bool IsDate(const QString& word) {
  static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
  return date.match(word).hasMatch();
}

// A figure other than zero.
bool IsFigure(const QString& word) {
  static const QRegularExpression figure(QStringLiteral("^[-+]?[\\d\\s\\x{00a0}\\x{202f}.,]*[1-9][\\d\\s\\x{00a0}\\x{202f}.,]*%?$"));
  return !IsDate(word) && figure.match(word).hasMatch();
}

// The period columns of a table page headed by a date, each with whether a figure stands under it.
void Periods(const test::TPdfPage& page, std::map<QString, bool>& periods) {
  const double top = page.Height * 0.08, bottom = page.Height * 0.92; // the page's header and footer
  for (const auto& date : page.Words) {
    if (!IsDate(date.Text) || date.Y1 < top || date.Y2 > bottom) continue;
    const bool figure = std::any_of(page.Words.begin(), page.Words.end(), [&](const auto& w) {
      return w.Y1 > date.Y2 && w.Y2 < bottom && w.X2 > date.X1 - 2 && w.X1 < date.X2 + 2 && IsFigure(w.Text);
    });
    periods[date.Text] = periods[date.Text] || figure;
  }
}

// A history line of the tax forms: its label, its box code and what follows the code.
const QRegularExpression kBoxLine(QStringLiteral("^\\s*(\\S.*?)\\s{2,}([A-Z0-9]{2})(\\s.*)?$"));
// A line with a figure other than zero right of its label (a date is no figure).
bool HoldsFigure(const QString& line) {
  const QStringList cells = line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
  return std::any_of(cells.begin() + 1, cells.end(), [](const QString& cell) {
    return !IsDate(cell) && cell.contains(QRegularExpression(QStringLiteral("^[-+]?[\\d\\s\\x{00a0}\\x{202f}.,]*[1-9][\\d\\s\\x{00a0}\\x{202f}.,]*%?$")));
  });
}
// The heading of a tax form: a line without a figure naming the form's number ("(2058-A)").
bool FormHeading(const QString& line) {
  static const QRegularExpression form(QStringLiteral("\\((20\\d\\d[-A-Z0-9]*)\\)\\s*$"));
  return form.match(line).hasMatch() && !kBoxLine.match(line).hasMatch();
}

// Both examples and the two imported dossiers printed once by `zvdossier pdf --covers`: each PDF.
const std::vector<QString>& PrintedDossiers() {
  static QTemporaryDir dir;
  static std::vector<QString> pdfs;
  if (!pdfs.empty()) return pdfs;
  test::TConfigFolder config;
  std::vector<QString> files = {test::ExampleDossier(), test::SimplifiedExampleDossier()};
  for (const test::TImported& imported : test::ImportedDossiers(test::kProgramDir, dir.path()))
    if (!imported.File.isEmpty()) files.push_back(imported.File);
  for (const QString& file : files) {
    const QString pdf = dir.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    if (test::PrintWithTool(file, pdf).isEmpty()) pdfs.push_back(pdf);
  }
  return pdfs;
}

// The four printed dossiers read back, each with its PDF; none without the examples or pdftotext.
TPrinted ReadPrintedDossiers() {
  TPrinted printed;
  if (!QFileInfo::exists(test::ExampleDossier()) || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return printed;
  for (const QString& pdf : PrintedDossiers()) printed.emplace_back(pdf, test::ReadPdf(pdf));
  return printed;
}

// Each page of the printed dossiers whose text holds Mark, traced by its file and number.
void EachPage(const TPrinted& printed, const QString& mark, const std::function<void(const test::TPdfPage& page)>& fn) {
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    for (size_t i = 0; i < pages.size(); ++i) {
      if (!pages[i].Text.contains(mark)) continue;
      SCOPED_TRACE(i + 1);
      fn(pages[i]);
    }
  }
}

} // namespace zelvane::print::clientpages
