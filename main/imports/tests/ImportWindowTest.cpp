// The import dialogs through the real main window and models: a vendor export into three columns,
// a simplified tax return into a normal dossier.
#include "main/dossier/RAZZelvane.h"
#include "main/imports/forms/FileImportForms.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/imports/forms/ToolForms.h"
#include "main/imports/forms/AccessForm.h"
#include "main/imports/forms/TestEdiCga.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/FicheIdentiteDlg.h"
#include "main/imports/tests/WindowTestState.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/imports/TdfcParser.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <cstdlib>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTableWidget>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTreeView>
#include <QScreen>
#include <QTextCursor>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::imports::forms;

namespace {

class ImportWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() { imports::testing::StartWindowApplication("import_window"); }
  void SetUp() override {
    imports::testing::ResetWindowState(FDir);
    FScope = std::make_unique<ui::TMessageSinkScope>(FSink);
    QDir().mkpath(FDir.filePath("in"));
  }
  void TearDown() override {
    for (auto& child : app::ChildForms()) delete child.data();
    app::SetDossierServices(nullptr);
    app::SetTerminateHandler(nullptr);
    shared::ReleaseBooks();
    FScope.reset();
    ini::SetProgramFolder(QString());
  }
  void Start(app::TZelvaneHistPrev& main) {
    QElapsedTimer t;
    t.start();
    while (app::ShellFlags().StartingUp && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    dossier::RazStore().LoadFiles();
    app::SetDossierServices(&FServices);
    shared::Modules().HistoryModule = true;
    main.CreateModelChild(shared::ckHistory);
    main.EnableMenuItems();
    InstallImportCommands();
  }
  QString Write(const char* name, const QByteArray& data) {
    const QString path = FDir.filePath(QStringLiteral("in/") + QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
  }
  // Runs `item`; the dialog it opens gets `drive` once its folder's files are listed.
  void Run(app::TZelvaneHistPrev& main, const char* item, const std::function<void(TKorva16Dlg&)>& drive) {
    bool driven = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<TKorva16Dlg*>(QApplication::activeModalWidget());
      if (!dialog || driven) return;
      dialog->SelectFolder(FDir.filePath("in"));
      if (dialog->lwFichiers->model()->rowCount(dialog->lwFichiers->rootIndex()) == 0) return;
      driven = true;
      drive(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    timer.start();
    QAction* action = main.Command(QLatin1String(item));
    ASSERT_TRUE(action);
    action->trigger();
    EXPECT_TRUE(driven);
  }
  // The vendor export at `path` imported through its dialog, the replacement confirmed.
  void ImportVendorExport(app::TZelvaneHistPrev& main, const QString& path) {
    FSink.Answer(ui::mrOk);
    Run(main, "MenuKorva16", [&](TKorva16Dlg& d) {
      d.SelectFile(path);
      ASSERT_TRUE(d.Button1->isEnabled());
      d.Button1->click();
    });
  }
  static QList<double> Figures(const QString& code) {
    const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
    history->SetSheet(1);
    const int column = shared::FindCodeColumn(history.get(), QStringLiteral("71000"));
    for (int r = 20; r <= history->LastRow(); ++r)
      if (history->Text(r, column) == code) return {history->Number(r, 3), history->Number(r, 4), history->Number(r, 5)};
    return {};
  }

  QTemporaryDir FDir;
  ui::TScriptedMessageSink FSink;
  std::unique_ptr<ui::TMessageSinkScope> FScope;
  dossier::TResetServices FServices;
};

} // namespace

TEST_F(ImportWindow, VendorExportIntoThreeColumns) {
  app::TZelvaneHistPrev main;
  Start(main);
  const QString path = Write("societe.asc", "\"NOM\",\"ATELIERS VELLORIN\"\n"
                                            "\"DATECLOT\",\"31/12/2023\",\"31/12/2022\",\"31/12/2021\"\n"
                                            "\"MOIS\",\"12\",\"12\",\"12\"\n"
                                            "\"AA\",\"300\",\"200\",\"100\"\n"
                                            "\"AB\",\"3.5\",\"\",\"1.5\"\n");
  Write("notes.txt", "x");
  FSink.Answer(ui::mrOk);
  Run(main, "MenuKorva16", [&](TKorva16Dlg& d) {
    EXPECT_EQ(d.lwFichiers->model()->rowCount(d.lwFichiers->rootIndex()), 1); // the ".asc" filter
    d.SelectFile(path);
    EXPECT_EQ(d.cb[2]->currentText(), QStringLiteral("31/12/2023"));
    EXPECT_EQ(d.cb[0]->currentText(), QStringLiteral("31/12/2021"));
    ASSERT_TRUE(d.Button1->isEnabled());
    d.Button1->click();
  });
  EXPECT_EQ(Figures("AA"), (QList<double>{100, 200, 300}));
  EXPECT_EQ(Figures("AB"), (QList<double>{1.5, 0, 3.5}));
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  EXPECT_EQ(history->Text(1, 17, 5), QStringLiteral("31/12/2023"));
  EXPECT_EQ(history->Entry(1, 17, 5), QStringLiteral("31/12/2023")) << "a date as the user types it, no text that looks like one";
  EXPECT_DOUBLE_EQ(history->Number(1, 17, 5), text::DateToSerial(QDate(2023, 12, 31)));
  EXPECT_EQ(app::Zelvane().DossierName, QStringLiteral("ATELIERS VELLORIN"));
  EXPECT_TRUE(app::Zelvane().Modified);
  EXPECT_FALSE(app::ShellFlags().BulkOperation);
}

// The valuation methods the user retained or left out stay so through an import of company data.
TEST_F(ImportWindow, AnImportKeepsTheChoiceOfValuationMethods) {
  app::TZelvaneHistPrev main;
  Start(main);
  shared::Modules().ValuationModule = true;
  ASSERT_TRUE(main.CreateModelChild(shared::ckValuation));
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  ASSERT_TRUE(valuation);
  const int sheet = valuation->FindSheet(QStringLiteral("ChoixMéthodes"));
  ASSERT_GE(sheet, 1);
  valuation->SetSheet(sheet);
  const int choice = shared::FindCodeColumn(valuation.get(), QStringLiteral("10000"));
  const int first = shared::FindCodeRow(valuation.get(), QStringLiteral("62000-2000")) + 1;
  ASSERT_GT(choice, 0);
  ASSERT_GT(first, 1);
  // Every other method retained, the rest left out: not what the recommendations say.
  QStringList chosen;
  for (int row = first; row < first + 10; ++row) {
    valuation->SetEntry(sheet, row, choice, (row - first) % 2 ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
    chosen << valuation->Entry(sheet, row, choice);
  }
  const QString path = Write("societe.asc", "\"NOM\",\"ATELIERS VELLORIN\"\n"
                                            "\"DATECLOT\",\"31/12/2023\",\"31/12/2022\",\"31/12/2021\"\n"
                                            "\"MOIS\",\"12\",\"12\",\"12\"\n"
                                            "\"AA\",\"300\",\"200\",\"100\"\n");
  ImportVendorExport(main, path);
  ASSERT_EQ(Figures("AA"), (QList<double>{100, 200, 300}));
  QStringList after;
  for (int row = first; row < first + 10; ++row) after << valuation->Entry(sheet, row, choice);
  EXPECT_EQ(after, chosen);
}

// An export in thousands of euros: every imported column's entry currency is the euro, its entry
// scale the unit's exponent, and the conversion is on.
TEST_F(ImportWindow, ThousandsUnitGivesTheColumnsEntryScale) {
  app::TZelvaneHistPrev main;
  Start(main);
  const QString path = Write("milliers.asc", "\"NOM\",\"ATELIERS VELLORIN\"\n"
                                             "\"kEUR\",\"1\"\n"
                                             "\"DATECLOT\",\"31/12/2023\",\"31/12/2022\",\"31/12/2021\"\n"
                                             "\"AA\",\"300\",\"200\",\"100\"\n");
  ImportVendorExport(main, path);
  ASSERT_EQ(Figures("AA"), (QList<double>{100, 200, 300}));
  const int euro = app::Currencies().GetDeviseCode(QStringLiteral("EUR"));
  for (int c = 1; c <= 3; ++c) {
    const int k = 10 * (c - 1);
    auto code = [k](qint64 n) { return QString::number(n + k); };
    EXPECT_EQ(params::GetParamInt(code(10010004750)), 3) << c;
    EXPECT_EQ(params::GetParamInt(code(10010004690)) >> 16, euro) << c;
    EXPECT_EQ(app::GetParamValue(code(10010004510)), QStringLiteral("1")) << c;
  }
  EXPECT_EQ(params::GetParamInt(QStringLiteral("10010004780")), 0); // column 4 is no history column
}

// Another dossier's column 2 into column 3; a file that is no dossier says so and offers nothing.
TEST_F(ImportWindow, AnotherDossierColumnIntoColumnThree) {
  app::TZelvaneHistPrev main;
  Start(main);
  const QString path = Write("societe.asc", "\"NOM\",\"ATELIERS VELLORIN\"\n"
                                            "\"DATECLOT\",\"31/12/2023\",\"31/12/2022\",\"31/12/2021\"\n"
                                            "\"AA\",\"300\",\"200\",\"100\"\n");
  FSink.Answer(ui::mrOk);
  Run(main, "MenuKorva16", [&](TKorva16Dlg& d) {
    d.SelectFile(path);
    d.Button1->click();
  });
  ASSERT_EQ(Figures("AA"), (QList<double>{100, 200, 300}));
  dossier::TXmlZelvane file;
  file.FileName = FDir.filePath("autre.zt7");
  ASSERT_TRUE(file.SaveDossier());
  dossier::DossierServices().RazHistoColumn(3);
  app::Zelvane().SetModified(false);

  TImporterDLG dialog;
  dialog.SelectFile(Write("faux.zt7", "not xml"));
  EXPECT_FALSE(dialog.cbHisto[0]->isEnabled());
  EXPECT_FALSE(dialog.Button1->isEnabled());
  EXPECT_TRUE(dialog.FileError->text().contains(QStringLiteral("faux.zt7")));
  dialog.SelectFile(FDir.filePath("autre.zt7"));
  ASSERT_TRUE(dialog.Button1->isEnabled());
  ASSERT_EQ(dialog.cbHisto[2]->count(), 5);
  EXPECT_EQ(dialog.cbHisto[2]->itemText(3), QStringLiteral("31/12/2022"));
  dialog.cbHisto[0]->setCurrentIndex(0);
  dialog.cbHisto[1]->setCurrentIndex(0);
  dialog.cbHisto[2]->setCurrentIndex(3);
  ASSERT_TRUE(dialog.Import());
  EXPECT_EQ(Figures("AA"), (QList<double>{100, 200, 200}));
  EXPECT_TRUE(app::Zelvane().Modified);
}

// The model switches only after the confirmation; Cancel leaves the normal history.
TEST_F(ImportWindow, SimplifiedReturnSwitchesTheModelAfterOk) {
  app::TZelvaneHistPrev main;
  Start(main);
  ASSERT_TRUE(shared::Modules().NormalHistory);
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("L'ÉCHOPPE");
  r.Amounts = {{QStringLiteral("2033A"), QStringLiteral("FA"), QStringLiteral("5000")}};
  const QString path = Write("liasse.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
  Write("vide.edi", "UNB+UNOC:3+S'UNZ+0+R'");
  FSink.Answer(ui::mrCancel);
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    auto& tdfc = dynamic_cast<TTDFCForm&>(d);
    d.SelectFile(FDir.filePath("in/vide.edi"));
    EXPECT_FALSE(d.Button1->isEnabled());
    EXPECT_TRUE(d.FileError->text().contains(QStringLiteral("vide.edi")));
    d.SelectFile(path);
    EXPECT_TRUE(tdfc.Simplified());
    EXPECT_EQ(d.StaticText1->text(), QStringLiteral("Historique simplifié"));
    EXPECT_EQ(d.Nom->text(), QStringLiteral("L'ÉCHOPPE"));
    ASSERT_TRUE(d.Button1->isEnabled());
    d.Button1->click();
  });
  EXPECT_TRUE(shared::Modules().NormalHistory);
  FSink.Answer(ui::mrOk); // our confirmation
  FSink.Answer(ui::mrOk); // the history switch's own
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    d.SelectFile(path);
    d.Button1->click();
  });
  EXPECT_FALSE(shared::Modules().NormalHistory);
  EXPECT_EQ(app::Zelvane().DossierName, QStringLiteral("L'ÉCHOPPE"));
}

