// The start window: made and translated, its recent dossiers, its selection, its wizard's steps and
// the opening of what is chosen.
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/Demarr2Internal.h"
#include "main/shell/FolderTreeFollow.h"
#include "shared/LanguageLibrary.h"
#include "main/dossier/NewDossier.h"
#include "main/dossier/forms/LoadOptionsDlg.h"
#include "main/dossier/DossierOpen.h"
#include "main/dossier/Z6Dossier.h"
#include "main/settings/DisplayProfiles.h"
#include "main/shell/ShellFlags.h"
#include "platform/ini/Folders.h"
#include "platform/richtext/RtfReader.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FolderModel.h"
#include "shared/Books.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QHideEvent>
#include <QTreeWidget>

namespace zelvane::dossier {

namespace {

const int kHelpContexts[] = {41, 108, 40, 0};

// The welcome text in a language other than French, from the library's paragraphs; empty in
// French or when the library has none (the program folder's accueil.rtf is shown then).
QString TranslatedWelcome() {
  if (shared::LibraryLanguageIndex() == 1) return QString();
  const auto text = [](int id) { return shared::LanguageText(id, QString()).toHtmlEscaped(); };
  if (text(7200).isEmpty()) return QString();
  enum TKind { Title, Lead, Heading, Paragraph, Bullet };
  const std::pair<int, TKind> parts[] = {{7200, Title},     {7201, Lead},   {7202, Paragraph}, {7203, Paragraph}, {7204, Heading},
                                         {7205, Bullet},    {7206, Bullet}, {7207, Bullet},    {7208, Heading},   {7209, Paragraph}};
  QString html = QStringLiteral("<body style=\"font-family: Arial\">");
  for (const auto& [id, kind] : parts) {
    switch (kind) {
    case Title: html += QStringLiteral("<p align=\"center\" style=\"color: #00468c; font-size: 18pt\"><b>%1</b></p>").arg(text(id)); break;
    case Lead:
    case Heading: html += QStringLiteral("<p style=\"font-size: 12pt\"><b>%1</b></p>").arg(text(id)); break;
    case Paragraph: html += QStringLiteral("<p>%1</p>").arg(text(id)); break;
    case Bullet: html += QStringLiteral("<p>&bull;&nbsp;&nbsp;%1</p>").arg(text(id)); break;
    }
  }
  return html + QStringLiteral("</body>");
}

QString DateText(const QDateTime& dt) { return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString(); }
} // namespace

TDemarr2::TDemarr2(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("Demarr2"));
  setWindowTitle(QStringLiteral("ZELVANE"));
  auto* main = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  main->addLayout(body, 1);

  OvcLookOutBar1 = new QListWidget(this);
  OvcLookOutBar1->setObjectName(QStringLiteral("OvcLookOutBar1"));
  OvcLookOutBar1->setMaximumWidth(180);
  const std::pair<QString, QString> items[] = {
      {QStringLiteral("Créer un nouveau dossier"), QString()},
      {QStringLiteral("Ouvrir un \ndossier existant"), QStringLiteral("Permet d'ouvrir un dossier")},
      {Tx(7001, "Ouvrir un dossier Exemple"), Tx(7002, "Permet de consulter un des dossiers exemples")}};
  FTaskPanel = new QWidget(this);
  auto* bar = new QVBoxLayout(FTaskPanel);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(new QLabel(Tx(7000, "Choisissez une tâche :"), FTaskPanel));
  OvcLookOutBar1->setParent(FTaskPanel);
  bar->addWidget(OvcLookOutBar1);
  for (const auto& [caption, hint] : items) {
    auto* item = new QListWidgetItem(caption, OvcLookOutBar1);
    item->setToolTip(hint);
  }
  connect(OvcLookOutBar1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { TaskClick(OvcLookOutBar1->row(item)); });
  body->addWidget(FTaskPanel);

