#include "expert/editors/tests/EditingFixture.h"

#include "expert/editors/ColorSettings.h"
#include "expert/editors/DefinitionsEditor.h"
#include "expert/editors/LabelsConversion.h"
#include "expert/editors/TablesEditor.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"
#include "platform/text/NumberText.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::editors;
using namespace zelvane::expert::editors::testing;

TEST(TablesEditor, FillsEveryPageAndHighlightsTheLevel) {
  TAnalysed e;
  for (auto [niveau, colonne] : {std::pair{0, 3}, std::pair{1, 2}, std::pair{2, 1}}) {
    e.Running.Builder->SetNiveau(std::uint8_t(niveau));
    EXPECT_EQ(TTablesEditor(e.Base, *e.Running.Builder).ColonneNiveau(), colonne);
  }
  TTablesEditor t(e.Base, *e.Running.Builder);
  for (int p = 0; p < TTablesEditor::kPages; ++p) {
    SCOPED_TRACE(p);
    TTablesEditor::TPage& page = t.Page(p);
    ASSERT_NE(page.Objet, nullptr);
    EXPECT_EQ(page.Gauche.Cell(0, 3), U("Ind"));
    EXPECT_EQ(page.Droite.Cell(1, 0), U("5"));
    EXPECT_EQ(page.Droite.Cell(2, 0), U("5,1"));
    EXPECT_EQ(page.Droite.Cell(51, 0), U("10"));
    EXPECT_EQ(page.Droite.Cell(2, 2), U("4,9"));
    EXPECT_EQ(page.Droite.Cell(51, 2), U("0"));
    EXPECT_EQ(page.Droite.Cell(2, 1), U("5.1"));
    EXPECT_FALSE(page.Gauche.Cell(1, 0).isEmpty()) << "qualifier texts from the library";
  }
  EXPECT_EQ(t.Page(0).Titre, e.Running.Builder->Critere1->Code.trimmed() == U("1") ? e.Running.Builder->Critere1->GetLibelle() : t.Page(0).Titre);
  EXPECT_EQ(t.Page(4).Titre, U("Appréciation Globale"));
  EXPECT_TRUE(t.EstQualificatif(4, e.Running.Builder->Appreciation->GetQualificatif()));
}

TEST(TablesEditor, CellChangesReachTheModelAndValidateWritesByCode) {
  TAnalysed e;
  QString error;
  ASSERT_TRUE(e.Base.Open(TKnowledgeBase::kObjects, error));
  const QByteArray original = e.Base.File(TKnowledgeBase::kObjects).SavedText();
  {
    TTablesEditor t(e.Base, *e.Running.Builder);
    ASSERT_TRUE(t.Valider(error)) << error.toStdString();
    EXPECT_EQ(ReadAll(e.User.filePath(QStringLiteral("objects.xml"))), original) << "nothing changed, nothing rewritten";
  }
  // Criteria items in another order than their codes.
  pugi::xml_node criteres = e.Base.File(TKnowledgeBase::kObjects).Doc().document_element().child("criteres");
  criteres.append_move(criteres.first_child());
  TTablesEditor t(e.Base, *e.Running.Builder);
  auto* code1 = static_cast<TCriteres*>(t.Page(0).Objet);
  t.Page(0).Gauche.SetCell(1, 1, U("-5"));
  QString message;
  EXPECT_TRUE(t.QuitteCellule(0, false, 1, 1, U("-4"), message)) << message.toStdString();
  EXPECT_TRUE(code1->ValeursExig.startsWith(U("-5 "))) << code1->ValeursExig.toStdString();
  // A cell that is not a number comes back as it was, with a message.
  t.Page(4).Droite.SetCell(3, 1, U("cinq"));
  EXPECT_FALSE(t.QuitteCellule(4, true, 3, 1, U("5.2"), message));
  EXPECT_TRUE(message.contains(U("cinq")));
  EXPECT_EQ(t.Page(4).Droite.Cell(3, 1), U("5.2"));
  t.Page(4).Droite.SetCell(2, 3, U("4.8"));
  ASSERT_TRUE(t.Valider(error)) << error.toStdString();
  EXPECT_TRUE(e.Running.Builder->Appreciation->NoteEtendueNeg.startsWith(U("5,4.8,4.8,")));
  const pugi::xml_node root = e.Base.File(TKnowledgeBase::kObjects).Doc().document_element();
  for (pugi::xml_node c = root.child("criteres").first_child(); c; c = c.next_sibling()) {
    const bool premier = U(c.child_value("Code")) == U("1");
    EXPECT_EQ(U(c.child_value("ValeursExig")).startsWith(U("-5 ")), premier) << c.child_value("Code");
  }
  EXPECT_TRUE(U(root.child("Appreciation").child("Appreciation").child_value("NoteEtendueNeg")).startsWith(U("5,4.8,4.8,")));
  const QByteArray written = ReadAll(e.User.filePath(QStringLiteral("objects.xml")));
  EXPECT_FALSE(written.contains(",</NoteEtenduePos>")) << "no separator added at the end";
}

