/*
 * Runs the imports and the expert exchange from the command line, without windows. RunImportTool
 * checks the command's shape, dispatches to Import or ExpertXml and turns EImportError and other
 * standard exceptions into a message on err and exit code 1. Import parses its options, takes the
 * target's lock, records the stamp of any file already there, parses TDFC returns to fix the
 * history variant, then loads the existing dossier or opens the models as a new one. It then reads
 * the source into the import dictionary, runs TImportIntoDossier through a windowless host and
 * extras, finishes each return's column and saves over the stamped file. The host and extras write
 * their messages to err and answer every question yes.
 */
#include "main/imports/tool/ImportTool.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "main/imports/AccountFileReaders.h"
#include "main/imports/AnotherDossier.h"
#include "main/imports/FileInfos.h"
#include "main/imports/ImportError.h"
#include "main/imports/ImportIntoDossier.h"
#include "main/imports/TdfcParser.h"
#include "main/imports/VendorExport.h"
#include "main/imports/BookLoadHost.h"
#include "main/params/DossierParams.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/ExpertPictures.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/ExpertPacket.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

namespace zelvane::imports {

namespace {

// The company load's host over the books, without windows or dialogs.
class TToolHost : public TBookCompanyLoadHost {
public:
  explicit TToolHost(QTextStream& err) : TBookCompanyLoadHost(1), FErr(err) {}
  // Every message ShowError gets; Import returns 1 when this list is not empty after the run,
  // before anything is saved.
  QStringList Errors;
  void SetHourglass(bool) override {}
  void StartProgress(const QString&, int) override {}
  void ProgressLine(const QString&) override {}
  void ProgressStep() override {}
  void FinishProgress() override {}
  void SetGauge(bool) override {}
  // Both questions answer yes, so an import never stops waiting for a user.
  bool AskOkCancel(const QString&) override { return true; }
  bool AskYesNo(const QString&) override { return true; }
  void ShowError(const QString& message) override {
    Errors << message;
    FErr << message << '\n';
  }
  // No dialog nor main window here (the imports the tool runs ask none of these).
  int ChooseCountry() override { return -1; }
  bool SelectYears(TYearSelection&) override { return false; }
  bool ResetDuringLoad() override { return true; }
  void ShowImbalances() override {}

private:
  QTextStream& FErr;
};

class TToolExtras : public IImportExtras {
public:
  explicit TToolExtras(QTextStream& err) : FErr(err) {}
  // The import runs as a file import, not in vendor mode.
  bool VendorMode() override { return false; }
  void ResetDossierParams() override { dossier::DossierServices().RazDossierParams(); }
  // The bulk flag is set on the shared shell flags, which the rest of the program reads.
  void SetBulkUpdate(bool on) override { app::ShellFlags().BulkOperation = on; }
  void ShowVendorWindow() override {}
  void CheckMultiCompany() override {}
  void Trace(const QString& text) override { FErr << text << '\n'; }

private:
  QTextStream& FErr;
};

QString KindOf(const QString& file) {
  const QFileInfo info(file);
  if (info.isDir()) return QStringLiteral("winners");
  const QString ext = info.suffix().toLower();
  if (ext == QLatin1String("edi") || ext == QLatin1String("tdfc")) return QStringLiteral("tdfc");
  if (ext == QLatin1String("zt7")) return QStringLiteral("dossier");
  if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx")) return QStringLiteral("beic");
  if (ext == QLatin1String("plq")) return QStringLiteral("winners");
  return QStringLiteral("vendor");
}

// Column items from "--years": one entry a column (column 1 first), a closing date or its year,
// "-" to leave the column.
std::array<int, 5> YearItems(const QString& list, const TFileInfos& infos) {
  TColumnDates dossier;
  // The columns the dossier's history already holds steer the preselection; without a history book
  // the preselection gets empty dates.
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory)) dossier = HistoryColumnDates(*history);
  std::array<int, 5> items = PreselectYears(infos, dossier);
  // Without --years the preselection stands; otherwise columns 1 to 3 are replaced and items 3 and
  // 4 of the array keep the preselection.
  if (list.isEmpty()) return items;
  const QStringList entries = list.split(u',');
  // More than three entries are refused; fewer leave the missing columns empty.
  if (entries.size() > 3) throw EImportError(QStringLiteral("--years : trois colonnes au plus"));
  for (int i = 0; i < 3; ++i) {
    if (i >= entries.size()) {
      items[i] = kNoYear;
      continue;
    }
    const QString e = entries[i].trimmed();
    if (e == QLatin1String("-")) {
      items[i] = kNoYear;
      continue;
    }
    // The first date equal to the entry or ending with it is taken, and item numbers start at 2.
    // Example: dates "31/12/2022" and "31/12/2023" with "2023,-" give column 1 item 3 and leave
    // columns 2 and 3 empty.
    int found = -1;
    for (int d = 0; d < infos.Dates.size() && found < 0; ++d)
      if (infos.Dates[d].Date == e || infos.Dates[d].Date.endsWith(e)) found = d + 2;
    if (found < 0) throw EImportError(QStringLiteral("--years : l'exercice %1 n'est pas dans le fichier").arg(e));
    items[i] = found;
  }
  return items;
}

