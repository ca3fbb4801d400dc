// The package reader: the book prepared, its cells placed and finished, and the reads the program
// calls.
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxReaderInternal.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/io/FormulaText.h"
#include "platform/sheet/io/XlsxCommon.h"

#include <pugixml.hpp>
#include <QFileInfo>
#include <cstring>
#include <map>

namespace zelvane::sheet::xlsxread {

void TReader::Prepare() {
  // The main part, from the package relationships.
  QString main = QStringLiteral("xl/workbook.xml");
  for (const auto& [id, rel] : ReadRels(QString()))
    if (rel.Type == QLatin1String(kRelOfficeDocument) || rel.Type.endsWith(QLatin1String("/officeDocument"))) main = rel.Target;
  if (!FZip.Has(main)) Fail(main, QStringLiteral("the package holds no workbook"));
  const std::map<QString, TRel> rels = ReadRels(main);
  QString stylesPart, stringsPart;
  QStringList& customParts = FCustomParts;
  for (const auto& [id, rel] : rels) {
    if (rel.Type.endsWith(QLatin1String("/styles"))) stylesPart = rel.Target;
    else if (rel.Type.endsWith(QLatin1String("/sharedStrings"))) stringsPart = rel.Target;
    else if (rel.Type.endsWith(QLatin1String("/customXml")) && !rel.External) customParts << rel.Target;
  }
  if (!stylesPart.isEmpty() && FZip.Has(stylesPart)) ReadStyles(stylesPart);
  if (!stringsPart.isEmpty() && FZip.Has(stringsPart)) FStringsPacked = FZip.ReadPacked(stringsPart);
  else FStringsDone.set_value();

  FMainPart = main;
  FMainDoc = Load(main, FMainKeep);
  const pugi::xml_node root = FMainDoc.document_element();

  // External books by number.
  if (pugi::xml_node refs = Child(root, "externalReferences"))
    for (pugi::xml_node r = refs.first_child(); r; r = r.next_sibling()) {
      QString table;
      auto it = rels.find(Str(Attr(r, "id").value()));
      if (it != rels.end() && FZip.Has(it->second.Target))
        for (const auto& [lid, link] : ReadRels(it->second.Target))
          if (link.Type.endsWith(QLatin1String("/externalLinkPath")) || link.External) table = TableNameOfTarget(link.Target);
      FExternalBooks.push_back(table);
    }

  // Sheets first, so that formulas find every sheet of the book.
  std::vector<std::pair<TSheet*, QString>>& sheets = FSheets;
  const pugi::xml_node sheetList = Child(root, "sheets");
  for (pugi::xml_node s = sheetList.first_child(); s; s = s.next_sibling()) {
    if (s.type() != pugi::node_element || !Is(s, "sheet")) continue;
    const QString name = Str(s.attribute("name").value());
    auto it = rels.find(Str(Attr(s, "id").value()));
    if (it == rels.end() || !FZip.Has(it->second.Target))
      Fail(main, QStringLiteral("the part of sheet \"%1\" is missing").arg(name));
    const QString problem = FBook.CheckSheetName(name);
    if (!problem.isEmpty()) Fail(main, QStringLiteral("sheet name \"%1\": %2").arg(name, problem));
    sheets.emplace_back(&FBook.AddSheet(name), it->second.Target);
  }
  if (sheets.empty()) Fail(main, QStringLiteral("the workbook has no sheet"));
}

void TReader::PrepareCells() {
  const QString& main = FMainPart;
  const pugi::xml_node root = FMainDoc.document_element();
  std::vector<std::pair<TSheet*, QString>>& sheets = FSheets;

  // The book computes by itself only once it is read: not once for every cell placed.
  bool& autoRecalc = FAutoRecalc;
  autoRecalc = FBook.AutoRecalc();
  FBook.SetAutoRecalc(false);
  if (pugi::xml_node calc = Child(root, "calcPr")) {
    FBook.SetIterationEnabled(BoolAttr(calc, "iterate", false));
    FBook.SetIterationMax(calc.attribute("iterateCount").as_int(100));
    FBook.SetIterationMaxChange(AttrNumber(calc.attribute("iterateDelta"), 0.001));
    const char* mode = calc.attribute("calcMode").value();
    if (!std::strcmp(mode, "manual")) autoRecalc = false;
    else if (!std::strcmp(mode, "auto")) autoRecalc = true;
  }

  if (pugi::xml_node names = Child(root, "definedNames"))
    for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element) continue;
      const QString name = Str(n.attribute("name").value());
      TSheet* scope = nullptr;
      if (pugi::xml_attribute local = n.attribute("localSheetId")) {
        const std::size_t i = local.as_uint();
        if (i >= sheets.size()) Fail(main, QStringLiteral("the name \"%1\" belongs to a sheet that does not exist").arg(name));
        scope = sheets[i].first;
      }
      const QString definition = FileToCanonicalFormula(Str(n.child_value()), FExternalBooks);
      if (name.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive)) {
        if (!scope) continue;
        // "Bilan!$A$1:$H$40" -> "$A$1:$H$40"
        QStringList areas;
        for (QString a : definition.split(QLatin1Char(','))) {
          const int bang = a.lastIndexOf(QLatin1Char('!'));
          areas << (bang >= 0 ? a.mid(bang + 1) : a);
        }
        if (name.compare(QLatin1String("_xlnm.Print_Area"), Qt::CaseInsensitive) == 0)
          FFormat.Sheet(*scope).Print.PrintArea = areas.join(QLatin1Char(','));
        else if (name.compare(QLatin1String("_xlnm.Print_Titles"), Qt::CaseInsensitive) == 0)
          FFormat.Sheet(*scope).Print.PrintTitles = areas.join(QLatin1Char(','));
        continue;
      }
      if (BoolAttr(n, "hidden", false) && name.startsWith(QLatin1Char('_'))) continue;
      try {
        FBook.DefineName(name, definition, scope);
      } catch (const EFormulaError& e) {
        Fail(main, QStringLiteral("the defined name \"%1\" does not read: %2").arg(name, e.Problem()));
      }
    }

  // The sheets' parts are unpacked and parsed side by side, then read into the book in order.
  qint64 total = 0;
  for (const auto& [sheet, part] : sheets)
    if ((total += FZip.PartSize(part)) > FZip.TotalAllowance())
      Fail(part, QStringLiteral("the sheets expand to more than %1 bytes, too much for a package of %2 bytes")
                     .arg(FZip.TotalAllowance()).arg(FPackageSize));
  FParsed = ParseAll(sheets);
  FMainDoc.reset();
  FMainKeep.clear();
}

