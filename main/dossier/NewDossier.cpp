#include "main/dossier/NewDossier.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/DisplayProfileStep.h"
#include "main/settings/DisplayProfiles.h"
#include "main/settings/LabelLanguage.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/dossier/DossierOpen.h"
#include "main/params/DossierParams.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/XmlZelvane.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zelvane::dossier {

namespace {
constexpr qint64 kParamLayout = 10010006150LL;
constexpr qint64 kParamLayoutText = 10010006160LL;
constexpr qint64 kParamHistoryState = 10010004340LL;

QString Bool(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// The first profile of the list: the display as built, whatever the profiles on disk.
const QString kDefaultProfileName = QStringLiteral("Profil par défaut");

void WriteParams(const QList<TParamValue>& values) {
  for (const TParamValue& p : values) params::SetParamTextAt(QString::number(p.Code), 0, p.Value);
}
} // namespace

QList<TProfileEntry> WizardProfiles(const QString& programFolder, const QString& userFolder) {
  QList<TProfileEntry> list{{kDefaultProfileName, true}};
  const QFileInfoList files = QDir(programFolder).entryInfoList({QStringLiteral("*.z5p")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  int references = 0;
  for (const QFileInfo& f : files) {
    const bool reference = ini::TIniFile(f.absoluteFilePath()).ReadInteger(QStringLiteral("DevelopperSimplifierDlg\\oxProfil"), QStringLiteral("Reference"), 0) == 1;
    if (reference) list.insert(1 + references++, {f.completeBaseName(), true});
    else list.append({f.completeBaseName(), false});
  }
  // The user's own profiles join the ordinary ones; a shipped name hides a user file in any case.
  if (!userFolder.isEmpty()) {
    const auto listed = [&list](const QString& name) {
      return std::any_of(list.begin(), list.end(), [&name](const TProfileEntry& e) { return e.Name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (const QFileInfo& f : QDir(userFolder).entryInfoList({QStringLiteral("*.z5p")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
      if (settings::TDisplayProfiles::ValidName(f.completeBaseName()) && !listed(f.completeBaseName())) list.append({f.completeBaseName(), false});
    std::stable_sort(list.begin() + 1 + references, list.end(),
                     [](const TProfileEntry& a, const TProfileEntry& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
  }
  return list;
}

QString ProfileCaption(const TProfileEntry& entry) {
  // The built-in default profile is named in the interface language, the others by their files.
  const QString name = entry.Name == kDefaultProfileName ? shared::LanguageText(7131, "Profil par défaut") : entry.Name;
  return entry.Marked ? QLatin1Char('<') + name + QLatin1Char('>') : name;
}

QString NewDossierFile(const TNewDossierChoices& c) { return DossierFilePath(c.Directory, c.Name); }

bool AcceptWizardStep2(const TNewDossierChoices& c) {
  IDossierServices& services = DossierServices();
  if (const QString error = DossierNameError(c.Name); !error.isEmpty()) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (RestrictPath() && !FolderInsideRoot(c.Directory, RestrictRoot())) {
    services.Ask(OutsideRootText(), int(ui::TMsgDlgType::mtWarning), ui::mbYes);
    return false;
  }
  if (QFileInfo::exists(NewDossierFile(c)) &&
      services.Ask(DossierExistsText(), int(ui::TMsgDlgType::mtWarning),
                   ui::mbYesNo) != ui::mrYes)
    return false;
  return true;
}

QString ToggleNameInDirectory(const QString& directory, const QString& name) {
  if (!name.isEmpty() && directory.contains(name)) {
    QString d = directory;
    return d.remove(d.indexOf(name), name.size());
  }
  QString d = directory;
  if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
  return d + name;
}

QList<TParamValue> NewDossierModuleParameters(const TNewDossierChoices& c) {
  const QString source = c.History ? QStringLiteral("0") : c.Trevix ? QStringLiteral("1") : QStringLiteral("2");
  return {{10010004290LL, Bool(c.History)},        {10010004300LL, Bool(c.Forecast)}, {10010006170LL, Bool(c.Forecast)},
          {10010006170LL, Bool(c.Forecast)},        {10010005950LL, Bool(c.NormalHistory)}, {10010004340LL, source},
          {10010006250LL, Bool(c.Valuation)}};
}

QList<TParamValue> NewDossierIdentityParameters(const TNewDossierChoices& c, const QDate& today) {
  return {{10010000030LL, c.Firm},
          {10010000040LL, c.Consultant},
          {10010000060LL, c.Name},
          {10010000010LL, text::DateToStr(today)},
          {10010000020LL, QStringLiteral("1")},
          {10010006170LL, Bool(c.Forecast)},
          {10010004310LL, Bool(!c.History)},
          {10010004320LL, Bool(!c.Forecast)}};
}

QList<TParamValue> NewDossierTitles(int language) {
  struct TTitle {
    qint64 Code;
    int Id;
    const char* French;
  };
  static const TTitle titles[] = {{10010000700LL, 9360, "Hypothèse"},  {10010000710LL, 9360, "Hypothèse"},
                                  {10010000720LL, 9360, "Hypothèse"},  {10010000730LL, 9361, "optimiste"},
                                  {10010000740LL, 9362, "probable"},   {10010000750LL, 9363, "pessimiste"},
                                  {10010000760LL, 9364, "Prévision"},  {10010000770LL, 9364, "Prévision"},
                                  {10010000780LL, 9364, "Prévision"}};
  shared::TLanguageLibrary other;
  const bool interface = language < 1 || language > 3 || language == shared::LibraryLanguageIndex() ||
                         !other.LoadIndex(ini::ProgramFolder(), language);
  QList<TParamValue> values;
  for (const TTitle& t : titles) {
    const QString french = QString::fromUtf8(t.French);
    const QString shown = interface ? shared::LanguageText(t.Id, french) : other.Text(t.Id, french);
    if (shown != french && params::GetParamTextAt(QString::number(t.Code), 0) == french) values.append({t.Code, shown});
  }
  return values;
}

void WriteNewDossierTitles(int language) { WriteParams(NewDossierTitles(language)); }

bool CreateNewDossier(const TNewDossierChoices& c) {
  if (!SettleModifiedDossier()) return false;
  // Another history variant than the one shown: asked before anything changes, Annuler creates nothing.
  if (c.History && !app::HistorySwitchAccepted(c.NormalHistory)) return false;
  IDossierServices& services = DossierServices();
  services.BeginDossierChange();
  const int identity = shared::ReadIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), true) ? 1 : 0;
  struct TPost {
    int Identity;
    ~TPost() { DossierServices().PostMainMessage(shared::WM_DOSSIER_LOADED, 0, Identity); }
  } post{identity};

  services.ResetMosaic();
  services.SetDossierName(c.Name);
  TDossierState& state = DossierState();
  state.CurrentDossierFile = NewDossierFile(c);
  state.SaveFolder.clear();
  state.DossierHasFile = false;
  services.ProgressStart(QStringLiteral("Création d'un nouveau dossier"), 12);
  services.ProgressAddStep(QStringLiteral("Chargement des modules manquants..."));
  if (c.History) services.SwitchHistoryMode(c.NormalHistory, false);
  else services.ProgressStep();

  shared::TModules& m = shared::Modules();
  m.HistoryModule = c.History;
  m.ForecastModule = c.Forecast;
  m.TreasuryModule = c.Forecast;
  m.ValuationModule = c.Valuation;
  m.TrevixModule = c.Trevix;
  m.PersonnelModule = c.Personnel;
  // Each window the choices leave out counts one step instead.
  const std::pair<bool, int> windows[] = {{c.Forecast, shared::ckComponents}, {c.Forecast, shared::ckTreasury},
                                          {c.Personnel, shared::ckPersonnel}, {c.Trevix, shared::ckVendorView},
                                          {c.Valuation, shared::ckValuation}};
  for (const auto& [wanted, kind] : windows) {
    if (wanted) services.EnsureDocumentWindow(kind);
    else services.ProgressStep();
  }

  if (c.Valuation) {
    if (const shared::TBookRef book = shared::GetBookByIndex(shared::biValuation)) {
      for (int s = 1; s <= book->NumSheets(); ++s)
        if (book->SheetName(s).compare(QStringLiteral("SynthèseValorisations"), Qt::CaseInsensitive) == 0) book->SetSheet(s);
      const QString choice = shared::ReadIniString(QStringLiteral("Evaluation"), QStringLiteral("Radiobutton"), QStringLiteral("1"));
      const int row = shared::FindCodeRow(book.get(), QStringLiteral("1000")), col = shared::FindCodeColumn(book.get(), QStringLiteral("23000"));
      if (row > 0 && col > 0) book->SetNumber(row, col, choice == QLatin1String("1") ? 1 : choice == QLatin1String("2") ? 2 : 0);
    }
  }
  services.ProgressAddStep(QStringLiteral("Initialisation du dossier..."));
  WriteParams(NewDossierModuleParameters(c));

  if (shared::GetBookByIndex(shared::biHistory)) {
    for (int i = 1; i <= 3; ++i) services.RazHistoColumn(i);
    services.PostMainMessage(shared::WM_TAX_FORM_ADVICE, 0, 0);
  }
  if (c.Forecast && shared::GetBookByIndex(shared::biDecision)) {
    for (int i = 1; i <= 3; ++i) services.RazComponentsColumn(i);
    for (int i = 1; i <= 3; ++i) services.RazFactorsColumn(i);
  }
  if (c.Forecast && shared::GetBookByIndex(shared::biTreasury)) {
    services.RazDisbursements();
    services.RazReceipts();
    services.RazTreasuryParams();
    services.RazSeasonality();
  }
  services.RazDossierParams();
  services.SetDossierName(c.Name);
  if (c.Valuation) services.RazPart(5);
  WriteParams(NewDossierIdentityParameters(c, QDate::currentDate()));
  WriteNewDossierTitles();
  // The dossier speaks the interface's language: its labels and its stored language, which the
  // interface follows at every open.
  const int language = shared::LanguageIndex();
  if (language >= 1 && language <= 3) {
    params::SetParamTextAt(QString::fromLatin1(app::param::kDossierLanguage), 0, QString::number(language));
    settings::CopyLanguageColumns(language, c.History);
  }
  services.ProgressStep();
  services.SetReadOnly(false);
  if (c.Forecast || language != 1) services.Recalculate();

  ApplyDisplayProfile(c.Profile);
  // The "<Défaut>" layout of the mosaic.
  params::SetParamTextAt(QString::number(kParamLayout), 0, QStringLiteral("<Défaut>"));
  params::SetParamTextAt(QString::number(kParamLayoutText), 0,
                         c.History ? QStringLiteral("Historique seul;Index=n700;PaneCount=4;Pane0=mHisto;Pane1=mAnnuels;Pane2=Bilandtaill1;Pane3=Structuredesmarges1")
                                   : QStringLiteral("Prévisionnel seul;Index=n700;PaneCount=4;Pane0=mCompos;Pane1=mAnnuels;Pane2=Bilandtaill1;Pane3=Structuredesmarges1"));
  if (services.MosaicExists()) services.LoadMosaicLayout(QStringLiteral("<Défaut>"));

  // Settled before the save: the file holds them and a dossier left as created asks nothing at the end.
  services.ApplyDossierSettings();
  services.StoreColumnCurrencies(app::TZelvane::DefaultCurrencyTag(false), app::TZelvane::DefaultCurrencyTag(true), 0, {1, 2, 3, 4, 5, 6});
  services.SetDossierName(c.Name);
  SaveDossierOrPrompt(state.CurrentDossierFile);
  state.DossierHasFile = true;
  return true;
}

void LoadMakerSiteDossier() {
  IDossierServices& services = DossierServices();
  services.SetDossierName(QStringLiteral("TALVORIN"));
  DossierState().DossierHasFile = false;
  services.ProgressStart(QStringLiteral("Chargement du dossier par défaut"), 10);
  services.ProgressAddStep(QStringLiteral("Chargement des modules requis par le dossier..."));
  ui::BeginWaitCursor();
  for (const shared::TBookRef& book : shared::Books())
    if (book) book->SetModified(false);
  for (const int kind : {shared::ckHistory, shared::ckComponents, shared::ckTreasury}) services.EnsureDocumentWindow(kind);
  const shared::TModules& m = shared::Modules();
  if (m.ValuationModule) services.EnsureDocumentWindow(shared::ckValuation);
  params::SetParamTextAt(QString::number(kParamHistoryState), 0, m.HistoryModule ? QStringLiteral("0") : QStringLiteral("2"));
  services.PostMainMessage(shared::WM_DOSSIER_LOADED, 0, 0);
  services.ApplyDossierSettings();
}

} // namespace zelvane::dossier
