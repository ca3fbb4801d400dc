// zvmodel: builds model workbooks from their sources.
//   zvmodel OUT.ztw MODEL.zvm [--with OTHER.zvm]...
// The companions are built into the same workspace (not written) so that references between
// books resolve while the model is checked.
#include "models/tools/ModelBuilder.h"
#include "models/tools/ModelError.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/io/BookFileError.h"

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
    std::vector<std::unique_ptr<model::TModelBuilder>> builders;
    std::vector<std::unique_ptr<sheet::TBookFormat>> formats;
    for (const auto& o : others) {
      auto next = std::make_unique<model::TModelBuilder>(o);
      // A companion may read the companions listed before it.
      for (const auto& b : builders) next->AddCompanion(*b);
      builders.push_back(std::move(next));
      formats.push_back(std::make_unique<sheet::TBookFormat>());
      builders.back()->Build(space, *formats.back());
    }
    model::TModelBuilder builder(main);
    for (const auto& b : builders) builder.AddCompanion(*b);
    sheet::TBookFormat format;
    sheet::TWorkbook& book = builder.Build(space, format);
    space.FullRecalc();
    builder.CheckValues();
    sheet::WriteBookFile(out, book, format, sheet::TBookFileType::Ztw);
  } catch (const model::EModelError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zvmodel: %s: %s\n", qPrintable(args[1]), e.what());
    return 1;
  }
  return 0;
}
