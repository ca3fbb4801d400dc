// zvmodel: builds model workbooks from their sources.
//   zvmodel OUT.ztw MODEL.zvm [--with OTHER.zvm]...
// The companions are built into the same workspace (not written) so that references between
// books, in either direction, resolve while the model is checked.
#include "models/tools/ModelBuilder.h"
#include "models/tools/ModelError.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/CompiledSheet.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

using namespace zelvane;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: zvmodel OUT.ztw MODEL.zvm [--with OTHER.zvm]...\n");
    return 2;
  }
  const QString out = args[0];
  QStringList companions;
  for (int i = 2; i < args.size(); ++i) {
    if (args[i] == "--with" && i + 1 < args.size()) companions << args[++i];
    else {
      std::fprintf(stderr, "zvmodel: unexpected argument %s\n", qPrintable(args[i]));
      return 2;
    }
  }
  try {
    sheet::TWorkspace space;
    model::TModelBook main = model::ReadModelFile(args[1]);
    std::vector<model::TModelBook> others;
    for (const QString& c : companions) others.push_back(model::ReadModelFile(c));
    // Every book is laid out before any is filled, so that books may read each other.
    std::vector<std::unique_ptr<model::TModelBuilder>> builders;
    std::vector<std::unique_ptr<sheet::TBookFormat>> formats;
    builders.push_back(std::make_unique<model::TModelBuilder>(main));
    for (const auto& o : others) builders.push_back(std::make_unique<model::TModelBuilder>(o));
    sheet::TWorkbook* book = nullptr;
    for (const auto& b : builders) {
      formats.push_back(std::make_unique<sheet::TBookFormat>());
      sheet::TWorkbook& built = b->Prepare(space, *formats.back());
      if (!book) book = &built;
    }
    for (const auto& b : builders)
      for (const auto& other : builders)
        if (other != b) b->AddCompanion(*other);
    for (const auto& b : builders) b->Fill();
    space.FullRecalc();
    builders.front()->CheckValues();
    sheet::WriteBookFile(out, *book, *formats.front(), sheet::TBookFileType::Ztw);
    // The cells in the form the program reads at every start, beside the sheets they come from.
    sheet::WriteCompiledSheets(out);
  } catch (const model::EModelError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zvmodel: %s: %s\n", qPrintable(args[1]), e.what());
    return 1;
  }
  return 0;
}