// In German the list of returns and the consolidation line read German; the French kind of each
// return stays in the interchange's items.
TEST_F(ImportWindow, ReturnListAndConsolidationFollowTheLanguage) {
  app::TZelvaneHistPrev main;
  Start(main);
  imports::testing::TEdiReturn normal, simplified;
  normal.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  normal.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  simplified.Name = QStringLiteral("L'ÉCHOPPE");
  simplified.Closing = QStringLiteral("20240630");
  simplified.Amounts = {{QStringLiteral("2033A"), QStringLiteral("FA"), QStringLiteral("2")}};
  const QString path = Write("langues.edi", imports::testing::TEdiWriter().Interchange({normal, simplified}));
  struct TCase {
    int Language;
    const char* Normal;
    const char* Simplified;
    const char* Consolidation;
  } cases[] = {
      {1, "Réel : DÉCOLLETAGE DU LÉMAN, clôture au 31/12/2023", "Simplifié : L'ÉCHOPPE, clôture au 30/06/2024", "Données non consolidées"},
      {3, "Normal: DÉCOLLETAGE DU LÉMAN, Abschluss zum 31/12/2023", "Vereinfacht: L'ÉCHOPPE, Abschluss zum 30/06/2024",
       "Nicht konsolidierte Daten"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    bool seen = false;
    Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
      auto& tdfc = dynamic_cast<TTDFCForm&>(d);
      d.SelectFile(path);
      ASSERT_EQ(tdfc.cbLiasse->count(), 2);
      EXPECT_EQ(tdfc.cbLiasse->itemText(0), QString::fromUtf8(c.Normal));
      EXPECT_EQ(tdfc.cbLiasse->itemText(1), QString::fromUtf8(c.Simplified));
      EXPECT_EQ(d.StaticText1->text(), QString::fromUtf8(c.Consolidation));
      seen = true;
    });
    EXPECT_TRUE(seen);
  }
  shared::LoadLanguageLibrary(1);
  imports::TEdiInterchange interchange;
  interchange.LoadFile(path);
  EXPECT_EQ(interchange.Items().value(0), QStringLiteral("Réel : DÉCOLLETAGE DU LÉMAN\t31/12/2023"));
}