namespace {
void Fichier(const QString& path, const QByteArray& text) { Write(path, text); }
} // namespace

TEST(LabelsConversion, RebuildsLangFromTheSourcesAndKeepsDefinitions) {
  TAnalysed e;
  QTemporaryDir sources;
  auto* f0 = static_cast<TFacteur*>(e.Running.Builder->Facteurs.Items(0));
  auto* f1 = static_cast<TFacteur*>(e.Running.Builder->Facteurs.Items(1));
  const QByteArray c0 = f0->Code.toUtf8(), c1 = f1->Code.toUtf8();
  Fichier(sources.filePath(QStringLiteral("Factors.txt")), " Financial autonomy =x " + c0 + "\r\nno sign " + c1 + "\r\n");
  Fichier(sources.filePath(QStringLiteral("Faktoren.txt")), "Autonomie=" + c0 + "\n");
  Fichier(sources.filePath(QStringLiteral("Expgb.lng")), QByteArray::number(f0->QualificatifId + 3) + "=very high\n");
  TLabelsConversion conversion(e.Base, *e.Running.Builder, e.User.path(), sources.path());
  QString error;
  ASSERT_TRUE(e.Base.Open(TKnowledgeBase::kLang, error));
  const QByteArray avant = e.Base.File(TKnowledgeBase::kLang).Render();
  EXPECT_FALSE(conversion.Execute(error));
  EXPECT_TRUE(error.contains(U("Expall.lng"))) << error.toStdString();
  EXPECT_EQ(e.Base.File(TKnowledgeBase::kLang).Render(), avant) << "a missing source changes nothing";
  EXPECT_FALSE(QFile::exists(e.User.filePath(QStringLiteral("lang.xml"))));

  Fichier(sources.filePath(QStringLiteral("Expall.lng")), "");
  const QByteArray definition = e.Base.File(TKnowledgeBase::kLang).Doc().document_element().find_child_by_attribute("nom", f0->Libelle.toUtf8().constData()).child("Definition").child("Fra").child_value();
  ASSERT_TRUE(conversion.Execute(error)) << error.toStdString();
  const QByteArray once = ReadAll(e.User.filePath(QStringLiteral("lang.xml")));
  const pugi::xml_node root = e.Base.File(TKnowledgeBase::kLang).Doc().document_element();
  const pugi::xml_node e0 = root.find_child_by_attribute("facteur", "nom", f0->Libelle.toUtf8().constData());
  const pugi::xml_node e1 = root.find_child_by_attribute("facteur", "nom", f1->Libelle.toUtf8().constData());
  EXPECT_STREQ(e0.child("Libelle").child_value("Eng"), " Financial autonomy ") << "blanks included";
  EXPECT_STREQ(e0.child("Libelle").child_value("Ger"), "Autonomie");
  EXPECT_FALSE(e1.child("Libelle").child("Eng")) << "found in one file only: French alone";
  int n = 0;
  for (pugi::xml_node x = e0.child("Qualificatifs").child("Eng").first_child(); x; x = x.next_sibling(), ++n)
    if (n == 3) EXPECT_STREQ(x.child_value(), "very high");
  EXPECT_EQ(n, 21);
  EXPECT_EQ(QByteArray(e0.child("Definition").child("Fra").child_value()), definition) << "definitions carried over";
  EXPECT_TRUE(root.child("critere").child("Libelle").child("Eng"));
  ASSERT_TRUE(conversion.Execute(error));
  EXPECT_EQ(ReadAll(e.User.filePath(QStringLiteral("lang.xml"))), once) << "running twice gives the same file";

  struct Case {
    const char* line;
    bool found;
    const char* label;
  };
  for (const Case& c : {Case{"A = B X1", true, "A "}, Case{"no sign X1", true, ""}, Case{"other", false, ""}}) {
    QString label;
    EXPECT_EQ(TLabelsConversion::LigneTraduite({U(c.line)}, U("X1"), label), c.found) << c.line;
    EXPECT_EQ(label, U(c.label)) << c.line;
  }
}

