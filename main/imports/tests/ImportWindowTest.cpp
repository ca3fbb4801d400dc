// The import dialogs through the real main window and models: a vendor export into three columns,
// another dossier's column, the interchange test window and a damaged database named.
#include "main/imports/tests/ImportWindowFixture.h"
#include "main/dossier/RAZZelvane.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/imports/forms/ToolForms.h"
#include "main/imports/forms/AccessForm.h"
#include "main/imports/forms/TestEdiCga.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/imports/TdfcParser.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/workbook/DossierParams.h"
#include "platform/text/DateText.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::imports::forms;
using zelvane::imports::testing::ImportWindow;

// The export lists its years newest first, but the dialog puts the oldest in column 1, so the 2021
// figures land in column 1 and the 2023 figures in column 3.
TEST_F(ImportWindow, VendorExportIntoThreeColumns) {
  app::TZelvaneHistPrev main;
  Start(main);
  const QString path = Write("societe.asc", "\"NOM\",\"ATELIERS VELLORIN\"\n"
                                            "\"DATECLOT\",\"31/12/2023\",\"31/12/2022\",\"31/12/2021\"\n"
                                            "\"MOIS\",\"12\",\"12\",\"12\"\n"
                                            "\"AA\",\"300\",\"200\",\"100\"\n"
                                            "\"AB\",\"3.5\",\"\",\"1.5\"\n");
  // This file lacks the ".asc" extension, so the file list must leave it out and show only
  // societe.asc.
  Write("notes.txt", "x");
  FSink.Answer(ui::mrOk);
  Run(main, "MenuKorva16", [&](TKorva16Dlg& d) {
    EXPECT_EQ(d.lwFichiers->model()->rowCount(d.lwFichiers->rootIndex()), 1); // the ".asc" filter
    d.SelectFile(path);
    // Combo 2 feeds column 3, so it takes the newest closing date, and combo 0 takes the oldest.
    EXPECT_EQ(d.cb[2]->currentText(), QStringLiteral("31/12/2023"));
    EXPECT_EQ(d.cb[0]->currentText(), QStringLiteral("31/12/2021"));
    ASSERT_TRUE(d.Button1->isEnabled());
    d.Button1->click();
  });
  EXPECT_EQ(Figures("AA"), (QList<double>{100, 200, 300}));
  // The empty 2022 cell of AB is read as 0, not skipped, so 1.5 and 3.5 stay in columns 1 and 3.
  EXPECT_EQ(Figures("AB"), (QList<double>{1.5, 0, 3.5}));
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  EXPECT_EQ(history->Text(1, 17, 5), QStringLiteral("31/12/2023"));
  EXPECT_EQ(history->Entry(1, 17, 5), QStringLiteral("31/12/2023")) << "a date as the user types it, no text that looks like one";
  // The same cell also carries the date's serial number, so formulas that compute with it see a
  // date and not text.
  EXPECT_DOUBLE_EQ(history->Number(1, 17, 5), text::DateToSerial(QDate(2023, 12, 31)));
  EXPECT_EQ(app::Zelvane().DossierName, QStringLiteral("ATELIERS VELLORIN"));
  EXPECT_TRUE(app::Zelvane().Modified);
  // The bulk-operation flag must be cleared again once the import ends.
  EXPECT_FALSE(app::ShellFlags().BulkOperation);
}