void TReader::Finish() {
  const std::vector<std::pair<TSheet*, QString>>& sheets = FSheets;
  std::vector<TParsed>& parsed = FParsed;
  // The formulas of the sheets placed as they were read are numbered in the book's order,
  // whatever the threads that placed them; then the cells of the other sheets (repeated or out
  // of order) are set one by one.
  TWorkspace& space = FBook.Workspace();
  std::size_t formulas = 0, placedFormulas = 0, changed = 0;
  std::vector<std::size_t> placing, firstIds;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    formulas += parsed[i].FormulaCount;
    if (!parsed[i].Ordered) continue;
    placing.push_back(i);
    firstIds.push_back(placedFormulas);
    placedFormulas += parsed[i].PlacedFormulas.size();
    changed += parsed[i].Written;
  }
  space.ReserveFormulas(formulas);
  const std::int32_t firstId = space.AddFormulaRoom(placedFormulas);
  ForEachOnWorkers(placing.size(), [&](std::size_t k) {
    space.NumberFormulas(*sheets[placing[k]].first, parsed[placing[k]].PlacedFormulas, firstId + std::int32_t(firstIds[k]));
  });
  space.FormulasPlaced(FBook, firstId, placedFormulas);
  space.CellsPlaced(changed, [&](std::vector<TCellRef>& list) {
    for (const std::size_t i : placing) {
      TSheet& sheet = *sheets[i].first;
      for (int r = 1; r <= sheet.LastRow(); ++r)
        for (int c = 1; c <= sheet.ColumnCount(); ++c)
          if (const TCellSlot* slot = sheet.Slot(r, c); slot && (slot->Formula >= 0 || slot->Kind != TValueKind::Empty))
            list.push_back({&sheet, r, c});
    }
  });
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (!parsed[i].Ordered) SetSheetCells(*sheets[i].first, parsed[i]);
    ReadSheet(*sheets[i].first, sheets[i].second, parsed[i]);
    parsed[i] = TParsed(); // its cells are in the sheet now
  }
  FFormat.ProtectionEnabled = FAnyProtected;
  for (const QString& part : FCustomParts)
    if (FZip.Has(part)) ReadObjects(part);
  if (FAutoRecalc) {
    FBook.SetAutoRecalc(true);
    FBook.Workspace().Recalc(FBook);
  }
}

} // namespace zelvane::sheet::xlsxread

namespace zelvane::sheet {

struct TXlsxRead::TState {
  xlsxread::TReader Reader;
};

TXlsxRead::TXlsxRead(const QByteArray& data, const QString& fileName, TWorkbook& book, TBookFormat& format,
                     const TReadLimits& limits)
    : FState(new TState{xlsxread::TReader(data, fileName, book, format, limits)}) {}
TXlsxRead::~TXlsxRead() = default;
void TXlsxRead::Prepare() { FState->Reader.Prepare(); }
void TXlsxRead::PrepareCells() { FState->Reader.PrepareCells(); }
void TXlsxRead::Finish() { FState->Reader.Finish(); }

void ReadXlsx(const QByteArray& data, const QString& fileName, TWorkbook& book, TBookFormat& format,
              const TReadLimits& limits, int* compiledSheets) {
  xlsxread::TReader reader(data, fileName, book, format, limits);
  reader.Run();
  if (compiledSheets) *compiledSheets = reader.CompiledSheets();
}

std::vector<std::pair<QString, TCompiledSheet>> CompileSheets(const QByteArray& data, const QString& fileName) {
  std::vector<std::pair<QString, TCompiledSheet>> sheets;
  TWorkspace space;
  TWorkbook& book = space.AddBook(QFileInfo(fileName).fileName());
  TBookFormat format;
  format.Attach(book);
  xlsxread::TReader reader(data, fileName, book, format, TReadLimits(), &sheets);
  reader.Run();
  std::erase_if(sheets, [](const auto& s) { return s.second.SourceSize == 0; });
  return sheets;
}

} // namespace zelvane::sheet
