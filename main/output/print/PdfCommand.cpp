/*
 * Runs the print run into a PDF from the command line. RunPdfCommand checks the arguments, loads
 * the dossier and reads the stored print options, which ReadPdfArguments then overrides.
 * PrintDossierToPdf builds the element list, runs a TPrintRun into a TPdfOutput and writes the
 * file. Errors the run reports are collected by TToolHost instead of being shown, then rethrown as
 * exceptions. RunPdfCommand turns any exception into a message and exit code 1.
 */
#include "main/output/print/PdfCommand.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/output/print/PdfOutput.h"
#include "main/output/print/PrintRun.h"
#include "main/output/print/ValuationPages.h"
#include "main/shell/AnalysisTools.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"
#include "shared/Books.h"

#include <QFileInfo>

#include <stdexcept>

namespace zelvane::print {

using namespace shared;

namespace {

// A run without windows: every loaded book counts as an open window; a failed output ends the run.
class TToolHost : public IPrintHost {
public:
  // Messages are only collected here. PrintDossierToPdf joins them with newlines and throws after
  // the run.
  void ShowError(const QString& message) override { Errors << message; }
  bool RestoresBooks() override { return Restore; }
  QStringList Errors;
  bool Restore = true;
};

} // namespace

bool ReadPdfArguments(const QStringList& arguments, TPrintOptions& options, std::set<int>& codes, QString& error) {
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // The lambda consumes the next argument by advancing i. A missing value gives an empty string,
    // which fails the number check or leaves the element list empty.
    auto value = [&]() -> QString { return i + 1 < arguments.size() ? arguments[++i] : QString(); };
    if (a == QLatin1String("--covers")) options.Covers = true;
    else if (a == QLatin1String("--continuous")) options.Continuous = true;
    else if (a == QLatin1String("--first")) {
      bool ok = false;
      const int n = value().toInt(&ok);
      // A page number from 0 to 100 is accepted.
      if (!ok || n < 0 || n > 100) {
        error = QStringLiteral("--first : un numéro de page de 0 à 100 est attendu");
        return false;
      }
      options.FirstPage = n;
    } else if (a == QLatin1String("--elements")) {
      const QString list = value();
      for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        // Codes must lie between 1 and 65535. A repeated code is kept once by the set.
        if (!ok || code < 1 || code > 0xFFFF) {
          error = QStringLiteral("--elements : code d'élément incorrect « %1 »").arg(part);
          return false;
        }
        codes.insert(code);
      }
      // A list such as ",," has no codes, so it is refused.
      if (codes.empty()) {
        error = QStringLiteral("--elements : liste vide");
        return false;
      }
    } else {
      error = QStringLiteral("option inconnue « %1 »").arg(a);
      return false;
    }
  }
  return true;
}

int PrintDossierToPdf(const QString& path, TPrintOptions options, const std::set<int>& codes, bool allElements, bool restoreBooks) {
  TElementList list;
  list.Build(ListInputsOfDossier(true));
  list.SetAll(allElements);
  // Only when not every element is wanted are the given codes ticked.
  if (!allElements) list.CheckThem(codes, true);
  TToolHost host;
  host.Restore = restoreBooks;
  TPdfOutput pdf(path);
  TPrintRun run(host, options, list, pdf);
  run.Run();
  // Errors reported by the run stop before Finish, so no file is written for a run that reported
  // one.
  if (!host.Errors.isEmpty()) throw std::runtime_error(host.Errors.join(QLatin1Char('\n')).toStdString());
  QString error;
  if (!pdf.Finish(error)) throw std::runtime_error(error.toStdString());
  return pdf.PageCount();
}

int RunPdfCommand(const QStringList& arguments, const QString& programFolder, QTextStream& out, QTextStream& err) {
  // Fewer than three arguments, or a command other than "pdf", is a usage error.
  if (arguments.size() < 3 || arguments[0] != QLatin1String("pdf")) {
    err << "usage: zvdossier pdf DOSSIER OUT.pdf [--elements LIST] [--covers] [--first N] [--continuous]\n";
    return 2;
  }
  // Both paths are made absolute against the current directory before the dossier is loaded.
  const QString file = QFileInfo(arguments[1]).absoluteFilePath();
  const QString target = QFileInfo(arguments[2]).absoluteFilePath();
  try {
    dossier::LoadDossierForTool(file, programFolder);
    TPrintOptions options = LoadPrintOptions();
    std::set<int> codes;
    QString error;
    if (!ReadPdfArguments(arguments.mid(3), options, codes, error)) {
      err << error << '\n';
      return 2;
    }
    // The command ends with the file: its books need not be recalculated back.
    const int pages = PrintDossierToPdf(target, options, codes, codes.empty(), false);
    out << target << '\t' << pages << " pages\n";
    return 0;
  } catch (const dossier::EDossierFileError& e) {
    err << e.Message() << '\n';
  } catch (const sheet::ESheetError& e) {
    err << file << " : " << e.Message() << '\n';
  } catch (const std::exception& e) {
    err << file << " : " << QString::fromUtf8(e.what()) << '\n';
  }
  // This is reached only after a caught exception: the loaded books are released before returning
  // 1.
  ReleaseBooks();
  return 1;
}

} // namespace zelvane::print
