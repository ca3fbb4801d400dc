// Every text of the graph windows follows the interface language: with German chosen (and the
// labels German) no French word is left in a tab, a title, an axis, a legend or a list.
#include "GraphWindowTest.h"
#include "platform/ini/Folders.h"
#include "main/output/graphs/GraphKinds.h"
#include "main/params/DossierParams.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/output/graphs/forms/AfficherGraphiquesDlg.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translations.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QRegularExpression>
#include <map>

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::graphs;
using namespace zelvane::graphs::forms;

namespace {

// What a user reads in a graph window: its tab, its chart and its lists.
QStringList WindowTexts(TGraphForm& g, QTabWidget& pages) {
  QStringList texts;
  if (g.TabSheet()) texts << pages.tabText(pages.indexOf(g.TabSheet()));
  chart::TChart& c = *g.Chart();
  texts << c.Title().Text << c.Footnote().Text << c.ValueAxis().Title << c.CategoryAxis().Title;
  for (int s = 1; s <= c.SeriesCount(); ++s)
    if (c.Series(s).InLegend) texts << c.LegendText(s);
  for (const chart::TCategoryGroup& group : c.CategoryGroups()) texts << group.Text;
  for (int p = 1; p <= c.PointCount(); ++p)
    for (int level = 1; level <= c.PointLabelLevels(); ++level) texts << c.PointLabel(p, level);
  for (int i = 0; i < g.lbCheck()->count(); ++i) texts << g.lbCheck()->item(i)->text();
  for (QComboBox* box : g.findChildren<QComboBox*>())
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  for (QListWidget* list : g.findChildren<QListWidget*>())
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  for (QMenu* menu : {g.PopupMenu1(), g.PopupMenu2()})
    for (QAction* a : menu->actions()) texts << a->text();
  for (QToolButton* b : g.findChildren<QToolButton*>()) texts << b->text() << b->toolTip();
  for (QLabel* l : g.findChildren<QLabel*>()) texts << l->text() << l->toolTip();
  texts << g.Model().ComposeHint(1, 1);
  texts.removeAll(QString());
  return texts;
}

// The interface language chosen as the program starts; the example's labels then follow it.
class TLanguageWindowTest : public test::TGraphWindowTest {
protected:
  explicit TLanguageWindowTest(int language) : FLanguage(language) {}
  void BeforeLoad() override {
    ini::SetProgramFolder(test::kProgramDir);
    QFile launcher(QDir(Config.path()).filePath(QStringLiteral("zelvanelauncher7.ini")));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write(QStringLiteral("[General]\nLangue=%1\n").arg(FLanguage).toUtf8());
    launcher.close();
    shared::SetLanguageIndex(FLanguage);
    ASSERT_TRUE(shared::LoadLanguageLibrary(FLanguage));
    ui::SetPlatformLanguage(FLanguage);
  }
  void AfterLoad() override {
    ASSERT_EQ(shared::LanguageIndex(), FLanguage);
    ASSERT_EQ(shared::LibraryLanguageIndex(), FLanguage);
  }
  void TearDown() override {
    test::TGraphWindowTest::TearDown();
    shared::SetLanguageIndex(1);
    shared::FreeLanguageLibrary();
    ui::SetPlatformLanguage(1);
  }

private:
  int FLanguage;
};

class GermanGraphWindows : public TLanguageWindowTest {
public:
  GermanGraphWindows() : TLanguageWindowTest(3) {}
};
class FrenchGraphWindows : public TLanguageWindowTest {
public:
  FrenchGraphWindows() : TLanguageWindowTest(1) {}
};

// The texts of every graph kind of the example, each kind's window docked in the graph tab strip.
std::map<int, QStringList> EveryKindsTexts(QTabWidget& pages) {
  shared::Modules().ForecastModule = true;
  shared::Modules().TreasuryModule = true;
  std::map<int, QStringList> texts;
  for (int kind = 1; kind <= kGraphKindCount; ++kind) {
    TGraphForm* g = CreateDockedGraph(kind);
    QApplication::processEvents();
    QStringList& t = texts[kind];
    t = WindowTexts(*g, pages);
    // The hints of every point of every series.
    for (int s = 1; s <= g->Chart()->SeriesCount(); ++s)
      for (int p = 1; p <= g->Chart()->PointCount(); ++p) t << g->Model().ComposeHint(s, p).split(u'\n');
    t.removeAll(QString());
    t.removeDuplicates();
  }
  return texts;
}

// A French word of the graph windows as they read in French.
QString FrenchWordIn(const QString& text) {
  static const QRegularExpression accents(QStringLiteral("[éèêëàâçùûôîïœÉÈÊÀÇÔ]"));
  static const QRegularExpression words(
      QStringLiteral("\\b(montants|prévision|chiffre|affaires|exercice|résultats?|clôture|mois|trésorerie|structure|seuil|bilans?|"
                     "charges|produits|affichage|valeur|tous|unités|masses|détail|emplois|ressources|fonds|roulement|besoin|marge|"
                     "axe|optimiste|probable|pessimiste|année|frais|dégradé|couleur|fermer|séries|légende|titre|aucun|imprimer|"
                     "echelle|actif|passif|stocks|clients|fournisseurs|capitaux|dettes|perte|bénéfice|coût|divers|[ldq]'\\w+)\\b"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  if (const QRegularExpressionMatch m = accents.match(text); m.hasMatch()) return m.captured();
  if (const QRegularExpressionMatch m = words.match(text); m.hasMatch()) return m.captured();
  return {};
}

// Texts each kind shows, in French and in German.
struct TShown {
  int Kind;
  const char* French;
  const char* German;
};
const TShown kShown[] = {
    {1, "Seuil de rentabilité – Prévision N+2", "Gewinnschwelle – Planung N+2"}, // the example's year plotted
    {1, "Montants (k EUR)", "Beträge (k EUR)"},
    {1, "Prévision N+2", "Planung N+2"},
    {1, "Marge de sécurité", "Sicherheitsabstand"},
    {1, "Affichage &normal", "&Normale Anzeige"},
    {1, "Trésorerie &générale", "Gesamt&liquidität"},
    {2, "Structure des coûts", "Kostenstruktur"},
    {2, "Charges de personnel", "Personalaufwand"},
    {2, "Exercice 31/12/2024", "Geschäftsjahr 31/12/2024"},
    {3, "Structure des marges", "Margenstruktur"},
    {3, "Chiffre d'affaires", "Umsatz"},
    {3, "Résultat net", "Jahresergebnis"},
    {3, "  2024", "  2024"},
    {3, "TOUS", "ALLE"},
    {4, "Bilans fonctionnels en grandes masses", "Funktionale Bilanzen in Hauptgruppen"},
    {4, "Détail", "Detail"},
    {4, "Fonds de roulement net global", "Nettoumlaufvermögen gesamt"},
    {5, "Structure détaillée des bilans", "Detaillierte Bilanzstruktur"},
    {5, " Passif", " Passiva"},
    {6, "Encaissements et décaissements d'exploitation", "Betriebliche Einzahlungen und Auszahlungen"},
    {6, "Mois 36", "Monat 36"},
    {7, "Trésorerie nette en fin de mois", "Nettoliquidität am Monatsende"},
    {9, "Montants (k EUR) – axe ne partant pas de 0", "Beträge (k EUR) – Achse beginnt nicht bei 0"},
    {11, "Créances clients et dettes fournisseurs", "Kundenforderungen und Lieferantenschulden"},
};

} // namespace

namespace {
// The month axis of the treasury kinds names months only; their unit shows once, on the value axis.
void ExpectMonthAxisWithoutUnit() {
  shared::Modules().ForecastModule = true;
  shared::Modules().TreasuryModule = true;
  // Each column with a unit caption of its own, as a dossier gets them from its column currencies.
  for (int i = 1; i <= 6; ++i) {
    params::SetParamValue(QString::number(10010004500LL + 10 * i), QStringLiteral("1"));
    params::SetParamValue(QString::number(10010004860LL + 10 * i), QStringLiteral("EUR"));
  }
  for (int kind = 6; kind <= kGraphKindCount; ++kind) {
    TGraphForm* g = CreateDockedGraph(kind);
    QApplication::processEvents();
    chart::TChart& c = *g->Chart();
    int months = 0;
    for (int p = 1; p <= c.PointCount(); ++p)
      for (int level = 1; level <= c.PointLabelLevels(); ++level) {
        const QString label = c.PointLabel(p, level);
        months += label.contains(QRegularExpression(QStringLiteral("\\d"))) ? 1 : 0;
        EXPECT_FALSE(label.contains(QStringLiteral("EUR")) || label.contains(QStringLiteral("x 1"))) << kind << ": " << label.toStdString();
      }
    EXPECT_GT(months, 0) << kind;
    if (kind == 11) continue; // the balance sheets' axis carries no currency
    EXPECT_EQ(c.ValueAxis().Title.count(QStringLiteral("k EUR")), 1) << kind << ": " << c.ValueAxis().Title.toStdString();
    EXPECT_TRUE(g->Model().ComposeHint(1, 2).contains(QStringLiteral("K EUR")) || g->Model().ComposeHint(1, 2).contains(QStringLiteral("k EUR")))
        << kind << ": " << g->Model().ComposeHint(1, 2).toStdString();
  }
}
} // namespace

TEST_F(FrenchGraphWindows, MonthAxisHoldsNoUnit) { ExpectMonthAxisWithoutUnit(); }
TEST_F(GermanGraphWindows, MonthAxisHoldsNoUnit) { ExpectMonthAxisWithoutUnit(); }
namespace {
// The graph tabs of the forecast opened together from the choice dialog in a graph area 760 pixels
// wide (a laptop's, beside the tree and the definitions pane), then gone through after the
// timers' time: the cost and margin tabs keep their tools on one row and show them in both
// languages; the break-even tab, with its scenario and line lists, folds exactly when it wraps.
void ExpectToolsOverTheTabs(QTabWidget& pages) {
  shared::Modules().ForecastModule = true;
  {
    TAfficherGraphiquesDlg dialog;
    for (int kind = 1; kind <= kGraphKindCount; ++kind)
      if (QCheckBox* box = dialog.GraphBox(GraphTagOfKind(kind))) box->setChecked(kind <= 3);
    dialog.show();
    QApplication::processEvents();
    dialog.btOk()->click();
  }
  pages.window()->resize(760 + pages.window()->width() - pages.width(), 700);
  QApplication::processEvents();
  std::vector<TGraphForm*> graphs;
  for (const QPointer<TGraphForm>& g : GraphForms())
    if (g) graphs.push_back(g);
  ASSERT_EQ(graphs.size(), 3u);
  const auto timePasses = [&] {
    for (TGraphForm* g : graphs)
      if (g->Timer3()->isActive()) g->Timer3Timer();
    QApplication::processEvents();
  };
  timePasses();
  for (TGraphForm* g : graphs) {
    SCOPED_TRACE(g->Kind());
    pages.setCurrentWidget(g->TabSheet());
    QApplication::processEvents();
    timePasses();
    ASSERT_LE(g->width(), 760);
    if (const QString shots = qEnvironmentVariable("ZELVANE_GRAPH_SHOTS"); !shots.isEmpty())
      g->grab().save(QDir(shots).filePath(QStringLiteral("tools-%1-%2.png").arg(shared::LanguageIndex()).arg(g->Kind())));
    QWidget* tools = g->findChild<QWidget*>(QStringLiteral("pnTools"));
    ASSERT_TRUE(tools);
    QStringList widths;
    for (QWidget* w : tools->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isHidden()) widths << w->objectName() + QLatin1Char('=') + QString::number(w->sizeHint().width());
    if (g->Kind() != 1) EXPECT_EQ(g->ToolbarRows(), 1) << g->width() << " " << widths.join(u' ').toStdString();
    EXPECT_EQ(g->ToolbarFolded(), g->ToolbarRows() >= 2);
    EXPECT_EQ(tools->isVisible(), g->ToolbarRows() < 2);
  }
}
} // namespace

TEST_F(FrenchGraphWindows, ToolsShowOnEveryTabThatHoldsThemOnOneRow) { ExpectToolsOverTheTabs(*Main->Pages2); }
TEST_F(GermanGraphWindows, ToolsShowOnEveryTabThatHoldsThemOnOneRow) { ExpectToolsOverTheTabs(*Main->Pages2); }

// With German chosen for the interface and the dossier's labels, no graph window holds a French
// word: tabs, titles, axes, legends, period labels, lists, menus, buttons and hints.
TEST_F(GermanGraphWindows, NoWindowHoldsAFrenchWord) {
  const std::map<int, QStringList> texts = EveryKindsTexts(*Main->Pages2);
  for (const TShown& s : kShown) EXPECT_TRUE(texts.at(s.Kind).contains(QString::fromUtf8(s.German))) << s.Kind << " " << s.German;
  bool hint = false;
  for (const auto& [kind, list] : texts)
    for (const QString& t : list) {
      EXPECT_EQ(FrenchWordIn(t).toStdString(), "") << "kind " << kind << ": " << t.toStdString();
      hint = hint || t.contains(QStringLiteral("im Monat 36"));
    }
  EXPECT_TRUE(hint) << "the treasury hints name their month";
}

// In French the windows read as they always did.
TEST_F(FrenchGraphWindows, WindowsKeepTheirTexts) {
  const std::map<int, QStringList> texts = EveryKindsTexts(*Main->Pages2);
  for (const TShown& s : kShown) EXPECT_TRUE(texts.at(s.Kind).contains(QString::fromUtf8(s.French))) << s.Kind << " " << s.French;
  EXPECT_TRUE(texts.at(6).contains(QStringLiteral("Encaissements d'exploitation : 120 k EUR au mois 1")) ||
              texts.at(6).join(u'|').contains(QStringLiteral(" au mois 1")));
  int french = 0;
  for (const auto& [kind, list] : texts)
    for (const QString& t : list) french += FrenchWordIn(t).isEmpty() ? 0 : 1;
  EXPECT_GT(french, 100) << "the word list finds the French texts";
}

// A window open when the interface switches to German (the labels staying as they are) shows its
// menus, buttons, lists and composed titles in German at once.
TEST_F(FrenchGraphWindows, AnOpenWindowFollowsASwitchOfTheInterface) {
  shared::Modules().ForecastModule = true;
  TGraphForm* balance = CreateDockedGraph(4);
  TGraphForm* breakEven = CreateDockedGraph(1);
  QApplication::processEvents();
  ASSERT_EQ(breakEven->Chart()->Title().Text.toStdString(), "Seuil de rentabilité – Prévision N+2");
  shared::SetLanguageIndex(3);
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  for (TGraphForm* g : {balance, breakEven}) g->SendMessage(shared::WM_RETRANSLATE, 0, 0);
  const QStringList texts = WindowTexts(*balance, *Main->Pages2);
  for (const char* german : {"&Normale Anzeige", "Gesamt&liquidität", "&Farbverlauf", "Legende", "Drucken", "Detail", "Tausend",
                             "ALLE", "Saisonalität des Umsatzes", "Optionen:"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(german))) << german;
  for (const char* french : {"Affichage &normal", "Légende", "Imprimer", "Détail", "TOUS", "Milliers"})
    EXPECT_FALSE(texts.contains(QString::fromUtf8(french))) << french;
  EXPECT_EQ(breakEven->Chart()->Title().Text.toStdString(), "Seuil de rentabilité – Prévision N+2") << "the title cell's, in the labels' language";
}

// The break-even title reads in the labels' language whole: a scenario word left at its default in
// another language reads in French; a word the user typed stays as typed.
TEST_F(FrenchGraphWindows, TheBreakEvenTitleReadsInOneLanguage) {
  shared::Modules().ForecastModule = true;
  auto book = shared::GetBookByIndex(shared::biParams);
  ASSERT_TRUE(book);
  params::SetParamValue(QStringLiteral("10010001200"), QStringLiteral("1")); // the scenarios' titles
  params::SetParamValue(QStringLiteral("10010000710"), QStringLiteral("Hypothese")); // the German default first word
  TGraphForm* breakEven = nullptr;
  for (const auto& [word, title] : {std::pair{"wahrscheinlich", "Seuil de rentabilité – Hypothèse probable"},
                                    std::pair{"Plan de la banque", "Seuil de rentabilité – Hypothèse Plan de la banque"}}) {
    params::SetParamValue(QStringLiteral("10010000740"), QString::fromUtf8(word));
    book->Recalc();
    if (!breakEven) breakEven = CreateDockedGraph(1);
    else breakEven->SendMessage(shared::WM_RETRANSLATE, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(breakEven->Chart()->Title().Text.toStdString(), title);
  }
}
