// The identity card, reset and reset files windows over hosts that record what they are asked.
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/HistoryArchive.h"
#include "main/dossier/forms/CopieForm.h"
#include "main/shell/ZelvaneForm.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/ArchiveHistoDlg.h"
#include "shared/ZelvaneIni.h"
#include "main/dossier/forms/DefinitionRatios.h"
#include "main/dossier/forms/DesequilibresHist.h"
#include "main/dossier/forms/DetectMultiEntreprises.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/dossier/forms/FicheIdentiteDlg.h"
#include "main/dossier/forms/FrmInfo.h"
#include "main/dossier/forms/RemiseAZeroDlg.h"
#include "main/dossier/tests/FakeHosts.h"
#include "main/params/DossierParams.h"
#include "main/shell/DossierServices.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/NullMainWindow.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <algorithm>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QFileSystemModel>
#include <QTreeView>
#include <QListView>
#include <QItemSelectionModel>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

using zelvane::dossier::test::EnsureApplication;

class LifecycleForms : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    qputenv("ZELVANE_CONFIG_DIR", Dir.path().toUtf8());
    ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
    shared::LoadLanguageLibrary(1);
    app::ShellFlags().DisplayMode = 0; // whatever display an earlier test left
  }
  QTemporaryDir Dir;
  ui::TScriptedMessageSink Sink;
  ui::TMessageSinkScope Scope{Sink};
};

TEST_F(LifecycleForms, IdentityCardKeepsAMalformedCodeAndWritesOnceValid) {
  test::TFakeIdentityHost host;
  host.Params[{TIdentityCard::kVille, 0}] = "Lyon";
  // Comments longer than the memo allows for typing are kept whole.
  const QString longComments(700, QLatin1Char('c'));
  shared::SharedTexts().DossierComments = longComments;
  TFicheIdentiteDlg dlg(nullptr, &host);
  EXPECT_EQ(dlg.Frame0->ebVille->text(), "Lyon");
  dlg.Frame0->ebCodenaf2->setText("1234");
  dlg.Frame0->ebCodePostal->setText("69003");
  dlg.btOkClick();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Frame0->ErrorIndicator->text(), "Le code NAF2008 doit être au format 9999X");
  EXPECT_FALSE(host.Params.contains({TIdentityCard::kCodePostal, 0})) << "nothing written";
  dlg.Frame0->ebCodenaf2->setText("7022Z");
  dlg.Frame0->ebLibelleNAF2->setText("Conseil");
  dlg.btOkClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(host.Params.value({TIdentityCard::kApe2008, 0}), "7022Z;Conseil");
  EXPECT_EQ(host.Params.value({TIdentityCard::kCodePostal, 0}), "'69003");
  EXPECT_EQ(shared::SharedTexts().DossierComments, longComments);
}

