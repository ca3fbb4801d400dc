#include "expert/editors/tests/EditingFixture.h"

#include "expert/editors/FactorTables.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "platform/text/NumberText.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::editors;
using namespace zelvane::expert::editors::testing;

namespace {
int Enfants(pugi::xml_node n) {
  int k = 0;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) k += c.type() == pugi::node_element;
  return k;
}
// The first factor whose note lists and thresholds are all filled.
TFacteur* FacteurComplet(TExpertBuilder& b) {
  for (TObjBase* o : b.Facteurs) {
    auto* f = static_cast<TFacteur*>(o);
    if (!f->GetNotesStr(0).isEmpty() && SplitList(f->ValeurExigStr, QLatin1Char(' ')).size() >= 3 && f->MultiplyBy != 0) return f;
  }
  return nullptr;
}
} // namespace

TEST(FactorTables, FillFromTheFactorAtEachLevel) {
  TAnalysed e;
  TFacteur* f = FacteurComplet(*e.Running.Builder);
  ASSERT_NE(f, nullptr);
  struct Case {
    std::uint8_t niveau;
    int notes, qualifs;
    const char* texte;
  };
  for (const Case& c : {Case{0, 4, 5, "EXIGENCE FAIBLE"}, Case{1, 3, 4, "EXIGENCE MOYENNE"}, Case{2, 2, 3, "EXIGENCE ELEVEE"}}) {
    e.Running.Builder->SetNiveau(c.niveau);
    TCriteriaTable notes(e.Base);
    TQualifierTable qualifs(e.Base);
    notes.Affiche(f);
    qualifs.Affiche(f);
    EXPECT_EQ(notes.ColonneNiveau(), c.notes);
    EXPECT_EQ(qualifs.ColonneNiveau(), c.qualifs);
    ASSERT_EQ(notes.Memo().size(), 2);
    EXPECT_TRUE(notes.Memo()[0].endsWith(U(c.texte)));
    EXPECT_EQ(qualifs.Memo(), notes.Memo());
  }
  TCriteriaTable notes(e.Base);
  notes.Affiche(f);
  const TGridCells& g = notes.Grille();
  ASSERT_EQ(g.Rows(), 28);
  EXPECT_EQ(g.Cell(0, 8), U("Lucidité/Normalité"));
  EXPECT_EQ(g.Cell(1, 16), U("Ind"));
  EXPECT_EQ(g.Cell(2, 1), U("Non significatif"));
  EXPECT_EQ(g.Cell(27, 1), U("Au delà"));
  EXPECT_EQ(g.Cell(3, 1), SplitList(f->TranchesStr, QLatin1Char(' ')).value(0));
  EXPECT_EQ(g.Cell(2, 2), SplitList(f->GetNotesStr(0), QLatin1Char(' ')).value(0)) << "first word on the first tranche";
  const QStringList exig = SplitList(f->GetNotesStr(0), QLatin1Char(' '));
  if (exig.size() == 26) EXPECT_EQ(g.Cell(27, 2), exig.last()) << "last word on \"Au delà\"";

  TQualifierTable qualifs(e.Base);
  qualifs.Affiche(f);
  const TGridCells& q = qualifs.Grille();
  ASSERT_EQ(q.Rows(), 24);
  EXPECT_EQ(q.Cell(0, 2), U("Max"));
  EXPECT_EQ(q.Cell(0, 6), U("Min"));
  EXPECT_EQ(q.Cell(1, 0), U("Pire Accepte"));
  EXPECT_EQ(q.Cell(4, 1), f->ElementNeutre == 0 ? U("=") : QString()) << "the first qualifier has no sign of its own";
  EXPECT_EQ(q.Cell(f->ElementNeutre + 4, 1), U("="));
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(q.Cell(4, c), QString()) << "nor thresholds";
  EXPECT_EQ(q.Cell(23, 1), U(">="));
  EXPECT_EQ(q.Cell(5, 3), SplitList(f->ValeurExigStr, QLatin1Char(' ')).value(0));
}

