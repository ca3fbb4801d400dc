#include "launcher/LauncherMainForm.h"

#include "launcher/AProposDlg.h"
#include "launcher/ConseilDuJourDlg.h"
#include "launcher/EmissionMailDlg.h"
#include "launcher/HoverBold.h"
#include "launcher/LauncherPictures.h"
#include "launcher/MarqueeLabel.h"
#include "launcher/SplashForm.h"
#include "launcher/core/DebugMail.h"
#include "launcher/core/LauncherLayout.h"
#include "launcher/core/ProgramStart.h"
#include "launcher/core/TipOfTheDay.h"
#include "platform/ipc/Messaging.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/net/NetClient.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translations.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WaitCursor.h"
#include "shared/WindowMessages.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusTipEvent>
#include <QTimer>
#include <algorithm>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace zelvane::launcher {

namespace {

constexpr unsigned kStartChecksMessage = ipc::WM_USER + 1;

QString LogonName() {
  const QString user = qEnvironmentVariable("USER");
  if (!user.isEmpty()) return user;
  const passwd* pw = ::getpwuid(::geteuid());
  return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString WithoutAccelerator(QString text) { return text.remove(QLatin1Char('&')); }

} // namespace

TZelvaneLauncherZ5::TZelvaneLauncherZ5(const QString& launcherFolder, QWidget* parent)
    : QWidget(parent), FFolder(launcherFolder), FIni(kLauncherIni) {
  setObjectName(QStringLiteral("TZelvaneLauncherZ5"));
  BuildControls();
  BuildMenu();

  FAvailable = AvailableLanguages(FFolder);
  // Started by a program of the suite: its interface language for this run, the file left as it is.
  const int handed = HandedOnLanguage();
  const TLanguageChoice choice = ChooseLanguage(handed ? handed : ReadLanguage(FIni), FAvailable);
  FLanguage = choice.Language;
  ItemFrancais->setEnabled(choice.Enabled[1]);
  ItemAnglais->setEnabled(choice.Enabled[2]);
  ItemAllemand->setEnabled(choice.Enabled[3]);
  if (!FTexts.Load(FFolder, FLanguage)) ui::ShowMessage(FTexts.Text(400));
  ui::SetPlatformLanguage(FLanguage);
  ItemAfficherAstuces->setChecked(ReadShowTips(FIni));

  InitMenu();
  ChargerApplications();
  InitMenu();

  FEndpoint = new ipc::TWindowEndpoint(QStringLiteral("TZelvaneLauncherZ5"), this);
  FEndpoint->SetWindow(this);
  FEndpoint->SetHandler([this](const ipc::TMessage& m) { return WndProc(m); });
  PostStartChecks();
}

TZelvaneLauncherZ5::~TZelvaneLauncherZ5() {
  if (FSplash) FSplash->close();
}

ipc::HWND TZelvaneLauncherZ5::Handle() const { return FEndpoint ? FEndpoint->Handle() : 0; }

void TZelvaneLauncherZ5::SetWatchInterval(int ms) { Timer1->setInterval(ms); }

bool TZelvaneLauncherZ5::IsWatching() const { return Timer1->isActive(); }

void TZelvaneLauncherZ5::WatchFromStart() { Timer1->start(); }

void TZelvaneLauncherZ5::BuildControls() {
  gbApplications = new QGroupBox(this);
  ListView1 = new QListWidget(gbApplications);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setViewMode(QListView::IconMode);
  ListView1->setIconSize(QSize(100, 100));
  ListView1->setGridSize(QSize(150, 150));
  ListView1->setMovement(QListView::Static);
  ListView1->setResizeMode(QListView::Adjust);
  ListView1->setWordWrap(true);
  ListView1->setMouseTracking(true);
  ListView1->viewport()->setCursor(Qt::PointingHandCursor);
  ListView1->setMinimumHeight(310);
  StaticText1 = new QLabel(ListView1);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setAlignment(Qt::AlignCenter);
  StaticText1->setWordWrap(true);
  StaticText1->setMargin(8);
  // The notice covers the list whatever its size.
  ListView1->installEventFilter(this);
  StaticText1->setAutoFillBackground(true);
  StaticText1->setBackgroundRole(QPalette::Window);
  StaticText1->hide();
  auto* appLayout = new QVBoxLayout(gbApplications);
  appLayout->addWidget(ListView1);
  connect(ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { StartApplication(ListView1->row(item)); });

  gbInternet = new QGroupBox(this);
  btMail = new QPushButton(gbInternet);
  btMail->setObjectName(QStringLiteral("btMail"));
  btNet = new QPushButton(gbInternet);
  btNet->setObjectName(QStringLiteral("btNet"));
  auto* netLayout = new QHBoxLayout(gbInternet);
  netLayout->addWidget(btMail);
  netLayout->addWidget(btNet);
  connect(btMail, &QPushButton::clicked, this, &TZelvaneLauncherZ5::btMailClick);
  connect(btNet, &QPushButton::clicked, this, &TZelvaneLauncherZ5::btNetClick);

  btOptions = new QToolButton(this);
  btOptions->setPopupMode(QToolButton::InstantPopup);
  btOptions->setToolButtonStyle(Qt::ToolButtonTextOnly);
  btFermer = new QPushButton(this);
  btFermer->setDefault(true);
  connect(btFermer, &QPushButton::clicked, this, &QWidget::close);
  Label1 = new QLabel(this);
  cbLangues = new QComboBox(this);
  cbLangues->setIconSize(QSize(18, 12));
  connect(cbLangues, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { ChangeLanguage(index + 1); });

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label1);
  bottom->addWidget(cbLangues);
  bottom->addStretch();
  bottom->addWidget(btOptions);
  bottom->addWidget(btFermer);