// The card's numbers: the capital and each shareholder's share refuse what is not a number (named,
// the old value given back, nothing written); a share above 200 % is asked about.
TEST_F(LifecycleForms, IdentityCardNumbersAreChecked) {
  struct TCase {
    const char* What;
    bool Share; // else the capital
    const char* Typed;
    int Answer;         // to a question, 0 none asked
    const char* Named;  // part of the message, "" accepted
  } cases[] = {
      {"capital in words", false, "abc", 0, "« Montant du capital » : « abc » n'est pas un nombre"},
      {"negative capital", false, "-5", 0, "ne peut pas être négative"},
      {"capital spaced with its currency", false, "100 000 €", 0, ""},
      {"share in words", true, "quarante", 0, "« % » (N° 2) : « quarante » n'est pas un nombre"},
      {"share beyond 1 000 %", true, "1200", 0, "hors des limites"},
      {"share of 250 % kept", true, "250", ui::mrYes, ""},
      {"share of 250 % not kept", true, "250", ui::mrNo, "«"},
      {"share", true, "40 %", 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    test::TFakeIdentityHost host;
    host.Params[{TIdentityCard::kCapital, 0}] = "5000";
    TFicheIdentiteDlg dlg(nullptr, &host);
    dlg.Frame0->ebCodenaf2->setText("7022Z");
    dlg.Frame0->ebLibelleNAF2->setText("Conseil");
    const QString before = c.Share ? dlg.sgAssocies->item(1, 3)->text() : dlg.Frame0->ebMontantCapital->text();
    if (c.Share) {
      dlg.sgAssocies->item(1, 3)->setText(QString::fromUtf8(c.Typed));
    } else {
      dlg.Frame0->ebMontantCapital->clear();
      for (QChar ch : QString::fromUtf8(c.Typed)) {
        if (ch.unicode() < 128) QTest::keyClick(dlg.Frame0->ebMontantCapital, char(ch.unicode()));
        else QTest::sendKeyEvent(QTest::Click, dlg.Frame0->ebMontantCapital, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      }
    }
    Sink.Requests.clear();
    if (c.Answer) Sink.Answer(c.Answer);
    QTest::mouseClick(dlg.btOk, Qt::LeftButton);
    const bool asked = std::any_of(Sink.Requests.begin(), Sink.Requests.end(), [](const ui::TMessageRequest& r) {
      return r.buttons == ui::mbYesNo;
    });
    EXPECT_EQ(asked, c.Answer != 0);
    if (!*c.Named) {
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
      continue;
    }
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_FALSE(Sink.Requests.empty());
    EXPECT_TRUE(Sink.Requests.back().text.contains(QString::fromUtf8(c.Named))) << Sink.Requests.back().text.toStdString();
    EXPECT_EQ(c.Share ? dlg.sgAssocies->item(1, 3)->text() : dlg.Frame0->ebMontantCapital->text(), before) << "given back";
    EXPECT_FALSE(host.Params.contains({TIdentityCard::kApe2008, 0})) << "nothing written";
  }
}

// The refusal names the capital as the card's label reads in the interface's language.
TEST_F(LifecycleForms, IdentityCardNamesTheCapitalInTheInterfaceLanguage) {
  struct TCase {
    int Language;
    const char* Named;
    const char* Foreign;
  } cases[] = {{1, "« Montant du capital »", "Kapital"}, {3, "„Kapitalbetrag“", "Montant"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    test::TFakeIdentityHost host;
    TFicheIdentiteDlg dlg(nullptr, &host);
    dlg.Frame0->ebCodenaf2->setText("7022Z");
    dlg.Frame0->ebLibelleNAF2->setText("Conseil");
    dlg.Frame0->ebMontantCapital->clear();
    QTest::keyClicks(dlg.Frame0->ebMontantCapital, "abc");
    Sink.Requests.clear();
    QTest::mouseClick(dlg.btOk, Qt::LeftButton);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_FALSE(Sink.Requests.empty());
    const QString message = Sink.Requests.back().text;
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.Named))) << message.toStdString();
    EXPECT_FALSE(message.contains(QString::fromUtf8(c.Foreign))) << message.toStdString();
  }
  shared::LoadLanguageLibrary(1);
}

TEST_F(LifecycleForms, CompanyBaseModeWritesTheHistoryThenSavesAsWhenAsked) {
  // The save-as command sees the identity already in the history rows.
  struct TServices : IDossierServices {
    test::TFakeIdentityHost* Host = nullptr;
    QStringList SeenSirets;
    bool SaveAsCommand() override {
      SeenSirets << Host->Hist.value({QStringLiteral("SIRET"), 3}).toString();
      return true;
    }
  } services;
  SetDossierServices(&services);
  CompanyBaseMode() = true;
  for (const bool save : {true, false}) {
    test::TFakeIdentityHost host;
    services.Host = &host;
    services.SeenSirets.clear();
    TFicheIdentiteDlg dlg(nullptr, &host);
    dlg.ckSaveFile->setChecked(save);
    dlg.Frame0->ebNomDossier->setText("Ateliers Test");
    dlg.Frame0->ebNumeroSiret->setText("518 274 390 00017");
    dlg.Frame0->ebCodePostal->setText("58000");
    dlg.Frame0->ebVille->setText("Nevers");
    dlg.btOkClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << save;
    EXPECT_EQ(services.SeenSirets, save ? QStringList{"518 274 390 00017"} : QStringList{}) << save;
  }
  CompanyBaseMode() = false;
  SetDossierServices(nullptr);
}

