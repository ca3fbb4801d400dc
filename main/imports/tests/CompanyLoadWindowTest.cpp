// The company load through the real main window: its menu items and the registration-number box,
// into the history book, from tables the export converter wrote.
#include "main/dossier/RAZZelvane.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/MenuTranslations.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/imports/CgaStore.h"
#include "main/imports/forms/CGAForm.h"
#include "main/imports/forms/UlmexForm.h"
#include "main/imports/forms/TrevixForms.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/imports/TrevixMode.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/NembraForm.h"
#include "main/imports/forms/KorvaNembraForms.h"
#include <QPlainTextEdit>
#include "main/imports/forms/SourceRequests.h"
#include "main/imports/tests/WindowTestState.h"
#include "main/imports/tests/NembraService.h"
#include "platform/ini/Secrets.h"
#include "main/imports/tests/ConvertedStore.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ipc/Message.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/vendor/VendorStore.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <QLabel>
#include <QRadioButton>
#include <QCheckBox>
#include <QMenu>
#include <QKeyEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::imports::forms;

namespace {

const imports::testing::TExportCompany kAtelier{
    "ATELIERS VELLORIN", "12345678900012", {{"AA", {3000, 2000, 1000}}, {"AB", {33.5, 22.5, 11.5}}, {"AF", {0, 7, 0}}}};
const imports::testing::TExportCompany kOther{"BORELIA SARL", "98765432100010", {{"AA", {9, 8, 7}}, {"AF", {40.75, 30, 20}}}};

// Runs `command` and, once its window is the modal one, `body` on it; the window is closed
// afterwards. Returns the object name of the modal window seen (empty when none was modal).
QString WhileModal(app::TZelvaneHistPrev& main, const char* command, const std::function<void(QWidget*)>& body) {
  QString seen;
  QTimer timer; // gone with the call: a command that returns at once leaves nothing pending
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    seen = modal->objectName();
    body(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) dialog->reject();
  });
  timer.start(0);
  main.RunCommand(QString::fromLatin1(command));
  return seen;
}

class CompanyLoadWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() { imports::testing::StartWindowApplication("company_load_window"); }
  void SetUp() override {
    imports::testing::ResetWindowState(FDir);
    FScope = std::make_unique<ui::TMessageSinkScope>(FSink);
    ASSERT_TRUE(imports::testing::WriteConvertedStore(FDir.filePath("in"), FDir.filePath("store/KorvaDVD"), {kAtelier, kOther}));
    vendor::SetVendorLibrary(std::make_unique<vendor::TVendorStore>(FDir.filePath("store")));
  }
  void TearDown() override {
    for (auto& child : app::ChildForms()) delete child.data();
    app::SetDossierServices(nullptr);
    vendor::SetVendorLibrary(nullptr);
    app::SetTerminateHandler(nullptr);
    shared::ReleaseBooks();
    FScope.reset();
    ini::SetProgramFolder(QString());
  }
  // The main window started, the dossier services and the company load installed, the search
  // choosing company `index` of the store and the year dialog answered OK.
  void Start(app::TZelvaneHistPrev& main, int index) {
    QElapsedTimer t;
    t.start();
    while (app::ShellFlags().StartingUp && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(app::ShellFlags().StartingUp);
    dossier::RazStore().LoadFiles();
    app::SetDossierServices(&FServices);
    // A dossier with its history: the load's menu items are on.
    shared::Modules().HistoryModule = true;
    main.CreateModelChild(shared::ckHistory);
    main.EnableMenuItems();
    InstallCompanyLoad(&main);
    auto& store = dynamic_cast<vendor::TVendorStore&>(vendor::VendorLibrary());
    store.SetSearchHandler([this, index](const QList<vendor::TVendorCompany>&, bool single) {
      Searches << single;
      return QList<int>{index};
    });
    HistoryCompanyLoadHost().SelectYearsHook = [this](imports::TYearSelection& s) {
      Selections << s.DossierName();
      return true;
    };
  }
  // The history figures of the row whose vendor code is `code`, columns 1..3.
  static QList<double> Figures(const QString& code) {
    const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
    if (!history) return {};
    history->SetSheet(1);
    for (int r = 20; r <= history->LastRow(); ++r)
      if (history->Text(r, 55) == code) return {history->Number(r, 3), history->Number(r, 4), history->Number(r, 5)};
    return {};
  }
  // Start, then the vendor view (kind 7) made; the F3 presses its sheet receives counted in FKeys.
  app::TMDIChildForm* StartWithVendorView(app::TZelvaneHistPrev& main) {
    Start(main, 0);
    main.CreateModelChild(shared::ckVendorView);
    auto* view = dynamic_cast<app::TMDIChildForm*>(app::ChildForms()[shared::ckVendorView].data());
    if (!view || !view->F1Book()) return nullptr;
    QWidget* target = view->F1Book()->focusProxy() ? view->F1Book()->focusProxy() : view->F1Book();
    target->installEventFilter(&FKeys);
    return view;
  }
  QStringList Shown() const {
    QStringList texts;
    for (const ui::TMessageRequest& r : FSink.Requests) texts << r.text;
    return texts;
  }

  QTemporaryDir FDir;
  ui::TScriptedMessageSink FSink;
  std::unique_ptr<ui::TMessageSinkScope> FScope;
  // The resets of the dossier; the rest as without a dossier subsystem.
  dossier::TResetServices FServices;
  QList<bool> Searches;
  QStringList Selections;
  struct TKeys : QObject {
    int F3 = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) ++F3;
      return false;
    }
  } FKeys;
};

