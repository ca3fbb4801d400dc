// Every dialog and window of the program fits a 1366 x 768 laptop screen with its buttons on it.
#include "main/analysis/forms/SaisonnaliteDlg.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/ArchiveHistoDlg.h"
#include "main/dossier/forms/ArchiverDlg.h"
#include "main/dossier/forms/CopieForm.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/DetectMultiEntreprises.h"
#include "main/dossier/forms/DetruireDlg.h"
#include "main/dossier/forms/ErreurFormules.h"
#include "main/dossier/forms/FicheIdentiteDlg.h"
#include "main/dossier/forms/LoadErrorDlg.h"
#include "main/dossier/forms/LoadOptionsDlg.h"
#include "main/dossier/forms/ProprietesDlg.h"
#include "main/dossier/forms/RemiseAZeroDlg.h"
#include "main/dossier/forms/RemplacerNom.h"
#include "main/dossier/forms/SaveAllDlg.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/dossier/forms/VerifFormules.h"
#include "main/imports/forms/SelectTrevix.h"
#include "main/output/reports/forms/EnregistrerZTW.h"
#include "main/output/reports/forms/ExportExcel.h"
#include "main/output/reports/forms/FormLog.h"
#include "main/output/reports/forms/GraphPrintDlg.h"
#include "main/output/reports/forms/SendByEmail.h"
#include "main/output/reports/forms/SendMailInfosDlg.h"
#include "main/settings/forms/AProposDlg.h"
#include "main/settings/forms/ChangementStyleDlg.h"
#include "main/settings/forms/ControleAnomalieForm.h"
#include "main/settings/forms/DebugCalcul.h"
#include "main/dossier/forms/DemosZ7.h"
#include "main/settings/forms/LibelleEntierDlg.h"
#include "main/settings/forms/ParametresAdministrateurDlg.h"
#include "main/settings/forms/ParametresGenerauxDlg.h"
#include "main/settings/forms/PasswordDlg.h"
#include "main/settings/forms/PreferencesDlg.h"
#include "main/settings/forms/ProfilSaveDlg.h"
#include "main/settings/forms/StylesForm.h"
#include "main/settings/tests/FakeTitlesHost.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/messages/ExceptionForm.h"
#include "main/window/AffichageDlg.h"
#include "main/app/tests/ProgramFolderTest.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ini/Folders.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/tests/AccentInk.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <cstdlib>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zelvane;

namespace {

class DialogSizes : public app::test::TProgramFolderTest {};

using TFactory = std::function<std::unique_ptr<QWidget>()>;

template <class T, class... A>
TFactory Make(A... args) {
  return [=] { return std::unique_ptr<QWidget>(new T(args...)); };
}

} // namespace

