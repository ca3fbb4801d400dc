// The form texts follow the caption table: every kind of control in each language and back, a text
// missing in the table, a window made after a switch, texts the code sets later, lists of data.
#include "NoteTestSupport.h"

#include "expert/app/FormTexts.h"
#include "expert/engine/knowledge/LanguageTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace zelvane::expert::testing {
namespace {

// Each row of the table gives a text in the languages numbered 1, 2 and 3 by SetActive: French,
// English, German. The "Sans allemand" row has an empty German cell, so the tests expect German to
// show the French. The directory and its file are deleted when this function returns, so the
// returned table can rely only on what Load has already read.
TLanguageTable Table() {
  QTemporaryDir dir;
  const QString file = dir.filePath("expert.sil");
  WriteFile(file, "Francais|Anglais|Allemand\n"
                  "Fenêtre|Window|Fenster\n"
                  "Libellé :|Label:|Beschriftung:\n"
                  "&Valider|&Confirm|&Bestätigen\n"
                  "Gras|Bold|Fett\n"
                  "Option|Option|Option\n"
                  "Marges|Margins|Ränder\n"
                  "Textes|Texts|Texte\n"
                  "Page des textes|Page of texts|Seite der Texte\n"
                  "Bulle du bouton|Button hint|Hinweis der Schaltfläche\n"
                  "&Fichier|&File|&Datei\n"
                  "&Quitter|&Quit|&Beenden\n"
                  "Exécuter|Run|Ausführen\n"
                  "Relancer la rédaction|Write again|Neu schreiben\n"
                  "Facteurs|Factors|Faktoren\n"
                  "Valeur|Value|Wert\n"
                  "Propriété|Property|Eigenschaft\n"
                  "Code|Code|Code\n"
                  "activé|on|ein\n"
                  "désactivé|off|aus\n"
                  "Sans allemand|Without German|\n");
  TLanguageTable t;
  QString error;
  EXPECT_TRUE(t.Load(file, error)) << error.toStdString();
  return t;
}

// A window with one control of each kind, made as the program's forms make them.
struct TFenetre {
  // W owns the window. The raw pointers below are reparented into W's central widget by the layout
  // in the constructor, so they are destroyed with W.
  std::unique_ptr<QMainWindow> W = std::make_unique<QMainWindow>();
  // Every control starts with its French text, the language the table is looked up from.
  QLabel* Label = new QLabel(QStringLiteral("Libellé :"));
  QPushButton* Bouton = new QPushButton(QStringLiteral("&Valider"));
  QCheckBox* Case = new QCheckBox(QStringLiteral("Gras"));
  QRadioButton* Radio = new QRadioButton(QStringLiteral("Option"));
  QGroupBox* Groupe = new QGroupBox(QStringLiteral("Marges"));
  QTabWidget* Onglets = new QTabWidget;
  QTreeWidget* Arbre = new QTreeWidget;
  QTableWidget* Grille = new QTableWidget(1, 2);
  QComboBox* Choix = new QComboBox;
  QComboBox* Donnees = new QComboBox;
  // This text has no row in the table, so it stays French in every language.
  QLabel* Absent = new QLabel(QStringLiteral("Sans traduction"));
  // Only the German cell of this row is empty.
  QLabel* Partiel = new QLabel(QStringLiteral("Sans allemand"));
  // These stay null until the constructor creates the menu item and the toolbar action.
  QAction* Quitter = nullptr;
  QAction* Executer = nullptr;