TEST_F(CompanyLoadWindow, CtrlDLoadsThreeYearsIntoTheHistory) {
  app::TZelvaneHistPrev main;
  Start(main, 0);
  QAction* item = main.Command(QStringLiteral("MenuKorva32"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->shortcut().toString(), "Ctrl+D");
  item->trigger();

  EXPECT_EQ(Searches, QList<bool>{true}) << Shown().join("\n").toStdString();  // the single-company search
  ASSERT_EQ(Selections.size(), 1);
  EXPECT_TRUE(shared::Modules().HistoryModule);
  ASSERT_TRUE(app::ChildForms()[shared::ckHistory]);
  // Oldest year in column 1, the newest in column 3; a zero stays a zero.
  EXPECT_EQ(Figures("AA"), (QList<double>{1000, 2000, 3000}));
  EXPECT_EQ(Figures("AB"), (QList<double>{11.5, 22.5, 33.5}));
  EXPECT_EQ(Figures("AF"), (QList<double>{0, 7, 0}));
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  EXPECT_EQ(history->Text(1, 17, 5), "31/12/2003");
  EXPECT_EQ(history->Number(1, 18, 3), 12);
  EXPECT_EQ(app::GetHistCodeValue("Div1000", 3).toString(), "123456789");
  EXPECT_EQ(app::GetHistCodeValue("Div1010", 1).toString(), "ATELIERS VELLORIN");
  EXPECT_EQ(app::GetParamValue("10010000190"), "12345678900012");
  EXPECT_EQ(app::GetParamValue("10010000060"), Selections.front());
  EXPECT_EQ(CompanyLoadTag(), 1);
  EXPECT_TRUE(app::Zelvane().Modified);
  EXPECT_FALSE(app::ShellFlags().SuppressSelectionExtras);
}

TEST_F(CompanyLoadWindow, MenuItemsAndTheRemoteSwitch) {
  app::TZelvaneHistPrev main;
  Start(main, 1);
  // "remote" = 1 in the vendor's settings: Ctrl+D rewrites it, asks for a restart and loads nothing.
  ini::TIniFile(shared::kKorvaIni).WriteInteger("api", "remote", 1);
  main.Command(QStringLiteral("MenuKorva32"))->trigger();
  EXPECT_TRUE(Searches.isEmpty());
  EXPECT_TRUE(Shown().join('\n').contains("quitter ZELVANE et le relancer"));
  EXPECT_EQ(ini::TIniFile(shared::kKorvaIni).ReadInteger("api", "remote", -1), 0);

  // By all criteria: the multi-company search, into the history.
  main.Command(QStringLiteral("Partouslescritres1"))->trigger();
  EXPECT_EQ(Searches, QList<bool>{false});
  EXPECT_EQ(Figures("AA"), (QList<double>{7, 8, 9}));

  // The Internet switch only changes the mode in memory.
  QAction* internet = main.Command(QStringLiteral("KorvaInternet1"));
  ASSERT_TRUE(internet);
  internet->setChecked(true);
  main.RunCommand(QStringLiteral("KorvaInternet1"));
  EXPECT_TRUE(RemoteAccessMode());
  internet->setChecked(false);
  main.RunCommand(QStringLiteral("KorvaInternet1"));
  EXPECT_FALSE(RemoteAccessMode());
}

TEST_F(CompanyLoadWindow, RegistrationNumberBoxLoadsThatCompany) {
  app::TZelvaneHistPrev main;
  Start(main, 1);
  auto* box = main.findChild<QLineEdit*>(QStringLiteral("Edit1"));
  ASSERT_TRUE(box);
  EXPECT_EQ(box->placeholderText(), "SIRET KORVA");
  for (const char* bad : {"12345678", "12345678A", "1234567890"}) {
    box->setText(bad);
    main.RunCommand(QStringLiteral("Edit1"));
    EXPECT_EQ(Shown().last(), "le SIREN doti fait exactement 9 chiffres") << bad;
  }
  const int before = int(FSink.Requests.size());
  box->setText("123456789");
  main.RunCommand(QStringLiteral("Edit1"));
  QElapsedTimer t;
  t.start();
  while (Figures("AA").value(2) != 3000 && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // The confirmation, then the preselected company without a search.
  ASSERT_GT(int(FSink.Requests.size()), before);
  EXPECT_TRUE(FSink.Requests[before].text.startsWith("Etes-vous sûr de vouloir remplacer le dossier "));
  EXPECT_TRUE(Searches.isEmpty());
  EXPECT_EQ(Figures("AA"), (QList<double>{1000, 2000, 3000}));
}

// The vendor software's list of registration numbers: one source per number, an unknown one named
// in a message, the others chosen in the selection and loaded through the sources.
TEST_F(CompanyLoadWindow, VendorListLoadsThroughTheSources) {
  app::TZelvaneHistPrev main;
  Start(main, 0);
  QStringList names;
  HistoryCompanyLoadHost().SelectYearsHook = [&](imports::TYearSelection& s) {
    for (const auto& f : s.Frames()) names << f.Name;
    s.Choose(0, 1, 2); // BORELIA's oldest year into column 1 only
    s.Choose(0, 2, 0);
    s.Choose(0, 3, 0);
    s.SelectIdentity(0);
    return true;
  };
  ipc::TMessage m;
  m.Msg = ipc::WM_COPYDATA;
  m.CopyData = ipc::MakeCopyDataText(7, QStringLiteral("987654321;555555555"));
  main.WndProc(m);
  EXPECT_EQ(names, QStringList{"BORELIA SARL"});
  EXPECT_TRUE(Shown().contains("Entreprise introuvable : 555555555")) << Shown().join("\n").toStdString();
  EXPECT_EQ(Figures("AA"), (QList<double>{7, 0, 0}));
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  EXPECT_EQ(history->Text(1, 17, 3), "31/12/2001");
  EXPECT_EQ(app::GetParamValue("10010000190"), "987654321");
  EXPECT_FALSE(app::ShellFlags().SuppressSelectionExtras);
}

// A member of a management centre's database: chosen in the dialog, loaded by its button.
TEST_F(CompanyLoadWindow, CgaMemberLoadsFromTheDialog) {
  app::TZelvaneHistPrev main;
  Start(main, 0);
  using mdb::TMdbKind;
  imports::CgaStore().SetTables(
      {"dbo_societe",
       {{"Code_adh", TMdbKind::Number}, {"dateclot", TMdbKind::Date}, {"siret", TMdbKind::Text}, {"nom", TMdbKind::Text}},
       {{"12", "2023-12-31 00:00:00", "11122233300011", "MOULIN"}, {"70000", "2023-12-31 00:00:00", "44455566600011", "FOURNIL"},
        {"70000", "2022-12-31 00:00:00", "44455566600011", "FOURNIL"}}},
      {"dbo_filiars", {{"Code_adh", TMdbKind::Number}, {"dateclot", TMdbKind::Date}},  {}}, "cga.mdb");
  // The history's own codes of three characters read "L" + code: one of them, present in both years.
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  int row = 0;
  for (int r = 20; r <= history->LastRow() && !row; ++r)
    if (history->Text(1, r, 55).size() == 2 && !history->CellFormat(1, r, 5).Locked) row = r;
  ASSERT_GT(row, 0);
  const QString code = history->Text(1, row, 55);
  mdb::TMdbTable filiars{"dbo_filiars", {{"Code_adh", TMdbKind::Number}, {"dateclot", TMdbKind::Date}}, {}};
  imports::CgaStore().SetTables(imports::CgaStore().Societe(), filiars, "cga.mdb");
  mdb::TMdbTable societe = imports::CgaStore().Societe();
  societe.Columns.push_back({code, TMdbKind::Number});
  societe.Rows[0] << "1";
  societe.Rows[1] << "42.5";
  societe.Rows[2] << "41";
  imports::CgaStore().SetTables(societe, filiars, "cga.mdb");

  QStringList names;
  HistoryCompanyLoadHost().SelectYearsHook = [&](imports::TYearSelection& s) {
    for (const auto& f : s.Frames()) names << f.Name;
    return true;
  };
  // The dialog is modal: the command returns once it is closed.
  const QString modal = WhileModal(main, "ChargeruneentrepriseCGA", [&](QWidget*) {
    TCGAForm& form = CGAForm();
    ASSERT_TRUE(form.isVisible());
    form.Edit1()->setText("4445");
    QTest::mouseClick(form.findChild<QPushButton*>("Button3"), Qt::LeftButton);
    EXPECT_EQ(form.Societe()->currentRow(), 1);
    QTest::mouseClick(form.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  });
  TCGAForm& form = CGAForm();
  EXPECT_EQ(modal, "TCGAForm");
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(names, QStringList{"FOURNIL"});
  // One company: its two years in columns 2 and 3, newest last.
  EXPECT_EQ(history->Number(1, row, 4), 41);
  EXPECT_EQ(history->Number(1, row, 5), 42.5);
  EXPECT_EQ(history->Text(1, 17, 5), "31/12/2023");
  delete &form;
}

// An international record: a click only selects, a double-click loads after the confirmation.
TEST_F(CompanyLoadWindow, UlmexRecordLoadsOnDoubleClick) {
  app::TZelvaneHistPrev main;
  Start(main, 0);
  const QByteArray xml = "<TRANSFERED_DATA><RECORD consolidation=\"U\"><_CORVANEID>FR1</_CORVANEID><_NAME>GAMMA</_NAME>"
                         "<ACCOUNTS_SECTION><ACCOUNTS><_CLOSINGDATE>20231231</_CLOSINGDATE><_NUMBERMONTHS>12</_NUMBERMONTHS>"
                         "<_TURN>1234.5</_TURN></ACCOUNTS></ACCOUNTS_SECTION></RECORD></TRANSFERED_DATA>";
  TUlmexForm form(imports::TUlmexExport::Parse(xml, "export.xml"));
  form.show();
  QListWidget* list = form.ListBox1();
  ASSERT_EQ(list->count(), 1);
  const QRect rect = list->visualItemRect(list->item(0));
  const int before = int(FSink.Requests.size());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(int(FSink.Requests.size()), before); // a click asks nothing
  FSink.Answer(ui::mrOk);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  ASSERT_GT(int(FSink.Requests.size()), before);
  EXPECT_TRUE(FSink.Requests[before].text.startsWith("Etes-vous sûr de vouloir remplacer le dossier "));
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  const int col = shared::FindCodeColumn(history.get(), "80000-7000");
  ASSERT_GT(col, 0);
  int row = 0;
  for (int r = 20; r <= history->LastRow() && !row; ++r)
    if (history->Text(1, r, col) == "TURN") row = r;
  ASSERT_GT(row, 0);
  EXPECT_EQ(history->Number(1, row, 5), 1234.5);
  EXPECT_EQ(history->Text(1, 17, 5), "31/12/2023");
  EXPECT_EQ(app::GetParamValue("10010000060"), "GAMMA");
}

// The vendor-database view gets its menu; "Paramètres Trevix" writes the country format and masks
// the presentation rows at zero.
TEST_F(CompanyLoadWindow, TrevixWindowMenuAndParameters) {
  app::TZelvaneHistPrev main;
  Start(main, 0);
  main.CreateModelChild(shared::ckVendorView);
  QWidget* view = app::ChildForms()[shared::ckVendorView];
  ASSERT_TRUE(view);
  auto* bar = view->findChild<QMenuBar*>("TrevixMenu");
  ASSERT_TRUE(bar);
  QStringList items;
  for (QAction* a : bar->actions().first()->menu()->actions())
    if (a->isVisible() && !a->isSeparator()) items << a->text();
  // Their texts from the language library.
  EXPECT_EQ(items, QStringList({"Charger une (des) entreprise(s) du DVD de KORVA©", "Charger une entreprise par &Internet", "&Paramètres..."}));
  EXPECT_EQ(bar->actions().first()->text(), "&Historique");
  // "Charger une entreprise par &Internet" opens the export file dialog.
  QString opened;
  QTimer probe;
  probe.setInterval(20);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = modal->metaObject()->className();
      modal->close();
    }
  });
  probe.start();
  QAction* internet = bar->findChild<QAction*>("ChargeruneentrepriseparInternet1");
  ASSERT_TRUE(internet);
  internet->trigger();
  probe.stop();
  EXPECT_EQ(opened, QStringLiteral("zelvane::imports::forms::TKorva16Dlg"));
  const shared::TBookRef book = shared::GetBookByIndex(shared::biVendorView);
  ASSERT_TRUE(book);
  TTrevixParamDlg dialog(*book);
  EXPECT_EQ(dialog.cbPays()->count(), 6);
  EXPECT_EQ(dialog.cbPays()->itemText(3), "Allemagne");
  dialog.cbPays()->setCurrentIndex(4);
  dialog.ApercuClick();
  const int choices = shared::FindSheetIndexNoCase(book.get(), "Choix et menus");
  EXPECT_EQ(book->Number(choices, 1, 2), 5);
}