// Two returns of one file imported one after the other: each is listed with its full closing date,
// the second goes beside the first and the first stays; erasing a filled column names it.
TEST_F(ImportWindow, SecondReturnGoesBesideTheFirst) {
  app::TZelvaneHistPrev main;
  Start(main);
  imports::testing::TEdiReturn a, b;
  a.Name = b.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  b.Closing = QStringLiteral("20241231");
  b.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1800")}};
  const QString path = Write("deux.edi", imports::testing::TEdiWriter().Interchange({a, b}));
  auto chooseReturn = [](TTDFCForm& d, int index) {
    d.cbLiasse->setCurrentIndex(index);
    emit d.cbLiasse->activated(index);
  };
  FSink.Answer(ui::mrOk);
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    auto& tdfc = dynamic_cast<TTDFCForm&>(d);
    d.SelectFile(path);
    ASSERT_EQ(tdfc.cbLiasse->count(), 2);
    EXPECT_EQ(tdfc.cbLiasse->itemText(0), QStringLiteral("Réel : DÉCOLLETAGE DU LÉMAN, clôture au 31/12/2023"));
    EXPECT_EQ(tdfc.cbLiasse->itemText(1), QStringLiteral("Réel : DÉCOLLETAGE DU LÉMAN, clôture au 31/12/2024"));
    chooseReturn(tdfc, 0);
    EXPECT_EQ(d.cb[1]->currentText(), QStringLiteral("31/12/2023")); // an empty dossier: the year before the file's last
    for (int i : {0, 2}) EXPECT_EQ(d.cb[i]->currentText(), QStringLiteral("<Aucun exercice>"));
    d.cb[0]->setCurrentIndex(2);
    d.cb[2]->setCurrentIndex(imports::kNoYear);
    d.Button1->click();
  });
  ASSERT_EQ(Figures("AA"), (QList<double>{1500, 0, 0}));
  FSink.Requests.clear();
  FSink.Answer(ui::mrOk);
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    auto& tdfc = dynamic_cast<TTDFCForm&>(d);
    d.SelectFile(path);
    chooseReturn(tdfc, 1);
    const QStringList expected = {QStringLiteral("<Aucun exercice>"), QStringLiteral("31/12/2024"), QStringLiteral("<Aucun exercice>")};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.cb[i]->currentText(), expected[i]) << i;
    d.Button1->click();
  });
  EXPECT_EQ(Figures("AA"), (QList<double>{1500, 1800, 0}));
  ASSERT_FALSE(FSink.Requests.empty());
  EXPECT_FALSE(FSink.Requests.front().text.contains(QStringLiteral("sera effacée")));
  // Clearing the first column asks by naming it; Cancel keeps it.
  FSink.Requests.clear();
  FSink.Answer(ui::mrCancel);
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    d.SelectFile(path);
    d.cb[0]->setCurrentIndex(imports::kClearYear);
    d.Button1->click();
  });
  ASSERT_FALSE(FSink.Requests.empty());
  EXPECT_TRUE(FSink.Requests.front().text.contains(QStringLiteral("La colonne 31/12/2023 sera effacée."))) << FSink.Requests.front().text.toStdString();
  EXPECT_EQ(Figures("AA"), (QList<double>{1500, 1800, 0}));
}

