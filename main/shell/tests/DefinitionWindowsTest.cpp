// The definition side windows: the valuation sheet table they read, the documents shipped with
// the program, and the positioning on the workbook's active cell.
#include "main/shell/panes/DefinitionWindows.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <stdexcept>

using namespace zelvane;
using namespace zelvane::app;

namespace {

class DefinitionWindows : public shelltest::TShellTest {
protected:
  void TearDown() override {
    EvaluationSheetTable().fill(TEvaluationSheet{});
    TShellTest::TearDown();
  }
  // The valuation model of the program folder with its sheet table built.
  sheet::TBook& Valuation() {
    if (!shared::GetBookByIndex(shared::biValuation)) {
      EXPECT_TRUE(OpenModelBook(shared::biValuation).has_value());
      BuildEvaluationSheetTable(*shared::GetBookByIndex(shared::biValuation));
    }
    return *shared::GetBookByIndex(shared::biValuation);
  }
  static QString DocumentText(const QString& name) {
    richtext::TRichTextDocument doc;
    EXPECT_TRUE(doc.RichTextLoadFile(shelltest::BuiltProgramFolder() + "/" + name, richtext::sfWordDocument)) << name.toStdString();
    return doc.Text();
  }
};

// Sheets "Méthode A", "Autre", "service"; `extra` goes into service!B5:C5.
void ServiceBook(sheet::TBook& book, const QString& extraFirst = {}, const QString& extraLast = {}) {
  book.InsertSheets(2, 3);
  book.SetSheetName(1, "ChoixMéthodes");
  book.SetSheetName(2, "Méthode A");
  book.SetSheetName(3, "Autre");
  book.SetSheetName(4, "service");
  book.SetText(4, 2, 2, "'Méthode A'!C3");
  book.SetText(4, 2, 3, "'Méthode A'!H40");
  book.SetText(4, 3, 2, "Autre!B5");
  book.SetText(4, 3, 3, "Autre!D9");
  book.SetText(4, 4, 2, "'Absente'!A1"); // no such sheet
  book.SetText(4, 4, 3, "'Absente'!B2");
  book.SetText(4, 5, 2, extraFirst);
  book.SetText(4, 5, 3, extraLast);
}

TEST_F(DefinitionWindows, SheetTableFromTheServiceSheet) {
  sheet::TBook book;
  ServiceBook(book);
  book.SetSheet(4);
  bool busy = false;
  BuildEvaluationSheetTable(book, &busy);
  const TEvaluationSheetTable& t = EvaluationSheetTable();
  EXPECT_EQ(t[0], (TEvaluationSheet{2, 3, 2, 40, 8})) << "quotes around the sheet name";
  EXPECT_EQ(t[1], (TEvaluationSheet{3, 5, 1, 9, 4}));
  for (int k = 2; k < kEvaluationSheetCount; ++k) EXPECT_EQ(t[std::size_t(k)], TEvaluationSheet{}) << k;
  EXPECT_EQ(book.Sheet(), 2) << "ends on the sheet of the first record";
  EXPECT_FALSE(busy);
  EXPECT_EQ(FindEvaluationSheet(3), &t[1]);
  EXPECT_EQ(FindEvaluationSheet(4), nullptr);
  EXPECT_EQ(FindEvaluationSheet(0), nullptr) << "the zero records name no sheet";

  // A bad reference ends the building; the busy mark goes down all the same.
  sheet::TBook broken;
  ServiceBook(broken, "Autre!A1", "Autre!");
  EXPECT_ANY_THROW(BuildEvaluationSheetTable(broken, &busy));
  EXPECT_FALSE(busy);
}

// Every method of the valuation model has its entry in the valuation document, and every IAS/IFRS
// class of the history models has its entry in the IAS/IFRS document: the first occurrence of the
// key (the search ignores case) opens a paragraph. "Fin" stands once, after the last entry.
TEST_F(DefinitionWindows, DocumentsHoldAnEntryPerKey) {
  struct TCase {
    QString document;
    QStringList keys;
  };
  QStringList methodKeys;
  sheet::TBook& valuation = Valuation();
  for (const TEvaluationSheet& r : EvaluationSheetTable()) {
    ASSERT_GT(r.Sheet, 0) << "every sheet of the service table exists";
    const QString key = ValuationDefinitionKey(valuation, r.Sheet, 1);
    if (!key.isEmpty()) methodKeys << key;
  }
  EXPECT_EQ(methodKeys.size(), 10);
  ASSERT_TRUE(OpenModelBook(shared::biHistory).has_value());
  const sheet::TBook& history = *shared::GetBookByIndex(shared::biHistory);
  const int typology = history.FindSheet("Typologie IFRS");
  ASSERT_GT(typology, 0);
  QStringList ifrsKeys;
  for (int row = 1; row <= history.SheetObject(typology).LastRow(); ++row)
    if (history.Text(typology, row, 2).startsWith("IAS")) ifrsKeys << history.Text(typology, row, 2);
  EXPECT_EQ(ifrsKeys.size(), 5);
  // The history rows name only those classes.
  sheet::TBook& rows = *shared::GetBookByIndex(shared::biHistory);
  rows.SetSheet(1);
  QSet<QString> carried;
  for (int row = 1; row <= rows.LastRow(); ++row)
    if (const QString key = HistoryDefinitionKey(rows, row); key.startsWith("IAS")) carried.insert(key);
  EXPECT_EQ(carried, QSet<QString>(ifrsKeys.begin(), ifrsKeys.end()));
  // The German documents: the valuation keys of the German key column, the same IAS/IFRS keys.
  QStringList germanMethodKeys;
  for (const TEvaluationSheet& r : EvaluationSheetTable())
    if (const QString key = ValuationDefinitionKey(valuation, r.Sheet, 1, 3); !key.isEmpty()) germanMethodKeys << key;
  EXPECT_EQ(germanMethodKeys.size(), 10);
  for (const QString& key : germanMethodKeys) EXPECT_FALSE(methodKeys.contains(key)) << key.toStdString();
  struct TDocument {
    QString document;
    QStringList keys;
    int language;
  };
  for (const TDocument& c : {TDocument{"eval.doc", methodKeys, 1}, TDocument{"iasifrs.doc", ifrsKeys, 1},
                             TDocument{"eval-de.doc", germanMethodKeys, 3}, TDocument{"iasifrs-de.doc", ifrsKeys, 3}}) {
    EXPECT_EQ(DefinitionDocumentName(c.document.startsWith("eval") ? "eval.doc" : "iasifrs.doc", c.language), c.document);
    const QString text = DocumentText(c.document);
    for (const QString& key : c.keys) {
      const int at = text.indexOf(key, 0, Qt::CaseInsensitive);
      ASSERT_GE(at, 0) << c.document.toStdString() << ": " << key.toStdString();
      EXPECT_TRUE(at == 0 || text.mid(at - 2, 2) == "\r\n") << c.document.toStdString() << ": " << key.toStdString();
    }
    const QString marker = DefinitionEndMarker(c.language);
    EXPECT_EQ(text.count(marker), 1) << c.document.toStdString();
    const int end = text.indexOf(marker);
    for (const QString& key : c.keys) EXPECT_LT(text.indexOf(key, 0, Qt::CaseInsensitive), end);
  }
}

// The German documents hold no French sentence: none of the words every French entry uses.
TEST_F(DefinitionWindows, GermanDocumentsReadGerman) {
  for (const char* name : {"eval-de.doc", "iasifrs-de.doc"}) {
    const QString text = DocumentText(name);
    ASSERT_GT(text.size(), 1000) << name;
    for (const char* french : {" la ", " le ", " les ", " est ", " du ", " une ", "valeur", "Placez", "Fin\r", "é", "è", "à "})
      EXPECT_FALSE(text.contains(QString::fromUtf8(french))) << name << ": " << french;
    for (const char* german : {" der ", " die ", " und ", "ä", "ü"}) EXPECT_TRUE(text.contains(QString::fromUtf8(german))) << name << ": " << german;
  }
}

// The valuation text follows the interface language: German shows the German entry of the sheet
// shown; back in French the French document comes back at the next positioning.
TEST_F(DefinitionWindows, ValuationTextFollowsTheLanguage) {
  sheet::TBook& book = Valuation();
  shared::Modules().ValuationModule = true;
  const int before = shared::LanguageIndex();
  struct TRestore {
    int Index;
    ~TRestore() { shared::SetLanguageIndex(Index); }
  } restore{before};
  shared::SetLanguageIndex(3);
  TEvalDefs defs;
  defs.resize(400, 300);
  int sheet = 0;
  defs.KeySource = [&] { return ValuationDefinitionKey(book, sheet, 1, shared::LanguageIndex()); };
  defs.show();
  QApplication::processEvents();
  richtext::TRichTextDocument& doc = defs.RichText->Document();
  ASSERT_GT(doc.TextLength(), 0);
  EXPECT_TRUE(Shown().isEmpty());
  struct TCase {
    int language;
    const char* sheet;
    const char* heading;
  };
  for (const TCase& c : {TCase{3, "Goodwill", "Geschäftswert (verkürzte Übergewinnrente)"},
                         TCase{3, "FondsDeCommerce", "Geschäftswert nach Tabelle"},
                         TCase{3, "AutresCapitalisations", "Ertragswertverfahren"},
                         TCase{1, "Goodwill", "Goodwill (rente abrégée du superbénéfice)"},
                         TCase{1, "Multiples", "Méthode des multiples"},
                         TCase{3, "PatrimonialAncAncc", "Berichtigtes Reinvermögen"}}) {
    shared::SetLanguageIndex(c.language);
    sheet = book.FindSheet(c.sheet);
    ASSERT_GT(sheet, 0) << c.sheet;
    defs.SyncToActiveSheet();
    const QString text = doc.Text();
    EXPECT_EQ(text.contains("Bewertungsmethoden"), c.language == 3) << c.sheet;
    EXPECT_EQ(text.contains(QString::fromUtf8("Méthodes d'évaluation")), c.language == 1) << c.sheet;
    EXPECT_EQ(doc.SelStart(), text.indexOf(QString::fromUtf8(c.heading))) << c.sheet << " " << c.language;
    EXPECT_GT(doc.SelStart(), 0) << c.sheet;
    EXPECT_GT(doc.ScrollPosY(), 0) << c.sheet << ": its paragraph at the top";
  }
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(DefinitionWindows, ValuationTextFollowsTheSheet) {
  sheet::TBook& book = Valuation();
  shared::Modules().ValuationModule = true;
  TEvalDefs defs;
  defs.resize(400, 300);
  defs.show();
  QApplication::processEvents();
  richtext::TRichTextDocument& doc = defs.RichText->Document();
  ASSERT_GT(doc.TextLength(), 0) << "loaded when shown";
  EXPECT_TRUE(Shown().isEmpty());
  int sheet = 0, row = 1;
  defs.KeySource = [&] { return ValuationDefinitionKey(book, sheet, row); };
  const QString text = doc.Text();
  auto caretInView = [&] {
    const QRectF caret = defs.RichText->CaretRect();
    return caret.top() >= 0 && caret.bottom() <= defs.RichText->viewport()->height();
  };

  struct TCase {
    const char* sheet;
    int row;
    const char* heading; // null: the end of the text
  };
  for (const TCase& c : {TCase{"Goodwill", 1, "Goodwill (rente"}, TCase{"service", 1, nullptr},
                         TCase{"FondsDeCommerce", 1, "Fonds de commerce (bar"}, TCase{"ChoixMéthodes", 1, nullptr},
                         TCase{"PatrimonialAncAncc", 1, "Actif net comptable"}, TCase{"Goodwill", 12, nullptr}}) {
    sheet = book.FindSheet(c.sheet);
    row = c.row;
    ASSERT_GT(sheet, 0) << c.sheet;
    defs.SyncToActiveSheet();
    if (c.heading) {
      EXPECT_EQ(doc.SelStart(), text.indexOf(c.heading)) << c.sheet;
      EXPECT_GT(doc.ScrollPosY(), 0) << c.sheet << ": its paragraph at the top";
    } else {
      EXPECT_EQ(doc.SelStart(), doc.TextLength()) << c.sheet;
      EXPECT_GT(doc.ScrollPosY(), 0) << c.sheet << ": the text shown at its end";
    }
    EXPECT_TRUE(caretInView()) << c.sheet;
    EXPECT_FALSE(defs.Busy);
    EXPECT_FALSE(doc.LockWindowUpdate());
  }

  // Busy: nothing moves, and a positioning started from inside one does nothing.
  sheet = book.FindSheet("Goodwill");
  row = 1;
  defs.Busy = true;
  defs.SyncToActiveSheet();
  EXPECT_EQ(doc.SelStart(), doc.TextLength()) << "where the last positioning left it";
  defs.Busy = false;
  int reads = 0;
  defs.KeySource = [&] {
    ++reads;
    defs.SyncToActiveSheet();
    return ValuationDefinitionKey(book, sheet, row);
  };
  defs.SyncToActiveSheet();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(doc.SelStart(), text.indexOf("Goodwill (rente"));
  EXPECT_NEAR(defs.RichText->CaretRect().top(), 0, 2) << "its line at the top of the view";

  // A failing read passes on, after the text is unlocked and the mark cleared.
  defs.KeySource = [] () -> QString { throw std::runtime_error("book"); };
  EXPECT_THROW(defs.SyncToActiveSheet(), std::runtime_error);
  EXPECT_FALSE(defs.Busy);
  EXPECT_FALSE(doc.LockWindowUpdate());

  // Typed keys change nothing.
  defs.RichText->setFocus();
  for (int key : {int(Qt::Key_A), int(Qt::Key_Delete), int(Qt::Key_Backspace), int(Qt::Key_Return)}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_A ? "a" : "");
    QApplication::sendEvent(defs.RichText, &press);
  }
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(defs.RichText, &paste);
  EXPECT_EQ(doc.Text(), text);

  // Closing hides the window only.
  defs.Tag = 1;
  defs.CloseButton()->click();
  EXPECT_FALSE(defs.isVisible());
  EXPECT_EQ(defs.Tag, 0);
  EXPECT_EQ(doc.Text(), text);
}

// Two history rows with keys (one a prefix of the other), one without; codes on the last row.
TEST_F(DefinitionWindows, IfrsTextFollowsTheHistoryRow) {
  shared::Modules().HistoryModule = true;
  sheet::TBook book;
  book.SetText(1, 2, 3, "IAS1-CL");
  book.SetText(1, 3, 3, "IAS1-C");
  book.SetText(1, 10, 3, "72000-38000");
  book.InsertSheets(2, 1);
  book.SetSheet(2);
  TIFRSDefs defs;
  defs.resize(400, 300);
  defs.show();
  QApplication::processEvents();
  richtext::TRichTextDocument& doc = defs.RichText->Document();
  ASSERT_GT(doc.TextLength(), 0);
  const QString text = doc.Text();
  int row = 0;
  defs.KeySource = [&] { return HistoryDefinitionKey(book, row); };
  struct TCase {
    int row;
    const char* heading; // null: the top
  };
  for (const TCase& c : {TCase{2, "IAS1-CL :"}, TCase{4, nullptr}, TCase{3, "IAS1-C :"}, TCase{0, nullptr}}) {
    row = c.row;
    defs.SyncToHistoryRow();
    if (c.heading) {
      EXPECT_EQ(doc.SelStart(), text.indexOf(c.heading)) << c.row;
      EXPECT_GT(doc.ScrollPosY(), 0) << c.row;
    } else {
      EXPECT_EQ(doc.SelStart(), 0) << c.row;
      EXPECT_EQ(doc.ScrollPosY(), 0) << c.row << ": the top in view";
    }
  }
  EXPECT_EQ(book.Sheet(), 2) << "the book's sheet is kept";
}

// Without the module nothing is read; an unreadable valuation document leaves both windows empty
// after the message, and positioning an empty text does no harm.
TEST_F(DefinitionWindows, DocumentsLoadOnlyWhenUsable) {
  TEvalDefs eval;
  eval.show();
  QApplication::processEvents();
  EXPECT_EQ(eval.RichText->Document().TextLength(), 0);
  EXPECT_TRUE(Shown().isEmpty());
  eval.hide();

  QTemporaryDir empty;
  ini::SetProgramFolder(empty.path());
  shared::Modules().ValuationModule = shared::Modules().HistoryModule = true;
  TIFRSDefs ifrs;
  eval.show();
  ifrs.show();
  QApplication::processEvents();
  const QString inUse = QStringLiteral("Le fichier EVAL.RTF semble être déjà ouvert par une autre application,\r\n"
                                       "il ne sera donc pas ouvert par ZELVANE");
  EXPECT_EQ(Shown(), QStringList({inUse, inUse}));
  EXPECT_EQ(eval.RichText->Document().TextLength(), 0);
  EXPECT_EQ(ifrs.RichText->Document().TextLength(), 0);
  eval.KeySource = [] { return QStringLiteral("Goodwill"); };
  eval.SyncToActiveSheet();
  ifrs.SyncToHistoryRow();
  EXPECT_EQ(eval.RichText->Document().SelStart(), 0);

  // The valuation document there but not the IAS/IFRS one: that one's load fails and says so.
  QFile::copy(shelltest::BuiltProgramFolder() + "/eval.doc", empty.filePath("eval.doc"));
  ifrs.hide();
  ifrs.show();
  QApplication::processEvents();
  ASSERT_EQ(Shown().size(), 3);
  EXPECT_TRUE(Shown().last().contains("iasifrs.doc")) << Shown().last().toStdString();
  EXPECT_EQ(ifrs.RichText->Document().TextLength(), 0);
}

} // namespace
