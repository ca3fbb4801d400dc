// The running program's modes: the Administration menu at the maker's site and at a customer's,
// the client mode's whole loads, the developer mode, the items that follow their settings. The
// screen is 1366 pixels wide (the Administration menu needs more than 800).
#include "main/app/tests/ProgramRun.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/LoadOptionsForm.h"
#include "main/dossier/XmlZelvane.h"
#include "main/imports/TrevixMode.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <pugixml.hpp>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;
using namespace zelvane::dossier::test;

namespace {

TEST_F(ProgramLifecycle, AdministrationMenuFollowsTheMakerSiteAndEveryDossierLoad) {
  for (const bool maker : {false, true}) {
    SCOPED_TRACE(maker ? "maker's site" : "customer's site");
    shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), maker);
    app::InitDossierContext();
    ASSERT_EQ(app::ShellFlags().MakerSite, maker);
    QStringList asked;
    // The password dialog: the right password typed.
    app::SetShellDialogHook([&](const QString& className) {
      asked << className;
      app::ShellFlags().AdministratorMode = true;
      return int(ui::mrOk);
    });
    app::TZelvaneHistPrev main;
    auto forms = InstallDossierFiles();
    ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
    QApplication::processEvents(); // the default dossier's load, posted by the start-up
    ASSERT_GT(main.screen()->size().width(), 800);
    QAction* menu = main.Command(QStringLiteral("MenuAdministration"));
    ASSERT_TRUE(menu);
    // The parameter workbook's tab, on the tab strip the user clicks.
    auto administrationTab = [&] {
      QTabWidget* tabs = main.PageControl1();
      const int index = tabs->indexOf(tabs->findChild<QWidget*>(QStringLiteral("tsAdministration")));
      return index >= 0 && tabs->tabBar()->isTabVisible(index);
    };
    // The default dossier's load ends with the user mode.
    WaitUntil([&] { return menu->isVisible() == maker; });
    EXPECT_EQ(menu->isVisible(), maker);
    ASSERT_TRUE(app::ChildForms()[shared::ckParams]);
    EXPECT_FALSE(administrationTab()) << "user mode";

    QTest::keyClick(&main, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), maker ? 0 : 1) << "the password is asked outside the maker's site only";
    EXPECT_TRUE(menu->isVisible());
    if (maker) {
      const QWidget* popup = QApplication::activePopupWidget();
      EXPECT_EQ(popup ? popup->objectName() : QString(), QStringLiteral("MenuAdministration"));
    }
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_FALSE(administrationTab()) << "the password alone leaves the user mode";

    // The modes and their marks.
    QAction* developer = main.Command(QStringLiteral("mnModedeveloppeur"));
    QAction* user = main.Command(QStringLiteral("mnModeUtilisateur"));
    ASSERT_TRUE(developer && user);
    main.RunCommand(QStringLiteral("mnModedeveloppeur"));
    EXPECT_TRUE(app::ShellFlags().DeveloperMode);
    EXPECT_TRUE(developer->isChecked());
    EXPECT_FALSE(user->isChecked());
    EXPECT_TRUE(administrationTab()) << "developer mode";
    main.SelectKindTab(shared::ckParams);
    main.RunCommand(QStringLiteral("mnModeUtilisateur"));
    EXPECT_FALSE(app::ShellFlags().DeveloperMode);
    EXPECT_FALSE(developer->isChecked());
    EXPECT_TRUE(user->isChecked());
    EXPECT_FALSE(administrationTab()) << "back in user mode";
    EXPECT_NE(main.CurrentDocument(), app::ChildForms()[shared::ckParams].data()) << "the parameter sheets left the front";

    // A dossier load puts the administrator mode back to the switch, the menu with it.
    main.WMDossierLoaded(0, 0);
    EXPECT_EQ(app::ShellFlags().AdministratorMode, maker);
    EXPECT_EQ(menu->isVisible(), maker);
    EXPECT_FALSE(administrationTab()) << "after a load";

    // The report's tab at the maker's site only, in either mode; a click on it shows the report.
    for (const char* mode : {"mnModeUtilisateur", "mnModedeveloppeur"}) {
      main.RunCommand(QString::fromLatin1(mode));
      QTabWidget& tabs = *main.PageControl1();
      int report = -1;
      for (int i = 0; i < tabs.count(); ++i)
        if (tabs.widget(i)->objectName() == QLatin1String("tsRapport")) report = i;
      ASSERT_GE(report, 0);
      EXPECT_EQ(tabs.isTabVisible(report), maker) << mode;
      if (!maker) continue;
      QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(report).center());
      EXPECT_EQ(tabs.currentIndex(), report) << mode;
    }
    main.RunCommand(QStringLiteral("mnModeUtilisateur"));
    for (auto& child : app::ChildForms()) delete child.data();
    app::SetShellDialogHook(nullptr);
  }
}

// The history cells a dossier file holds, its archived years left out.
int HistoryCells(const QString& file) {
  pugi::xml_document doc;
  if (!doc.load_file(QFile::encodeName(file).constData())) return -1;
  int cells = 0;
  const std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element || std::string_view(child.name()) == "Archives") continue;
      if (child.child("Valeur") || child.child("Formule")) ++cells;
      else walk(child);
    }
  };
  walk(doc.document_element().child("Historique"));
  return cells;
}