// A file imported while the dossier has the vendor view: the view comes forward on "Présentation"
// and its "&France" runs again, the rows without a figure masked, its columns fitted.
TEST_F(CompanyLoadWindow, AFileImportInTheVendorViewMasksItsPresentationAgain) {
  app::TZelvaneHistPrev main;
  app::TMDIChildForm* view = StartWithVendorView(main);
  ASSERT_TRUE(view);
  main.SelectKindTab(shared::ckHistory);
  const shared::TBookRef book = shared::GetBookByIndex(shared::biVendorView);
  const int presentation = shared::FindSheetIndexNoCase(book.get(), QStringLiteral("Présentation"));
  ASSERT_GT(presentation, 0);
  const auto hidden = [&] {
    const int keep = book->Sheet();
    book->SetSheet(presentation);
    int n = 0;
    for (int r = 5; r <= book->LastRow(); ++r) n += book->RowHidden(r) ? 1 : 0;
    book->SetSheet(keep);
    return n;
  };
  imports::TTrevixMode::ShowPresentationRows(*book);
  ASSERT_EQ(hidden(), 0);
  FKeys.F3 = 0; // the import's presses only
  QDir().mkpath(FDir.filePath("export"));
  const QString path = FDir.filePath("export/societe.asc");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"NOM\",\"ATELIERS VELLORIN\"\n\"DATECLOT\",\"31/12/2023\",\"31/12/2022\"\n\"MOIS\",\"12\",\"12\"\n\"AA\",\"300\",\"200\"\n");
  }
  FSink.Answer(ui::mrOk); // the replacement confirmed
  bool imported = false;
  QTimer drive;
  drive.setInterval(20);
  QObject::connect(&drive, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TKorva16Dlg*>(QApplication::activeModalWidget());
    if (!dialog || imported) return;
    dialog->SelectFolder(FDir.filePath("export"));
    dialog->SelectFile(path);
    if (!dialog->Button1->isEnabled()) return;
    imported = true;
    dialog->Button1->click();
  });
  drive.start();
  QAction* internet = view->findChild<QAction*>("ChargeruneentrepriseparInternet1");
  ASSERT_TRUE(internet);
  internet->trigger();
  drive.stop();
  const int f3 = FKeys.F3;
  ASSERT_TRUE(imported) << Shown().join("\n").toStdString();
  EXPECT_EQ(main.CurrentTabKind(), int(shared::ckVendorView));
  EXPECT_EQ(main.CurrentDocument(), view);
  EXPECT_EQ(view->F1Book()->Sheet(), presentation) << "the view shows the presentation";
  QAction* france = view->findChild<QAction*>("Pays1");
  ASSERT_TRUE(france);
  EXPECT_TRUE(france->isChecked());
  EXPECT_GT(hidden(), 0) << "the rows without a figure masked again";
  EXPECT_GE(f3, 1);
}