  pgMain = new QStackedWidget(this);
  pgMain->setObjectName(QStringLiteral("pgMain"));
  body->addWidget(pgMain, 1);
  QWidget* pages[4];
  for (int i = 0; i < 4; ++i) {
    pages[i] = new QWidget(pgMain);
    pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
    pgMain->addWidget(pages[i]);
  }
  BuildWizard(pages[0]);
  BuildOpenPage(pages[1]);
  BuildExamplePage(pages[2]);
  reAccueil = new QTextBrowser(pages[3]);
  (new QVBoxLayout(pages[3]))->addWidget(reAccueil);
  connect(pgMain, &QStackedWidget::currentChanged, this, [this](int page) { SetHelpContext(FDeleteMode ? 116 : kHelpContexts[page]); });

  auto* buttons = new QHBoxLayout;
  Button4 = new QPushButton(QStringLiteral("Talvorin"), this);
  Button1 = new QPushButton(QStringLiteral("&Ok"), this);
  Button2 = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  Button1->setDefault(true);
  buttons->addWidget(Button4);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  if (btAide()) buttons->addWidget(btAide());
  main->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] {
    app::ShellFlags().StartingUp = false;
    reject();
  });
  connect(Button4, &QPushButton::clicked, this, [this] {
    // The maker-site default dossier, after the load options.
    accept();
    hide();
    LoadOptionsDialog().exec();
    LoadMakerSiteDossier();
  });

  FIdle = new QTimer(this);
  FIdle->setInterval(150);
  connect(FIdle, &QTimer::timeout, this, [this] {
    if (isVisible()) UpdateOk();
  });
  FormCreate();
}

void TDemarr2::Traduire() {
  // Texts of the language library; a text it lacks keeps the built-in French.
  const auto text = [](int id) { return shared::LanguageText(id, QString()); };
  if (const QString t = text(0); !t.isEmpty()) Button1->setText(t);
  if (const QString t = text(1); !t.isEmpty()) Button2->setText(t);
  const std::pair<int, int> tasks[] = {{1701, 1703}, {1702, 1704}}; // caption, hint
  for (int i = 0; i < 2 && i < OvcLookOutBar1->count(); ++i) {
    QListWidgetItem* item = OvcLookOutBar1->item(i);
    if (const QString t = text(tasks[i].first); !t.isEmpty()) item->setText(QString(t).remove(u'&'));
    if (const QString t = text(tasks[i].second); !t.isEmpty()) item->setToolTip(t);
  }
}

void TDemarr2::FormCreate() {
  TZelvaneForm::FormCreate();
  const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1280, 800);
  resize(std::max(int(std::lround(screen.width() * 0.66)), 730), std::max(height(), 560));
  const bool maker = app::ShellFlags().MakerSite;
  ckTrevix->setVisible(maker);
  ckPerso->setVisible(maker);
  btDirect->setVisible(maker);
  Button4->setVisible(maker);
  ckHisto->setChecked(true);
  ckEvaluation->setChecked(true);
  for (const TProfileEntry& e : WizardProfiles(ini::ProgramFolder(), settings::TDisplayProfiles::UserFolder())) {
    cbProfilFIR->addItem(ProfileCaption(e), e.Name);
    if (e.Marked) cbProfilFIR->setItemData(cbProfilFIR->count() - 1, QColor(Qt::blue), Qt::ForegroundRole);
  }
  cbProfilFIR->setCurrentIndex(0);
  QFile welcome(QDir(ini::ProgramFolder()).filePath(QStringLiteral("accueil.rtf")));
  if (const QString html = TranslatedWelcome(); !html.isEmpty()) reAccueil->setHtml(html);
  else if (welcome.open(QIODevice::ReadOnly)) richtext::TRtfReader::Read(welcome.readAll(), {reAccueil->document()});
  reAccueil->moveCursor(QTextCursor::Start); // the text opens at its top
  pgMain->setCurrentIndex(3);
  ebConsultant->setText(shared::SharedTexts().ConsultantName);
  ebOrganisme->setText(shared::SharedTexts().UserCompany);
  FillRecentList();
}

void TDemarr2::showEvent(QShowEvent* e) {
  TZelvaneForm::showEvent(e);
  (shared::Modules().NormalHistory ? rbNormal : rbSimplifie)->setChecked(true);
  FillRecentList();
  FIdle->start();
}

void TDemarr2::hideEvent(QHideEvent* e) {
  TZelvaneForm::hideEvent(e);
  if (!e->spontaneous()) FIdle->stop(); // the window stays between uses
}