// The case factories are built up front, but each window is built only when its turn comes in the
// loop below and is destroyed before the next one, so at most one dialog is alive at a time and a
// failing one names itself through SCOPED_TRACE.
TEST_F(DialogSizes, EveryDialogFitsALaptopScreen) {
  // The fake titles host, the year selection and the XML file outlive the cases array, because the
  // [&] lambdas below hold references to them and use them only when each window is built.
  settings::TFakeTitlesHost titles;
  titles.N = 10; // the widest: ten years of history and forecast
  titles.Several = true;
  imports::TYearSelection years;
  dossier::TXmlZelvane file;
  // Make copies its arguments by value, so the dialogs whose constructors take a reference (the
  // archive dialog over the file, the year choice over the selection, the general parameters over
  // the titles host) are written as [&] lambdas instead.
  struct TCase { const char* Name; TFactory Factory; } cases[] = {
      {"TDemarr2", Make<dossier::TDemarr2>()},
      {"TDetruireDlg", Make<dossier::TDetruireDlg>()},
      {"TFicheIdentiteDlg", Make<dossier::TFicheIdentiteDlg>(static_cast<QWidget*>(nullptr), static_cast<dossier::IIdentityHost*>(nullptr))},
      {"TArchiveHistoDlg", [&] { return std::unique_ptr<QWidget>(new dossier::TArchiveHistoDlg(nullptr, file)); }},
      {"TArchiverDlg", Make<dossier::TArchiverDlg>()},
      {"TCopieForm archive", Make<dossier::TCopieForm>(static_cast<QWidget*>(nullptr), dossier::TDossierCopy::Archive)},
      {"TCopieForm restore", Make<dossier::TCopieForm>(static_cast<QWidget*>(nullptr), dossier::TDossierCopy::Restore)},
      {"TDetectMultiEntreprises", Make<dossier::TDetectMultiEntreprises>()},
      {"TErreurFormules", Make<dossier::TErreurFormules>()},
      {"TLoadErrorDlg", Make<dossier::TLoadErrorDlg>()},
      {"TfrmChargement", Make<dossier::TfrmChargement>()},
      {"TProprietesDlg", Make<dossier::TProprietesDlg>()},
      {"TRemiseAZeroDlg", Make<dossier::TRemiseAZeroDlg>(static_cast<QWidget*>(nullptr), static_cast<dossier::IResetHost*>(nullptr))},
      {"TRAZSave", Make<dossier::TRAZSave>()},
      {"TRemplacerNom", Make<dossier::TRemplacerNom>()},
      {"TSaveAllDlg", Make<dossier::TSaveAllDlg>()},
      {"TSaveAsDlg", Make<dossier::TSaveAsDlg>()},
      {"TVerifFormules", Make<dossier::TVerifFormules>()},
      {"TSelectPays", Make<imports::forms::TSelectPays>()},
      {"TSelectTrevix", [&] { return std::unique_ptr<QWidget>(new imports::forms::TSelectTrevix(years)); }},
      {"TAProposDlg", Make<settings::forms::TAProposDlg>()},
      {"TChangementStyleDlg", Make<settings::forms::TChangementStyleDlg>()},
      {"TControleAnomalieForm", Make<settings::forms::TControleAnomalieForm>()},
      {"TDebugCalcul", Make<settings::forms::TDebugCalcul>()},
      {"TDemosZ7", Make<dossier::TDemosZ7>()},
      {"TLibelleEntierDlg", Make<settings::forms::TLibelleEntierDlg>()},
      {"TParametresAdministrateurDlg", Make<settings::forms::TParametresAdministrateurDlg>()},
      {"TParametresGenerauxDlg", [&] { return std::unique_ptr<QWidget>(new settings::forms::TParametresGenerauxDlg(titles)); }},
      {"TPasswordDlg", Make<settings::forms::TPasswordDlg>()},
      {"TPreferencesDlg", Make<settings::forms::TPreferencesDlg>()},
      {"TProfilSaveDlg", Make<settings::forms::TProfilSaveDlg>(static_cast<QWidget*>(nullptr), QStringLiteral("Profil"))},
      {"TStylesForm", Make<settings::forms::TStylesForm>()},
      {"TInfoDlg", Make<app::TInfoDlg>()},
      {"TfrmException", Make<app::TfrmException>()},
      {"TAffichageDlg", Make<app::TAffichageDlg>()},
      {"TExportExcel", Make<reports::forms::TExportExcel>()},
      {"TfrmEnregistrerZTW", Make<reports::forms::TfrmEnregistrerZTW>()},
      {"TSendByEmail", [] {
         // The email dialog is built with its own type so that ShowInfos can be cleared before it
         // is measured; release then hands the same object to the returned QWidget pointer, so it
         // is owned once and deleted once.
         auto dialog = std::make_unique<reports::forms::TSendByEmail>();
         dialog->ShowInfos = {};
         return std::unique_ptr<QWidget>(dialog.release());
       }},
      {"TSendMailInfosDlg", Make<reports::forms::TSendMailInfosDlg>()},
      {"TFormLog", [] { return std::unique_ptr<QWidget>(new reports::forms::TFormLog(QList<reports::TMailLogLine>(10))); }},
      {"TGraphPrint", Make<reports::forms::TGraphPrint>()},
  };
  // Each window is destroyed when the iteration ends, so one dialog's state never carries into the
  // next measurement.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<QWidget> window = c.Factory();
    // ASSERT stops the test, not just the case, because every later line dereferences the window.
    ASSERT_TRUE(window);
    // Whatever ShownOffScreen reports is joined with commas and compared to an empty string, so a
    // passing window reports nothing and a failing one prints all its entries in one message.
    EXPECT_EQ(ui::test::ShownOffScreen(window.get()).join(", ").toStdString(), "");
    // The window is hidden before the unique_ptr deletes it at the end of the iteration.
    window->hide();
  }
}