// A load from the vendor database into its view: the view then speaks and formats as the country
// chosen (France: "Français", "France"), its items ticked, and F3 fits its columns after the load;
// the parameters dialog and the menu read the language library (German here).
TEST_F(CompanyLoadWindow, TrevixViewFollowsTheLoadedCountryAndTheLanguage) {
  app::TZelvaneHistPrev main;
  app::TMDIChildForm* view = StartWithVendorView(main);
  ASSERT_TRUE(view);
  const shared::TBookRef book = shared::GetBookByIndex(shared::biVendorView);
  ASSERT_TRUE(book);
  const int choices = shared::FindSheetIndexNoCase(book.get(), "Choix et menus");
  ASSERT_GT(choices, 0);
  book->SetNumber(choices, 1, 2, 3); // "Royaume Uni" and "Anglais" before the load
  book->SetNumber(choices, 2, 2, 3);
  FKeys.F3 = 0; // the load's presses only
  VendorViewCompanyLoadHost().ChooseCountryHook = [] { return 0; }; // "France"
  VendorViewCompanyLoadHost().SelectYearsHook = [](imports::TYearSelection&) { return true; };
  ASSERT_TRUE(LoadVendorCompanies(*view)) << Shown().join("\n").toStdString();
  EXPECT_EQ(book->Number(choices, 1, 2), 1);
  EXPECT_EQ(book->Number(choices, 2, 2), 1);
  for (const char* item : {"Langue1", "Pays1"}) {
    QAction* a = view->findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_TRUE(a) << item;
    EXPECT_TRUE(a->isChecked()) << item;
  }
  EXPECT_EQ(FKeys.F3, 1) << "the country format's, the load's is posted";
  QApplication::processEvents();
  EXPECT_EQ(FKeys.F3, 2);
  VendorViewCompanyLoadHost().ChooseCountryHook = nullptr;
  VendorViewCompanyLoadHost().SelectYearsHook = nullptr;

  // German: the menu and the parameters dialog in German.
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  shared::SetLanguageIndex(3);
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  app::ApplyMenuTranslations(*view, app::VendorWindowMenuTranslations());
  auto* menu = view->findChild<QMenu*>("Trevix1");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title(), "&Historie");
  EXPECT_EQ(view->findChild<QAction*>("MenuKorva32")->text(), QString::fromUtf8("Ein (oder mehrere) Unternehmen von der KORVA©-DVD laden"));
  EXPECT_EQ(view->findChild<QAction*>("ChargeruneentrepriseparInternet1")->text(), QString::fromUtf8("Ein Unternehmen über das &Internet laden"));
  EXPECT_EQ(view->findChild<QAction*>("Paramtres1")->text(), "&Einstellungen...");
  {
    TTrevixParamDlg dialog(*book);
    EXPECT_EQ(dialog.windowTitle(), "Trevix-Parameter");
    EXPECT_EQ(dialog.cbLignesNulles()->text(), "Zeilen mit dem Wert 0 &anzeigen");
    EXPECT_EQ(dialog.rbPassif()->text(), "auf der Passivseite");
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
    for (const char* text : {"&Ok", "Abbrechen", "&Hilfe", "&Vorschau"}) EXPECT_TRUE(buttons.contains(QString::fromUtf8(text))) << text;
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
    for (const char* text : {"Übersetzen &in:", "&Wahl des Landes", "Gezeichnetes, nicht eingefordertes Kapital:"})
      EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  }
  shared::SetLanguageIndex(1);
  shared::LoadLanguageLibrary(1);
}

} // namespace