// On the built models: the company rows of the history follow the company numbers, the archive of
// years reads its names from them, and the multi-company window is offered only while they show.
TEST_F(LifecycleForms, CompanyRowsFollowTheCompanyNumbersOfTheHistory) {
  shared::Modules() = shared::TModules{};
  shared::Modules().HistoryModule = true;
  if (OpenDossierModels(QStringLiteral(ZELVANE_PROGRAM_DIR), true).isEmpty()) GTEST_SKIP() << "no models built";
  sheet::TBook& history = *shared::Books()[shared::biHistory];
  sheet::TBook* annual = shared::Books()[shared::biAnnual].get();
  const auto shown = [&](int row) {
    history.SetSheet(1);
    return !history.RowHidden(row);
  };
  TMultiCompany::Tag() = 0;
  TProgramMultiCompanyHost host;
  // A new dossier: one company, rows hidden, the archive names the dossier.
  EXPECT_FALSE(shown(3) || shown(4) || shown(5));
  EXPECT_FALSE(TMultiCompany::ShouldOffer(host));
  EXPECT_EQ(THistoryArchive::Columns(history, QStringLiteral("Mon dossier"))[0].Name, "Mon dossier");

  const char* const numbers[] = {"51827439000017", "40212345600011", "51827439000025"};
  for (int f = 1; f <= 3; ++f) {
    app::SetHistCodeValue(QStringLiteral("Div1000"), QString::fromLatin1(numbers[f - 1]), f);
    app::SetHistCodeValue(QStringLiteral("Div1010"), QStringLiteral("Société %1 longue").arg(f), f);
    app::SetHistCodeValue(QStringLiteral("Div1020"), QStringLiteral("Soc %1").arg(f), f);
  }
  host.RecalculateHistory();
  EXPECT_TRUE(shown(3) && shown(4) && shown(5));
  if (annual) {
    annual->SetSheet(1);
    EXPECT_FALSE(annual->RowHidden(2) || annual->RowHidden(4)) << "the annual tables follow";
  }
  // Row 6 - f holds company f: its long name in column 1, its short name in its own column.
  history.SetSheet(1);
  EXPECT_EQ(history.Text(5, 1), "Société 1 longue");
  EXPECT_EQ(history.Text(4, 4), "Soc 2");
  EXPECT_EQ(history.Text(3, 5), "Soc 3");
  const auto columns = THistoryArchive::Columns(history, QStringLiteral("Mon dossier"));
  EXPECT_EQ(columns[0].Name, "Soc 1");
  EXPECT_EQ(columns[2].Name, "Soc 3");
  EXPECT_TRUE(TMultiCompany::ShouldOffer(host));

  // Corrected to one company through the window's SIRET rows: the rows hide again, valuation kept.
  shared::Modules().ValuationModule = true;
  std::array<TMultiCompany::TColumn, 3> corrected;
  for (auto& c : corrected) c = {QStringLiteral("Soc 1"), QStringLiteral("518 274 390 00017")};
  TMultiCompany::Confirm(host, corrected);
  EXPECT_FALSE(shown(3) || shown(5));
  EXPECT_TRUE(shared::Modules().ValuationModule);
  TMultiCompany::Tag() = 0;
  shared::ReleaseBooks();
}