// The identity card as the user types it, then a return of that company, its next year's, and one
// of another company: the card reads back as typed (the returns fill only what they carry) until
// the other company's return, whose question says the card goes, replaces it.
TEST_F(ImportWindow, TheTypedIdentityCardStaysForItsCompany) {
  app::TZelvaneHistPrev main;
  Start(main);
  const std::pair<QLineEdit* dossier::TIdentFrame::*, const char*> typed[] = {
      {&dossier::TIdentFrame::ebNom, "Anne Roux"},      {&dossier::TIdentFrame::ebFonction, "Gérante"},
      {&dossier::TIdentFrame::ebTelephone, "04 76 00 00 00"}, {&dossier::TIdentFrame::ebFormeJuridique, "SAS"},
      {&dossier::TIdentFrame::ebEmail, "anne@roux.fr"},
  };
  const char* const description = "Atelier de décolletage";
  const char* const activity = "Décolletage de précision";
  const QStringList shareholders[] = {{"Anne Roux", "Gérante", "60"}, {"Paul Roux", "Associé", "40"}};
  {
    dossier::TFicheIdentiteDlg card(&main);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    // Typed a key at a time, accented letters included.
    auto type = [](QWidget* field, const QString& text) {
      field->setFocus();
      for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
      }
    };
    for (const auto& [field, text] : typed) type(card.Frame0->*field, QString::fromUtf8(text));
    type(card.Frame0->mmActiviteEntreprise, QString::fromUtf8(description));
    type(card.Frame0->mmActivitePrincipale, QString::fromUtf8(activity));
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) card.sgAssocies->item(r, c + 1)->setText(shareholders[r][c]);
    QTest::mouseClick(card.btOk, Qt::LeftButton);
  }
  imports::testing::TEdiReturn same, next, other;
  same.Name = next.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  same.Amounts = next.Amounts = other.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  next.Siret = QStringLiteral("12345678900029"); // another establishment of the company
  next.Closing = QStringLiteral("20241231");
  other.Siret = QStringLiteral("98765432100011");
  other.Name = QStringLiteral("FONDERIE DU RHÔNE");
  auto import = [&](const char* name, const imports::testing::TEdiReturn& r) {
    const QString path = Write(name, imports::testing::TEdiWriter().Interchange({r}));
    FSink.Requests.clear();
    FSink.Answer(ui::mrOk);
    Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
      d.SelectFile(path);
      ASSERT_TRUE(d.Button1->isEnabled());
      d.Button1->click();
    });
    return FSink.Requests.empty() ? QString() : FSink.Requests.front().text;
  };
  // The card as it reads back: the typed fields, the description, the activity, the capital grid.
  auto card = [&] {
    dossier::TFicheIdentiteDlg dialog(&main);
    QStringList fields;
    for (const auto& entry : typed) fields << (dialog.Frame0->*entry.first)->text();
    fields << dialog.Frame0->mmActiviteEntreprise->toPlainText() << dialog.Frame0->mmActivitePrincipale->toPlainText().trimmed();
    for (int r = 0; r < 2; ++r)
      for (int c = 1; c <= 3; ++c) fields << (dialog.sgAssocies->item(r, c) ? dialog.sgAssocies->item(r, c)->text() : QString());
    return fields;
  };
  QStringList asTyped;
  for (const auto& entry : typed) asTyped << QString::fromUtf8(entry.second);
  asTyped << QString::fromUtf8(description) << QString::fromUtf8(activity);
  for (const QStringList& row : shareholders) asTyped << row;
  ASSERT_EQ(card(), asTyped);
  const QString replaced = imports::TImportIntoDossier::CardReplacedText(other.Name);
  for (const auto& [name, r] : {std::pair{"meme.edi", same}, std::pair{"suivant.edi", next}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(import(name, r).contains(replaced));
    EXPECT_EQ(card(), asTyped);
  }
  EXPECT_EQ(Figures("AA").value(2), 1500);
  const QString question = import("autre.edi", other);
  EXPECT_TRUE(question.contains(replaced)) << question.toStdString();
  const QStringList after = card();
  ASSERT_EQ(after.size(), asTyped.size());
  for (qsizetype i = 0; i < after.size(); ++i)
    if (i == 6) EXPECT_NE(after[i], asTyped[i]); // the new company's activity, from its code
    else EXPECT_TRUE(after[i].isEmpty()) << i << " " << after[i].toStdString();
}