namespace {

// The loopback service as the Nembra settings of the test's configuration.
void UseNembraService(const imports::testing::TNembraService& service) {
  shared::WriteIniString(QStringLiteral("Nembra"), QStringLiteral("url"), service.Url());
  shared::WriteIniString(QStringLiteral("Nembra"), QStringLiteral("ClearTextLocal"), QStringLiteral("1"));
  shared::WriteIniString(QStringLiteral("Nembra"), QStringLiteral("username"), QStringLiteral("zelvane"));
  ASSERT_TRUE(ini::WriteSecret(QStringLiteral("Nembra"), QStringLiteral("password"), QStringLiteral("secret")));
  shared::WriteIniString(QStringLiteral("Internet"), QStringLiteral("TimeOut"), QStringLiteral("1000"));
}

} // namespace

// Two companies searched (letters typed are dropped), added, a fourth refused, then loaded: the
// service's three years into the history, oldest in column 1.
TEST_F(CompanyLoadWindow, NembraCompaniesLoadFromTheDialog) {
  imports::testing::TNembraService service({QStringLiteral(ZELVANE_PROGRAM_DIR "/nembra/equivalence.xml")});
  ASSERT_GT(service.Port, 0);
  app::TZelvaneHistPrev main;
  Start(main, 0);
  UseNembraService(service);
  QStringList names;
  HistoryCompanyLoadHost().SelectYearsHook = [&](imports::TYearSelection& s) {
    for (const auto& f : s.Frames()) names << f.Name;
    // The first company's three years, oldest into column 1, and its identity.
    for (int column = 1; column <= 3; ++column) s.Choose(0, column, column + 1);
    s.SelectIdentity(0);
    return true;
  };
  QStringList seen, listed;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TfrmNembra*>(QApplication::activeModalWidget());
    if (!form) return;
    const auto search = [&](const char* typed) {
      form->Edit1()->clear();
      QTest::keyClicks(form->Edit1(), QString::fromLatin1(typed));
      QTest::mouseClick(form->Chercher(), Qt::LeftButton);
    };
    QTest::keyClicks(form->Edit1(), "1234a5678");
    seen << QString::number(form->Chercher()->isEnabled()); // eight digits: no search
    search("12345678x9");
    seen << form->Edit1()->text() << form->Label4()->text() << form->Nom()->text() << form->AdresseLabel()->text()
         << form->ExercicesLabel()->text();
    QTest::mouseClick(form->Ajouter(), Qt::LeftButton);
    search("222222222"); // a malformed answer: a message, nothing to add, the first company kept
    seen << QString::number(form->Ajouter()->isEnabled()) << form->Nom()->text();
    for (const char* siren : {"987654321", "111222333", "444555666"}) {
      search(siren);
      QTest::mouseClick(form->Ajouter(), Qt::LeftButton);
    }
    for (int i = 0; i < form->Entreprises()->count(); ++i) listed << form->Entreprises()->item(i)->text();
    form->Entreprises()->setCurrentRow(2);
    QTest::mouseClick(form->Enlever(), Qt::LeftButton);
    QTest::mouseClick(form->Charger(), Qt::LeftButton);
  });
  main.RunCommand(QStringLiteral("ChargeruneenytrepriuseNembra1"));
  ASSERT_EQ(seen.size(), 8) << Shown().join("\n").toStdString();
  EXPECT_EQ(seen[0], "0");
  EXPECT_EQ(seen[1], "123456789");
  EXPECT_EQ(seen[2], "Comptes annuels complets");
  EXPECT_EQ(seen[3], "ATELIERS VELLORIN");
  EXPECT_EQ(seen[4], "1 rue des Tests 75001 PARIS");
  EXPECT_EQ(seen[5], "31/12/2023;31/12/2022;31/12/2021");
  EXPECT_EQ(seen[6], "0");
  EXPECT_EQ(seen[7], "");
  EXPECT_EQ(listed.size(), 3);
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 2) << shown.join("\n").toStdString();
  EXPECT_TRUE(shown[0].contains("réponse illisible")) << shown[0].toStdString();
  EXPECT_TRUE(shown[1].startsWith("Vous ne pouvez pas charger plus de 3 entreprises")) << shown[1].toStdString();
  EXPECT_EQ(names, QStringList({"ATELIERS VELLORIN", "ATELIERS VELLORIN"}));
  EXPECT_EQ(Figures("AA"), (QList<double>{12.5, 11.5, 10.5}));
  EXPECT_EQ(Figures("AB"), (QList<double>{22.5, 21.5, 20.5}));
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  EXPECT_EQ(history->Text(1, 17, 5), "31/12/2023");
  // The months and the activity codes come through the shipped code map.
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(history->Number(1, 18, c), 12) << c;
  EXPECT_EQ(app::GetParamValue(QStringLiteral("10010000220")), QStringLiteral("2562A;Décolletage"));
  EXPECT_EQ(app::GetParamValue(QStringLiteral("10010006260")), QStringLiteral("25.62A;Décolletage et mécanique"));
}