  RzMarqueeStatus = new TMarqueeLabel(this);
  RzMarqueeStatus->setCursor(Qt::PointingHandCursor);
  RzMarqueeStatus->installEventFilter(this);
  RzStatusPane = new QLabel(this);
  RzStatusPane->setObjectName(QStringLiteral("RzStatusPane"));
  RzStatusPane->setFrameShape(QFrame::StyledPanel);
  RzStatusPane->setMinimumWidth(150);
  auto* status = new QHBoxLayout;
  status->addWidget(RzMarqueeStatus, 3);
  status->addWidget(RzStatusPane, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbApplications, 1);
  layout->addWidget(gbInternet);
  layout->addLayout(bottom);
  layout->addLayout(status);

  auto* hover = new THoverBold(this);
  for (QPushButton* b : {btMail, btNet, btFermer}) hover->Watch(b);

  qApp->installEventFilter(this); // the window's use, for the watch
  Timer1 = new QTimer(this);
  Timer1->setInterval(kWatchIntervalMs);
  connect(Timer1, &QTimer::timeout, this, &TZelvaneLauncherZ5::Timer1Timer);
  resize(kMinimumWidth, 500);
}

void TZelvaneLauncherZ5::BuildMenu() {
  pmMenu = new QMenu(this);
  auto* languages = new QActionGroup(this);
  ItemFrancais = pmMenu->addAction(QString());
  ItemAnglais = pmMenu->addAction(QString());
  ItemAllemand = pmMenu->addAction(QString());
  int tag = 1;
  for (QAction* a : {ItemFrancais, ItemAnglais, ItemAllemand}) {
    a->setCheckable(true);
    a->setIcon(FlagIcon(tag));
    languages->addAction(a);
    connect(a, &QAction::triggered, this, [this, tag] { ChangeLanguage(tag); });
    ++tag;
  }
  pmMenu->addSeparator();
  ItemAfficherAstuces = pmMenu->addAction(QString());
  ItemAfficherAstuces->setCheckable(true);
  connect(ItemAfficherAstuces, &QAction::triggered, this, &TZelvaneLauncherZ5::ItemAfficherAstucesClick);
  pmMenu->addSeparator();
  ItemAPropos = pmMenu->addAction(QString());
  connect(ItemAPropos, &QAction::triggered, this, &TZelvaneLauncherZ5::ItemAProposClick);
  AProposSeparator = pmMenu->addSeparator();
  Enoyeremaildedebug1 = pmMenu->addAction(QString());
  connect(Enoyeremaildedebug1, &QAction::triggered, this, &TZelvaneLauncherZ5::DebugMailClick);
  pmMenu->addSeparator();
  Quitter1 = pmMenu->addAction(QStringLiteral("&Quitter"));
  connect(Quitter1, &QAction::triggered, this, &QWidget::close);
  btOptions->setMenu(pmMenu);
}