// A file of three returns: each shown return takes the column of its year and that column only;
// a date chosen in another column leaves the first; a later run places by the dossier's years.
TEST_F(ImportWindow, EachReturnOfAFileGoesIntoOneColumnOfItsYear) {
  app::TZelvaneHistPrev main;
  Start(main);
  QList<imports::testing::TEdiReturn> returns(3);
  const QStringList closings = {QStringLiteral("20241231"), QStringLiteral("20231231"), QStringLiteral("20221231")};
  for (int i = 0; i < 3; ++i) {
    returns[i].Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
    returns[i].Closing = closings[i];
    returns[i].Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QString::number(1000 * (3 - i))}};
  }
  const QString path = Write("trois.edi", imports::testing::TEdiWriter().Interchange(returns));
  const QString none = QStringLiteral("<Aucun exercice>");
  const auto columns = [](TKorva16Dlg& d) { return QStringList{d.cb[0]->currentText(), d.cb[1]->currentText(), d.cb[2]->currentText()}; };
  // The return list and the year lists driven by the keyboard, as a user does.
  const auto showReturn = [](TTDFCForm& d, int index) {
    d.cbLiasse->setFocus();
    while (d.cbLiasse->currentIndex() > index) QTest::keyClick(d.cbLiasse, Qt::Key_Up);
    while (d.cbLiasse->currentIndex() < index) QTest::keyClick(d.cbLiasse, Qt::Key_Down);
  };
  FSink.Answer(ui::mrOk);
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    auto& tdfc = dynamic_cast<TTDFCForm&>(d);
    d.SelectFile(path);
    ASSERT_EQ(tdfc.cbLiasse->count(), 3);
    const struct {
      int Return;
      QStringList Columns;
    } cases[] = {
        {2, {QStringLiteral("31/12/2022"), none, none}},
        {1, {none, QStringLiteral("31/12/2023"), none}},
        {0, {none, none, QStringLiteral("31/12/2024")}},
        {2, {QStringLiteral("31/12/2022"), none, none}},
    };
    for (const auto& c : cases) {
      showReturn(tdfc, c.Return);
      ASSERT_EQ(tdfc.cbLiasse->currentIndex(), c.Return);
      EXPECT_EQ(columns(d), c.Columns) << c.Return;
    }
    // 2022 chosen in column 3 by hand: column 1 lets it go.
    d.cb[2]->setFocus();
    QTest::keyClick(d.cb[2], Qt::Key_End);
    EXPECT_EQ(columns(d), (QStringList{none, none, QStringLiteral("31/12/2022")}));
    // And back into column 1.
    d.cb[0]->setFocus();
    QTest::keyClick(d.cb[0], Qt::Key_End);
    EXPECT_EQ(columns(d), (QStringList{QStringLiteral("31/12/2022"), none, none}));
    d.Button1->click();
  });
  EXPECT_EQ(Figures("AA"), (QList<double>{1000, 0, 0}));
  FSink.Answer(ui::mrOk);
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    auto& tdfc = dynamic_cast<TTDFCForm&>(d);
    d.SelectFile(path);
    showReturn(tdfc, 0);
    EXPECT_EQ(columns(d), (QStringList{none, none, QStringLiteral("31/12/2024")}));
    d.Button1->click();
  });
  EXPECT_EQ(Figures("AA"), (QList<double>{1000, 0, 3000}));
}

// A damaged database is named in the window and offers nothing to load.
TEST_F(ImportWindow, DamagedBeicDatabaseIsNamed) {
  TAccessForm form;
  EXPECT_FALSE(form.OpenDatabase(Write("abime.mdb", QByteArray(5000, 'x'))));
  EXPECT_TRUE(form.Status->text().contains(QStringLiteral("abime.mdb"))) << form.Status->text().toStdString();
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_EQ(form.Companies->rowCount(), 0);
}

// The interchange test window lists the returns and their values; "Charger" asks before column 2
// changes.
TEST_F(ImportWindow, InterchangeTestWindow) {
  app::TZelvaneHistPrev main;
  Start(main);
  imports::testing::TEdiReturn a, b;
  a.Name = QStringLiteral("ALPHA");
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  b.Name = QStringLiteral("BETA");
  const QString path = Write("cga.edi", imports::testing::TEdiWriter().Interchange({a, b}));
  TfrmTestEdiCga window;
  EXPECT_FALSE(window.LoadFile(Write("faux.edi", "rien")));
  EXPECT_TRUE(window.Memo1->toPlainText().contains(QStringLiteral("faux.edi")));
  ASSERT_TRUE(window.LoadFile(path));
  ASSERT_EQ(window.ListBox1->count(), 2);
  EXPECT_EQ(window.ListBox1->item(0)->text(), QStringLiteral("Réel : ALPHA\t31/12/2023"));
  window.ListBox1->setCurrentRow(0);
  EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("0001 : 2050-AA = 1500"));
  FSink.Answer(ui::mrCancel);
  EXPECT_FALSE(window.Charger());
  EXPECT_TRUE(Figures("AA").value(1) == 0);
  FSink.Answer(ui::mrOk);
  EXPECT_TRUE(window.Charger());
  EXPECT_EQ(Figures("AA"), (QList<double>{0, 1500, 0}));
}