// The company numbers of the years come from the parameters, placeholders ignored; the annual
// accounts hide their name rows with the history's, without a history, or while it is masked.
TEST_F(LifecycleForms, CompanyRowsFollowTheParametersAndTheDisplay) {
  shared::Modules() = shared::TModules{};
  shared::Modules().HistoryModule = true;
  if (OpenDossierModels(QStringLiteral(ZELVANE_PROGRAM_DIR), true).isEmpty()) GTEST_SKIP() << "no models built";
  sheet::TBook& history = *shared::Books()[shared::biHistory];
  sheet::TBook& annual = *shared::Books()[shared::biAnnual];
  const auto hidden = [](sheet::TBook& book, int row) {
    book.SetSheet(1);
    return book.RowHidden(row);
  };
  struct TCase {
    const char* Numbers[3];
    int DisplayMode;
    bool HistoryModule, HistoryShown, AnnualShown;
  } cases[] = {
      {{"1", "2", "3"}, 0, true, false, false},
      {{"518274390", "402123456", "3"}, 0, true, true, true},
      {{"518274390 00017", "51827439000025", ""}, 0, true, false, false},
      {{"2", "402123456", "518274390"}, 0, true, true, true},
      {{"518274390", "402123456", "3"}, 1, true, true, false},
      {{"518274390", "402123456", "3"}, 0, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Numbers[0]) + " " + c.Numbers[1] + " " + c.Numbers[2] + " mode " + std::to_string(c.DisplayMode));
    for (int k = 0; k < 3; ++k)
      params::SetParamTextAt(QString::number(TMultiCompany::kSirets), k, QString::fromLatin1(c.Numbers[k]));
    app::ShellFlags().DisplayMode = c.DisplayMode;
    shared::Modules().HistoryModule = c.HistoryModule;
    history.SetSheet(1);
    history.SetRowHidden(3, 5, true);
    UpdateCompanyNameRows();
    if (c.HistoryModule) EXPECT_EQ(!hidden(history, 3) && !hidden(history, 5), c.HistoryShown);
    EXPECT_EQ(!hidden(annual, 2) && !hidden(annual, 4), c.AnnualShown);
  }
  app::ShellFlags().DisplayMode = 0;
  shared::ReleaseBooks();
}

TEST_F(LifecycleForms, ResetDialogConfirmsBeforeAnything) {
  test::TFakeResetHost host;
  {
    TRemiseAZeroDlg dlg(nullptr, &host);
    ASSERT_EQ(dlg.GroupBoxes.size(), 4u);
    EXPECT_TRUE(dlg.btOk->isEnabled());
    dlg.btAucun->click();
    EXPECT_FALSE(dlg.btOk->isEnabled());
    dlg.ckEncaissements->click();
    EXPECT_TRUE(dlg.btOk->isEnabled());
    Sink.Answer(ui::mrCancel);
    dlg.btOkClick();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(host.Calls.isEmpty());
  }
  TRemiseAZeroDlg dlg(nullptr, &host);
  dlg.GroupBoxes[0][0]->click(); // uncheck history column 1
  Sink.Answer(ui::mrOk);
  app::ShellFlags().SuppressSelectionExtras = false;
  dlg.btOkClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(app::ShellFlags().SuppressSelectionExtras) << "left set for whoever comes next";
  app::ShellFlags().SuppressSelectionExtras = false;
  EXPECT_FALSE(host.Calls.contains("histo1"));
  EXPECT_TRUE(host.Calls.contains("histo3"));
  EXPECT_TRUE(dlg.Outcome.ValuationReset);
  EXPECT_EQ(Sink.Requests.back().text, "Veuillez confirmer la remise à zéro des éléments sélectionnés");
}

// The reset dialog's note reads its apostrophe once; F1 in the archive of years opens topic 161.
TEST_F(LifecycleForms, ResetNoteAndArchiveHelpTopic) {
  test::TFakeResetHost host;
  TRemiseAZeroDlg reset(nullptr, &host);
  EXPECT_TRUE(reset.Label1->text().startsWith(QString::fromUtf8("Les éléments en bleu correspondent à des méthodes d'évaluation "
                                                               "actuellement non visibles")))
      << reset.Label1->text().toStdString();
  EXPECT_FALSE(reset.Label1->text().contains(QStringLiteral("''")));

  static std::vector<app::THelpRequest> asked;
  asked.clear();
  app::SetHelpHandler([](const app::THelpRequest& r) { asked.push_back(r); });
  TXmlZelvane file;
  TArchiveHistoDlg archive(nullptr, file);
  EXPECT_EQ(archive.HelpContext(), 161);
  EXPECT_FALSE(archive.btAide()->isVisibleTo(&archive)) << "the form has no help button";
  QTest::keyClick(&archive, Qt::Key_F1);
  app::SetHelpHandler(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].command, 1);
  EXPECT_EQ(asked[0].context, 161);
}

