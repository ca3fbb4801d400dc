// Tax returns imported through the real main window: a simplified return into a normal dossier,
// returns beside each other and by year, the identity card kept, and the boxes of newer editions.
#include "main/imports/tests/ImportWindowFixture.h"
#include "main/imports/forms/FileImportForms.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/dossier/forms/FicheIdentiteDlg.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/imports/TdfcParser.h"
#include "main/shell/Zelvane.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QKeyEvent>
#include <QTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTreeView>
#include <QComboBox>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::imports::forms;
using zelvane::imports::testing::ImportWindow;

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