// A return's closing date as the interchange's list of returns shows it (after its tab).
QDate ClosingOf(const QString& item) {
  // Only the text after the first tab is read; the four formats are tried in turn, and an invalid
  // date is returned when none fits.
  const QString text = item.section(u'\t', 1).trimmed();
  for (const char* format : {"yyyyMMdd", "dd/MM/yyyy", "yyyy-MM-dd", "ddMMyyyy"})
    if (const QDate d = QDate::fromString(text, QLatin1String(format)); d.isValid()) return d;
  return {};
}

// The return of the latest closing date; the last one of the file among equal or unread dates.
int LatestReturn(const QStringList& items) {
  // Starts from the last return and moves only to a strictly later valid date. Example: closing
  // dates 31/12/2022, 31/12/2023 and one unreadable give 1; with no readable date the last is
  // kept, and an empty list gives 0.
  int latest = int(items.size()) - 1;
  for (int i = 0; i < items.size(); ++i)
    if (ClosingOf(items[i]).isValid() && (!ClosingOf(items[latest]).isValid() || ClosingOf(items[i]) > ClosingOf(items[latest])))
      latest = i;
  return std::max(latest, 0);
}

// The returns are one company's: one SIREN (the SIRET's first nine characters), else one name.
bool OneCompany(const std::vector<std::unique_ptr<TTDFC_Parseur>>& parsers) {
  // Each return is compared with the first: by the first nine characters of the SIRET when both
  // have them, else by trimmed name. An empty list counts as one company.
  for (const auto& p : parsers) {
    const TDFC_Liasse& a = parsers.front()->Liasse();
    const TDFC_Liasse& b = p->Liasse();
    const bool siren = a.Siret.size() >= 9 && b.Siret.size() >= 9;
    if (siren ? a.Siret.left(9) != b.Siret.left(9) : a.Nom.trimmed() != b.Nom.trimmed()) return false;
  }
  return true;
}

// The returns, latest closing first (a return without a date last).
std::vector<int> ByClosing(const std::vector<std::unique_ptr<TTDFC_Parseur>>& parsers) {
  // Indices of the returns, sorted stably: dates read as dd/MM/yyyy first, latest first, and equal
  // or unreadable dates keep the file's order.
  std::vector<int> order(parsers.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  const auto date = [&](int i) { return QDate::fromString(parsers[std::size_t(i)]->GetDateCloture(), QStringLiteral("dd/MM/yyyy")); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (date(a).isValid() != date(b).isValid()) return date(a).isValid();
    return date(a) > date(b);
  });
  return order;
}

// a[1] is the dossier and a[2], when given, the output path. On a write failure the error goes to
// err and 1 is returned; otherwise the path and the row count go to out.
int ExpertXml(const QStringList& a, const QString& programFolder, QTextStream& out, QTextStream& err) {
  const QString file = QFileInfo(a[1]).absoluteFilePath();
  // The file holds the forecast and the annual accounts: the valuation is not read.
  dossier::LoadDossierForTool(file, programFolder, dossier::TToolRecalc::ModelsAsRead, dossier::TToolBooks::WithoutValuation);
  // By default where the expert program reads it, as the program's hand-over writes it.
  const QString path = a.size() > 2 ? a[2] : app::ExpertExchangeFolder() + QStringLiteral("expert.xml");
  // The output folder is created first, so that a new default folder can be written.
  QDir().mkpath(QFileInfo(path).absolutePath());
  const shared::TModules& m = shared::Modules();
  const shared::TBookRef forecast = shared::GetBookByIndex(shared::biDecision);
  const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
  QString error;
  shared::TExpertPacketResult result;
  // A book that is not open is passed as a null workbook.
  if (!shared::WriteExpertXml(path, {forecast ? &forecast->Workbook() : nullptr, annual ? &annual->Workbook() : nullptr,
                                     m.HistoryModule, m.ForecastModule},
                              error, &result)) {
    err << error << '\n';
    return 1;
  }
  for (const QString& t : result.Traces) err << t << '\n';
  out << path << '\t' << result.Rows << " lignes\n";
  return 0;
}