TEST_F(LifecycleForms, ResetFilesDialogModesAndOrder) {
  TRAZSave dlg;
  EXPECT_EQ(dlg.windowTitle(), "Enregistrer les fichiers de remise à zéro");
  dlg.SetMode(1);
  EXPECT_EQ(dlg.windowTitle(), "Charger les données de remise à zéro");
  EXPECT_EQ(dlg.Label1->text(), "Sélectionnez les fichiers de remise à zéro à charger :");
  dlg.ckTres->setChecked(true);
  dlg.ckAdmin->setChecked(true);
  dlg.ckHisto->setChecked(true);
  EXPECT_EQ(dlg.CheckedParts(), (std::vector<int>{1, 0, 4})) << "history, then administration, then treasury";
}

} // namespace

namespace {

// An imbalance is drawn as its label, then its values right-aligned on the list's right side: the
// last one ends 30 pixels before the list's inner edge, the first one two value widths further left.
TEST_F(LifecycleForms, ImbalanceValuesStandRightAligned) {
  auto history = std::make_shared<sheet::TBook>();
  auto& slot = shared::Books()[shared::biHistory];
  const auto keep = slot;
  slot = history;
  history->SetText(1, 40, 1, "Écart");
  history->SetNumber(1, 40, 3, 1234567);
  history->SetNumber(1, 40, 5, -42);
  history->SetNumber(1, 40, TImbalanceList::kCriticalCol, 1);
  TDesequilibresHist pane;
  pane.resize(700, 200);
  pane.show();
  ASSERT_TRUE(pane.RefreshList());
  QApplication::processEvents();
  QListWidget* list = pane.ListBox1;
  const QRect row = list->visualItemRect(list->item(0));
  EXPECT_EQ(row.height(), 16);
  const QImage shot = list->viewport()->grab().toImage();
  QList<int> inked; // columns right of the icon with text on them
  for (int x = 20; x < shot.width(); ++x)
    for (int y = row.top(); y <= row.bottom(); ++y)
      if (qGray(shot.pixel(x, y)) < 110) {
        inked << x;
        break;
      }
  ASSERT_FALSE(inked.isEmpty());
  const int w = history->RangeRect(1, 3, 1, 3).Width / 15;
  const int last = list->viewport()->width() - 30, first = list->width() - 2 * w - 30;
  EXPECT_LE(inked.last(), last);
  EXPECT_GE(inked.last(), last - 4) << "\"-42\" ends at the last value's edge";
  const auto inkedBetween = [&](int from, int to) {
    return std::any_of(inked.begin(), inked.end(), [&](int x) { return x >= from && x <= to; });
  };
  EXPECT_TRUE(inkedBetween(first - 6, first)) << "the first value ends at its edge";
  EXPECT_FALSE(inkedBetween(first + 2, last - 40)) << "the empty second value leaves its place blank";
  slot = keep;
}

TEST_F(LifecycleForms, InformationPanelShowsImbalancesOnlyWhenThereAreSome) {
  auto history = std::make_shared<sheet::TBook>();
  auto& slot = shared::Books()[shared::biHistory];
  const auto keep = slot;
  slot = history;
  TfrmInfo panel;
  panel.HistoryRecalculated(true);
  EXPECT_FALSE(panel.State.ImbalancesShown()) << "no marked row";
  history->SetText(1, 40, 1, "Écart actif - passif");
  history->SetNumber(1, 40, 3, 5000);
  history->SetNumber(1, 40, TImbalanceList::kCriticalCol, 1);
  panel.HistoryRecalculated(false);
  EXPECT_EQ(panel.ImbalanceCount(), 0) << "imbalances not allowed";
  panel.HistoryRecalculated(true);
  EXPECT_EQ(panel.Imbalances->ListBox1->count(), 1);
  EXPECT_FALSE(panel.State.ImbalancesShown()) << "a recalculation never shows the pane";
  panel.ShowImbalances(true);
  panel.HistoryRecalculated(true);
  EXPECT_TRUE(panel.State.ImbalancesShown()) << "nor hides it: the main window decides";
  // "Masqué": Cancel keeps the pane, OK hides it and unchecks the menu item.
  bool refused = false;
  panel.OnImbalancesRefused = [&refused] { refused = true; };
  Sink.Answer(ui::mrCancel);
  panel.Imbalances->rbHiddenMouseDown();
  EXPECT_TRUE(panel.Imbalances->rbHisto->isChecked());
  EXPECT_TRUE(panel.State.ImbalancesShown());
  Sink.Answer(ui::mrOk);
  panel.Imbalances->rbHiddenMouseDown();
  EXPECT_TRUE(refused);
  EXPECT_FALSE(panel.State.ImbalancesShown());
  EXPECT_EQ(Sink.Requests.back().caption, "Avertissement");
  slot = keep;
}

} // namespace

