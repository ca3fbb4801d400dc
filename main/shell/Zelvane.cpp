#include "main/shell/Zelvane.h"
#include "main/shell/ModuleParams.h"

#include "main/shell/DossierState.h"
#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/messages/ZelvaneError.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/ZelvaneForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/LanguageLibrary.h"
#include "shared/LanguageSetting.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTime>
#include <cmath>
#include <exception>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace zelvane::app {

namespace {
const QString kPreferences = QStringLiteral("Preferences");
const QString kAdministrateur = QStringLiteral("Administrateur");

int IniInt(const QString& section, const QString& key, int defaultValue) {
  bool ok = false;
  const int n = shared::ReadIniString(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
  return ok ? n : defaultValue;
}

bool ParamBookLoaded() { return bool(shared::GetBookByIndex(shared::biParams)); }

QString Word(const QString& text, int index) { return text.section(QLatin1Char(';'), index, index); }
} // namespace

TZelvane::TZelvane()
    : DisplayMode(dossier::DossierState().DisplayMode), ReadOnly(dossier::DossierState().ReadOnly),
      DossierName(dossier::DossierState().Name), Modified(dossier::DossierState().Modified),
      CurrencyInTag(DefaultCurrencyTag(false)), CurrencyOutTag(DefaultCurrencyTag(true)) {
  DisplayMode = 0;
  ReadOnly = false;
  DossierName.clear();
  Modified = false;
}

TZelvane& TZelvane::operator=(const TZelvane& other) {
  if (this == &other) return *this;
  CurrencyInTag = other.CurrencyInTag;
  CurrencyOutTag = other.CurrencyOutTag;
  Ape2003 = other.Ape2003;
  Ape2008 = other.Ape2008;
  StatusPanel = other.StatusPanel;
  SaveEnabled = other.SaveEnabled;
  BeforeDisplayModeBroadcast = other.BeforeDisplayModeBroadcast;
  AfterDisplayModeBroadcast = other.AfterDisplayModeBroadcast;
  return *this;
}

void TZelvane::SetReadOnly(bool value) {
  ReadOnly = value;
  if (SaveEnabled) SaveEnabled(!ReadOnly && !ShellFlags().MakerSite);
}

void TZelvane::SetModified(bool value) { Modified = value && (!ReadOnly || ShellFlags().MakerSite); }

void TZelvane::SetDisplayMode(int mode) {
  DisplayMode = mode;
  ShellFlags().DisplayMode = mode;
  if (!ParamBookLoaded()) return;
  SetParamBool(param::kForecastMasked, mode == 2);
  SetParamBool(param::kHistoryMasked, mode == 1);
  if (BeforeDisplayModeBroadcast) BeforeDisplayModeBroadcast();
  Broadcast(shared::WM_DISPLAY_MODE_CHANGED);
  if (AfterDisplayModeBroadcast) AfterDisplayModeBroadcast();
  SetModified(true);
}

void TZelvane::SetDossierName(const QString& name) {
  DossierName = name;
  if (ParamBookLoaded()) SetParamValue(param::kDossierName, name);
  UpdateIdentityPanels();
}

void TZelvane::UpdateIdentityPanels() {
  if (StatusPanel) StatusPanel(0, DossierName, QString());
  UpdateApeStatusPanel();
}

QString TZelvane::GetApe2003() {
  if (ParamBookLoaded()) Ape2003 = GetParamValue(param::kApe2003);
  return Ape2003;
}

QString TZelvane::GetApe2008() {
  if (ParamBookLoaded()) Ape2008 = GetParamValue(param::kApe2008);
  return Ape2008;
}

void TZelvane::ApeStatusTexts(const QString& ape2008, const QString& ape2003, QString& text, QString& hint) {
  text.clear();
  hint.clear();
  if (ape2008.size() > 1) {
    text = shared::LanguageText(9801, "APE 2008 : %1").arg(Word(ape2008, 0));
    hint = shared::LanguageText(9803, "Libellé APE 2008 : %1").arg(Word(ape2008, 1));
  }
  if (ape2003.size() > 1) {
    const QString code = shared::LanguageText(9802, "APE 2003 : %1").arg(Word(ape2003, 0));
    const QString label = shared::LanguageText(9804, "Libellé APE 2003 : %1").arg(Word(ape2003, 1));
    text = text.size() < 2 ? code : text + QStringLiteral(" - ") + code;
    hint = hint.isEmpty() ? label : hint + QStringLiteral("\r\n") + label;
  }
  if (!text.isEmpty()) text += QStringLiteral("...");
}

// The registration number and the activity codes together, so that an open shows both at once and
// the panels after them never move later.
void TZelvane::UpdateApeStatusPanel() {
  QString registration;
  if (ParamBookLoaded()) {
    registration = GetParamValue(param::kRegistrationNumber);
    if (!registration.isEmpty()) registration = registration.left(9).rightJustified(9, QLatin1Char('0'));
  }
  QString text, hint;
  ApeStatusTexts(GetApe2008(), GetApe2003(), text, hint);
  if (!StatusPanel) return;
  StatusPanel(1, registration, QString());
  StatusPanel(2, text, hint);
}

bool TZelvane::HistoryColumnsDependent() const {
  if (!shared::Modules().HistoryModule) return true;
  const shared::TBookRef book = shared::GetBookByIndex(shared::biHistory);
  if (!book) return true;
  book->SetSheet(1);
  return book->RowHidden(5);
}

QString TZelvane::ConversionRateText(int inIndex, int outIndex) { return Currencies().ConversionRateText(inIndex, outIndex); }

// Unset or unreadable, the euro (the list's first entry), as the preferences window shows it.
int TZelvane::DefaultCurrencyTag(bool output) {
  return IniInt(kPreferences, output ? QStringLiteral("cbDevisesOut_Tag") : QStringLiteral("cbDevisesIn_Tag"), 0);
}

void TZelvane::StoreColumnCurrencies(int inIndex, int outIndex, int scale, const std::vector<int>& columns) {
  if (columns.empty()) return;
  const TCurrencyList& list = Currencies();
  const TCurrency none;
  auto code = [](int n) { return QStringLiteral("1001000") + QString::number(n); };
  // A negative index (a symbol the list does not know) keeps the column's own currency.
  auto kept = [&](int index, int tagCode) {
    if (index >= 0) return index;
    bool ok = false;
    const int tag = GetParamValue(code(tagCode)).trimmed().toInt(&ok);
    return ok && tag > 0 ? tag >> 16 : 0;
  };
  for (int c = columns.front(); c <= columns.back(); ++c) {
    const int k = 10 * (c - 1);
    const int inAt = kept(inIndex, 4690 + k), outAt = kept(outIndex, 4930 + k);
    const TCurrency& in = list.At(inAt) ? *list.At(inAt) : none;
    const TCurrency& out = list.At(outAt) ? *list.At(outAt) : none;
    SetParamBool(code(4510 + k), !(inAt == 1 && outAt == 1 && scale == 0));
    SetParamInt(code(4750 + k), scale);
    SetParamInt(code(4690 + k), c + 65536 * inAt);
    // The currency's code, then its label.
    SetParamValue(code(4630 + k), in.Symbole);
    SetParamValue(code(4810 + k), in.Libelle);
    SetParamInt(code(4990 + k), out.Multiplicateur);
    SetParamInt(code(4930 + k), c + 65536 * outAt);
    SetParamValue(code(4870 + k), out.Symbole);
    SetParamValue(code(5060 + k), out.Libelle);
    SetParamValue(code(4570 + k), ConversionRateText(inAt, outAt));
  }
}

void TZelvane::MoveOldColumnCurrencyTexts() {
  const TCurrencyList& list = Currencies();
  auto code = [](int n) { return QStringLiteral("1001000") + QString::number(n); };
  for (int c = 1; c <= 6; ++c) {
    const int k = 10 * (c - 1);
    for (const auto& [first, second] : {std::pair{4630, 4810}, std::pair{4870, 5060}}) {
      const QString label = GetParamValue(code(first + k)), symbol = GetParamValue(code(second + k));
      if (label.isEmpty() || label == symbol) continue;
      for (int i = 0; i < list.Count(); ++i)
        if (list.At(i)->Libelle == label && list.At(i)->Symbole == symbol) {
          SetParamValue(code(first + k), symbol);
          SetParamValue(code(second + k), label);
          break;
        }
    }
  }
}

TZelvane& Zelvane() {
  static TZelvane context;
  return context;
}

QString& NetworkPath() {
  static QString path;
  return path;
}

QString IdentityText() {
  const shared::TSharedTexts& t = shared::SharedTexts();
  if (!t.ConsultantName.isEmpty()) return t.ConsultantName + QLatin1Char('\r') + t.UserCompany;
  return t.UserCompany.isEmpty() ? QStringLiteral("Mirtolan") : t.UserCompany;
}

void InitDossierContext() {
  shared::TSharedTexts& t = shared::SharedTexts();
  const QString user = QStringLiteral("user");
  t.UserCompany = shared::ReadIniString(user, QStringLiteral("societe"), QString());
  t.ConsultantName = shared::ReadIniString(user, QStringLiteral("consultant"), QString());
  if (t.ConsultantName.isEmpty()) {
    // The account's full name, then the log-on name.
    if (const passwd* pw = getpwuid(getuid())) {
      t.ConsultantName = QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
      if (t.ConsultantName.isEmpty()) t.ConsultantName = QString::fromLocal8Bit(pw->pw_name);
    }
  }
  TShellFlags& f = ShellFlags();
  f.MakerSite = shared::ReadIniBool(kAdministrateur, QStringLiteral("SiteMirtolan"), false);
  f.NembraSite = shared::ReadIniBool(kAdministrateur, QStringLiteral("SiteNembra"), false) || f.MakerSite;
  f.Strict = shared::ReadIniBool(kAdministrateur, QStringLiteral("AlertesTraduction"), false);
  f.AdministratorMode = f.MakerSite;
  shared::TModules& m = shared::Modules();
  m.TrevixModule = shared::ReadIniBool(kAdministrateur, QStringLiteral("ChargerTrevix"), false);
  m.PersonnelModule = shared::ReadIniBool(kAdministrateur, QStringLiteral("ChargerPerso"), false);
  m.HistoryModule = m.ForecastModule = m.TreasuryModule = m.ValuationModule = false;
  m.AnnualModule = true;
  Zelvane() = TZelvane();
}

namespace {
int RequiredIntegerParam(const char* code) {
  bool ok = false;
  const int n = GetParamValue(QString::fromLatin1(code)).trimmed().toInt(&ok);
  if (!ok) throw EZelvaneError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(GetParamValue(QString::fromLatin1(code))));
  return n;
}
} // namespace

