// The main window's status bar: the dossier panel, the panels' widths and texts.
#include "main/shell/tests/MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::app;
using zelvane::app::shelltest::MainWindow;

TEST_F(MainWindow, StatusBarOfTheDossierName) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  SetParamValue(param::kApe2003, "721Z;Conseil");
  Zelvane().SetDossierName("SARL X");
  EXPECT_EQ(main.StatusPanelText(0), "SARL X");
  EXPECT_EQ(main.StatusPanelText(2), "APE 2003 : 721Z...");
  main.SetStatusText("fin");
  EXPECT_EQ(main.StatusPanelText(TZelvaneHistPrev::kStatusPanels - 1), "fin");
  // The keyboard's lock keys.
  EXPECT_EQ(QStringList({main.StatusPanelText(9), main.StatusPanelText(10), main.StatusPanelText(11)}),
            QStringList({" CAPS ", " NUM ", " SCROLL "}));
  // The version panel: "v", the version, " du " and the program's date.
  main.StopStatusGauge();
  EXPECT_EQ(main.StatusPanelText(3), "v" + GetVersionText());
  EXPECT_TRUE(main.StatusPanelText(3).contains(" du ")) << main.StatusPanelText(3).toStdString();
  // An open names the dossier before its parameters are read: the end of the load shows the
  // registration number and the activity codes of the dossier just opened.
  SetParamValue(param::kRegistrationNumber, "12345678900012");
  Zelvane().SetDossierName("SARL X");
  EXPECT_EQ(main.StatusPanelText(1), "123456789");
  SetParamValue(param::kRegistrationNumber, "98765432100010");
  SetParamValue(param::kApe2003, "");
  SetParamValue(param::kApe2008, "7022Z;Conseil");
  SetParamValue(param::kDossierName, "SAS Y");
  Zelvane().DossierName = "SAS Y";
  main.WMDossierLoaded(1, 0);
  EXPECT_EQ(main.StatusPanelText(0), "SAS Y");
  EXPECT_EQ(main.StatusPanelText(1), "987654321");
  EXPECT_EQ(main.StatusPanelText(2), "APE 2008 : 7022Z...");
}

// At any width the panels sit side by side within the bar: the named widths hold, the fitted texts
// give way, and with room enough the dossier panel shows the whole name.
TEST_F(MainWindow, StatusPanelsShareTheBarAtAnyWidth) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  SetParamValue(param::kApe2003, "721Z;Conseil en systèmes et logiciels informatiques");
  Zelvane().SetDossierName("Exemple - Ateliers Vellorin (liasse normale)");
  main.SetStatusText("Recalcul de toutes les feuilles du dossier");
  main.show();
  QWidget* dossier = main.findChild<QWidget*>("StatusPanel0");
  ASSERT_TRUE(dossier);
  for (const int width : {1800, 1024, 700}) {
    SCOPED_TRACE(width);
    main.resize(width, 700);
    QApplication::processEvents();
    int right = 0;
    for (int i = 0; i < TZelvaneHistPrev::kStatusPanels; ++i) {
      const QWidget* panel = main.findChild<QWidget*>(QString("StatusPanel%1").arg(i));
      ASSERT_TRUE(panel);
      if (!panel->isVisible()) continue;
      EXPECT_GE(panel->x(), right) << "panel " << i << " runs over the one before";
      right = panel->geometry().right() + 1;
      for (const int fixed : {4, 5, 6})
        if (i == fixed) EXPECT_EQ(panel->width(), 20) << i;
      if (i >= 9 && i <= 13) EXPECT_GE(panel->width(), panel->sizeHint().width()) << "short texts stay whole: " << i;
    }
    EXPECT_LE(right, main.statusBar()->width());
    EXPECT_GE(dossier->width(), 111);
    EXPECT_GE(main.findChild<QWidget*>("StatusPanel15")->width(), 50);
    if (width == 1800) EXPECT_GE(dossier->width(), dossier->sizeHint().width()) << "the whole name";
    if (width == 700) EXPECT_LT(dossier->width(), dossier->sizeHint().width());
  }
}