// A folder chosen in the tree below the folder listed before lists its own files, not the disk's root.
TEST_F(ImportWindow, SubFolderChosenInTheTreeListsItsFiles) {
  QDir().mkpath(FDir.filePath("in/korva"));
  Write("notes.asc", "x");
  Write("korva/societe.asc", "x");
  TKorva16Dlg dialog;
  auto* folders = qobject_cast<QFileSystemModel*>(dialog.twRepertoires->model());
  ASSERT_TRUE(folders);
  auto firstName = [&] {
    const QModelIndex root = dialog.lwFichiers->rootIndex();
    return dialog.lwFichiers->model()->index(0, 0, root).data().toString();
  };
  auto waitFor = [&](const QString& name) {
    QElapsedTimer t;
    t.start();
    while (firstName() != name && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  for (const char* folder : {"in", "in/korva"}) {
    const QModelIndex index = folders->index(FDir.filePath(QLatin1String(folder)));
    ASSERT_TRUE(index.isValid()) << folder;
    dialog.twRepertoires->setCurrentIndex(index); // as the arrow keys and the mouse do
    waitFor(QLatin1String(folder) == QLatin1String("in") ? QStringLiteral("notes.asc") : QStringLiteral("societe.asc"));
  }
  EXPECT_EQ(firstName(), QStringLiteral("societe.asc"));
  EXPECT_EQ(dialog.lwFichiers->model()->rowCount(dialog.lwFichiers->rootIndex()), 1);
}

// The other-dossier window lists the dossiers of its start folder, also once the tree has the focus,
// and of the folder chosen after.
TEST_F(ImportWindow, AnotherDossierWindowListsTheFolderDossiers) {
  QDir().mkpath(FDir.filePath("in/sous"));
  Write("a.zt7", "x");
  Write("notes.txt", "x");
  Write("sous/b.zt7", "x");
  Write("sous/Ateliers Vellorin - liasse normale.zt7", "x");
  // The dossiers' folder, as the settings keep it.
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("Path"), FDir.filePath("in") + u'/');
  TImporterDLG dialog;
  dialog.show();
  dialog.StShellTreeView1->setFocus(); // the focus makes a row of the tree current
  QApplication::processEvents();
  auto names = [&] {
    QStringList list;
    const QModelIndex root = dialog.StShellListView1->rootIndex();
    for (int r = 0; r < dialog.StShellListView1->model()->rowCount(root); ++r)
      list << dialog.StShellListView1->model()->index(r, 0, root).data().toString();
    return list;
  };
  for (const auto& [folder, expected] : {std::pair{"", QStringList{QStringLiteral("a.zt7")}},
                                         std::pair{"in/sous", QStringList{QStringLiteral("Ateliers Vellorin - liasse normale.zt7"), QStringLiteral("b.zt7")}}}) {
    if (*folder) dialog.SelectFolder(FDir.filePath(QLatin1String(folder)));
    QElapsedTimer t;
    t.start();
    while (names() != expected && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(names(), expected) << folder;
  }
  // Names are shown whole.
  QApplication::processEvents();
  const QTreeView& list = *dialog.StShellListView1;
  EXPECT_GE(list.columnWidth(0), list.fontMetrics().horizontalAdvance(QStringLiteral("Ateliers Vellorin - liasse normale.zt7")));
}

// A return of the 2025 edition through the dialog: its 2055 box goes nowhere, and the message once
// the import has finished names it with its amount, as it names a total that differs from the file.
TEST_F(ImportWindow, NewerEditionsBoxesAreNamedNotPlaced) {
  app::TZelvaneHistPrev main;
  Start(main);
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("MENUISERIE GIRAUD");
  r.Closing = QStringLiteral("20251231");
  r.Amounts = {{"2050", "AA", "2000"}, {"2055", "CY", "777"}, {"2052", "FC", "1200"}, {"2052", "FL", "1300"}};
  const QString path = Write("liasse2025.edi", imports::testing::TEdiWriter().Interchange({r}));
  FSink.Answer(ui::mrOk);
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    d.SelectFile(path);
    ASSERT_TRUE(d.Button1->isEnabled());
    d.Button1->click();
  });
  EXPECT_EQ(Figures("AA"), (QList<double>{0, 0, 2000}));
  EXPECT_EQ(Figures("CY"), (QList<double>{0, 0, 0}));
  QString said;
  for (const ui::TMessageRequest& m : FSink.Requests) said += m.text + u'\n' + m.details + u'\n';
  EXPECT_TRUE(said.contains(QStringLiteral("Liasse de l'édition 2025 des formulaires (date de clôture)"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Case 2055-CY (montant 777) : son sens dans l'édition 2025 des formulaires n'est pas connu ; non reprise")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Total 2052-FL : le fichier porte 1300, l'historique calcule 1200 (écart 100)"))) << said.toStdString();
}

// A return of eighty boxes the history does not know: the message once the import has finished
// says so in a line over their list, and its box stands within the screen, OK in reach, the list
// whole in a scrolled area; Enter closes it.
TEST_F(ImportWindow, ALongListOfBoxesLeftOutFitsTheScreenWithItsOkButton) {
  app::TZelvaneHistPrev main;
  Start(main);
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("DÉCOLLETAGE DU LÉMAN");
  r.Closing = QStringLiteral("20251231");
  r.Amounts = {{"2050", "AA", "2000"}};
  for (int i = 0; i < 80; ++i)
    r.Amounts.push_back({QStringLiteral("2055"), QStringLiteral("%1%2").arg(QChar(u'D' + i / 20)).arg(QChar(u'A' + i % 20)),
                         QString::number(100 + i)});
  const QString path = Write("liasse-longue.edi", imports::testing::TEdiWriter().Interchange({r}));
  FSink.Answer(ui::mrOk);
  Run(main, "ChargerundossierTDFC1", [&](TKorva16Dlg& d) {
    d.SelectFile(path);
    ASSERT_TRUE(d.Button1->isEnabled());
    d.Button1->click();
  });
  ASSERT_EQ(Figures("AA"), (QList<double>{0, 0, 2000}));
  const auto told = std::find_if(FSink.Requests.begin(), FSink.Requests.end(), [](const ui::TMessageRequest& m) { return !m.details.isEmpty(); });
  ASSERT_NE(told, FSink.Requests.end());
  const ui::TMessageRequest request = *told;
  const QStringList lines = request.details.split(u'\n');
  EXPECT_GE(lines.size(), 80);
  for (int i = 0; i < 80; ++i) {
    const QString box = QStringLiteral("2055-%1%2").arg(QChar(u'D' + i / 20)).arg(QChar(u'A' + i % 20));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(box) && l.contains(QStringLiteral("non reprise")); }), 1)
        << box.toStdString();
  }
  EXPECT_LE(request.text.count(u'\n'), 2) << request.text.toStdString();
  EXPECT_FALSE(request.text.contains(QStringLiteral("non reprise")));
  EXPECT_TRUE(request.text.contains(QString::number(lines.size()))) << request.text.toStdString();

  // The box the program shows for it, on this test's screen (800 x 600: smaller than 1366 x 768).
  const std::unique_ptr<QDialog> box = ui::MakeMessageBox(request, nullptr);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  const QRect area = box->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(box->frameGeometry())) << box->frameGeometry().height() << " in " << area.height();
  EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(box->frameGeometry()));
  EXPECT_EQ(ui::ButtonsOutside(box.get(), area), QStringList());
  auto* list = box->findChild<QPlainTextEdit*>();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->toPlainText(), request.details);
  EXPECT_GE(list->viewport()->height(), 8 * list->fontMetrics().lineSpacing()) << "several lines in view";
  EXPECT_LE(list->horizontalScrollBar()->maximum(), 0) << "lines wrap to the width";
  // Scrolled to its end, the last line is in view.
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  QApplication::processEvents();
  QTextCursor end(list->document());
  end.movePosition(QTextCursor::End);
  const QRect endRect = list->cursorRect(end);
  EXPECT_TRUE(list->viewport()->rect().contains(endRect)) << endRect.y() << " of " << list->viewport()->height();
  const QLabel* summary = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->text(), request.text);
  QTest::keyClick(box.get(), Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(ui::MessageBoxResult(request, box->result()), int(ui::mrOk));
}