  // Each kind of text TFormTexts must reach is set here in French: captions, hints, tab texts and
  // hints, tree and table headers, combo items, menus and toolbar actions.
  TFenetre() {
    W->setWindowTitle(QStringLiteral("Fenêtre"));
    auto* centre = new QWidget;
    auto* l = new QVBoxLayout(centre);
    for (QWidget* c : std::initializer_list<QWidget*>{Label, Bouton, Case, Radio, Groupe, Onglets, Arbre, Grille, Choix, Donnees, Absent, Partiel})
      l->addWidget(c);
    Bouton->setToolTip(QStringLiteral("Bulle du bouton"));
    Onglets->addTab(new QWidget, QStringLiteral("Textes"));
    Onglets->setTabToolTip(0, QStringLiteral("Page des textes"));
    Arbre->setHeaderLabels({QStringLiteral("Facteurs"), QStringLiteral("Valeur")});
    Grille->setHorizontalHeaderLabels({QStringLiteral("Propriété"), QStringLiteral("Code")});
    Choix->addItems({QStringLiteral("désactivé"), QStringLiteral("activé")});
    // "Valeur" is also a caption in the table, but this list holds data, and the tests expect its
    // items to stay untouched.
    Donnees->addItems({QStringLiteral("Valeur"), QStringLiteral("Chiffre d'affaires")});
    W->setCentralWidget(centre);
    QMenu* fichier = W->menuBar()->addMenu(QStringLiteral("&Fichier"));
    Quitter = fichier->addAction(QStringLiteral("&Quitter"));
    QToolBar* barre = W->addToolBar(QStringLiteral("Barre"));
    Executer = barre->addAction(QStringLiteral("Exécuter"));
    Executer->setToolTip(QStringLiteral("Relancer la rédaction"));
  }
  // The toolbar makes its own QToolButton for the action, and widgetForAction returns it. The
  // window has only one toolbar, so findChild finds it. qobject_cast gives null if the widget is
  // not a tool button.
  QToolButton* OutilExecuter() const { return qobject_cast<QToolButton*>(W->findChild<QToolBar*>()->widgetForAction(Executer)); }
};

class FormTextsTest : public ::testing::Test {
protected:
  // Widgets cannot be created without a QApplication, so one is made before each test.
  void SetUp() override { note::testing::EnsureApplication(); }
};

TEST_F(FormTextsTest, EveryKindOfControlFollowsTheLanguageAndComesBackToFrench) {
  TFenetre f;
  TFormTexts textes;
  textes.SetTable(Table());
  // The window is shown before any switch, so each SetActive below must reach controls that are
  // already visible.
  f.W->show();
  using TLecture = std::function<QString()>;
  struct Cas {
    const char* kind;
    TLecture read;
    const char *fr, *en, *de;
  };
  const Cas cases[] = {
      {"window caption", [&] { return f.W->windowTitle(); }, "Fenêtre", "Window", "Fenster"},
      {"label", [&] { return f.Label->text(); }, "Libellé :", "Label:", "Beschriftung:"},
      {"button", [&] { return f.Bouton->text(); }, "&Valider", "&Confirm", "&Bestätigen"},
      {"button hint", [&] { return f.Bouton->toolTip(); }, "Bulle du bouton", "Button hint", "Hinweis der Schaltfläche"},
      {"check box", [&] { return f.Case->text(); }, "Gras", "Bold", "Fett"},
      {"radio button", [&] { return f.Radio->text(); }, "Option", "Option", "Option"},
      {"group title", [&] { return f.Groupe->title(); }, "Marges", "Margins", "Ränder"},
      {"tab title", [&] { return f.Onglets->tabText(0); }, "Textes", "Texts", "Texte"},
      {"tab hint", [&] { return f.Onglets->tabToolTip(0); }, "Page des textes", "Page of texts", "Seite der Texte"},
      {"menu", [&] { return f.W->menuBar()->actions().first()->text(); }, "&Fichier", "&File", "&Datei"},
      {"menu item", [&] { return f.Quitter->text(); }, "&Quitter", "&Quit", "&Beenden"},
      {"tool button", [&] { return f.OutilExecuter()->text(); }, "Exécuter", "Run", "Ausführen"},
      {"tool button hint", [&] { return f.OutilExecuter()->toolTip(); }, "Relancer la rédaction", "Write again", "Neu schreiben"},
      {"tree column", [&] { return f.Arbre->headerItem()->text(1); }, "Valeur", "Value", "Wert"},
      {"table column", [&] { return f.Grille->horizontalHeaderItem(0)->text(); }, "Propriété", "Property", "Eigenschaft"},
      {"fixed choice", [&] { return f.Choix->itemText(1); }, "activé", "on", "ein"},
      // Missing in the table, or missing in one language: the form's French.
      {"missing text", [&] { return f.Absent->text(); }, "Sans traduction", "Sans traduction", "Sans traduction"},
      {"missing German", [&] { return f.Partiel->text(); }, "Sans allemand", "Without German", "Sans allemand"},
      // A list of data, one item of which is a caption: never touched.
      {"data list", [&] { return f.Donnees->itemText(0); }, "Valeur", "Valeur", "Valeur"},
  };
  // The order 1, 2, 3, 2, 1 reaches each language from another one and then ends on French. This
  // checks that the original texts come back after two round trips.
  for (const int langue : {1, 2, 3, 2, 1}) {
    textes.SetActive(langue);
    for (const Cas& c : cases) {
      // Languages map to columns: 1 reads fr, 2 reads en, anything else reads de.
      const char* expected = langue == 1 ? c.fr : langue == 2 ? c.en : c.de;
      EXPECT_EQ(c.read(), QString::fromUtf8(expected)) << c.kind << " in language " << langue;
    }
  }
  // A list sized to its items when first shown takes the width of the new texts.
  textes.SetActive(1);
  // In French the longest item is "désactivé", 9 characters. In English it is "off", 3 characters,
  // so the size hint should shrink after the switch.
  const int large = f.Choix->sizeHint().width();
  textes.SetActive(2);
  EXPECT_LT(f.Choix->sizeHint().width(), large);

  // The translation editor is offered the French texts whatever is shown.
  textes.SetActive(3);
  // German is active here, yet Sources must still list the French texts the controls were made
  // with.
  const QStringList sources = TFormTexts::Sources(f.W.get());
  for (const char* fr : {"Fenêtre", "Libellé :", "&Quitter", "Relancer la rédaction", "Propriété", "Page des textes", "Sans traduction"})
    EXPECT_TRUE(sources.contains(QString::fromUtf8(fr))) << fr;
  EXPECT_FALSE(sources.contains(QStringLiteral("Fenster")));
}

TEST_F(FormTextsTest, WindowsMadeLaterAndTextsSetLaterTakeTheCurrentLanguage) {
  TFormTexts textes;
  textes.SetTable(Table());
  textes.SetActive(3);
  // Made after the switch: translated when it is shown, before anyone sees it.
  TFenetre f;
  // A window created after SetActive(3) has not been translated yet; it is only translated once
  // shown.
  EXPECT_EQ(f.Label->text(), QStringLiteral("Libellé :"));
  f.W->show();
  EXPECT_EQ(f.Label->text(), QStringLiteral("Beschriftung:"));
  EXPECT_EQ(f.Quitter->text(), QStringLiteral("&Beenden"));
  // A dialog made later, with the window as parent, is translated when it is shown too.
  QDialog dialogue(f.W.get());
  auto* ok = new QPushButton(QStringLiteral("&Valider"), &dialogue);
  dialogue.setWindowTitle(QStringLiteral("Fenêtre"));
  dialogue.show();
  EXPECT_EQ(ok->text(), QStringLiteral("&Bestätigen"));
  EXPECT_EQ(dialogue.windowTitle(), QStringLiteral("Fenster"));

  // The code sets another French text: it is the control's text from then on, in every language.
  f.Label->setText(QStringLiteral("Gras"));
  f.W->hide();
  f.W->show();
  EXPECT_EQ(f.Label->text(), QStringLiteral("Fett"));
  textes.SetActive(1);
  EXPECT_EQ(f.Label->text(), QStringLiteral("Gras"));
  // This text has no row in the table, so it is kept as is in English.
  f.Label->setText(QStringLiteral("Nom de la société"));
  textes.SetActive(2);
  EXPECT_EQ(f.Label->text(), QStringLiteral("Nom de la société"));
  // A list item set again by the code is read again.
  f.Choix->setItemText(0, QStringLiteral("activé"));
  textes.SetActive(3);
  EXPECT_EQ(f.Choix->itemText(0), QStringLiteral("ein"));
}

TEST_F(FormTextsTest, ColumnTitlesLeftToTheListAreNotReplaced) {
  // A table view numbers its columns itself; walking it must not blank them.
  TFormTexts textes;
  textes.SetTable(Table());
  textes.SetActive(2);
  QTableView vue;
  // The model has no header items of its own, so it numbers its columns from 1. Walking the view
  // must leave those numbers in place.
  QStandardItemModel modele(2, 3);
  vue.setModel(&modele);
  vue.show();
  textes.SetActive(3);
  EXPECT_EQ(modele.headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
  // Only column 0 gets a label. Columns 1 and 2 keep their numbers, as the check on column 2
  // shows.
  modele.setHorizontalHeaderLabels({QStringLiteral("Facteurs")});
  // ApplyAll walks the windows again without a new show or switch, so the label set after the last
  // switch gets translated.
  textes.ApplyAll();
  EXPECT_EQ(modele.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Faktoren"));
  EXPECT_EQ(modele.headerData(2, Qt::Horizontal).toString(), QStringLiteral("3"));
}

} // namespace
} // namespace zelvane::expert::testing
