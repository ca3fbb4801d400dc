#include "platform/sheet/core/Workbook.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Evaluator.h"
#include "platform/sheet/formula/Formula.h"
#include "platform/sheet/formula/Parser.h"
#include "platform/sheet/formula/Printer.h"

namespace zelvane::sheet {

TDefinedName::TDefinedName(const QString& name, TSheet* scope, std::unique_ptr<TFormula> definition)
    : FName(name), FScope(scope), FFormula(std::move(definition)) {}
TDefinedName::~TDefinedName() = default;

QString TDefinedName::Definition() const {
  return PrintFormula(*FFormula, nullptr, TFormulaDialect::Canonical());
}

TWorkbook::TWorkbook(TWorkspace& space, const QString& name) : FSpace(&space), FName(name) {}
TWorkbook::~TWorkbook() = default;

void TWorkbook::SetName(const QString& name) {
  if (name.trimmed().isEmpty()) throw ESheetError(QStringLiteral("A workbook needs a name"));
  TWorkbook* other = FSpace->FindBook(name);
  if (other && other != this) throw ESheetError(QStringLiteral("A workbook named \"%1\" is already open").arg(name));
  FSpace->StructureChanging();
  FName = name;
  FSpace->StructureChanged();
}

TSheet& TWorkbook::Sheet(int index) const {
  if (index < 1 || index > int(FSheets.size()))
    throw ESheetError(QStringLiteral("%1 has no sheet %2").arg(FName).arg(index));
  return *FSheets[index - 1];
}

TSheet* TWorkbook::FindSheet(const QString& name) const {
  for (const auto& s : FSheets)
    if (s->Name().compare(name, Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

int TWorkbook::SheetIndex(const TSheet& sheet) const {
  for (int i = 0; i < int(FSheets.size()); ++i)
    if (FSheets[i].get() == &sheet) return i + 1;
  return 0;
}

QString TWorkbook::CheckSheetName(const QString& name, const TSheet* except) const {
  if (name.trimmed().isEmpty()) return QStringLiteral("A sheet name cannot be empty");
  if (name.size() > kSheetNameMaxLength) return QStringLiteral("The sheet name \"%1\" is longer than 31 characters").arg(name);
  for (QChar c : name)
    if (kSheetNameForbidden.contains(c)) return QStringLiteral("The sheet name \"%1\" contains \"%2\"").arg(name, QString(c));
  if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
    return QStringLiteral("The sheet name \"%1\" starts or ends with an apostrophe").arg(name);
  TSheet* other = FindSheet(name);
  if (other && other != except) return QStringLiteral("%1 already has a sheet named \"%2\"").arg(FName, name);
  return {};
}

TSheet& TWorkbook::AddSheet(const QString& name) { return InsertSheet(SheetCount() + 1, name); }

TSheet& TWorkbook::InsertSheet(int index, const QString& name) {
  if (index < 1 || index > SheetCount() + 1)
    throw ESheetError(QStringLiteral("Cannot insert a sheet at position %1 of %2").arg(index).arg(FName));
  if (QString why = CheckSheetName(name); !why.isEmpty()) throw ESheetError(why);
  auto sheet = std::make_unique<TSheet>(*this, name);
  TSheet& ref = *sheet;
  FSpace->StructureChanging();
  FSheets.insert(FSheets.begin() + (index - 1), std::move(sheet));
  FSpace->StructureChanged();
  return ref;
}

void TWorkbook::DeleteSheet(int index) {
  TSheet& sheet = Sheet(index);
  FSpace->StructureChanging();
  // Names scoped to the sheet go with it.
  FNames.erase(std::remove_if(FNames.begin(), FNames.end(), [&](const auto& n) { return n->Scope() == &sheet; }),
               FNames.end());
  FSpace->SheetRemoved(sheet);
  FSheets.erase(FSheets.begin() + (index - 1));
  FSpace->NamesChanged();
  FSpace->StructureChanged();
}

void TWorkbook::RenameSheet(int index, const QString& name) {
  TSheet& sheet = Sheet(index);
  if (QString why = CheckSheetName(name, &sheet); !why.isEmpty()) throw ESheetError(why);
  FSpace->StructureChanging();
  sheet.SetNameInternal(name);
  FSpace->NamesChanged();
  FSpace->StructureChanged();
}

void TWorkbook::MoveSheet(int from, int to) {
  Sheet(from);
  Sheet(to);
  FSpace->StructureChanging();
  auto s = std::move(FSheets[from - 1]);
  FSheets.erase(FSheets.begin() + (from - 1));
  FSheets.insert(FSheets.begin() + (to - 1), std::move(s));
}

namespace {

bool IsValidName(const QString& name) {
  if (name.isEmpty() || name.size() > 255) return false;
  const QChar first = name[0];
  if (!first.isLetter() && first != QLatin1Char('_') && first != QLatin1Char('\\')) return false;
  for (QChar c : name)
    if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('.') && c != QLatin1Char('\\')) return false;
  TArea a;
  if (ParseAreaName(name, a)) return false; // looks like a cell
  if (name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
    return false;
  return true;
}

} // namespace

void TWorkbook::DefineName(const QString& name, const QString& definition, TSheet* scope) {
  if (!IsValidName(name)) throw EFormulaError(name, QStringLiteral("\"%1\" is not a valid name").arg(name), 0);
  if (scope && SheetIndex(*scope) == 0)
    throw EFormulaError(name, QStringLiteral("The sheet \"%1\" is not in %2").arg(scope->Name(), FName), 0);
  TSheet* home = scope ? scope : (FSheets.empty() ? nullptr : FSheets.front().get());
  TParseContext ctx{home, 1, 1, TFormulaDialect::Canonical()};
  ctx.Book = this;
  ctx.Where = name;
  ctx.NameMode = true;
  auto f = ParseFormula(definition, ctx);
  FSpace->StructureChanging();
  for (auto& n : FNames)
    if (n->Scope() == scope && n->Name().compare(name, Qt::CaseInsensitive) == 0) {
      n->FFormula = std::move(f);
      FSpace->StructureChanged();
      return;
    }
  FNames.push_back(std::make_unique<TDefinedName>(name, scope, std::move(f)));
  FSpace->StructureChanged();
}

bool TWorkbook::DeleteName(const QString& name, TSheet* scope, QString* reason) {
  for (auto it = FNames.begin(); it != FNames.end(); ++it) {
    if ((*it)->Scope() != scope || (*it)->Name().compare(name, Qt::CaseInsensitive) != 0) continue;
    if (IsNameUsed(**it)) {
      if (reason) *reason = QStringLiteral("The name \"%1\" is used by a formula").arg((*it)->Name());
      return false;
    }
    FSpace->StructureChanging();
    FNames.erase(it);
    FSpace->StructureChanged();
    return true;
  }
  if (reason) *reason = QStringLiteral("%1 has no name \"%2\"").arg(FName, name);
  return false;
}

const TDefinedName* TWorkbook::FindName(const QString& name, const TSheet* scope) const {
  const TDefinedName* bookLevel = nullptr;
  for (const auto& n : FNames) {
    if (n->Name().compare(name, Qt::CaseInsensitive) != 0) continue;
    if (scope && n->Scope() == scope) return n.get();
    if (!n->Scope()) bookLevel = n.get();
  }
  return bookLevel;
}

std::vector<const TDefinedName*> TWorkbook::Names() const {
  std::vector<const TDefinedName*> r;
  for (const auto& n : FNames) r.push_back(n.get());
  return r;
}

bool TWorkbook::NameArea(const QString& name, TSheet*& sheet, TArea& area, const TSheet* scope) const {
  const TDefinedName* n = FindName(name, scope);
  if (!n) return false;
  const TFormula& f = n->Formula();
  const TNode& root = f.Nodes[f.Root];
  if (root.Kind != TNodeKind::Ref && root.Kind != TNodeKind::Area) return false;
  if (root.Flags & kRefDeleted) return false;
  sheet = root.Link >= 0 ? f.Links[root.Link].Target : n->Scope();
  if (!sheet) return false;
  area = root.Kind == TNodeKind::Ref ? TArea{root.R.Row, root.R.Col, root.R.Row, root.R.Col}
                                     : TArea{root.R.Row, root.R.Col, root.R.Row2, root.R.Col2};
  return true;
}

bool TWorkbook::ResolveReference(const QString& text, TSheet*& sheet, TArea& area, TSheet* scope) const {
  TSheet* home = scope ? scope : (FSheets.empty() ? nullptr : FSheets.front().get());
  if (!home) return false;
  std::unique_ptr<TFormula> f;
  try {
    f = ParseFormula(text, TParseContext(home, 1, 1, TFormulaDialect::Canonical()));
  } catch (const EFormulaError&) {
    return false;
  }
  const TNode& root = f->Nodes[f->Root];
  if (root.Kind != TNodeKind::Ref && root.Kind != TNodeKind::Area && root.Kind != TNodeKind::Range &&
      root.Kind != TNodeKind::Name)
    return false;
  TEvaluator ev(*FSpace, *home, 1, 1);
  const TEvalValue v = ev.Eval(*f, f->Root);
  if (!v.IsRange()) return false;
  sheet = v.Sheet();
  area = v.Area();
  return true;
}

bool TWorkbook::IsNameUsed(const TDefinedName& name) const {
  auto uses = [&](const TFormula& f, const TWorkbook& book) {
    if (!(f.Flags & kFormulaUsesNames)) return false;
    for (const TNode& n : f.Nodes)
      if (n.Kind == TNodeKind::Name && f.Strings[n.I.Index].compare(name.Name(), Qt::CaseInsensitive) == 0 &&
          &book == this)
        return true;
    return false;
  };
  for (const TFormulaCell& fc : FSpace->FormulaCells())
    if (fc.Formula && uses(*fc.Formula, fc.Sheet->Book())) return true;
  for (const auto& n : FNames)
    if (n.get() != &name && uses(n->Formula(), *this)) return true;
  return false;
}

TRecalcResult TWorkbook::Recalc() { return FSpace->Recalc(*this); }

void TWorkbook::SetIterationEnabled(bool on) {
  if (on != FIterationEnabled) FSpace->ContentChanged();
  FIterationEnabled = on;
}
void TWorkbook::SetIterationMax(int count) {
  FSpace->ContentChanged();
  FIterationMax = count < 1 ? 1 : count;
}
void TWorkbook::SetIterationMaxChange(double change) {
  FSpace->ContentChanged();
  FIterationMaxChange = change;
}

std::size_t TWorkbook::MemoryUsage() const {
  std::size_t n = sizeof(TWorkbook);
  for (const auto& s : FSheets) n += s->MemoryUsage();
  return n;
}

} // namespace zelvane::sheet