namespace {

// A main window that keeps the docked panel at the bottom of its client area.
class TDockingWindow : public app::shelltest::TNullMainWindow {
public:
  TDockingWindow() {
    FWindow.setCentralWidget(new QWidget);
    new QVBoxLayout(FWindow.centralWidget());
    auto* item = new QAction(&FWindow);
    item->setObjectName("mnAutoriserDesequilibre");
    item->setCheckable(true);
    item->setChecked(true);
    HeadersShown = true;
  }
  void DockInfoPanel(QWidget* panel) override { FWindow.centralWidget()->layout()->addWidget(panel); }
  QWidget* Widget() override { return &FWindow; }
  QMainWindow FWindow;
};

// A window without a place for the panel.
class TNoDockWindow : public TDockingWindow {
public:
  void DockInfoPanel(QWidget*) override {}
};

TEST_F(LifecycleForms, InformationPanelIsInstalledInTheMainWindow) {
  TNoDockWindow bare;
  EXPECT_EQ(InstallInfoPanel(bare), nullptr) << "no panel left without an owner";
  EXPECT_TRUE(InfoPanel().isNull());

  TDockingWindow window;
  TfrmInfo* panel = InstallInfoPanel(window);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(InfoPanel().data(), panel);
  EXPECT_TRUE(window.FWindow.isAncestorOf(panel));
  // "Masqué" confirmed in the imbalance pane unchecks the main window's menu item.
  auto* item = window.FWindow.findChild<QAction*>("mnAutoriserDesequilibre");
  panel->ShowImbalances(true);
  Sink.Answer(ui::mrOk);
  panel->Imbalances->rbHiddenMouseDown();
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(panel->State.ImbalancesShown());
}

// What the main window asks of the panel: the imbalance pane's option, the definitions wanted; the
// option "Lorsque l'historique est actif" away from the history hides the pane and leaves the menu
// item as it was.
TEST_F(LifecycleForms, InformationPanelAnswersTheMainWindow) {
  TDockingWindow window;
  TfrmInfo* panel = InstallInfoPanel(window);
  ASSERT_NE(panel, nullptr);
  app::IInfoPanel& link = *panel;
  link.SetImbalanceDisplay(false);
  EXPECT_TRUE(panel->Imbalances->rbHidden->isChecked());
  link.SetImbalanceDisplay(true);
  EXPECT_TRUE(panel->Imbalances->rbHisto->isChecked());
  link.ShowImbalances(true);
  EXPECT_TRUE(link.ImbalancesShown());
  panel->Imbalances->rbHisto->click(); // no history window is current
  EXPECT_FALSE(link.ImbalancesShown());
  EXPECT_TRUE(window.FWindow.findChild<QAction*>("mnAutoriserDesequilibre")->isChecked());

  link.SetDefinitionsWanted(false);
  link.SetRatioDefinition("Marge brute", true);
  EXPECT_FALSE(link.DefinitionsShown());
  link.SetDefinitionsWanted(true);
  EXPECT_TRUE(panel->cbActive->isChecked());
  link.SetRatioDefinition("Marge brute", true);
  EXPECT_TRUE(link.DefinitionsShown());
  EXPECT_EQ(panel->Memo1->toPlainText(), "Marge brute");
  link.ShowDefinitions(false);
  EXPECT_FALSE(link.DefinitionsShown());
}

// The option strip of the definition pane: it opens under the mouse; "Activé" picks the main
// window's information mode and, cleared, hides the pane.
TEST_F(LifecycleForms, DefinitionStripSetsTheInformationMode) {
  TDockingWindow window;
  auto* group = new QActionGroup(&window.FWindow);
  QAction* items[2];
  int k = 0;
  for (const char* name : {"mnInfosFenetre", "mnInfosAucune"}) {
    items[k] = new QAction(&window.FWindow);
    items[k]->setObjectName(name);
    items[k]->setCheckable(true);
    group->addAction(items[k++]);
  }
  QAction *below = items[0], *none = items[1];
  below->setChecked(true);
  TfrmInfo* panel = InstallInfoPanel(window);
  ASSERT_NE(panel, nullptr);
  TDefinitionRatios& strip = *panel->DefinitionRatios;
  EXPECT_EQ(strip.cbActive->text(), QString::fromUtf8("Activé"));
  EXPECT_TRUE(strip.cbActive->isChecked());
  EXPECT_FALSE(strip.rbInfos->isEnabled());
  EXPECT_TRUE(strip.rbAnyTime->isChecked());
  EXPECT_EQ(strip.MyPanel1->height(), TDefinitionRatios::kFolded);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(strip.MyPanel1, &enter);
  EXPECT_EQ(strip.MyPanel1->height(), TDefinitionRatios::kUnfolded);
  QApplication::sendEvent(strip.MyPanel1, &leave);
  EXPECT_EQ(strip.MyPanel1->height(), TDefinitionRatios::kFolded);

  panel->SetRatioDefinition("Marge brute", true);
  ASSERT_TRUE(panel->DefinitionsShown()) << "shown at any time";
  QApplication::sendEvent(strip.MyPanel1, &enter);
  strip.cbActive->click();
  EXPECT_TRUE(none->isChecked());
  EXPECT_FALSE(below->isChecked());
  EXPECT_FALSE(panel->DefinitionsShown());
  EXPECT_EQ(strip.MyPanel1->height(), TDefinitionRatios::kFolded);
  strip.cbActive->click();
  EXPECT_TRUE(below->isChecked());
  EXPECT_FALSE(none->isChecked());
  EXPECT_FALSE(panel->DefinitionsShown()) << "ticking does not show the pane by itself";
  panel->SetRatioDefinition("Marge brute", true);
  EXPECT_TRUE(panel->DefinitionsShown());
}

} // namespace