// The seasonality window over the treasury and parameter models as built.
TEST_F(DialogSizes, SeasonalityWindowFitsALaptopScreen) {
  // Both model books must open before the window is asked for; ASSERT stops here rather than
  // measuring a window built over missing books.
  ASSERT_TRUE(app::OpenModelBook(shared::biParams));
  ASSERT_TRUE(app::OpenModelBook(shared::biTreasury));
  // A QPointer clears itself if the window is deleted elsewhere, so the checks below never touch a
  // dead window, and ASSERT_TRUE catches ShowWindow returning null.
  QPointer<analysis::forms::TSaisonnaliteDlg> window = analysis::forms::TSaisonnaliteDlg::ShowWindow(nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(ui::test::ShownOffScreen(window.data()).join(", ").toStdString(), "");
  // frameGeometry includes the title bar and borders, so the 1366 x 768 limits below count the
  // whole window as the screen shows it.
  const QRect frame = window->frameGeometry();
  // A non-empty list shows the measured window was filled from the parameter model and is not an
  // empty shell.
  EXPECT_GT(window->Liste()->count(), 0) << "the items of the parameter model";
  EXPECT_LE(frame.width(), 1366);
  EXPECT_LE(frame.height(), 768);
  // Nothing else owns the window shown by ShowWindow, so it is deleted here; ReleaseBooks then
  // drops the two model books so the later tests start without them.
  delete window.data();
  shared::ReleaseBooks();
}

// The identity card on a laptop screen: its tabs stay in view whatever page is shown and however
// far the page scrolls, and every visible tab is shown whole on the tab strip.
TEST_F(DialogSizes, IdentityCardTabsStayInView) {
  // Each layout is checked on a fresh card: first as built, then after RadioButton2Click, which
  // gives the consolidated layout named in the trace.
  for (const bool consolidated : {false, true}) {
    SCOPED_TRACE(consolidated ? "consolidated" : "one company");
    dossier::TFicheIdentiteDlg card(nullptr, nullptr);
    if (consolidated) card.RadioButton2Click();
    EXPECT_EQ(ui::test::ShownOffScreen(&card).join(", ").toStdString(), "");
    QTabBar* bar = card.pcDossier->tabBar();
    // Walking the parents from the tab bar up to the card: a QScrollArea anywhere on that path
    // would carry the tab strip out of view when the page scrolls.
    for (QWidget* p = bar; p && p != &card; p = p->parentWidget())
      EXPECT_FALSE(qobject_cast<QScrollArea*>(p)) << "the tab strip scrolls with " << p->objectName().toStdString();
    // The card's own rect starts at (0, 0), the frame the tab rectangles are mapped into below.
    const QRect cardRect = card.rect();
    for (int i = 0; i < card.pcDossier->count(); ++i) {
      // Hidden tabs have no place on the strip, so only visible ones are selected and measured.
      if (!card.pcDossier->isTabVisible(i)) continue;
      card.pcDossier->setCurrentIndex(i);
      // Events are processed so the newly shown page is laid out before it is scrolled and
      // measured.
      QApplication::processEvents();
      // The page's last field brought into view, as the user scrolls to it.
      const QList<QWidget*> fields = card.pcDossier->widget(i)->findChildren<QWidget*>();
      // The last child found on the page stands for its last field; only a scroll area that
      // actually contains it is scrolled, and the tab checks below then prove the strip stayed
      // put.
      if (!fields.isEmpty())
        for (QScrollArea* area : card.findChildren<QScrollArea*>())
          if (area->isAncestorOf(fields.back())) area->ensureWidgetVisible(fields.back());
      QApplication::processEvents();
      // tabRect is in the bar's coordinates; only its top-left corner is mapped into the card and
      // the size is kept, e.g. a tab at (10, 0) in a bar placed at (20, 30) becomes (30, 30).
      const QRect tab(bar->mapTo(&card, bar->tabRect(i).topLeft()), bar->tabRect(i).size());
      EXPECT_TRUE(cardRect.contains(tab)) << i;
      // A tab inside the bar's own rect is not clipped by the end of the strip.
      EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << i;
      // A tab at least as wide as the advance of its text shows the label whole, not elided.
      EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(card.pcDossier->tabText(i))) << i;
    }
    // The page left shown for the picture is index 3 in the consolidated layout and index 1
    // otherwise.
    card.pcDossier->setCurrentIndex(consolidated ? 3 : 1);
    QApplication::processEvents();
    // The picture is saved only when ZV_GRAB_DIR is set in the environment; otherwise the test
    // only checks.
    if (const char* dir = std::getenv("ZV_GRAB_DIR"))
      card.grab().save(QString::fromLocal8Bit(dir) + (consolidated ? "/card-consolidated.png" : "/card.png"));
  }
}

