#pragma once
// The dossier context: the open dossier as the shell sees it (name, display mode, read-only and
// modified flags, default currencies, cached activity codes) and the process-wide start values.
#include "platform/vendor/VendorText.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

class TZelvane {
public:
  // Reads the two default currency tags ("1" when absent or not a number).
  // The four dossier fields are set back to a new dossier's values.
  TZelvane();
  TZelvane(const TZelvane&) = default;
  // Copies the shell's own fields (the dossier fields name one place).
  TZelvane& operator=(const TZelvane& other);

  // The open dossier's state is held by the dossier files (dossier::DossierState()); named here.
  int& DisplayMode;
  bool& ReadOnly;
  QString& DossierName;
  bool& Modified;
  int CurrencyInTag = 1;
  int CurrencyOutTag = 1;
  QString Ape2003;
  QString Ape2008;

  // The main window's status bar: panel, text, hint (an empty hint leaves the hint).
  std::function<void(int panel, const QString& text, const QString& hint)> StatusPanel;
  // Save enabled; number of running instances for the caption.
  std::function<void(bool enabled)> SaveEnabled;
  // Around the broadcast of a display-mode change: remember and bring back the active pages.
  std::function<void()> BeforeDisplayModeBroadcast;
  std::function<void()> AfterDisplayModeBroadcast;

  void SetReadOnly(bool value);
  void SetModified(bool value);
  void SetDisplayMode(int mode);
  void SetDossierName(const QString& name);
  // Panels 1 and 2: the registration number and the activity codes of the dossier's parameters.
  void UpdateApeStatusPanel();
  // Panels 0 to 2 of the status bar from the open dossier: its name, registration number, activity
  // codes (after a load, which reads them after the name is set).
  void UpdateIdentityPanels();
  QString GetApe2003();
  QString GetApe2008();
  void SetApe2003(const QString& text) { Ape2003 = text; }
  void SetApe2008(const QString& text) { Ape2008 = text; }
  // True without a history module; otherwise whether row 5 of the history's first sheet is hidden.
  bool HistoryColumnsDependent() const;
  static QString ConversionRateText(int inIndex, int outIndex);
  // The user's default entry (or result) currency: its index in the currency list, from the
  // preferences of zelvane7.ini.
  static int DefaultCurrencyTag(bool output);
  // The currency parameters of the columns from the first to the last of `columns`: the conversion
  // flag, the option as given (the callers' entry scale exponent), then of the two currencies their
  // tags, codes and labels, the quotation unit and the rate text. A negative index keeps the
  // column's stored currency.
  static void StoreColumnCurrencies(int inIndex, int outIndex, int scale, const std::vector<int>& columns);
  // A dossier saved with each currency's label where its code now stands, and its symbol where
  // its label stands: every such pair of a history column (exactly one entry of the currency
  // list, label and symbol told apart) is put back as code, then label. Other texts stay.
  static void MoveOldColumnCurrencyTexts();
  // The status-bar text and hint of the activity codes.
  static void ApeStatusTexts(const QString& ape2008, const QString& ape2003, QString& text, QString& hint);
};

TZelvane& Zelvane();

// "NetWorkPath" of "ConfigVostrel", read at start-up.
QString& NetworkPath();
// Unit start: identity, maker-site and other INI switches, module flags.
void InitDossierContext();
// "consultant" + CR + "societe" of "user", else the account name or log-on name; "Mirtolan" at worst.
QString IdentityText();

// The interface language: "Langue" of "General" in zelvanelauncher7.ini (an older version's
// zelvanelauncher6.ini moved there first); 1 when it holds no number.
int InterfaceLanguageSetting();

// Adapts a zoom percentage to a screen width: 80 % below 1024 pixels, 120 % from 1280 on.
int ScaleZoomToScreen(int percent, int screenWidth);
int ScaleZoomToScreen(int percent);
// Vendor-database accents and ";" → ",": one rule with the vendor library.
using vendor::FixVendorAccents;
// The text of column 2 of the row coded `code` on the sheet named `sheetName`.
QString ReadCodedRowText(sheet::TBook& book, const QString& sheetName, const QString& code);
// Opens a document with its program, or starts a program with its parameters; false when neither works.
bool ExecuteFile(const QString& file, const QString& parameters, const QString& folder);
// A file the program wrote: asks whether to open it with the desktop's program (which then takes
// the keyboard) and opens it with `open` when the user says yes. False only when the opening failed.
bool OfferToOpen(const QString& file, const std::function<bool(const QString&)>& open);
void StartTiming();
// " en hh:mm:ss." when "DisplayTime" of "Administrateur" is on, else "".
QString ElapsedTimeText();
// Recalculates the valuation book and re-sets the method formulas of "ChoixMéthodes": each method's
// choice takes its recommendation (a reset of the choice) unless `keepChoices`, as after a load of
// company data, which leaves the user's choice as it was.
void EvalViewRecalc(bool keepChoices = false);
// The sector-statistics plug-in: none ships, so there is never a form.
void* LoadQevPlugin(const QString& className);
// The main tab of a model page: 1 history, 2 components, 3 general factors, 4 annual tables,
// 5 treasury, 6 valuation; other pages do nothing.
void ShowModelPage(int page);

} // namespace zelvane::app