// The load message for source 12: a sound company loads; a silent service, a malformed answer, a
// missing year or an unknown company leave the history as it was, with a message naming the cause.
TEST_F(CompanyLoadWindow, NembraLoadMessageFailuresLeaveTheHistory) {
  imports::testing::TNembraService service({QStringLiteral(ZELVANE_PROGRAM_DIR "/nembra/equivalence.xml")});
  ASSERT_GT(service.Port, 0);
  app::TZelvaneHistPrev main;
  Start(main, 0);
  UseNembraService(service);
  struct TCase {
    qint64 siren;
    const char* message;
  };
  const TCase cases[] = {{333333333, "Service Nembra"},
                         {222222222, "réponse illisible"},
                         {0, "Entreprise introuvable : 000000000"},
                         {111111111, "n'est pas disponible"}};
  for (const TCase& c : cases) {
    FSink.Requests.clear();
    Selections.clear();
    EXPECT_TRUE(RunSourceRequest(12, c.siren, {}));
    EXPECT_TRUE(Selections.isEmpty()) << c.siren;
    ASSERT_EQ(Shown().size(), 1) << c.siren;
    EXPECT_TRUE(Shown().front().contains(QString::fromUtf8(c.message))) << Shown().front().toStdString();
    EXPECT_EQ(Figures("AA"), (QList<double>{0, 0, 0})) << c.siren;
    EXPECT_FALSE(app::Zelvane().Modified) << c.siren;
  }
  // A year missing from the service's answer: nothing of that company is written.
  FSink.Requests.clear();
  RunSourceRequest(12, 666666666, {});
  EXPECT_EQ(Figures("AA"), (QList<double>{0, 0, 0}));
  EXPECT_FALSE(Shown().isEmpty());
  RunSourceRequest(12, 123456789, {});
  EXPECT_EQ(Figures("AA"), (QList<double>{12.5, 11.5, 10.5}));
}

