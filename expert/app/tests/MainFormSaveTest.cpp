// Saving the note through "Enregistrer sous..." (packed, folders, PDF pages) and the main window's
// texts whole on a 1366 x 768 screen.
#include "MainFormFixture.h"

#include "expert/app/DebugLogForm.h"
#include "expert/app/ExpertMainForm.h"
#include "expert/app/FrmAvertCancel.h"
#include "expert/app/FrmConditionsAffichage.h"
#include "expert/app/FrmEnregistrerSous.h"
#include "platform/ini/Folders.h"
#include "expert/app/FrmMiseEnPage.h"
#include "expert/app/FrmTraduire.h"
#include "expert/app/FormTexts.h"
#include "expert/app/FrmRefreshBar.h"
#include "expert/app/FrmWait.h"
#include "expert/app/NoteProgressDisplay.h"
#include "expert/app/PeriodMenu.h"
#include "expert/app/ScoreGauge.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmCoeffEdition.h"
#include "expert/editors/forms/FrmModifElem.h"
#include "expert/editors/forms/FrmObjEdition.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/engine/knowledge/LanguageTable.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/model/Facteur.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmChoixExercices.h"
#include "expert/note/ApeForm.h"
#include "expert/note/FrmModifComptes.h"
#include "expert/note/NoteReport.h"
#include "expert/note/OptionsRedaction.h"
#include "expert/note/OptionsRedaction.h"
#include "expert/note/ReferencesSectorielles.h"
#include "ScreenFit.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "expert/note/FrmNoteSynthese.h"
#include "expert/note/CriteresNote.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/script/ui/ScriptEvalForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/WaitCursor.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QListWidget>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextTable>
#include <QProgressBar>
#include <QStatusBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QDate>
#include <QTest>
#include <QFileSystemModel>
#include <QTreeView>
#include <QToolButton>
#include <QFile>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>

namespace zelvane::expert::testing {
namespace {

TEST_F(MainFormTest, SaveAsPackedLeavesOnlyThePackage) {
  richtext::TRichTextDocument note;
  note.SetSelText(QStringLiteral("Rapport\r\n"));
  QTemporaryDir out;
  const struct {
    int format;
    bool zip, exe;
    QStringList left;
  } cases[] = {{1, true, true, {"note.run"}}, {0, true, false, {"note.zip"}}, {2, false, false, {"note.rtf"}}};
  for (const auto& c : cases) {
    QDir(out.path()).removeRecursively();
    QDir().mkpath(out.path());
    TfrmEnregistrerSous d(note, QStringLiteral("Maison"), FUser.filePath("expert7.ini"));
    EXPECT_EQ(d.EditName->text(), QStringLiteral("Rapport d'analyse Maison"));
    d.EditChemin->setText(out.path());
    d.EditName->setText(QStringLiteral("note.txt"));
    d.Formats[c.format]->setChecked(true);
    d.CheckBoxComp->setChecked(c.zip);
    d.CheckBoxAutoDecomp->setChecked(c.exe);
    ASSERT_TRUE(d.Ok()) << c.format;
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), c.left) << c.format;
  }
}


