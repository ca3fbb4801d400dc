#pragma once
// The decisions behind the main window's commands that do more than open a dialog: the close
// query, the name proposed by Save as, the Administration menu's unlock, the zoom box, the
// information mode and the status-bar clicks. The window supplies the answers and the effects.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace zelvane::app {

// --- closing the main window
enum class TSaveAnswer { Yes, No, Cancel };

struct TCloseQueryHost {
  std::function<bool(const QString& text)> ConfirmExit;        // OK / Cancel, help context 12
  std::function<TSaveAnswer(const QString& text)> AskSave;     // Yes / No / Cancel, help context 11
  std::function<bool()> SaveEnabled;                           // the Save item is enabled
  // The report's text written nowhere settled (written or dropped); false keeps the window open.
  std::function<bool()> SettleReport;
  // Each returns false when the save did not take place because the user cancelled a dialog.
  std::function<bool()> Save;
  std::function<bool()> SaveAs;
};

// "Veuillez confirmer la sortie de " + title.
QString ExitQuestionText(const QString& title);
// "Souhaitez-vous enregistrer les modifications\rdu dossier courant : " + name + " ?" (the
// library text passed on as it is).
QString SaveQuestionText(const QString& dossierName);

// The close query: true when the window may close. `saveRefused` is raised when the user answered
// Yes but cancelled the save. The report's text is settled after the exit is confirmed, before the
// dossier's question.
bool FormCloseQuery(const TCloseQueryHost& host, bool modified, const QString& title, const QString& dossierName,
                    bool& saveRefused);

// --- Save as: the name the dialog proposes ("TALVORIN" for none; the empty model dossiers are
// never proposed under their own names outside the maker's site).
QString SaveAsProposedName(const QString& dossierName, bool makerSite);

// --- Administration menu: visible after the click when the administrator mode is on and the
// screen is wider than 800 pixels.
bool AdministrationMenuVisible(bool administratorMode, int screenWidth);

// --- zoom box
inline constexpr int kZoomMin = 10;
inline constexpr int kZoomMax = 400;
// "10", "20" ... "200".
QStringList ZoomChoices();
// Backspace, Escape and the digits only.
bool ZoomKeyAccepted(int qtKey);
// The zoom typed in the box; nothing for an empty text or one that is not a whole number.
std::optional<int> ZoomOfText(const QString& text);
// The wrapping step of the coarse up-down (10..400 by 10).
int CoarseZoomStep(int value, int steps);

// --- information mode (radio group of the Options menu)
enum class TInfoMode { Hints, Window, None };
// The status-panel click: "Aucune" becomes "Bulles d'aide", anything else "Aucune".
TInfoMode InfoModeAfterPanelClick(TInfoMode mode);
// The picture of panel 5 in the assistant's image list.
int InfoPanelImage(TInfoMode mode);

// --- mouse wheel over a workbook: five arrow keys, up when the notch goes away from the user.
inline constexpr int kWheelRows = 5;
bool WheelMovesUp(int angleDeltaY);

// --- a command that ignores a second request while the first one runs (the print command)
class TReentryGuard {
public:
  // Runs `command` unless the guard is already held; false when it was ignored.
  bool Run(const std::function<void()>& command);
  bool Busy() const { return FBusy; }

private:
  bool FBusy = false;
};

} // namespace zelvane::app

namespace zelvane::app {

// The dialogs of the settings subsystem (preferences, password, administrator settings, about box,
// calculation window, column titles, translations, whole label, anomaly thresholds, styles),
// opened by class name. The hook returns the modal result; without one the box says the dialog is
// not available yet and the result is Cancel.
using TDialogHook = std::function<int(const QString& className)>;
void SetShellDialogHook(TDialogHook hook);
int ShowShellDialog(const QString& className, const QString& caption);
// The translation dialog, while it is open, follows the active cell (the tools install how).
void SetLabelDialogRefresh(std::function<void()> refresh);
void RefreshLabelDialog();

// The company-load commands, installed by the tools: by item name with its mark, true when the hook
// ran the command; and a load of one company chosen in the vendor software (registration number).
using TCompanyCommandHook = std::function<bool(const QString& name, bool checked)>;
void SetCompanyCommandHook(TCompanyCommandHook hook);
bool RunCompanyCommandHook(const QString& name, bool checked);
using TCompanyRequestHook = std::function<bool(const QString& registration)>;
void SetCompanyRequestHook(TCompanyRequestHook hook);
// False without a hook (nothing loaded).
bool RunCompanyRequestHook(const QString& registration);
// A load from company data sources asked by another program: source 12 to 14 with its identifier,
// or the vendor software's list of registration numbers. False when no hook took it.
using TSourceRequestHook = std::function<bool(int source, qint64 identifier, const QStringList& companies)>;
void SetSourceRequestHook(TSourceRequestHook hook);
bool RunSourceRequestHook(int source, qint64 identifier, const QStringList& companies);
// The vendor-database view's window, once made: the imports give it its menu.
using TVendorViewHook = std::function<void(QWidget& window)>;
void SetVendorViewHook(TVendorViewHook hook);
void RunVendorViewHook(QWidget& window);

} // namespace zelvane::app