// At the maker's site the load reads the rows its options name; "Mode Client" turns the switch
// off for every load: the next open reads the whole history and its save keeps every cell.
TEST_F(ProgramLifecycle, ClientModeLoadsAndSavesTheWholeHistory) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  const QString own = FDir.filePath(kExample); // under its own name: the save renames nothing
  ASSERT_NO_FATAL_FAILURE(CopyTheExample(own, nullptr));
  QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
  const int whole = HistoryCells(own);
  ASSERT_GT(whole, 100);
  shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  FreshDossierContext();
  ASSERT_TRUE(app::ShellFlags().MakerSite);
  app::TZelvaneHistPrev main;
  auto forms = InstallDossierFiles();
  ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
  WaitUntil([&] { return main.StartUpComplete(); });
  // The rows 1 to 24 left from an earlier load; the options window answered at once.
  const dossier::TLoadOptions kept = dossier::LoadOptions();
  dossier::LoadOptions().FirstRow = 1;
  dossier::LoadOptions().LastRow = 24;
  int asked = 0;
  const std::function<void()> prompt = dossier::LoadOptionsPrompt();
  dossier::LoadOptionsPrompt() = [&] { ++asked; };
  // A question answered by its first button; a window left open is named and closed.
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  QStringList windows;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      windows << modal->objectName();
      modal->close();
    }
  });
  watch.start(200);
  app::Zelvane().SetModified(false);
  ASSERT_TRUE(DossierServices().OpenDossier(own, true));
  EXPECT_EQ(asked, 1);
  QAction* client = main.Command(QStringLiteral("ModeClient1"));
  ASSERT_TRUE(client);
  ASSERT_FALSE(client->isChecked());
  client->trigger();
  EXPECT_FALSE(app::ShellFlags().MakerSite);
  app::Zelvane().SetModified(false);
  ASSERT_TRUE(DossierServices().OpenDossier(own, true));
  EXPECT_EQ(asked, 1) << "no options asked in client mode";
  // Saved under its file's name (the example's own name may differ): no rename asked.
  app::Zelvane().SetDossierName(QFileInfo(own).completeBaseName());
  app::Zelvane().SetModified(true);
  sink.Requests.clear();
  const bool saved = DossierServices().SaveCommand();
  QStringList questions;
  for (const ui::TMessageRequest& r : sink.Requests) questions << r.text;
  ASSERT_TRUE(saved) << questions.join(u'\n').toStdString();
  EXPECT_EQ(HistoryCells(own), whole);
  EXPECT_TRUE(windows.isEmpty()) << windows.join(u' ').toStdString();
  dossier::LoadOptionsPrompt() = prompt;
  dossier::LoadOptions() = kept;
  for (auto& child : app::ChildForms()) delete child.data();
}


TEST_F(ProgramLifecycle, DeveloperModeShowsThePresentationRowsOfTheVendorView) {
  shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  app::InitDossierContext();
  app::TZelvaneHistPrev main;
  ASSERT_TRUE(test::WaitForStartUp());
  ASSERT_TRUE(app::OpenModelBook(shared::biVendorView));
  const shared::TBookRef vendor = shared::GetBookByIndex(shared::biVendorView);
  ASSERT_TRUE(vendor);
  int sheet = 0;
  for (int s = 1; s <= vendor->NumSheets(); ++s)
    if (vendor->SheetName(s).compare(QStringLiteral("Présentation"), Qt::CaseInsensitive) == 0) sheet = s;
  ASSERT_GT(sheet, 0);
  imports::TTrevixMode::HidePresentationRows(*vendor);
  auto hidden = [&] {
    const int keep = vendor->Sheet();
    vendor->SetSheet(sheet);
    int count = 0;
    for (int r = 5; r <= vendor->LastRow(); ++r) count += vendor->RowHidden(r) ? 1 : 0;
    vendor->SetSheet(keep);
    return count;
  };
  ASSERT_GT(hidden(), 0) << "the model has rows without a figure";
  main.RunCommand(QStringLiteral("mnModedeveloppeur"));
  EXPECT_EQ(hidden(), 0);
}

// The settings read when the window is made: the VELTRIS item and the translation alerts' mark.
TEST_F(ProgramLifecycle, ItemsFollowTheirSettingsFromTheStart) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("Veltris"), on);
    shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("AlertesTraduction"), on);
    app::InitDossierContext();
    app::TZelvaneHistPrev main;
    QAction* veltris = main.Command(QStringLiteral("menuVELTRIS"));
    QAction* alerts = main.Command(QStringLiteral("Afficherlesalertestraduction1"));
    ASSERT_TRUE(veltris && alerts);
    EXPECT_EQ(veltris->isVisible(), on);
    EXPECT_EQ(alerts->isChecked(), on);
    ASSERT_TRUE(test::WaitForStartUp());
    for (auto& child : app::ChildForms()) delete child.data();
  }
}

} // namespace