void SetParamValues(bool propagateHistoryChecked) {
  const shared::TModules& m = shared::Modules();
  SetParamBool(QString::fromLatin1(param::kHistoryModule), m.HistoryModule);
  SetParamBool(QString::fromLatin1(param::kForecastModule), m.ForecastModule);
  SetParamBool(QString::fromLatin1(param::kTreasuryModule), m.ForecastModule && m.TreasuryModule);
  if (RequiredIntegerParam(param::kHistoryMasked) != 0 || !m.HistoryModule) Zelvane().SetDisplayMode(1);
  else if (RequiredIntegerParam(param::kForecastMasked) != 0 || !m.ForecastModule) Zelvane().SetDisplayMode(2);
  else Zelvane().SetDisplayMode(0);
  SetParamValue(QString::fromLatin1(param::kHistoryPropagation),
                m.HistoryModule && propagateHistoryChecked ? QStringLiteral("1") : QStringLiteral("0"));
  SetParamValue(QString::fromLatin1(param::kCompanyLoadPending), m.TrevixModule    ? QStringLiteral("1")
                                                                 : m.HistoryModule ? QStringLiteral("0")
                                                                                   : QStringLiteral("2"));
}

int InterfaceLanguageSetting() { return shared::ReadLanguageSetting(1); }