// At 1,366 pixels with the normal example's identity, every text panel but the dossier's shows its
// whole text (the width each takes holds what its font needs for it); the dossier's name is the one
// that gives way, and it takes back its whole width once the bar has room for it.
TEST_F(MainWindow, StatusTextsShowWholeOnA1366PixelScreen) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  SetParamValue(param::kRegistrationNumber, "51827439000017");
  SetParamValue(param::kApe2003, "");
  SetParamValue(param::kApe2008, "2511Z;Fabrication de structures métalliques");
  Zelvane().SetDossierName("Exemple - Ateliers Vellorin (liasse normale)");
  main.SetStatusPanel(7, "Recalcul manuel");
  main.SetStatusPanel(8, "1366x768 - 24103 Mo");
  main.SetStatusText("Recalcul du modèle en cours...");
  main.show();
  const QLabel* dossier = main.findChild<QLabel*>("StatusPanel0");
  ASSERT_TRUE(dossier);
  for (const int width : {1366, 1900}) {
    main.resize(width, 700);
    QApplication::processEvents();
    for (const int i : {1, 2, 3, 7, 8}) {
      const QLabel* panel = main.findChild<QLabel*>(QString("StatusPanel%1").arg(i));
      ASSERT_TRUE(panel && panel->isVisible());
      EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text())) << width << " " << panel->text().toStdString();
    }
    EXPECT_GE(dossier->width(), width == 1366 ? 250 : dossier->sizeHint().width()) << width;
  }
}

// A dossier open read-only, in German: where the panel has no room for the whole text, the name
// gives way and the mark stays whole. A name's own brackets are no mark.
TEST_F(MainWindow, TheReadOnlyMarkStaysWholeInTheDossierPanel) {
  UseProgramFolderWithLanguages();
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  main.SetStatusPanel(8, "1366x768 - 24103 MB");
  dossier::DossierState().ReadOnly = true;
  Zelvane().SetDossierName(QString::fromUtf8("DÉCOLLETAGE DU LÉMAN"));
  main.show();
  const QLabel* dossier = main.findChild<QLabel*>("StatusPanel0");
  ASSERT_TRUE(dossier);
  const QString mark = QString::fromUtf8(" (schreibgeschützt)");
  ASSERT_TRUE(dossier->text().endsWith(mark)) << dossier->text().toStdString();
  QFont font = dossier->font();
  font.setBold(true);
  const QFontMetrics bold(font);
  bool gaveWay = false;
  for (const int width : {1366, 1300, 1250, 1200, 1150, 700}) {
    SCOPED_TRACE(width);
    main.resize(width, 700);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const int room = dossier->contentsRect().width() - dossier->fontMetrics().horizontalAdvance(QStringLiteral(" Akte: "));
    const QString shown = TZelvaneHistPrev::DossierPanelShown(bold, dossier->text(), room);
    EXPECT_LE(bold.horizontalAdvance(shown), room);
    if (bold.horizontalAdvance(dossier->text()) <= room) {
      EXPECT_EQ(shown, dossier->text());
      continue;
    }
    if (room < bold.horizontalAdvance(mark + QStringLiteral("DÉC…"))) continue; // too narrow for the mark: plainly cut
    gaveWay = true;
    EXPECT_TRUE(shown.endsWith(mark)) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("DÉC"))) << shown.toStdString();
  }
  EXPECT_TRUE(gaveWay) << "the panel had room for the whole text at every width";
  const QString plain = QStringLiteral("Exemple - Ateliers Vellorin (liasse normale)");
  EXPECT_EQ(TZelvaneHistPrev::DossierPanelShown(bold, plain, 100), bold.elidedText(plain, Qt::ElideRight, 100));
  dossier::DossierState().ReadOnly = false;
  shared::FreeLanguageLibrary();
}