TEST(FactorTables, CellsThatDoNotReadAndThresholdsOutsideMinMaxComeBack) {
  TAnalysed e;
  e.Running.Builder->SetNiveau(2);
  TFacteur* f = FacteurComplet(*e.Running.Builder);
  ASSERT_NE(f, nullptr);
  TQualifierTable q(e.Base);
  q.Affiche(f);
  TGridCells& g = q.Grille();
  const int col = q.ColonneNiveau();
  const int row = 5;
  g.SetCell(row, 2, U("50"));
  g.SetCell(row, 6, U("-10,5"));
  const double low = -10.5, high = 50;
  struct Case {
    QString typed;
    bool kept;
  };
  const Case cases[] = {{text::FloatToStr(high + 1), false}, {text::FloatToStr(low - 1), false}, {text::FloatToStr(high), true},
                        {text::FloatToStr(low), true},      {U("abc"), false},                   {QString(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    g.SetCell(row, col, c.typed);
    QString message;
    EXPECT_EQ(q.QuitteCellule(row, col, U("avant"), message), c.kept);
    EXPECT_EQ(g.Cell(row, col), c.kept ? c.typed : U("avant"));
  }
  TCriteriaTable n(e.Base);
  n.Affiche(f);
  n.Grille().SetCell(5, 3, U("1,5x"));
  QString message;
  EXPECT_FALSE(n.QuitteCellule(5, 3, U("2"), message));
  EXPECT_TRUE(message.contains(U("1,5x")));
  EXPECT_EQ(n.Grille().Cell(5, 3), U("2"));
  n.Grille().SetCell(5, 1, U("libre"));
  EXPECT_TRUE(n.QuitteCellule(5, 1, U("x"), message)) << "the tranche names are free text";
}

TEST(FactorTables, SavingWritesTheFactorItsElementAndItsLabels) {
  TAnalysed e;
  TFacteur* f = FacteurComplet(*e.Running.Builder);
  ASSERT_NE(f, nullptr);
  QString error;
  ASSERT_TRUE(e.Base.Open(TKnowledgeBase::kObjects, error));
  ASSERT_TRUE(e.Base.Open(TKnowledgeBase::kLang, error));
  pugi::xml_document& objects = e.Base.File(TKnowledgeBase::kObjects).Doc();
  const QByteArray nom = f->Libelle.toUtf8();
  pugi::xml_node element = objects.document_element().child("facteurs").find_child_by_attribute("facteur", "nom", nom.constData());
  ASSERT_TRUE(element);
  // A lang.xml entry whose list in the current language is short.
  pugi::xml_node entry = e.Base.File(TKnowledgeBase::kLang).Doc().document_element().find_child_by_attribute("nom", nom.constData());
  ASSERT_TRUE(entry);
  pugi::xml_node liste = entry.child("Qualificatifs").child(Defs().LangueCourante.toUtf8().constData());
  while (liste && Enfants(liste) > 5) liste.remove_child(liste.last_child());

  TCriteriaTable notes(e.Base);
  notes.Affiche(f);
  notes.Grille().SetCell(2, 2, U("7.5"));
  notes.Grille().SetCell(3, 1, U("0,25"));
  TQualifierTable qualifs(e.Base);
  qualifs.Affiche(f);
  qualifs.Grille().SetCell(10, 0, U("Libellé changé"));
  qualifs.Grille().SetCell(1, 5, text::FloatToStr(2.0 * f->MultiplyBy));
  // Nothing is stored while a cell does not read.
  notes.Grille().SetCell(4, 6, U("x"));
  EXPECT_FALSE(notes.Enregistre(error));
  EXPECT_TRUE(error.contains(U("\"x\""))) << error.toStdString();
  EXPECT_NE(f->GetNotesStr(0).left(3), U("7,5"));
  notes.Grille().SetCell(4, 6, U("1"));
  ASSERT_TRUE(qualifs.Enregistre(error)) << error.toStdString();
  ASSERT_TRUE(notes.Enregistre(error)) << error.toStdString();
  EXPECT_TRUE(f->GetNotesStr(0).startsWith(U("7,5 "))) << f->GetNotesStr(0).toStdString();
  EXPECT_TRUE(f->TranchesStr.startsWith(U("0,25"))) << f->TranchesStr.toStdString();
  EXPECT_DOUBLE_EQ(double(f->GetPire(0)), 2.0);
  element = objects.document_element().child("facteurs").find_child_by_attribute("facteur", "nom", nom.constData());
  EXPECT_EQ(U(element.child_value("IntrinsequeExig")), f->GetNotesStr(0));
  EXPECT_EQ(U(element.child_value("ValeurExigStr")), f->ValeurExigStr);
  EXPECT_FALSE(QString::fromUtf8(element.child_value("PireInd")).isEmpty());
  // lang.xml is saved with the labels; the short list got its 21 entries.
  const QByteArray lang = ReadAll(e.User.filePath(QStringLiteral("lang.xml")));
  EXPECT_TRUE(lang.contains(U("Libellé changé").toUtf8()));
  entry = e.Base.File(TKnowledgeBase::kLang).Doc().document_element().find_child_by_attribute("nom", nom.constData());
  EXPECT_EQ(Enfants(entry.child("Qualificatifs").child(Defs().LangueCourante.toUtf8().constData())), 21);
  // objects.xml, saved by the editor afterwards, builds.
  ASSERT_TRUE(e.Base.Save(TKnowledgeBase::kObjects, error)) << error.toStdString();
}