void TDemarr2::FillRecentList() {
  FRows = StartWindowRows(RecentDossiers(), ini::ProgramFolder());
  // Shipped templates and examples are never offered for deletion.
  if (FDeleteMode)
    FRows.removeIf([](const TRecentRow& r) { return r.Model || IsShippedDossier(r.Path); });
  rvLastFiles->clear();
  for (const TRecentRow& r : FRows) {
    auto* item = new QTreeWidgetItem(rvLastFiles, {RecentRowCaption(r), r.Consultant, DateText(r.Opened), r.Path, r.Type});
    if (r.Model) {
      QFont bold = item->font(0);
      bold.setBold(true);
      for (int c = 0; c < 5; ++c) {
        item->setFont(c, bold);
        item->setForeground(c, QColor(0, 0, 128));
      }
    }
  }
  SetRecentView(FCompleteView);
  if (rvLastFiles->topLevelItemCount() > 0 && !FDeleteMode) { // nothing is chosen for a deletion
    rvLastFiles->setCurrentItem(rvLastFiles->topLevelItem(0));
    ReadHeaderOf(rvLastFiles->topLevelItem(0)->text(3));
  }
}

void TDemarr2::SetRecentView(bool complete) {
  FCompleteView = complete;
  QHeaderView* header = rvLastFiles->header();
  if (complete) {
    rvLastFiles->setColumnWidth(0, 268);
    rvLastFiles->setColumnHidden(1, true);
    rvLastFiles->setColumnWidth(2, 113);
    rvLastFiles->setColumnHidden(3, false);
    rvLastFiles->setColumnWidth(3, 218);
    rvLastFiles->setColumnHidden(4, true);
    header->setStretchLastSection(true);
  } else {
    rvLastFiles->setColumnWidth(0, 213);
    rvLastFiles->setColumnHidden(1, false);
    rvLastFiles->setColumnWidth(1, 162);
    rvLastFiles->setColumnWidth(2, 89);
    rvLastFiles->setColumnHidden(3, true);
    rvLastFiles->setColumnHidden(4, true);
  }
  FitRecentColumns();
}

void TDemarr2::FitRecentColumns() {
  // Each shown column at least its view's width and wide enough for its heading and its texts (the
  // bold model rows too); the names take at most about half the list, the locations the rest.
  const int least[] = {FCompleteView ? 268 : 213, 162, FCompleteView ? 113 : 89};
  const int room = rvLastFiles->viewport()->width();
  for (int c = 0; c < 3; ++c) {
    if (rvLastFiles->isColumnHidden(c)) continue;
    rvLastFiles->resizeColumnToContents(c); // the heading's and the texts' width
    int wanted = std::max(least[c], rvLastFiles->columnWidth(c));
    if (c == 0) wanted = std::min(wanted, std::max(least[c], room * 45 / 100));
    rvLastFiles->setColumnWidth(c, wanted);
  }
}