// The tax-return window's file list shows each file's name, size and type whole.
TEST_F(ImportWindow, ReturnWindowListsNameSizeAndTypeWhole) {
  const QString folder = FDir.filePath("liasses");
  QDir().mkpath(folder);
  imports::testing::TEdiReturn r;
  r.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("5000")}};
  const QByteArray edi = imports::testing::TEdiWriter().Interchange({r});
  for (const char* name : {"deux-ans.edi", "trois-liasses-de-la-menuiserie.edi"}) {
    QFile f(folder + u'/' + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(edi);
  }
  shared::WriteIniString(QStringLiteral("Korva16"), QStringLiteral("twRepertoires.StartInFolder"), folder);
  TTDFCForm dialog;
  dialog.resize(860, 600);
  dialog.show();
  QTreeView& list = *dialog.lwFichiers;
  const auto rows = [&] { return list.model()->rowCount(list.rootIndex()); };
  QElapsedTimer t;
  t.start();
  while (rows() < 2 && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(rows(), 2);
  for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column) {
      const QString text = list.model()->index(row, column, list.rootIndex()).data().toString();
      EXPECT_GE(list.columnWidth(column), list.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
}

// The file list speaks the interface language: the type names the file's kind in its words (not
// the system's MIME comment), size and date are written as that language writes them.
TEST_F(ImportWindow, ReturnWindowFileListFollowsTheLanguage) {
  const QString folder = FDir.filePath("liasses");
  QDir().mkpath(folder);
  QFile f(folder + QStringLiteral("/deux-ans.edi"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(6850, 'x')); // 6.7 kB
  f.close();
  const QDateTime stamp(QDate(2022, 12, 31), QTime(17, 5));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(stamp, QFileDevice::FileModificationTime));
  f.close();
  shared::WriteIniString(QStringLiteral("Korva16"), QStringLiteral("twRepertoires.StartInFolder"), folder);
  struct TCase {
    int Language;
    const char* Size;
    const char* Type;
  } cases[] = {{1, "6,7", "Fichier EDI"}, {3, "6,7", "EDI-Datei"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    TTDFCForm dialog;
    dialog.show();
    QTreeView& list = *dialog.lwFichiers;
    QElapsedTimer t;
    t.start();
    while (list.model()->rowCount(list.rootIndex()) < 1 && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(list.model()->rowCount(list.rootIndex()), 1);
    const auto cell = [&](int column) { return list.model()->index(0, column, list.rootIndex()).data().toString(); };
    EXPECT_EQ(cell(0), QStringLiteral("deux-ans.edi"));
    EXPECT_TRUE(cell(1).startsWith(QLatin1String(c.Size))) << cell(1).toStdString();
    EXPECT_FALSE(cell(1).contains(QLatin1String("KiB"))) << cell(1).toStdString();
    EXPECT_EQ(cell(2), QString::fromUtf8(c.Type));
    EXPECT_EQ(cell(3), QStringLiteral("31/12/2022 17:05"));
  }
  shared::LoadLanguageLibrary(1);
}

// The tax-return window opens at the remembered folder, brought into view among many others, with
// the returns' filter; a typed or pasted path lists its folder and chooses its file.
TEST_F(ImportWindow, ReturnWindowOpensAtTheRememberedFolderAndTakesATypedPath) {
  for (int i = 0; i < 80; ++i) QDir().mkpath(FDir.filePath(QStringLiteral("in/d%1").arg(i, 2, 10, QLatin1Char('0'))));
  const QString remembered = FDir.filePath("in/d70");
  QFile(remembered + "/notes.txt").open(QIODevice::WriteOnly);
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("L'ÉCHOPPE");
  r.Amounts = {{QStringLiteral("2033A"), QStringLiteral("FA"), QStringLiteral("5000")}};
  const QByteArray edi = imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r});
  {
    QFile f(remembered + "/liasse.edi");
    f.open(QIODevice::WriteOnly);
    f.write(edi);
  }
  const QString other = Write("autre.edi", edi);
  shared::WriteIniString(QStringLiteral("Korva16"), QStringLiteral("twRepertoires.StartInFolder"), remembered);

  TTDFCForm dialog;
  dialog.resize(860, 600);
  dialog.show();
  EXPECT_EQ(dialog.ComboBox1->currentIndex(), 0);
  EXPECT_NE(dialog.ComboBox1->currentText(), TKorva16Dlg::AllFilesFilter());
  EXPECT_EQ(QDir(QDir::fromNativeSeparators(dialog.edChemin->text())), QDir(remembered));
  const auto waitUntil = [](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  };
  auto names = [&] {
    QStringList list;
    const QModelIndex root = dialog.lwFichiers->rootIndex();
    for (int i = 0; i < dialog.lwFichiers->model()->rowCount(root); ++i) list << dialog.lwFichiers->model()->index(i, 0, root).data().toString();
    return list;
  };
  EXPECT_TRUE(waitUntil([&] { return names() == QStringList{QStringLiteral("liasse.edi")}; })) << names().join(u',').toStdString();
  QTreeView& tree = *dialog.twRepertoires;
  const auto folderInView = [&] {
    const QModelIndex current = tree.currentIndex();
    return current.isValid() && tree.viewport()->rect().contains(tree.visualRect(current));
  };
  EXPECT_TRUE(waitUntil(folderInView));
  EXPECT_EQ(qobject_cast<QFileSystemModel*>(tree.model())->filePath(tree.currentIndex()), remembered);

  // A typed file of another folder: its folder listed, the file chosen and read.
  dialog.edChemin->clear();
  QTest::keyClicks(dialog.edChemin, QDir::toNativeSeparators(other));
  QTest::keyClick(dialog.edChemin, Qt::Key_Return);
  EXPECT_EQ(dialog.CurrentFile(), other);
  EXPECT_EQ(dialog.Nom->text(), QStringLiteral("L'ÉCHOPPE"));
  EXPECT_TRUE(dialog.Button1->isEnabled());
  // Enter only lists: the years are still to be chosen, nothing is imported yet.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(waitUntil([&] { return names().contains(QStringLiteral("autre.edi")); }));
  // The folder's listing, come later, keeps the typed file chosen and read.
  QApplication::processEvents();
  EXPECT_EQ(dialog.CurrentFile(), other);
  EXPECT_EQ(dialog.Nom->text(), QStringLiteral("L'ÉCHOPPE"));
  EXPECT_TRUE(dialog.Button1->isEnabled());
  // A pasted folder is listed.
  QApplication::clipboard()->setText(remembered);
  dialog.edChemin->selectAll();
  QTest::keyClick(dialog.edChemin, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(dialog.edChemin, Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return names() == QStringList{QStringLiteral("liasse.edi")}; }));
  // A path that leads nowhere says so and keeps the folder.
  dialog.edChemin->setText(FDir.filePath("nulle/part"));
  QTest::keyClick(dialog.edChemin, Qt::Key_Return);
  EXPECT_TRUE(dialog.FileError->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.FileError->text().contains(FDir.filePath("nulle/part")));
  EXPECT_EQ(names(), QStringList{QStringLiteral("liasse.edi")});
  if (const char* dir = std::getenv("ZV_GRAB_DIR")) dialog.grab().save(QString::fromLocal8Bit(dir) + "/tdfc-dialog.png");
}

// The folder trees of the tax-return window, the other-dossier window, the save-as window and the
// new-dossier wizard open on a folder six levels down, each level holding 25 folders that sort
// before it: once every level is listed and sorted, that folder is still the current row and in view. A turn of the wheel then
// hands the tree to the user: a listing that comes afterwards leaves it where it was.
TEST_F(ImportWindow, FolderTreesStayOnTheChosenFolderAsTheirRowsCome) {
  QStringList levels{FDir.filePath("deep")};
  for (int depth = 0; depth < 6; ++depth) levels << levels.back() + QStringLiteral("/m");
  for (const QString& level : levels)
    for (int i = 0; i < 25; ++i) QDir().mkpath(level + QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0')));
  const QString chosen = levels.back();
  shared::WriteIniString(QStringLiteral("Korva16"), QStringLiteral("twRepertoires.StartInFolder"), chosen);
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("Path"), chosen);
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("OpenPath"), chosen);

  const auto settle = [](QTreeView& tree, const QStringList& folders) {
    auto* model = qobject_cast<QFileSystemModel*>(tree.model());
    auto listed = [&] {
      for (const QString& folder : folders) {
        const QModelIndex index = model->index(folder);
        if (!index.isValid() || model->rowCount(index) != QDir(folder).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).size()) return false;
      }
      return true;
    };
    QElapsedTimer t;
    t.start();
    while (!listed() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10); // the sorts that follow the listings
    return listed();
  };
  struct TCase {
    const char* Window;
    std::function<QWidget*()> Make;
    std::function<QTreeView*(QWidget*)> Tree;
  };
  const TCase cases[] = {
      {"tax return", [] { return new TTDFCForm; }, [](QWidget* w) { return static_cast<TTDFCForm*>(w)->twRepertoires; }},
      {"other dossier", [] { return new TImporterDLG; }, [](QWidget* w) { return static_cast<TImporterDLG*>(w)->StShellTreeView1; }},
      {"save as", [&] { return new dossier::TSaveAsDlg(chosen); }, [](QWidget* w) { return static_cast<dossier::TSaveAsDlg*>(w)->rztDirectory; }},
      {"new dossier wizard",
       [] {
         auto* wizard = new dossier::TDemarr2;
         wizard->TaskClick(0);
         wizard->ShowWizardStep(1);
         return wizard;
       },
       [](QWidget* w) { return static_cast<dossier::TDemarr2*>(w)->StShellTreeView3; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Window);
    std::unique_ptr<QWidget> window(c.Make());
    window->resize(860, 600);
    window->show();
    QTreeView& tree = *c.Tree(window.get());
    auto* model = qobject_cast<QFileSystemModel*>(tree.model());
    ASSERT_TRUE(model);
    ASSERT_TRUE(settle(tree, levels.mid(0, levels.size() - 1))) << "the levels above are listed";
    EXPECT_EQ(model->filePath(tree.currentIndex()), chosen);
    const QRect row = tree.visualRect(tree.currentIndex());
    EXPECT_TRUE(tree.viewport()->rect().contains(row)) << "row at " << row.y() << " of " << tree.viewport()->height();

    QWheelEvent wheel(QPointF(10, 10), tree.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 480), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.viewport(), &wheel);
    const int kept = tree.verticalScrollBar()->value();
    ASSERT_LT(kept, tree.verticalScrollBar()->maximum());
    tree.expand(tree.currentIndex());
    ASSERT_TRUE(settle(tree, {chosen}));
    EXPECT_EQ(tree.verticalScrollBar()->value(), kept) << "the tree stays where the user put it";
  }
}