// The valuation methods the user retained or left out stay so through an import of company data.
TEST_F(ImportWindow, AnImportKeepsTheChoiceOfValuationMethods) {
  app::TZelvaneHistPrev main;
  Start(main);
  // The valuation module is switched on first, so the valuation model can be created.
  shared::Modules().ValuationModule = true;
  ASSERT_TRUE(main.CreateModelChild(shared::ckValuation));
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  ASSERT_TRUE(valuation);
  const int sheet = valuation->FindSheet(QStringLiteral("ChoixMéthodes"));
  ASSERT_GE(sheet, 1);
  valuation->SetSheet(sheet);
  const int choice = shared::FindCodeColumn(valuation.get(), QStringLiteral("10000"));
  // The ten rows checked start just below the row coded "62000-2000", in the column coded "10000".
  const int first = shared::FindCodeRow(valuation.get(), QStringLiteral("62000-2000")) + 1;
  ASSERT_GT(choice, 0);
  ASSERT_GT(first, 1);
  // Every other method retained, the rest left out: not what the recommendations say.
  QStringList chosen;
  for (int row = first; row < first + 10; ++row) {
    // Offsets 0, 2, 4, 6 and 8 are set to TRUE and the odd ones to FALSE, a pattern no default
    // would give.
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
  // Comparing entry texts row by row catches any choice the import reset or flipped.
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
    // Each history column's parameter codes sit 10 apart, so for column 3 (k = 20), 10010004750
    // becomes 10010004770.
    const int k = 10 * (c - 1);
    auto code = [k](qint64 n) { return QString::number(n + k); };
    // A scale of 3 stands for the thousands in "kEUR" (10^3).
    EXPECT_EQ(params::GetParamInt(code(10010004750)), 3) << c;
    // The currency code is kept in the upper 16 bits of this parameter, so the shift by 16
    // recovers it.
    EXPECT_EQ(params::GetParamInt(code(10010004690)) >> 16, euro) << c;
    EXPECT_EQ(app::GetParamValue(code(10010004510)), QStringLiteral("1")) << c;
  }
  // With k = 30 this would be column 4's scale code, which must be left at 0.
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
  // The dossier is saved with AA = 100, 200, 300, so its column 2 holds 200 to import later.
  dossier::TXmlZelvane file;
  file.FileName = FDir.filePath("autre.zt7");
  ASSERT_TRUE(file.SaveDossier());
  // Column 3 is cleared and the modified flag reset, so the later figures and flag can only come
  // from the import.
  dossier::DossierServices().RazHistoColumn(3);
  app::Zelvane().SetModified(false);

  TImporterDLG dialog;
  // A file that is not XML must disable the column choices and the import button, and name the
  // file in the error label.
  dialog.SelectFile(Write("faux.zt7", "not xml"));
  EXPECT_FALSE(dialog.cbHisto[0]->isEnabled());
  EXPECT_FALSE(dialog.Button1->isEnabled());
  EXPECT_TRUE(dialog.FileError->text().contains(QStringLiteral("faux.zt7")));
  dialog.SelectFile(FDir.filePath("autre.zt7"));
  ASSERT_TRUE(dialog.Button1->isEnabled());
  // The dossier's three years are among the five items, with 31/12/2022 at index 3.
  ASSERT_EQ(dialog.cbHisto[2]->count(), 5);
  EXPECT_EQ(dialog.cbHisto[2]->itemText(3), QStringLiteral("31/12/2022"));
  // Index 0 on columns 1 and 2 leaves them alone, which is why they keep 100 and 200 after the
  // import.
  dialog.cbHisto[0]->setCurrentIndex(0);
  dialog.cbHisto[1]->setCurrentIndex(0);
  dialog.cbHisto[2]->setCurrentIndex(3);
  ASSERT_TRUE(dialog.Import());
  // Column 3 now holds the saved dossier's column 2 value, 200.
  EXPECT_EQ(Figures("AA"), (QList<double>{100, 200, 200}));
  EXPECT_TRUE(app::Zelvane().Modified);
}

// A damaged database is named in the window and offers nothing to load.
TEST_F(ImportWindow, DamagedBeicDatabaseIsNamed) {
  TAccessForm form;
  // 5000 bytes of 'x' cannot be opened as a database, so the open fails.
  EXPECT_FALSE(form.OpenDatabase(Write("abime.mdb", QByteArray(5000, 'x'))));
  EXPECT_TRUE(form.Status->text().contains(QStringLiteral("abime.mdb"))) << form.Status->text().toStdString();
  // With no database open, the load button stays disabled and the company list stays empty.
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_EQ(form.Companies->rowCount(), 0);
}

// The interchange test window lists the returns and their values; "Charger" asks before column 2
// changes.
TEST_F(ImportWindow, InterchangeTestWindow) {
  app::TZelvaneHistPrev main;
  Start(main);
  // BETA carries no amounts, yet it must still be listed as a second return.
  imports::testing::TEdiReturn a, b;
  a.Name = QStringLiteral("ALPHA");
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  b.Name = QStringLiteral("BETA");
  const QString path = Write("cga.edi", imports::testing::TEdiWriter().Interchange({a, b}));
  TfrmTestEdiCga window;
  // A file that is not an interchange is refused, and the memo names it.
  EXPECT_FALSE(window.LoadFile(Write("faux.edi", "rien")));
  EXPECT_TRUE(window.Memo1->toPlainText().contains(QStringLiteral("faux.edi")));
  ASSERT_TRUE(window.LoadFile(path));
  ASSERT_EQ(window.ListBox1->count(), 2);
  EXPECT_EQ(window.ListBox1->item(0)->text(), QStringLiteral("Réel : ALPHA\t31/12/2023"));
  window.ListBox1->setCurrentRow(0);
  EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("0001 : 2050-AA = 1500"));
  // Cancelling the question asked before column 2 changes makes Charger return false and leaves
  // column 2 at its 0.
  FSink.Answer(ui::mrCancel);
  EXPECT_FALSE(window.Charger());
  EXPECT_TRUE(Figures("AA").value(1) == 0);
  FSink.Answer(ui::mrOk);
  EXPECT_TRUE(window.Charger());
  // Only column 2 takes ALPHA's 1500; columns 1 and 3 stay at 0.
  EXPECT_EQ(Figures("AA"), (QList<double>{0, 1500, 0}));
}

// The other-dossier window lists the dossiers of its start folder, also once the tree has the focus,
// and of the folder chosen after.
TEST_F(ImportWindow, AnotherDossierWindowListsTheFolderDossiers) {
  QDir().mkpath(FDir.filePath("in/sous"));
  // The start folder holds a.zt7, a text file and the subfolder sous, yet the expected list for it
  // is only a.zt7.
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
  // An empty folder name stands for the start folder read from the settings, so no SelectFolder
  // call is made.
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
  // The name column must be at least as wide as the longest name in pixels, so no name is cut off.
  EXPECT_GE(list.columnWidth(0), list.fontMetrics().horizontalAdvance(QStringLiteral("Ateliers Vellorin - liasse normale.zt7")));
}