int ScaleZoomToScreen(int percent, int screenWidth) {
  if (screenWidth < 1024) return int(std::lround(percent * 0.8));
  if (screenWidth < 1280) return percent;
  return int(std::lround(percent * 1.2));
}

int ScaleZoomToScreen(int percent) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return ScaleZoomToScreen(percent, screen ? screen->geometry().width() : 1024);
}

QString ReadCodedRowText(sheet::TBook& book, const QString& sheetName, const QString& code) {
  book.SetSheet(shared::FindSheetIndexNoCase(&book, sheetName));
  const int row = shared::FindCodeRow(&book, code);
  return row > 0 ? book.Text(row, 2) : QString();
}

bool ExecuteFile(const QString& file, const QString& parameters, const QString& folder) {
  const QFileInfo info(file);
  if (info.isFile() && !info.isExecutable() && parameters.isEmpty()) return ui::OpenDocument(file);
  return ui::StartProgram(file, ui::SplitCommandLine(parameters), folder) != 0;
}

bool OfferToOpen(const QString& file, const std::function<bool(const QString&)>& open) {
  const QString text = shared::LanguageText(8602, "Le fichier %1 est enregistré.\nVoulez-vous l'ouvrir avec le programme que le bureau lui associe ?")
                           .arg(QDir::toNativeSeparators(file));
  if (ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return true;
  return open && open(file);
}

namespace {
QElapsedTimer& Timing() {
  static QElapsedTimer timer;
  return timer;
}
} // namespace

void StartTiming() { Timing().start(); }

QString ElapsedTimeText() {
  if (!shared::ReadIniBool(kAdministrateur, QStringLiteral("DisplayTime"), false) || !Timing().isValid()) return QString();
  const QTime t = QTime(0, 0).addMSecs(int(Timing().elapsed()));
  return QStringLiteral(" en ") + t.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(".");
}

void EvalViewRecalc(bool keepChoices) {
  if (!shared::Modules().ValuationModule) return;
  const shared::TBookRef book = shared::GetBookByIndex(shared::biValuation);
  if (!book) return;
  TShellFlags& f = ShellFlags();
  const bool events = f.SelectionEvents;
  f.SelectionEvents = false;
  shared::RecalcValuationBook();
  try {
    book->SetSheet(shared::FindSheetIndexNoCase(book.get(), QStringLiteral("ChoixMéthodes")));
    const int col = shared::FindCodeColumn(book.get(), QStringLiteral("11000"));
    const int last = book->LastRow();
    // The method rows follow the heading row coded "62000-2000"; its labels are no formulas.
    const int heading = shared::FindCodeRow(book.get(), QStringLiteral("62000-2000"));
    std::vector<std::pair<int, QString>> choices; // row, the choice as entered
    for (int row = heading > 0 ? heading + 1 : 2; col > 1 && row <= last - 1; ++row) {
      const QString formula = book->Text(row, col);
      if (formula.isEmpty()) continue;
      if (keepChoices) choices.emplace_back(row, book->Entry(book->Sheet(), row, col - 1));
      try {
        book->SetFormula(row, col - 1, formula);
        shared::RecalcValuationBook();
      } catch (const std::exception& e) {
        DebugTrace(QStringLiteral("EvalViewRecalc ligne(%1) = %2").arg(row).arg(QString::fromUtf8(e.what())));
      }
    }
    for (const auto& [row, entry] : choices)
      if (book->Entry(book->Sheet(), row, col - 1) != entry) book->SetEntry(book->Sheet(), row, col - 1, entry);
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("EvalViewRecalc: %1").arg(QString::fromUtf8(e.what())));
  }
  f.SelectionEvents = events;
  shared::RecalcValuationBook();
}

void* LoadQevPlugin(const QString& className) {
  DebugTrace(QStringLiteral("LoadQevPlugin %1: no sector-statistics plug-in in the program folder").arg(className));
  return nullptr;
}

void ShowModelPage(int page) {
  if (page < shared::ckHistory || page > shared::ckValuation) return;
  if (IMainWindow* window = MainWindow()) window->SelectKindTab(page);
}

} // namespace zelvane::app