void TZelvaneLauncherZ5::InitMenu() {
  gbApplications->setTitle(FTexts.Text(500));
  gbInternet->setTitle(FTexts.Text(501));
  btMail->setText(FTexts.Text(105));
  btNet->setText(FTexts.Text(104));
  btOptions->setText(FTexts.Text(1108));
  btFermer->setText(FTexts.Text(103));
  const std::pair<QWidget*, int> hints[] = {{btMail, 608}, {btNet, 607}, {btOptions, 1109}, {btFermer, 609}};
  int widestHint = 0;
  for (const auto& [w, id] : hints) {
    w->setToolTip(FTexts.Text(id));
    w->setStatusTip(FTexts.Text(id));
    widestHint = qMax(widestHint, RzStatusPane->fontMetrics().horizontalAdvance(FTexts.Text(id)));
  }
  // The status pane shows every hint whole.
  const QMargins margins = RzStatusPane->contentsMargins();
  RzStatusPane->setMinimumWidth(widestHint + margins.left() + margins.right() + 2 * RzStatusPane->margin() + 8);
  // The support buttons need an address: without one they stay disabled and say why.
  const TSupportSettings support = ReadSupportSettings(FIni);
  btMail->setEnabled(!ContactAddress(support.Contact1).isEmpty() || !ContactAddress(support.Contact2).isEmpty());
  btNet->setEnabled(!WebSiteAddress(support.WebSite).isEmpty());
  for (QPushButton* b : {btMail, btNet})
    if (!b->isEnabled()) b->setToolTip(FTexts.Text(612));
  Label1->setText(FTexts.Text(1110));
  ItemFrancais->setText(FTexts.Text(2));
  ItemAnglais->setText(FTexts.Text(3));
  ItemAllemand->setText(FTexts.Text(4));
  ItemAfficherAstuces->setText(FTexts.Text(6));
  ItemAPropos->setText(FTexts.Text(7));
  Enoyeremaildedebug1->setText(FTexts.TextOr(1207, QStringLiteral("Envoyer email de debug")));
  Quitter1->setText(FTexts.TextOr(9384, QStringLiteral("&Quitter")));

  // The combo box offers the languages of the menu; those without a library cannot be chosen.
  cbLangues->blockSignals(true);
  cbLangues->clear();
  auto* model = qobject_cast<QStandardItemModel*>(cbLangues->model());
  QAction* const items[] = {ItemFrancais, ItemAnglais, ItemAllemand};
  for (int i = 0; i < 3; ++i) {
    cbLangues->addItem(FlagIcon(i + 1), WithoutAccelerator(items[i]->text()));
    if (model && !items[i]->isEnabled()) model->item(i)->setEnabled(false);
  }
  cbLangues->setCurrentIndex(FLanguage - 1);
  cbLangues->blockSignals(false);
  if (FLanguage >= 1 && FLanguage <= 3) items[FLanguage - 1]->setChecked(true);

  if (FAbout) FAbout->Translate(FTexts);
  if (FMailDlg) FMailDlg->Translate(FTexts);
  StaticText1->setText(FTexts.TextOr(9383, QStringLiteral("Aucune application ZELVANE n'a été trouvée.\nVérifiez l'installation ou le fichier "
                                                          "zelvanelauncher7.ini.")));
  // The title the desktop shows after each window's own and the caption of the messages; set
  // before the window's own, which the desktop's title takes it from only when it changes.
  QGuiApplication::setApplicationDisplayName(FTexts.Text(0));
  setWindowTitle(FTexts.Text(0));
  ui::SetApplicationTitle(FTexts.Text(0));
  for (int i = 0; i < FApplications.size() && i < ListView1->count(); ++i) ListView1->item(i)->setText(ShownCaption(FApplications[i], FTexts));
}

