#include "main/tool/DossierTool.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/DossierXml.h"
#include "main/dossier/ExampleDossier.h"
#include "main/params/DossierParams.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <vector>

namespace zelvane::tool {

using namespace dossier;

namespace {

const char* const kSettings[] = {"MasquerHistoDecis", "Nom", "Consultant", "Param", "FileVers", "Histo",
                                 "Previs", "Tres", "Eval", "Scenario", "HistoNormal", "Commentaires"};

// Cells of a sheet element: "section<TAB>sheet<TAB>row<TAB>column<TAB>value or formula".
void PrintSheet(QTextStream& out, const QString& section, pugi::xml_node sheetElement) {
  const QString sheet = QString::fromUtf8(sheetElement.name());
  for (pugi::xml_node col = sheetElement.child(kDataElement).first_child(); col; col = col.next_sibling())
    for (pugi::xml_node cell = col.first_child(); cell; cell = cell.next_sibling()) {
      QString v = QString::fromUtf8(cell.child_value("Formule"));
      if (v.isEmpty()) v = QString::fromUtf8(cell.child_value(kValueElement));
      out << section << '\t' << sheet << '\t' << QString::fromUtf8(cell.name() + 1) << '\t'
          << QString::fromUtf8(col.name() + 1) << '\t' << v << '\n';
    }
}

// Every element holding "data" is a sheet; the path of its parents names the section. Walked
// with a stack of its own and one path grown and cut back, whatever the depth of the file.
void PrintCells(QTextStream& out, pugi::xml_node root) {
  struct TLevel {
    pugi::xml_node Next; // the next child to visit
    qsizetype PathLength;
  };
  std::vector<TLevel> levels{{root.first_child(), 0}};
  QString path;
  while (!levels.empty()) {
    TLevel& level = levels.back();
    const pugi::xml_node c = level.Next;
    if (!c) {
      levels.pop_back();
      continue;
    }
    level.Next = c.next_sibling();
    path.truncate(level.PathLength);
    if (c.type() != pugi::node_element) continue;
    if (c.child(kDataElement)) {
      PrintSheet(out, path, c);
      continue;
    }
    if (!path.isEmpty()) path += u'/';
    path += QString::fromUtf8(c.name());
    levels.push_back({c.first_child(), path.size()});
  }
}

// What the load command prints of the file: its path, its settings and its cells, from a read of
// its own.
QString FileListing(const QString& file) {
  pugi::xml_document document;
  TXmlZelvane::LoadDossierDocument(file, document);
  const pugi::xml_node params = document.document_element().child(kParamsElement);
  QString text;
  QTextStream out(&text);
  out << "Fichier\t" << file << '\n';
  for (const char* name : kSettings) out << name << '\t' << LeafText(params, name) << '\n';
  PrintCells(out, document.document_element());
  out.flush();
  return text;
}

void Recalculate() {
  for (const shared::TBookRef& book : shared::Books())
    if (book) book->RecalcAll();
}

// The reset files of the models of `programFolder`, written into `folder` by the store's capture.
int CaptureResetFiles(const QString& programFolder, const QString& folder, QTextStream& out, QTextStream& err) {
  int written = 0;
  bool failed = false;
  for (const bool normal : {true, false}) {
    shared::Modules() = shared::TModules{};
    shared::Modules().NormalHistory = normal;
    OpenDossierModels(programFolder, normal);
    Recalculate();
    shared::TModules& modules = shared::Modules();
    const auto& books = shared::Books();
    modules.HistoryModule = books[shared::biHistory] != nullptr;
    modules.ForecastModule = books[shared::biDecision] != nullptr;
    modules.TreasuryModule = books[shared::biTreasury] != nullptr;
    modules.ValuationModule = books[shared::biValuation] != nullptr;
    std::vector<int> parts = {1};
    if (normal) parts = {0, 1, 2, 5};
    for (int part : parts) {
      if (!books[size_t(part)]) continue;
      if (!RazStore().SaveRazFile(part, folder)) failed = true;
      else ++written;
    }
    if (normal && books[shared::biTreasury]) {
      const QString keep = params::GetParamValue("10010001200");
      for (int n = 0; n <= 3; ++n) {
        params::SetParamNumber("10010001200", n);
        if (!RazStore().SaveRazFile(4, folder)) failed = true;
        else ++written;
      }
      params::SetParamValue("10010001200", keep);
    }
  }
  shared::ReleaseBooks();
  out << written << " fichiers de remise à zéro écrits dans " << folder << '\n';
  if (failed) err << "capture incomplète\n";
  return failed ? 1 : 0;
}

// The three empty model dossiers, written by the dossier writer from the pristine models into
// "dossiers ZELVANE" of `folder`.
int WriteModelDossiers(const QString& programFolder, const QString& folder, QTextStream& out, QTextStream& err) {
  struct TModelDossier {
    const char* File;
    bool Normal;
    int Layout; // 10010006270: 0 the tax-form layout, 1 the annual-report layout
  };
  const TModelDossier models[] = {{"HISTORIQUE REEL NORMAL VIDE.ZT7", true, 0},
                                  {"HISTORIQUE REEL SIMPLIFIE VIDE.ZT7", false, 0},
                                  {"HISTORIQUE RAPPORT ANNUEL IFRS VIDE.zt7", true, 1}};
  const QString target = QDir(folder).filePath(QStringLiteral("dossiers ZELVANE"));
  if (!QDir().mkpath(target)) {
    err << "Impossible de créer " << target << '\n';
    return 1;
  }
  int failed = 0;
  for (const TModelDossier& m : models) {
    shared::TModules& modules = shared::Modules();
    modules = shared::TModules{};
    modules.NormalHistory = m.Normal;
    modules.HistoryModule = true;
    OpenDossierModels(programFolder, m.Normal);
    if (!shared::Books()[shared::biHistory] || !shared::Books()[shared::biParams]) {
      err << "modèles introuvables dans " << programFolder << '\n';
      return 1;
    }
    Recalculate();
    const QString name = QFileInfo(QString::fromLatin1(m.File)).completeBaseName();
    DossierState() = TDossierState{};
    DossierState().Name = name;
    params::SetParamTextAt(QString::number(10010000060LL), 0, name);
    params::SetParamNumber(QString::number(10010004290LL), 1);
    params::SetParamNumber(QString::number(10010004300LL), 0);
    params::SetParamNumber(QString::number(10010006170LL), 0);
    params::SetParamNumber(QString::number(10010006250LL), 0);
    params::SetParamNumber(QString::number(10010005950LL), m.Normal ? 1 : 0);
    params::SetParamNumber(QString::number(10010006270LL), m.Layout);
    Recalculate();
    TXmlZelvane dossier;
    dossier.FileName = QDir(target).filePath(QString::fromLatin1(m.File));
    if (!dossier.SaveDossier()) ++failed;
    else out << dossier.FileName << '\n';
  }
  shared::ReleaseBooks();
  return failed ? 1 : 0;
}

} // namespace

int RunDossierTool(const QStringList& arguments, const QString& programFolder, QTextStream& out, QTextStream& err) {
  const bool load = arguments.size() == 2 && arguments[0] == QLatin1String("load");
  const bool force = arguments.size() == 4 && arguments[3] == QLatin1String("--force");
  const bool resave = (arguments.size() == 3 || force) && arguments[0] == QLatin1String("resave");
  if (arguments.size() == 2 && arguments[0] == QLatin1String("capture-raz"))
    return CaptureResetFiles(programFolder, arguments[1], out, err);
  if (arguments.size() == 3 && arguments[0] == QLatin1String("example")) {
    QString error;
    if (TExampleDossier::Write(arguments[1], programFolder, arguments[2], error)) return 0;
    err << error << '\n';
    return 1;
  }
  if (arguments.size() == 2 && arguments[0] == QLatin1String("write-models"))
    return WriteModelDossiers(programFolder, arguments[1], out, err);
  if (!load && !resave) {
    // Every command the tool has, "--help" on the standard output.
    const bool help = arguments.size() == 1 && (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"));
    (help ? out : err) << "usage: zvdossier load FILE | zvdossier resave IN OUT [--force]"
                          " | zvdossier pdf DOSSIER OUT.pdf [options] | zvdossier import FILE OUT.zt7 [options]"
                          " | zvdossier expert-xml DOSSIER [OUT] | zvdossier capture-raz FOLDER"
                          " | zvdossier example SOURCE OUT | zvdossier write-models FOLDER\n"
                          "  --ias-ifrs with any command: the dossier in the IAS/IFRS view;"
                          " \"zvdossier pdf\" or \"zvdossier import\" alone lists its options\n";
    return help ? 0 : 2;
  }
  const QString file = QFileInfo(arguments[1]).absoluteFilePath();
  try {
    if (load) {
      // The file as it reads, apart from the books: read a second time while the models are read.
      // A file that does not read fails its load as it did; a failure of this read alone is told
      // once the load is done.
      QString listing;
      std::exception_ptr unread;
      LoadDossierForTool(file, programFolder, TToolRecalc::ModelsAsRead, TToolBooks::All, [&] {
        try {
          listing = FileListing(file);
        } catch (...) {
          unread = std::current_exception();
        }
      });
      if (unread) std::rethrow_exception(unread);
      out << listing;
      return 0;
    }
    // One writer at a time: the written dossier's lock is held from before the load to after the
    // save, and the save writes only over the file found at the start.
    const QString target = QFileInfo(arguments[2]).absoluteFilePath();
    QDir().mkpath(QFileInfo(target).absolutePath()); // the save makes it anyway; the lock lives there
    TDossierLock lock;
    if (QString why; !lock.Acquire(target, &why)) {
      if (!force) {
        err << why << " Rien n'est écrit (--force pour l'écrire quand même).\n";
        return 1;
      }
      err << why << " Écrit quand même (--force).\n";
    }
    const TDiskStamp found = TDiskStamp::Of(target);
    LoadDossierForTool(file, programFolder);
    TXmlZelvane dossier;
    dossier.FileName = file;
    dossier.OpenDocument();
    dossier.FileName = target;
    if (!force) dossier.WriteOver = found;
    else if (const QString change = TDiskStamp::Of(target).ChangeSince(found); !change.isEmpty())
      err << ChangedDossierText(target, change) << " Remplacé quand même (--force).\n";
    return dossier.SaveDossier() ? 0 : 1;
  } catch (const EDossierFileError& e) {
    err << e.Message() << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << file << " : " << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
}

} // namespace zelvane::tool