// The comparison window over the vendor store and the loopback service, then the list run: a
// company whose dates differ is skipped with a message, the next one stops at a difference.
TEST_F(CompanyLoadWindow, KorvaNembraComparisonAndListRun) {
  imports::testing::TNembraService service({QStringLiteral(ZELVANE_PROGRAM_DIR "/nembra/equivalence.xml")});
  ASSERT_GT(service.Port, 0);
  app::TZelvaneHistPrev main;
  Start(main, 1); // the vendor search chooses BORELIA SARL (987654321)
  UseNembraService(service);
  // The comparison window is modal: the command returns once it is closed, the window gone.
  const QString modal = WhileModal(main, "mnKorvaNembra", [&](QWidget* shown) {
    auto* window = qobject_cast<TKorvaNembra*>(shown);
    ASSERT_TRUE(window);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    QTest::mouseClick(window->findChild<QPushButton*>("Button1"), Qt::LeftButton); // Chercher
    EXPECT_EQ(window->Label1()->text(), "BORELIA SARL");
    const QTableWidget* grid = window->Grid();
    ASSERT_GT(grid->rowCount(), 3) << Shown().join("\n").toStdString();
    EXPECT_EQ(grid->item(0, 1)->text(), "NEMBRA");
    EXPECT_EQ(grid->item(1, 1)->text(), "31/12/2003");
    EXPECT_EQ(grid->item(1, 2)->text(), "31/12/2003");
    QHash<QString, QStringList> rows;
    for (int r = 3; r < grid->rowCount(); ++r)
      rows.insert(grid->item(r, 0)->text(), {grid->item(r, 1)->text(), grid->item(r, 2)->text(), grid->item(r, 3)->text()});
    // From row 23: AA (row 21) is not compared. A vendor value counts by its integer part; a code
    // the vendor store leaves empty is marked "X".
    EXPECT_FALSE(rows.contains("AA"));
    ASSERT_EQ(rows.value("AF").size(), 3);
    EXPECT_EQ(rows.value("AF")[1], "40");
    EXPECT_EQ(rows.value("AF")[2], QString::number(rows.value("AF")[0].toDouble() - 40, 'g', 15));
    EXPECT_EQ(rows.value("AB"), (QStringList{"20.5", "", "X"}));

    FSink.Requests.clear();
    TfrmListeKorvaNembra list(*window);
    list.Memo1()->setPlainText("123456789 ATELIERS\n987654321 BORELIA\n");
    list.Edit1()->setText("5");
    list.Button1Click();
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 2) << shown.join("\n").toStdString();
    EXPECT_EQ(shown[0], "Les dates de clôtures pour 123456789 sont diffétntes. Comparaison ignorée");
    EXPECT_EQ(shown[1], "Différence trouvée pour SIREN : 987654321 BORELIA");
    EXPECT_EQ(window->Label1()->text(), shown[1]);
  });
  EXPECT_EQ(modal, "TKorvaNembra");
  EXPECT_FALSE(main.findChild<TKorvaNembra*>());
}