// a[1] is the source and a[2] the target dossier; options start at index 3. An option missing its
// value at the end of the line falls through to the unknown-argument branch, giving exit code 2.
int Import(const QStringList& a, const QString& programFolder, dossier::TToolBooks newDossierModels, QTextStream& out, QTextStream& err) {
  const QString file = QFileInfo(a[1]).absoluteFilePath();
  const QString target = QFileInfo(a[2]).absoluteFilePath();
  QString kind, years;
  int returnIndex = -1; // the latest by default
  for (int i = 3; i < a.size(); ++i) {
    if (a[i] == QLatin1String("--kind") && i + 1 < a.size()) kind = a[++i];
    else if (a[i] == QLatin1String("--years") && i + 1 < a.size()) years = a[++i];
    else if (a[i] == QLatin1String("--return") && i + 1 < a.size()) {
      bool ok = false;
      // --return is 1-based: "2" gives index 1; 0, a negative or a non-number gives exit code 2
      // before anything is locked.
      returnIndex = a[++i].toInt(&ok) - 1;
      if (!ok || returnIndex < 0) {
        err << "--return : " << a[i] << " n'est pas un numéro de liasse (1, 2 ...)\n";
        return 2;
      }
    }
    else {
      err << "argument inconnu : " << a[i] << '\n';
      return 2;
    }
  }
  // The kind is guessed only when --kind was not given; a given one must still be one of the six
  // below.
  if (kind.isEmpty()) kind = KindOf(file);
  static const QStringList kinds = {"tdfc", "etafi", "winners", "beic", "dossier", "vendor"};
  if (!kinds.contains(kind)) {
    err << "--kind : " << kind << " inconnu (" << kinds.join(u'|') << ")\n";
    return 2;
  }
  // One writer at a time: the dossier's lock is held from before its load to after the save, and
  // the save writes only over the file found at the start (or where none was).
  QDir().mkpath(QFileInfo(target).absolutePath());
  dossier::TDossierLock lock;
  if (QString why; !lock.Acquire(target, &why)) {
    err << why << " Rien n'est écrit.\n";
    return 1;
  }
  // The stamp is read under the lock and before any load; a null stamp means no dossier exists
  // yet, and the same stamp limits the save below.
  const dossier::TDiskStamp found = dossier::TDiskStamp::Of(target);
  const bool exists = !found.IsNull();
  // The returns decide the history variant of a new dossier; an existing one must have it.
  TEdiInterchange interchange;
  std::vector<std::unique_ptr<TTDFC_Parseur>> parsers; // every return of the file, in its order
  std::vector<int> taken;                               // those imported, latest first
  // Kinds other than "tdfc" keep a normal history for a new dossier and skip the variant check on
  // an existing one.
  bool normal = true;
  if (kind == QLatin1String("tdfc")) {
    interchange.LoadFile(file);
    if (interchange.Count() == 0) throw EImportError(QStringLiteral("Le fichier %1 ne contient aucune liasse.").arg(file));
    if (returnIndex >= interchange.Count())
      throw EImportError(QStringLiteral("%1 : pas de liasse n° %2 (le fichier en a %3)").arg(file).arg(returnIndex + 1).arg(interchange.Count()));
    // Every return when the file holds one company's, else the latest; --return names one.
    for (int i = 0; i < interchange.Count(); ++i) {
      // Every return of the file is parsed, even when only one is taken, so OneCompany and the
      // list of other returns see them all.
      auto parser = std::make_unique<TTDFC_Parseur>(file, true);
      interchange.ParseMessage(i, *parser);
      parsers.push_back(std::move(parser));
    }
    // Example: three returns of one SIREN are all taken, latest closing first; returns of two
    // companies give only the latest.
    if (returnIndex >= 0) taken = {returnIndex};
    else if (OneCompany(parsers)) taken = ByClosing(parsers);
    else taken = {LatestReturn(interchange.Items())};
    const auto item = [&interchange](int i) { return interchange.Label(i); };
    for (int i : taken) {
      out << "Liasse n° " << i + 1 << " sur " << interchange.Count() << " : " << item(i) << '\n';
      if (!parsers[std::size_t(i)]->HasReturn()) throw EImportError(QStringLiteral("Le fichier %1 ne contient aucune liasse.").arg(file));
      const bool n = !parsers[std::size_t(i)]->IsSimplified();
      // All taken returns must share the first's regime, which then decides `normal`; a mix stops
      // the import before the dossier is touched.
      if (i != taken.front() && n != normal)
        throw EImportError(QStringLiteral("%1 : les liasses n° %2 et %3 sont de régimes différents ; choisissez-en une avec --return N.")
                               .arg(file).arg(taken.front() + 1).arg(i + 1));
      normal = n;
    }
    // Returns left out are listed with the --return value that would take them.
    for (int i = 0; i < interchange.Count(); ++i)
      if (std::find(taken.begin(), taken.end(), i) == taken.end()) out << "Autre liasse du fichier, n° " << i + 1 << " (--return " << i + 1 << ") : " << item(i) << '\n';
  }
  if (exists) {
    dossier::RazStore().LoadFiles();
    dossier::LoadDossierForTool(target, programFolder);
    // An existing dossier keeps its history variant; a return of the other variant is refused
    // rather than converted.
    if (kind == QLatin1String("tdfc") && shared::Modules().NormalHistory != normal)
      throw EImportError(QStringLiteral("Le dossier %1 a l'historique %2 ; la liasse est %3.")
                             .arg(target, shared::Modules().NormalHistory ? QStringLiteral("normal") : QStringLiteral("simplifié"),
                                  normal ? QStringLiteral("normale") : QStringLiteral("simplifiée")));
  } else {
    // A new dossier opens with the returns' variant before its reset store and parameters are
    // loaded.
    OpenNewDossier(programFolder, normal, newDossierModels);
    // As the program's new dossier: its parameters pristine, the firm and the consultant the user's.
    dossier::RazStore().LoadFiles();
    dossier::DossierServices().RazDossierParams();
  }
  // Every kind writes into the history, so a dossier without one is refused before reading the
  // source.
  if (!shared::Modules().HistoryModule) throw EImportError(QStringLiteral("Le dossier %1 n'a pas d'historique.").arg(target));

  TToolHost host(err);
  TToolExtras extras(err);
  if (kind == QLatin1String("dossier")) {
    // A new dossier is recalculated before the other dossier's columns 2 to 4 are copied in; an
    // existing one keeps what it loaded.
    if (!exists) dossier::DossierServices().Recalculate();
    std::array<int, 3> items{2, 3, 4};
    LoadDossierColumns(file, items);
    host.FinalFormatting(1);
  } else {
    TImportDictionary& d = ImportDictionary();
    QStringList warnings;
    std::vector<TReturnStore> stores;
    if (kind == QLatin1String("tdfc")) {
      // One dictionary a return, then one whose word n is return n's.
      const auto mapping = ReturnMapping(*shared::GetBookByIndex(shared::biHistory), !normal);
      QList<TImportDictionary> each;
      for (int i : taken) {
        each.append(TImportDictionary());
        stores.push_back({});
        // Each return fills its own dictionary and store; when several are taken, its lines and
        // warnings are prefixed with its number.
        const QStringList w = StoreReturn(*parsers[std::size_t(i)], mapping, each.last(), stores.back());
        const QString head = taken.size() > 1 ? shared::LanguageText(9218, "liasse n° %1 : ").arg(i + 1) : QString();
        out << head << shared::LanguageText(9217, "Édition %1 des formulaires (%2)").arg(stores.back().Edition).arg(stores.back().EditionFrom) << "\n";
        for (const QString& line : w) warnings << head + line;
      }
      if (each.size() == 1) d = each.first();
      else MergeReturnWords(each, d);
    }
    else if (kind == QLatin1String("etafi")) warnings = ReadEtafiFile(file, d);
    else if (kind == QLatin1String("beic")) warnings = ReadBeicFile(file, d);
    else if (kind == QLatin1String("vendor")) ReadVendorExport(file, d);
    else {
      const QFileInfo info(file);
      const QString folder = info.isDir() ? file : info.absolutePath();
      // The first .plq file of the folder in name order is taken, and its first character is
      // passed to the reader.
      const QStringList plq = QDir(folder).entryList({QStringLiteral("*.plq")}, QDir::Files, QDir::Name);
      if (plq.isEmpty()) throw EImportError(QStringLiteral("Aucun fichier WINNER dans %1").arg(folder));
      warnings = ReadWinnersFolder(folder, plq.first().at(0), d);
    }
    for (const QString& w : warnings) err << QFileInfo(file).fileName() << " : " << w << '\n';
    const TFileInfos infos = ReadFileInfos(d);
    // A source that gives no company name or no date is refused, since no column could be chosen.
    if (infos.Nom.isEmpty() || infos.Dates.isEmpty())
      throw EImportError(QStringLiteral("Le fichier %1 ne donne ni entreprise ni exercice.").arg(file));
    TImportChoice choice;
    choice.Items = YearItems(years, infos);
    choice.Dates = infos.Dates;
    choice.Nom = infos.Nom;
    TImportIntoDossier(host, extras, d).Run(choice, true);
    // Errors shown during the run stop the import with 1, so nothing is saved.
    if (!host.Errors.isEmpty()) return 1;
    // Each return's totals against its column, and the notes of the totals it leaves short.
    for (std::size_t k = 0; k < stores.size(); ++k) {
      int column = 0;
      for (int c = 0; c < 3; ++c)
        if (choice.Word(c) == int(k) + 1) column = c + 1;
      const QString closing = parsers[std::size_t(taken[k])]->GetDateCloture();
      // A return no column takes gets no finishing; the warning is written only when several
      // returns were taken.
      if (column == 0) {
        if (taken.size() > 1) err << QFileInfo(file).fileName() << " : liasse n° " << taken[k] + 1 << " (clôture " << closing << ") : aucune colonne ne la prend, non reprise\n";
        continue;
      }
      const QString head = taken.size() > 1 ? QStringLiteral("liasse n° %1 : ").arg(taken[k] + 1) : QString();
      for (const QString& w : FinishReturnColumn(*shared::GetBookByIndex(shared::biHistory), column, closing, stores[k]))
        err << QFileInfo(file).fileName() << " : " << head << w << '\n';
    }
  }
  // The dossier's name is the target's file name without its extensions.
  dossier::DossierState().Name = QFileInfo(target).completeBaseName();
  dossier::TXmlZelvane dossier;
  dossier.FileName = target;
  // The stamp read under the lock is handed to the save, so that it writes only over the file
  // found at the start.
  dossier.WriteOver = found;
  if (!dossier.SaveDossier()) {
    err << "Impossible d'écrire " << target << '\n';
    return 1;
  }
  out << target << '\n';
  return 0;
}

} // namespace

