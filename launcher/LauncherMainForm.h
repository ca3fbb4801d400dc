#pragma once
// The launcher's main window: the suite's programs as large icons, the language, the tips, the
// about box, the support mail and the watch that ends the launcher once no program of the suite runs.
#include "launcher/core/LauncherLanguage.h"
#include "launcher/core/LauncherSettings.h"
#include "platform/ipc/Message.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

namespace zelvane::ipc {
class TWindowEndpoint;
}

namespace zelvane::launcher {

class TAProposDlg;
class TEmissionMailDlg;
class TSplashForm;

class TZelvaneLauncherZ5 : public QWidget {
  Q_OBJECT
public:
  explicit TZelvaneLauncherZ5(const QString& launcherFolder, QWidget* parent = nullptr);
  ~TZelvaneLauncherZ5() override;

  ipc::HWND Handle() const;
  int Language() const { return FLanguage; }
  const QList<TApplicationEntry>& Applications() const { return FApplications; }
  QListWidget* ListView() const { return ListView1; }
  bool IsWatching() const;
  bool HasSplash() const { return !FSplash.isNull(); }

  void InitMenu();
  void ChargerApplications();
  // Starts the program of the list item at `row`.
  void StartApplication(int row);
  void ChangeLanguage(int language);
  // The watch period (tests shorten it).
  void SetWatchInterval(int ms);
  // Started by a program of the suite: the watch runs from the start.
  void WatchFromStart();
  // The tip dialog of the start checks, while it is open.
  QDialog* StartTip() const { return FStartTip; }

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  ipc::LRESULT WndProc(const ipc::TMessage& message);
  void DeferredStartChecks();
  void VerifierAgeVersion();
  void ShowTipOfTheDay();
  void Timer1Timer();
  // A dialog of the launcher is open (the start tip only once touched), or its window had a key or a
  // click within the last watch interval.
  bool InUse() const;
  void ItemAfficherAstucesClick();
  void ItemAProposClick();
  void btMailClick();
  void btNetClick();
  void DebugMailClick();
  void CentrerFenetre();
  void PostStartChecks();
  void BuildMenu();
  void BuildControls();

  QString FFolder;
  ini::TIniFile FIni;
  TLauncherTexts FTexts;
  int FLanguage = 1;
  TAvailableLanguages FAvailable{};
  QList<TApplicationEntry> FApplications;
  bool FEnding = false;
  bool FWasMinimised = false;
  bool FCentreWhenRestored = false; // shown minimised: a move now would restore it
  QElapsedTimer FLastInput;

  ipc::TWindowEndpoint* FEndpoint = nullptr;
  QPointer<TSplashForm> FSplash;
  QPointer<TAProposDlg> FAbout;
  QPointer<TEmissionMailDlg> FMailDlg;
  QPointer<QDialog> FStartTip;
  bool FStartTipTouched = false;

  QGroupBox* gbApplications;
  QListWidget* ListView1;
  QLabel* StaticText1;
  QGroupBox* gbInternet;
  QPushButton* btMail;
  QPushButton* btNet;
  QToolButton* btOptions;
  QPushButton* btFermer;
  QLabel* Label1;
  QComboBox* cbLangues;
  QLabel* RzMarqueeStatus;
  QLabel* RzStatusPane;
  QTimer* Timer1;
  QMenu* pmMenu;
  QAction* ItemFrancais;
  QAction* ItemAnglais;
  QAction* ItemAllemand;
  QAction* ItemAfficherAstuces;
  QAction* ItemAPropos;
  QAction* AProposSeparator;
  QAction* Enoyeremaildedebug1;
  QAction* Quitter1;
};

} // namespace zelvane::launcher