void TDemarr2::ReadHeaderOf(const QString& path) {
  FSelectionValid = false;
  const QString dossier = Tx(7013, "Dossier :"), consultant = Tx(7014, "Consultant :"), modified = Tx(7015, "Modifié le :");
  lbDossier->setText(dossier);
  lbConsultant->setText(consultant);
  lbModifie->setText(modified);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  try {
    const TZ6Dossier header(path);
    FSelectionValid = header.Histo || header.Previs || header.Tres;
    lbDossier->setText(dossier + u' ' + header.Nom);
    lbConsultant->setText(consultant + u' ' + header.Consultant);
    lbModifie->setText(modified + u' ' + header.FileDate.date().toString(QStringLiteral("dd/MM/yyyy")));
  } catch (const ui::EAbort&) {
  } catch (const std::exception& e) {
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

QString TDemarr2::SelectedBrowsedFile() const {
  const QListWidgetItem* item = tvListView->currentItem();
  return item ? item->data(Qt::UserRole).toString() : QString();
}

QString TDemarr2::SelectedExample() const {
  const QModelIndex index = StShellTreeView2->currentIndex();
  const QString path = index.isValid() && FExamples->Model() ? FExamples->Model()->filePath(index) : QString();
  return QFileInfo(path).isFile() ? path : QString();
}

TStartWindowSelection TDemarr2::Selection() const {
  TStartWindowSelection s;
  s.Page = TStartWindowSelection::TPage(pgMain->currentIndex());
  s.RecentTab = pgDossiers->currentIndex() == 0;
  s.RecentRowSelected = rvLastFiles->currentItem() != nullptr;
  s.BrowsedFile = SelectedBrowsedFile();
  s.ExampleFileSelected = !SelectedExample().isEmpty();
  return s;
}

void TDemarr2::UpdateOk() {
  try {
    const TStartWindowSelection s = Selection();
    bool enabled = StartWindowOkEnabled(s);
    if (FDeleteMode)
      enabled = (!s.RecentTab && CheckBox2->isChecked() && tvFiles->currentIndex().isValid()) || !s.BrowsedFile.isEmpty() ||
                (s.RecentTab && s.RecentRowSelected);
    Button1->setEnabled(enabled);
  } catch (...) {
  }
}

void TDemarr2::TaskClick(int item) {
  OvcLookOutBar1->setCurrentRow(item);
  pgMain->setCurrentIndex(item);
  if (item == 0) {
    Button1->setEnabled(false);
    ebdossier->clear(); // a new dossier's name, not the last one typed
    PrepareWizardTree();
    ShowWizardStep(0);
  } else if (item == 1) {
    pgDossiers->setCurrentIndex(rvLastFiles->topLevelItemCount() > 0 ? 0 : 1);
  } else if (item == 2) {
    FExamples->Prepare();
  }
}

void TDemarr2::PrepareBrowseTree() { FBrowseFolders->Prepare(); }

void TDemarr2::PrepareWizardTree() { FWizardFolders->Prepare(); }

QString TDemarr2::ShowFolderTree(QTreeView& tree, QFileSystemModel& model, const QString& current) {
  model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  for (int c = 1; c < 4; ++c) tree.hideColumn(c);
  const TBrowseFolders f = BrowseFolders();
  tree.setRootIndex(model.setRootPath(f.Root.isEmpty() ? QStringLiteral("/") : f.Root));
  // Kept on the folder while the folders above it are listed and sorted.
  const QString folder = current.isEmpty() ? f.Start : current;
  (new app::TFolderTreeFollow(tree, model))->Follow(folder);
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

void TDemarr2::ShowWizardStep(int step) {
  FSteps->setCurrentIndex(step);
  btPrecedent->setVisible(step > 0);
  QFont font = btSuivant->font();
  font.setBold(step == 2);
  btSuivant->setFont(font);
  btSuivant->setText(step == 2 ? Tx(7125, "&Terminer") : Tx(7124, "Etape &suivante"));
  if (step == 0) btSuivant->setEnabled(true);
  if (step == 1) {
    btSuivant->setEnabled(!ebdossier->text().isEmpty() && !ebDirectory->text().isEmpty());
    ebdossier->setFocus();
  }
  if (step == 2) {
    btSuivant->setEnabled(true);
    const auto para = [](const QString& text) { return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"); };
    const auto field = [](const QString& label, const QString& value) {
      return QStringLiteral("<p>") + label.toHtmlEscaped() + QStringLiteral("<br><b>") + value.toHtmlEscaped() + QStringLiteral("</b></p>");
    };
    FSummary->setText(para(Tx(7126, "ZELVANE a maintenant toutes les informations requises pour votre nouveau projet.")) +
                      field(Tx(7127, "Nom de votre dossier :"), ebdossier->text()) +
                      field(Tx(7128, "Répertoire d'enregistrement :"), ebDirectory->text()) +
                      para(Tx(7129, "Si vous voulez modifier certains choix, cliquez sur le bouton \"Etape précédente\" pour revenir en arrière.")) +
                      para(Tx(7130, "Cliquez sur le bouton Terminer en bas à droite pour fermer cette fenêtre et commencer la saisie de vos "
                                    "données.")));
  }
}

TNewDossierChoices TDemarr2::WizardChoices() const {
  TNewDossierChoices c;
  c.History = ckHisto->isChecked();
  c.NormalHistory = rbNormal->isChecked();
  c.Forecast = ckPrevis->isChecked();
  c.Valuation = ckEvaluation->isChecked();
  c.Trevix = ckTrevix->isChecked();
  c.Personnel = ckPerso->isChecked();
  c.Profile = cbProfilFIR->currentData().toString();
  c.Directory = ebDirectory->text();
  c.Name = ebdossier->text();
  c.Consultant = ebConsultant->text();
  c.Firm = ebOrganisme->text();
  return c;
}

void TDemarr2::btSuivantClick() {
  btPrecedent->show();
  const int step = FSteps->currentIndex();
  if (step == 1 && !AcceptWizardStep2(WizardChoices())) return;
  if (step == 2) return Finish();
  ShowWizardStep(step + 1);
}

void TDemarr2::btPrecedentClick() {
  ShowWizardStep(std::max(0, FSteps->currentIndex() - 1));
  btSuivant->setEnabled(true);
}

void TDemarr2::Finish() {
  const TNewDossierChoices c = WizardChoices();
  shared::TModules& m = shared::Modules();
  const shared::TModules before = m;
  m.HistoryModule = c.History;
  m.TrevixModule = c.Trevix;
  m.PersonnelModule = c.Personnel;
  done(QDialog::Accepted);
  hide();
  try {
    // Not created (the current dossier kept, or the switch of history declined): its modules stay.
    if (!CreateNewDossier(c)) m = before;
  } catch (const std::exception& e) {
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

void TDemarr2::OpenSelectedDossier() {
  const TStartWindowSelection s = Selection();
  const QString recent = rvLastFiles->currentItem() ? rvLastFiles->currentItem()->text(3) : QString();
  const QString path = SelectedDossierPath(s, recent);
  if (path.isEmpty()) return;
  try {
    dossier::OpenDossier(path, rbFormules->isChecked());
  } catch (const ui::EAbort&) {
  } catch (const std::exception& e) {
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

void TDemarr2::OkClick() {
  if (pgMain->currentIndex() == 2) {
    const QString example = SelectedExample();
    if (example.isEmpty()) return;
    hide();
    done(QDialog::Accepted);
    try {
      dossier::OpenDossier(example, true);
    } catch (const ui::EAbort&) {
    } catch (const std::exception& e) {
      ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
    }
    return;
  }
  hide();
  if (FSelectionValid) OpenSelectedDossier();
  done(QDialog::Accepted);
}

void TDemarr2::HideTaskBar() { FTaskPanel->hide(); }

bool TDemarr2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ebDirectory && event->type() == QEvent::MouseButtonDblClick) {
    ebDirectory->setText(ToggleNameInDirectory(ebDirectory->text(), ebdossier->text()));
    ebDirectory->end(false);
    return true;
  }
  if (watched == rvLastFiles->viewport() && event->type() == QEvent::Resize) FitRecentColumns();
  return TZelvaneForm::eventFilter(watched, event);
}

void TDemarr2::ZoomForm(QWidget* form, bool keepHeight) {
  const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const TZoomResult r = dossier::ZoomForm(form->geometry(), screen->size(), keepHeight);
  if (r.Maximised) form->showMaximized();
  else form->setGeometry(r.Geometry);
}

TDemarr2& StartWindow() {
  // Built anew once the interface changed language: its texts are set as it is built.
  static QPointer<TDemarr2> window;
  static int language = 0;
  if (window && language != shared::LibraryLanguageIndex() && !window->isVisible()) delete window.data();
  if (!window) {
    language = shared::LibraryLanguageIndex();
    window = new TDemarr2(QApplication::activeWindow());
  }
  return *window;
}

namespace {
// The window without its task bar, on the page of a task bar item.
int ShowTaskPage(const QString& caption, int item) {
  TDemarr2& w = StartWindow();
  w.setWindowTitle(caption);
  w.HideTaskBar();
  w.TaskClick(item);
  TDemarr2::ZoomForm(&w, false);
  return w.exec();
}
} // namespace

int ShowOpenDossierWindow(const QString&) { return ShowTaskPage(Tx(7022, "Ouvrir un dossier"), 1); }

int ShowNewDossierPage() { return ShowTaskPage(Tx(7023, "Créer un nouveau dossier"), 0); }

int ShowExamplePage() { return ShowTaskPage(Tx(7024, "Ouvrir un dossier exemple"), 2); }

} // namespace zelvane::dossier