TEST_F(LifecycleForms, ArchiveProgressLineElidesThePathInTheMiddle) {
  TCopieForm form(nullptr, TDossierCopy::Archive);
  form.resize(640, 600);
  form.show();
  const QString text = QStringLiteral("Copie de /home/utilisateur/Dossiers/Clients 2024/Société très longue - exercice complet/"
                                      "Archives/Société très longue - exercice complet.ztz");
  form.ShowProgress(text);
  const QString shown = form.Label4->text();
  EXPECT_EQ(form.Label4->toolTip(), text);
  EXPECT_TRUE(form.Label4->isVisible());
  EXPECT_LE(QFontMetrics(form.Label4->font()).horizontalAdvance(shown), form.Label4->contentsRect().width());
  EXPECT_LE(form.width(), 640) << "a long path does not widen the form";
  // Both ends stay readable: the start of the line and the file name.
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Copie de /home"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("complet.ztz"))) << shown.toStdString();

  // Wider form: more of the path.
  form.resize(1200, 600);
  QApplication::processEvents();
  EXPECT_GT(form.Label4->text().size(), shown.size());
}

// Both folder trees open on the stored folders, their rows in view, as the file list and the
// destination field already show them.
TEST_F(LifecycleForms, ArchiveTreesOpenOnTheirFolders) {
  const QString source = Dir.filePath(QStringLiteral("a/b/c/dossiers")), dest = Dir.filePath(QStringLiteral("x/y/z/archives"));
  for (const QString& folder : {source, dest}) ASSERT_TRUE(QDir().mkpath(folder));
  // Stored as the save window writes it, with a closing slash.
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("Path"), source + u'/');
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("DestPath"), dest + u'/');
  TCopieForm form(nullptr, TDossierCopy::Archive);
  form.resize(640, 600);
  form.show();
  const auto inView = [](QTreeView* tree, const QString& folder) {
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    const QModelIndex current = tree->currentIndex();
    return model->filePath(current) == folder && tree->visualRect(current).intersects(tree->viewport()->rect());
  };
  for (int i = 0; i < 300 && !(inView(form.DirSource, source) && inView(form.DirDest, dest)); ++i) QTest::qWait(10);
  QTest::qWait(300); // the folders above listed and sorted
  EXPECT_TRUE(inView(form.DirSource, source)) << static_cast<QFileSystemModel*>(form.DirSource->model())->filePath(form.DirSource->currentIndex()).toStdString();
  EXPECT_TRUE(inView(form.DirDest, dest));
}