void TZelvaneLauncherZ5::ChargerApplications() {
  StaticText1->hide();
  ListView1->clear();
  FApplications = LoadApplications(FIni, FFolder);
  for (const TApplicationEntry& e : FApplications) {
    auto* item = new QListWidgetItem(QIcon(ApplicationPicture(e.IconId)), ShownCaption(e, FTexts), ListView1);
    item->setData(Qt::UserRole, e.Path);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }
  if (FApplications.isEmpty()) {
    StaticText1->setGeometry(ListView1->rect());
    StaticText1->show();
    resize(kEmptyListWidth, height());
    return;
  }
  layout()->activate();
  const int screenWidth = screen() ? screen()->availableGeometry().width() : 1024;
  TListGeometry g;
  g.CellWidth = ListView1->gridSize().width();
  g.CellHeight = ListView1->gridSize().height();
  // The list's own size: its viewport is laid out only once the window shows.
  const int frame = 2 * ListView1->frameWidth();
  g.ListHeight = ListView1->height() - frame;
  g.Chrome = qMax(0, width() - (ListView1->width() - frame));
  resize(WindowWidthFor(static_cast<int>(FApplications.size()), g, screenWidth), height());
}

void TZelvaneLauncherZ5::StartApplication(int row) {
  if (row < 0 || row >= FApplications.size()) return;
  showMinimized();
  const TApplicationEntry entry = FApplications[row];
  const TStartPlan plan = MakeStartPlan(entry);
  const QString failure = FTexts.TextOr(1200, QStringLiteral("Echec du lancement de ")) + entry.Path;
  if (plan.ShowSplash) {
    ui::TWaitCursor wait;
    if (!FSplash) {
      const TRegistration reg = ReadRegistration(FIni);
      const QString mainProgram = QDir(FFolder).absoluteFilePath(QStringLiteral("../Zelvane7"));
      FSplash = new TSplashForm(QDir::cleanPath(mainProgram), FLanguage, RegisteredUserText(reg.Name, reg.Company, LogonName()), &FTexts);
    }
    FSplash->show();
    FSplash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const qint64 pid = ui::StartProgram(plan.Program, plan.Arguments, plan.WorkingFolder, ui::TShowState::Maximized);
    if (pid == 0) ui::ShowMessage(failure);
    else ipc::WaitForProcessWindow(pid, kReadyWaitMs);
  } else if (ui::StartProgram(plan.Program, plan.Arguments, plan.WorkingFolder) == 0) {
    ui::ShowMessage(failure);
  }
  Timer1->start();
}

void TZelvaneLauncherZ5::ChangeLanguage(int language) {
  if (language < 1 || language > 3) return;
  FLanguage = language;
  FTexts.Free();
  if (!FTexts.Load(FFolder, FLanguage)) ui::ShowMessage(FTexts.Text(400));
  ui::SetPlatformLanguage(FLanguage);
  SaveActiveLanguage(FIni, FLanguage, FFolder);
  InitMenu();
}

ipc::LRESULT TZelvaneLauncherZ5::WndProc(const ipc::TMessage& message) {
  if (message.Msg == shared::WmZelvane5AppQuit()) {
    if (FSplash) FSplash->close();
  } else if (message.Msg == kStartChecksMessage) {
    DeferredStartChecks();
  }
  return 0;
}

void TZelvaneLauncherZ5::PostStartChecks() {
  if (FEndpoint && FEndpoint->IsListening()) ipc::PostMessage(FEndpoint->Handle(), kStartChecksMessage, 0, 0);
  else QTimer::singleShot(0, this, &TZelvaneLauncherZ5::DeferredStartChecks);
}