TEST(DefinitionsEditor, LanguagesObjectsAndStoredTexts) {
  TEditing e;
  TDefinitionsEditor d(e.Base);
  QString error;
  ASSERT_TRUE(d.Init(error));
  ASSERT_FALSE(d.Langues().isEmpty());
  EXPECT_EQ(d.LangueAffiche(), U("Fra"));
  EXPECT_EQ(d.LangueEdition(), U("Fra"));
  ASSERT_FALSE(d.Facteurs().isEmpty());

  struct Case {
    const char* code;
    bool accepted;
    const char* message;
  };
  const Case cases[] = {{"Ger", true, ""},
                        {"It1", true, ""},
                        {"Germ", false, "plus ou moins de 3"},
                        {"Ge", false, "plus ou moins de 3"},
                        {"1ab", false, "une lettre"},
                        {"a-b", false, "une lettre"},
                        {"é12", false, "une lettre"}};
  for (const Case& c : cases) {
    QString message;
    EXPECT_EQ(d.AjouteLangue(U(c.code), message), c.accepted) << c.code;
    EXPECT_TRUE(message.contains(U(c.message))) << c.code << message.toStdString();
  }
  EXPECT_EQ(d.LangueEdition(), U("It1"));
  EXPECT_TRUE(d.FichierModifie()) << "closing after adding a language asks to save";

  // An object lang.xml does not know gets its own entry; the last one keeps its definition.
  const pugi::xml_node root = e.Base.File(TKnowledgeBase::kLang).Doc().document_element();
  pugi::xml_node dernier = root.last_child();
  const QByteArray avant = dernier.child("Definition").child("Fra").child_value();
  d.ChoisitObjet(U("Facteur sans entrée"), true);
  EXPECT_EQ(d.NomObjet(), U("Facteur sans entrée"));
  EXPECT_EQ(d.Refresh_Read(), QString());
  d.ChoisitEdition(0);
  d.TexteChange();
  d.Save_Write(U("{\\rtf1 neuf}\r\n"));
  EXPECT_EQ(QByteArray(dernier.child("Definition").child("Fra").child_value()), avant);
  pugi::xml_node nouveau = root.find_child_by_attribute("facteur", "nom", "Facteur sans entrée");
  ASSERT_TRUE(nouveau);
  EXPECT_STREQ(nouveau.child("Definition").child_value("Fra"), "{\\rtf1 neuf}\n");
  EXPECT_STREQ(nouveau.previous_sibling().name(), "facteur");
  EXPECT_STRNE(nouveau.next_sibling().name(), "facteur") << "after the last factor";

  // Deleting the edit language drops its unsaved text.
  const QString autre = d.Facteurs().first();
  d.ChoisitObjet(autre, true);
  d.ChoisitEdition(int(d.Langues().indexOf(U("Ger"))));
  d.TexteChange();
  d.Save_Write(U("{\\rtf1 Ger}"));
  d.TexteChange(); // a further unsaved change
  d.SupprimeLangueEdition();
  EXPECT_FALSE(d.Langues().contains(U("Ger")));
  EXPECT_EQ(d.LangueEdition(), d.Langues().first());
  d.Save_Write(U("{\\rtf1 unsaved}"));
  const pugi::xml_node entree = root.find_child_by_attribute("facteur", "nom", autre.toUtf8().constData());
  EXPECT_FALSE(entree.child("Definition").child("Ger"));
  EXPECT_STRNE(entree.child("Definition").child_value(d.LangueEdition().toUtf8().constData()), "{\\rtf1 unsaved}");
  ASSERT_TRUE(d.Sauvegarder(QString(), error)) << error.toStdString();
  EXPECT_FALSE(d.FichierModifie());
}

TEST(ColorSettings, StoredInOneSectionAndAppliedToTheZones) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("expert7.ini"));
  TColorSettings c;
  c.Charge(ini);
  // The first start's colours: dark red, red, fuchsia, yellow, green, light green.
  const std::array<unsigned, 6> premiers = {1971348u, 0x0000FFu, 0xFF00FFu, 3720395u, 2474580u, 9040987u};
  EXPECT_EQ(c.Couleurs, premiers);
  EXPECT_EQ(c.Couleurs[1], 0x0000FFu) << "zone colour 2 red at first start";
  EXPECT_EQ(c.Couleurs[2], 0xFF00FFu) << "zone colour 3 fuchsia";
  c.Couleurs[3] = 0xFF0000u; // blue
  c.Memo = U("{\\rtf1 a 100%\r\n\\par b%0A}");
  ASSERT_TRUE(c.Enregistre(ini));
  TColorSettings again;
  again.Charge(ini);
  EXPECT_EQ(again.Couleurs[3], 0xFF0000u);
  EXPECT_EQ(again.Memo, c.Memo);
  again.Applique();
  EXPECT_EQ(Defs().CouleursZones[3], 0xFF0000u);
  for (const char* s : {"", "%", "%0", "%0D", "a\r\nb", "%%0A%"}) EXPECT_EQ(TColorSettings::Restitue(TColorSettings::Echappe(U(s))), U(s)) << s;
  EXPECT_FALSE(TColorSettings::Echappe(U("a\r\nb")).contains(QLatin1Char('\n')));
}