// "Sélectionner tous les fichiers du répertoire actif" takes every dossier the list shows, follows
// a change of source folder, and the copy then writes them all.
TEST_F(LifecycleForms, ArchiveSelectAllTakesEveryListedDossier) {
  const QString source = Dir.filePath(QStringLiteral("src")), other = Dir.filePath(QStringLiteral("autre"));
  for (const QString& file : {source + "/A.zt7", source + "/B.ZT7", source + "/note.txt", other + "/C.zt7"}) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<zelvane/>");
  }
  TCopieForm form(nullptr, TDossierCopy::Archive);
  form.show();
  const auto listed = [&form](int n) {
    for (int i = 0; i < 200 && form.ListedFiles().size() != n; ++i) QTest::qWait(10);
    return form.ListedFiles().size() == n;
  };
  form.DirSourceFolderSelected(source);
  ASSERT_TRUE(listed(2));
  form.lDestPath->setText(Dir.filePath(QStringLiteral("usb")));
  EXPECT_FALSE(form.btCopier->isEnabled()) << "no file selected yet";
  EXPECT_EQ(form.cbSelectAll->text(), QStringLiteral("Sélectionner &tous les fichiers du répertoire actif"));
  ASSERT_TRUE(form.cbSelectAll->isVisible());
  QTest::mouseClick(form.cbSelectAll, Qt::LeftButton, {}, form.cbSelectAll->rect().center());
  EXPECT_EQ(form.Copy.AllFiles, (QStringList{QStringLiteral("A.zt7"), QStringLiteral("B.ZT7")}));
  EXPECT_TRUE(form.btCopier->isEnabled());
  EXPECT_EQ(form.FilesSource->selectionModel()->selectedRows().size(), 2);
  form.DirSourceFolderSelected(other);
  ASSERT_TRUE(listed(1));
  for (int i = 0; i < 100 && form.Copy.AllFiles.size() != 1; ++i) QTest::qWait(10);
  EXPECT_EQ(form.Copy.AllFiles, QStringList{QStringLiteral("C.zt7")});
  QTest::mouseClick(form.cbSelectAll, Qt::LeftButton, {}, form.cbSelectAll->rect().center());
  EXPECT_TRUE(form.Copy.AllFiles.isEmpty());
  EXPECT_FALSE(form.btCopier->isEnabled());
}