// "Enregistrer sous..." opens its folder tree on the dossier's folder (as the main program left
// it), shown and selected once the rows have come, and afterwards on the folder a note was last
// saved to; a folder that is gone, or one inside the program folder, gives the dossiers folder.
TEST_F(MainFormTest, SaveAsOpensAtTheDossiersFolderThenAtTheLastOneUsed) {
  TEnregistrement::RetientDossier(QString());
  richtext::TRichTextDocument note;
  note.SetSelText(QStringLiteral("Rapport\r\n"));
  QTemporaryDir racine;
  const QString dossier = QDir::cleanPath(racine.filePath(QStringLiteral("Clients/Ateliers Vellorin")));
  const QString autre = QDir::cleanPath(racine.filePath(QStringLiteral("Notes envoyées")));
  for (const QString& d : {dossier, autre, racine.filePath(QStringLiteral("Clients/Autre"))}) ASSERT_TRUE(QDir().mkpath(d));
  const auto chemin = [&](const QString& path) {
    QFile ini(FConfig.filePath(QStringLiteral("zelvane7.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[configVostrel]\npath=%1/\n").arg(path).toUtf8()); // as the main program writes it
  };
  // The tree shows its selected row, the folder of the path field.
  const auto ouvreSur = [&](const QString& attendu) {
    TfrmEnregistrerSous d(note, QStringLiteral("Maison"), FUser.filePath("expert7.ini"));
    EXPECT_EQ(d.EditChemin->text(), attendu);
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* arbre = d.findChild<QTreeView*>(QStringLiteral("TreeViewDirectory"));
    EXPECT_NE(arbre, nullptr);
    if (!arbre) return;
    auto* modele = static_cast<QFileSystemModel*>(arbre->model());
    QTRY_COMPARE(QDir::cleanPath(modele->filePath(arbre->currentIndex())), attendu);
    QTRY_VERIFY(arbre->viewport()->rect().contains(arbre->visualRect(arbre->currentIndex()).center()));
    EXPECT_EQ(QDir::cleanPath(modele->filePath(arbre->rootIndex())), QStringLiteral("/"));
  };
  chemin(dossier);
  ouvreSur(dossier);

  // A click on another folder of the tree is the target.
  {
    TfrmEnregistrerSous d(note, QStringLiteral("Maison"), FUser.filePath("expert7.ini"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* arbre = d.findChild<QTreeView*>(QStringLiteral("TreeViewDirectory"));
    auto* modele = static_cast<QFileSystemModel*>(arbre->model());
    QTRY_VERIFY(modele->index(racine.filePath(QStringLiteral("Clients/Autre"))).isValid() &&
                arbre->visualRect(modele->index(racine.filePath(QStringLiteral("Clients/Autre")))).isValid());
    const QModelIndex voisin = modele->index(racine.filePath(QStringLiteral("Clients/Autre")));
    arbre->scrollTo(voisin);
    QTest::mouseClick(arbre->viewport(), Qt::LeftButton, {}, arbre->visualRect(voisin).center());
    EXPECT_EQ(QDir::cleanPath(d.EditChemin->text()), QDir::cleanPath(racine.filePath(QStringLiteral("Clients/Autre"))));
    // Saved elsewhere: the next opening is there.
    d.EditChemin->setText(autre);
    d.Formats[2]->setChecked(true);
    ASSERT_TRUE(d.Ok());
  }
  ouvreSur(autre);

  // The last folder gone: the dossier's folder again; that one gone or in the program folder:
  // the dossiers folder.
  ASSERT_TRUE(QDir(autre).removeRecursively());
  ouvreSur(dossier);
  TEnregistrement::RetientDossier(QString());
  for (const QString& inutilisable : {racine.filePath(QStringLiteral("absent")), ini::ProgramFolder()}) {
    chemin(inutilisable);
    EXPECT_EQ(TEnregistrement::DossierDepart(), ini::DossiersFolder()) << inutilisable.toStdString();
  }
}

// The normal example's packet as the main program hands it over.
bool WriteExamplePacket(const QString& to) {
  QTemporaryDir home;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"),
          {QStringLiteral("expert-xml"), QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"), to});
  return p.waitForFinished(120000) && p.exitCode() == 0 && QFile::exists(to);
}

// The text of each page of a PDF, as pdftotext lays it out.
QStringList PdfPages(const QString& pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  info.waitForFinished(30000);
  static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
  const int pages = pagesLine.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
  QStringList out;
  for (int i = 1; i <= pages; ++i) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(i), QStringLiteral("-l"), QString::number(i), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(30000);
    out << QString::fromUtf8(p.readAllStandardOutput()).simplified();
  }
  return out;
}

// The main window on the normal example at 1366 x 768, started by the main program: each page's
// tab, the tool bar's texts and the status bar's panes shown whole.
TEST_F(MainFormTest, TheMainWindowShowsItsTextsWholeAt1366By768) {
  if (QFile::exists(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"))) ASSERT_TRUE(WriteExamplePacket(FUser.filePath("expert.xml")));
  auto& form = Start<ScriptedNoteWindow>(true);
  QCoreApplication::processEvents();
  ASSERT_NE(form.PeriodDialog(), nullptr);
  form.PeriodDialog()->Valide();
  QCoreApplication::processEvents();
  form.resize(1366, 768);
  // The maker's notice as the main program words it.
  EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" © Mirtolan 2001-%1").arg(std::max(2002, QDate::currentDate().year()))))
      << form.windowTitle().toStdString();
  const QByteArray photos = qgetenv("ZELVANE_SHOTS");
  for (int page = 0; page < 3; ++page) {
    Notebook()->setCurrentIndex(page);
    QCoreApplication::processEvents();
    ASSERT_EQ(Notebook()->currentIndex(), page);
    QTabBar* onglets = Notebook()->tabBar();
    for (int i = 0; i < onglets->count(); ++i)
      EXPECT_GE(onglets->tabRect(i).width(), onglets->fontMetrics().horizontalAdvance(onglets->tabText(i))) << onglets->tabText(i).toStdString();
    for (QLabel* l : form.findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText) continue;
      EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text().split(QLatin1Char('\n')).first()))
          << l->objectName().toStdString() << ": " << l->text().toStdString();
    }
    for (QComboBox* c : form.findChildren<QComboBox*>()) {
      if (!c->isVisible() || c->currentText().isEmpty()) continue;
      QStyleOptionComboBox o;
      o.initFrom(c);
      const QRect champ = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
      EXPECT_GE(champ.width() + 2, c->fontMetrics().horizontalAdvance(c->currentText())) << c->objectName().toStdString() << ": " << c->currentText().toStdString();
    }
    if (!photos.isEmpty()) form.grab().save(QString::fromLocal8Bit(photos) + QStringLiteral("/expert-page%1.png").arg(page));
  }
}