// Factories for the same windowless host and extras, writing to the given stream.
std::unique_ptr<ICompanyLoadHost> NewToolHost(QTextStream& err) { return std::make_unique<TToolHost>(err); }
std::unique_ptr<IImportExtras> NewToolExtras(QTextStream& err) { return std::make_unique<TToolExtras>(err); }

// Installs the services, resets the modules and sets the variant and the history flag before the
// models are opened; a missing history book throws.
void OpenNewDossier(const QString& programFolder, bool normalHistory, dossier::TToolBooks models) {
  dossier::InstallToolServices(programFolder);
  shared::Modules() = shared::TModules{};
  shared::Modules().NormalHistory = normalHistory;
  shared::Modules().HistoryModule = true;
  dossier::OpenModelsForTool(programFolder, normalHistory, models);
  if (!shared::Books()[shared::biHistory]) throw EImportError(QStringLiteral("modèles introuvables dans ") + programFolder);
}

// Only the first word is checked; RunImportTool checks the argument counts.
bool IsImportToolCommand(const QStringList& arguments) {
  return !arguments.isEmpty() && (arguments[0] == QLatin1String("import") || arguments[0] == QLatin1String("expert-xml"));
}

int RunImportTool(const QStringList& arguments, const QString& programFolder, QTextStream& out, QTextStream& err,
                  dossier::TToolBooks newDossierModels) {
  // "import" needs a source and a target, "expert-xml" a dossier and at most one output path;
  // anything else prints the usage and returns 2.
  const bool import = arguments.size() >= 3 && arguments[0] == QLatin1String("import");
  const bool expert = (arguments.size() == 2 || arguments.size() == 3) && arguments[0] == QLatin1String("expert-xml");
  if (!import && !expert) {
    err << "usage: zvdossier import FILE OUT.zt7 [--kind tdfc|etafi|winners|beic|dossier|vendor] [--return N]"
           " [--years LIST] | zvdossier expert-xml DOSSIER [OUT]\n";
    return 2;
  }
  try {
    return import ? Import(arguments, programFolder, newDossierModels, out, err) : ExpertXml(arguments, programFolder, out, err);
  } catch (const EImportError& e) {
    err << e.Message() << '\n';
  } catch (const std::exception& e) {
    err << arguments[1] << " : " << QString::fromUtf8(e.what()) << '\n';
  }
  return 1;
}

} // namespace zelvane::imports