void TZelvaneLauncherZ5::DeferredStartChecks() {
  // Started minimised: the checks wait for the window to be restored (it posts them again).
  if (isMinimized()) return;
  VerifierAgeVersion();
  if (ReadShowTips(FIni)) ShowTipOfTheDay();
}

void TZelvaneLauncherZ5::VerifierAgeVersion() {
  QStringList paths;
  for (const TApplicationEntry& e : FApplications) paths << e.Path;
  const QString notice = VersionAgeNotice(
      paths, QDateTime::currentDateTime(), [](const QString& p) { return QFileInfo(p).lastModified(); },
      FTexts.TextOr(1202, QStringLiteral("Votre version de ZELVANE a plus de 6 mois. Une nouvelle version est sans doute disponible.")),
      FTexts.TextOr(1203, QStringLiteral("Veuillez contacter MIRTOLAN au 01 23 45 67 89, pour obtenir une mise à jour.")));
  if (!notice.isEmpty())
    ui::MessageDlgCaption(FTexts.TextOr(1201, QStringLiteral("Information")), notice, ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TZelvaneLauncherZ5::ShowTipOfTheDay() {
  const ini::TIniFile tips(kTipsIni);
  TConseilDuJourDlg dlg(FTexts, FLanguage, tips, FIni, this);
  connect(&dlg, &TConseilDuJourDlg::ShowAtStartChanged, ItemAfficherAstuces, &QAction::setChecked);
  FStartTip = &dlg;
  FStartTipTouched = false;
  dlg.exec();
}

bool TZelvaneLauncherZ5::InUse() const {
  QWidget* const modal = QApplication::activeModalWidget();
  const bool untouchedTip = modal != nullptr && modal == FStartTip && !FStartTipTouched;
  return (modal != nullptr && !untouchedTip) || (FLastInput.isValid() && FLastInput.elapsed() < std::max(kInUseMs, Timer1->interval()));
}

void TZelvaneLauncherZ5::Timer1Timer() {
  Timer1->stop();
  // No suite program left: the launcher ends, unless someone is using it (it ends at a later tick).
  if (!SuiteWindowExists([](const QString& c) { return ipc::FindWindow(c); }) && !InUse()) {
    FEnding = true;
    if (FStartTip) FStartTip->reject();
    showNormal();
    raise();
    activateWindow();
    close();
    QCoreApplication::quit();
    return;
  }
  Timer1->start();
}

void TZelvaneLauncherZ5::ItemAfficherAstucesClick() {
  // The action has already toggled its check: it now holds the new state.
  WriteShowTips(FIni, ItemAfficherAstuces->isChecked());
}

void TZelvaneLauncherZ5::ItemAProposClick() {
  TAProposDlg dlg(this);
  FAbout = &dlg;
  InitMenu();
  ItemAPropos->setVisible(false);
  AProposSeparator->setVisible(false);
  dlg.exec();
  ItemAPropos->setVisible(true);
  AProposSeparator->setVisible(true);
}

void TZelvaneLauncherZ5::btMailClick() {
  const TSupportSettings support = ReadSupportSettings(FIni);
  const QUrl contacts[] = {ContactAddress(support.Contact1), ContactAddress(support.Contact2)};
  TEmissionMailDlg dlg(this);
  FMailDlg = &dlg;
  InitMenu();
  dlg.SetAvailable(!contacts[0].isEmpty(), !contacts[1].isEmpty());
  if (dlg.exec() != QDialog::Accepted) return;
  const QUrl address = contacts[dlg.Contact() - 1];
  if (address.isEmpty()) return;
  const QString failure = FTexts.Text(611).arg(address.path());
  ui::OpenAddress(address, this, [failure] { ui::MessageDlg(failure, ui::TMsgDlgType::mtError, ui::mbOK); });
}

void TZelvaneLauncherZ5::btNetClick() {
  const QUrl address = WebSiteAddress(ReadSupportSettings(FIni).WebSite);
  if (address.isEmpty()) return;
  const QString failure = FTexts.Text(610).arg(address.toString());
  ui::OpenAddress(address, this, [failure] { ui::MessageDlg(failure, ui::TMsgDlgType::mtError, ui::mbOK); });
}

void TZelvaneLauncherZ5::DebugMailClick() {
  const QString caption = FTexts.TextOr(1207, QStringLiteral("Envoyer email de debug"));
  const TDebugMailSettings settings = ReadDebugMailSettings(FIni);
  const QString problem = DebugMailProblem(settings, FTexts);
  if (!problem.isEmpty()) {
    ui::MessageDlgCaption(caption, problem, ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  const net::TMailMessage message = BuildDebugMail(settings, FFolder);
  if (ui::MessageDlgCaption(caption, DebugMailSummary(settings, message, FTexts), ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk)
    return;
  net::TNetResult result;
  {
    ui::TWaitCursor wait;
    result = net::SendMail(SmtpSettingsOf(settings), message);
  }
  if (result.Ok)
    ui::MessageDlgCaption(caption, FTexts.TextOr(1208, QStringLiteral("L'email de debug a été envoyé.")), ui::TMsgDlgType::mtInformation, ui::mbOK);
  else
    ui::MessageDlgCaption(caption, FTexts.TextOr(1209, QStringLiteral("L'envoi de l'email de debug a échoué :")) + u'\n' + result.Error,
                          ui::TMsgDlgType::mtError, ui::mbOK);
}

void TZelvaneLauncherZ5::CentrerFenetre() {
  if (!screen()) return;
  const QRect desk = screen()->availableGeometry();
  move(desk.topLeft() + CentredPosition(desk.size(), frameGeometry().size()));
}

bool TZelvaneLauncherZ5::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    RzStatusPane->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QWidget::event(event);
}

void TZelvaneLauncherZ5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RzMarqueeStatus->setText(screen() ? ResolutionNotice(screen()->size()) : QString());
  if (isMinimized()) FCentreWhenRestored = true;
  else CentrerFenetre();
}

void TZelvaneLauncherZ5::closeEvent(QCloseEvent* event) {
  if (!FEnding && ui::MessageDlg(FTexts.Text(402), ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk) {
    event->ignore();
    return;
  }
  if (FSplash) FSplash->close();
  event->accept();
  QCoreApplication::quit();
}

void TZelvaneLauncherZ5::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) showMinimized();
  else QWidget::keyPressEvent(event);
}

void TZelvaneLauncherZ5::mouseDoubleClickEvent(QMouseEvent* event) {
  RzMarqueeStatus->setText(screen() ? ResolutionNotice(screen()->size()) : QString());
  QWidget::mouseDoubleClickEvent(event);
}

void TZelvaneLauncherZ5::contextMenuEvent(QContextMenuEvent* event) { pmMenu->exec(event->globalPos()); }

void TZelvaneLauncherZ5::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    // Restored from the task bar: the start checks run again.
    if (FWasMinimised && !isMinimized()) PostStartChecks();
    if (FCentreWhenRestored && !isMinimized()) {
      FCentreWhenRestored = false;
      CentrerFenetre();
    }
    FWasMinimised = isMinimized();
  }
  QWidget::changeEvent(event);
}

bool TZelvaneLauncherZ5::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1 && event->type() == QEvent::Resize) StaticText1->setGeometry(ListView1->rect());
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel) {
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && (widget->window() == this || isAncestorOf(widget)))
      FLastInput.restart();
    else if (widget && FStartTip && widget->window() == FStartTip)
      FStartTipTouched = true;
  }
  if (watched == RzMarqueeStatus && event->type() == QEvent::MouseButtonPress && !RzMarqueeStatus->text().isEmpty()) {
    ui::MessageDlg(ResolutionExplanation(), ui::TMsgDlgType::mtInformation, ui::mbOK);
    RzMarqueeStatus->clear();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace zelvane::launcher