// The start window's recent list as the program shows it at start-up on the laptop screen: the
// dates and the names whole, in French and in German; the model dossiers head the list, named in
// the interface language (their files keep their names).
TEST_F(DialogSizes, StartWindowShowsTheRecentDatesAndNamesWhole) {
  const QString models = QDir(ini::ProgramFolder()).filePath(QStringLiteral("dossiers ZELVANE"));
  const QString model = QDir(models).filePath(QStringLiteral("HISTORIQUE REEL NORMAL VIDE.ZT7"));
  // Without the built model dossiers there is nothing to list, so the test is skipped rather than
  // failed.
  if (!QFileInfo::exists(model)) GTEST_SKIP() << "no model dossiers built";
  // The two copies live in a temporary folder that is deleted with the test.
  QTemporaryDir dir;
  // The stored recent list is loaded before the two copies are added to it.
  dossier::RecentDossiers().Load();
  for (const QString& name : {QStringLiteral("Menuiserie Orlan"), QStringLiteral("Ateliers Vellorin - liasse normale")}) {
    const QString file = dir.filePath(name + QStringLiteral(".zt7"));
    // Copying the blank model gives two real dossier files, with a short and a long name, for the
    // list to show.
    ASSERT_TRUE(QFile::copy(model, file));
    dossier::RecentDossiers().Add(file);
  }
  // Language 1 and language 3, each with the three model names expected at the head of the list,
  // in order.
  const struct {
    int Language;
    QStringList Models;
  } cases[] = {
      {1, {QStringLiteral("HISTORIQUE REEL NORMAL VIDE"), QStringLiteral("HISTORIQUE REEL SIMPLIFIE VIDE"), QStringLiteral("HISTORIQUE RAPPORT ANNUEL IFRS VIDE")}},
      {3, {QStringLiteral("NORMALE HISTORIE (LEER)"), QStringLiteral("VEREINFACHTE HISTORIE (LEER)"), QStringLiteral("HISTORIE IFRS-JAHRESBERICHT (LEER)")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    // ASSERT, because a language library that fails to load would make every name check below
    // meaningless.
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    dossier::TDemarr2 window;
    EXPECT_EQ(ui::test::ShownOffScreen(&window).join(", ").toStdString(), "");
    // TaskClick(1) brings up the page holding the recent list, which must then be visible.
    window.TaskClick(1);
    QApplication::processEvents();
    QTreeWidget* list = window.rvLastFiles;
    ASSERT_TRUE(list->isVisible());
    // Five rows: the three model dossiers and the two copies added above.
    ASSERT_EQ(list->topLevelItemCount(), 5);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(list->topLevelItem(i)->text(0), c.Models[i]);
      // Column 3 holds the file's location, which stays under the model folder whatever the shown
      // name.
      EXPECT_TRUE(list->topLevelItem(i)->text(3).startsWith(models)) << "the file keeps its name";
    }
    // The first row's file keeps its model file name even where the shown name is translated.
    EXPECT_EQ(QFileInfo(list->topLevelItem(0)->text(3)).fileName(), QStringLiteral("HISTORIQUE REEL NORMAL VIDE.ZT7"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    // Each name and date whole inside its column, the date column inside the list.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    QHeaderView* header = list->header();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      const QTreeWidgetItem* item = list->topLevelItem(row);
      for (const int column : {0, 2}) {
        SCOPED_TRACE(item->text(column).toStdString());
        // The blank templates head the list undated.
        EXPECT_EQ(item->text(column).isEmpty(), row < 3 && column == 2);
        // The text's advance in its own font plus the margins must fit the column, so neither a
        // name nor a date is cut.
        EXPECT_LE(QFontMetrics(item->font(column)).horizontalAdvance(item->text(column)) + margin, header->sectionSize(column));
      }
    }
    // The date column's right edge lies inside the viewport, so the dates show without a
    // horizontal scroll.
    EXPECT_LE(header->sectionViewportPosition(2) + header->sectionSize(2), list->viewport()->width());
    // Column 3 keeps at least 100 pixels, so widening the names and dates cannot squeeze the
    // locations away.
    EXPECT_GE(header->sectionSize(3), 100) << "the locations keep room";
    if (const char* grabs = std::getenv("ZV_GRAB_DIR"))
      window.grab().save(QString::fromLocal8Bit(grabs) + QStringLiteral("/start-window-%1.png").arg(c.Language));
    window.hide();
  }
  // Language 1 is loaded again so the next test does not start in German.
  shared::LoadLanguageLibrary(1);
}

// The program's lists, trees and tables in its dialogs leave room for the marks over capitals: a
// row "ÉÜÔÂÄÖ" added to each one shown shows the marks' whole ink (read from its picture) over a
// row of the same capitals without them.
TEST_F(DialogSizes, ListsAndTreesShowTheMarksOverCapitalsWhole) {
  // The scope guard uninstalls the accent room however the test ends, an early ASSERT return
  // included.
  ui::InstallAccentRoom();
  const auto uninstall = qScopeGuard([] { ui::UninstallAccentRoom(); });
  imports::TYearSelection years;
  dossier::TXmlZelvane file;
  // Only the dialogs that hold lists, trees or tables are built here.
  struct TCase { const char* Name; TFactory Factory; } cases[] = {
      {"TDemarr2", Make<dossier::TDemarr2>()},
      {"TDetruireDlg", Make<dossier::TDetruireDlg>()},
      {"TArchiveHistoDlg", [&] { return std::unique_ptr<QWidget>(new dossier::TArchiveHistoDlg(nullptr, file)); }},
      {"TCopieForm restore", Make<dossier::TCopieForm>(static_cast<QWidget*>(nullptr), dossier::TDossierCopy::Restore)},
      {"TDetectMultiEntreprises", Make<dossier::TDetectMultiEntreprises>()},
      {"TSaveAsDlg", Make<dossier::TSaveAsDlg>()},
      {"TVerifFormules", Make<dossier::TVerifFormules>()},
      {"TSelectTrevix", [&] { return std::unique_ptr<QWidget>(new imports::forms::TSelectTrevix(years)); }},
      {"TChangementStyleDlg", Make<settings::forms::TChangementStyleDlg>()},
      {"TStylesForm", Make<settings::forms::TStylesForm>()},
      {"TInfoDlg", Make<app::TInfoDlg>()},
      {"TSendByEmail", [] {
         auto dialog = std::make_unique<reports::forms::TSendByEmail>();
         dialog->ShowInfos = {};
         return std::unique_ptr<QWidget>(dialog.release());
       }},
      {"TFormLog", [] { return std::unique_ptr<QWidget>(new reports::forms::TFormLog(QList<reports::TMailLogLine>(10))); }},
      {"TGraphPrint", Make<reports::forms::TGraphPrint>()},
  };
  int views = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<QWidget> window = c.Factory();
    ASSERT_TRUE(window);
    // The window is shown and events processed so each view is laid out and painted before its
    // picture is read.
    window->show();
    QApplication::processEvents();
    // Each read describes one view; every view found is counted toward the total checked after the
    // loop.
    for (const ui::test::TMarksRead& read : ui::test::ReadMarksOfViews(*window)) {
      ++views;
      // The marks' ink shown must reach 95 % of the whole ink, in integer division: Whole 40 needs
      // Shown of at least 38.
      EXPECT_GE(read.Shown, read.Whole * 95 / 100) << read.View.toStdString() << ", rows " << read.RowHeight << " pixels high";
    }
    window->hide();
  }
  // At least eight views must have been read over all the dialogs, so the test cannot pass with
  // nothing measured.
  EXPECT_GE(views, 8);
}