// The long report of the normal example saved as PDF through "Enregistrer sous...": its pages
// are the window's, each list line, table row and definition found in the note's order.
TEST_F(MainFormTest, TheSavedPdfKeepsTheWindowsPageBreaks) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  ASSERT_TRUE(WriteExamplePacket(FUser.filePath("expert.xml")));
  auto& form = Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  richtext::TRichTextDocument& note = form.NoteEditor()->Document();
  ASSERT_TRUE(note.Text().contains(QStringLiteral("Ateliers Vellorin")));

  QTemporaryDir out;
  TfrmEnregistrerSous d(note, QStringLiteral("Ateliers Vellorin"), FUser.filePath("expert7.ini"));
  d.EditChemin->setText(out.path());
  d.EditName->setText(QStringLiteral("Rapport d'analyse"));
  d.Formats[1]->setChecked(true);
  d.CheckBoxComp->setChecked(false);
  ASSERT_TRUE(d.Ok());
  const QStringList pages = PdfPages(out.filePath("Rapport d'analyse.pdf"));
  // The window's pages, however many the fonts make.
  ASSERT_GT(pages.size(), 1);
  EXPECT_EQ(pages.size(), note.CurrentPages());

  // What the checks follow, in the note's order: the factor lines of each criterion's list (the
  // ones with two tabs after a criterion's heading), the rows of the tables of several rows, and
  // each factor's definition (in italics) with the paragraph it defines, found in the PDF's pages
  // in that order.
  struct TItem {
    QString Text;
    int List = -1, Table = -1;
    int Defined = -1; // the item of the definition above this paragraph
  };
  std::vector<TItem> items;
  QTextDocument* doc = note.Main();
  int list = -1, definition = -1, definitions = 0;
  QList<QTextTable*> tables;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QString text = QString(b.text()).remove(QChar::ObjectReplacementCharacter).simplified();
    if (b.text().contains(QStringLiteral("/10) :"))) {
      ++list;
      continue;
    }
    if (text.size() < 4) continue;
    // A definition is in italics and smaller than the body (10 pt in the shipped base); an italic
    // remark of the body's size is text of its own.
    const QTextCharFormat first = b.begin() != b.end() ? b.begin().fragment().charFormat() : QTextCharFormat();
    const bool italic = first.fontItalic() && first.fontPointSize() > 0 && first.fontPointSize() < 10;
    if (italic && !QTextCursor(b).currentTable()) {
      if (definition < 0) {
        items.push_back({text.left(24), -1, -1, -1});
        definition = int(items.size()) - 1;
        ++definitions;
      }
      continue;
    }
    if (definition >= 0) {
      items.push_back({text.left(24), -1, -1, std::exchange(definition, -1)});
      continue;
    }
    if (QTextTable* table = QTextCursor(b).currentTable()) {
      const QTextTableCell cell = table->cellAt(b.position());
      if (table->rows() < 2 || cell.column() != 0 || b.position() != cell.firstPosition()) continue;
      if (!tables.contains(table)) tables << table;
      items.push_back({text.left(24), -1, int(tables.indexOf(table)), -1});
    } else if (list >= 0 && b.text().count(QLatin1Char('\t')) == 2) {
      items.push_back({text.left(24), list, -1, -1});
    }
  }
  ASSERT_GT(items.size(), 20u);

  // Each item found in the pages from the last one found onward.
  int page = 0;
  qsizetype at = 0;
  std::vector<int> pageOf(items.size(), -1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (int p = page; p < pages.size(); ++p) {
      const qsizetype found = pages[p].indexOf(items[i].Text, p == page ? at : 0);
      if (found < 0) continue;
      page = p;
      at = found + 1;
      pageOf[i] = p;
      break;
    }
    EXPECT_GE(pageOf[i], 0) << items[i].Text.toStdString();
  }
  EXPECT_GE(list, 3);
  EXPECT_GE(definitions, 10);
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const TItem& i) { return i.Table >= 0; }));
}

} // namespace
} // namespace zelvane::expert::testing
