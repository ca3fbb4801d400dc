#include "expert/editors/tests/EditingFixture.h"
#include "expert/editors/KnowledgeBase.h"
#include "expert/editors/KnowledgeChecks.h"
#include "expert/editors/ObjectReferences.h"
#include "expert/editors/PropertiesEditor.h"
#include "expert/editors/KnowledgeFile.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/model/ModelReferences.h"
#include "expert/engine/model/ObjectProperties.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/model/Criteres.h"
#include "platform/ui/Dialogs.h"
#include "platform/text/Encoding.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::editors;
using namespace zelvane::expert::editors::testing;

namespace {

// Windows-1252, CR LF, comments, both empty forms, character references, both quote kinds.
QByteArray Fixture() {
  QByteArray t = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                 "<!-- base -->\r\n"
                 "<lang>\r\n"
                 "\t<facteur nom='F1' code=\"a&amp;b\">\r\n"
                 "\t\t<Libelle><Fra>R\xe9sultat &#233;t&#x e9;</Fra><Eng/></Libelle>\r\n"
                 "\t\t<!-- note -->\r\n"
                 "\t\t<Definition></Definition>\r\n"
                 "\t</facteur>\r\n"
                 "\t<facteur nom=\"F2\"/>\r\n"
                 "</lang>\r\n";
  return t.replace("&#x e9;", "&#xe9;");
}

// Lines of `a` and `b` that differ, when both have as many lines.
int DifferingLines(const QByteArray& a, const QByteArray& b) {
  const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
  if (x.size() != y.size()) return -1;
  int n = 0;
  for (qsizetype i = 0; i < x.size(); ++i) n += x[i] != y[i];
  return n;
}

} // namespace

TEST(KnowledgeFile, LoadThenSaveGivesTheSameBytes) {
  QStringList files = QDir(kData).entryList({QStringLiteral("*.xml")}, QDir::Files);
  ASSERT_TRUE(files.contains(QStringLiteral("objects.xml")));
  QTemporaryDir dir;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray original = ReadAll(kData + QLatin1Char('/') + name);
    TKnowledgeFile file;
    QString error;
    ASSERT_TRUE(file.LoadText(original, name, error)) << error.toStdString();
    EXPECT_FALSE(file.Modified());
    ASSERT_TRUE(file.Save(dir.filePath(name), {}, error)) << error.toStdString();
    EXPECT_EQ(ReadAll(dir.filePath(name)), original);
  }
  TKnowledgeFile file;
  QString error;
  ASSERT_TRUE(file.LoadText(Fixture(), QStringLiteral("fixture.xml"), error)) << error.toStdString();
  EXPECT_EQ(file.Render(), Fixture());
}

// Each change of the fixture and the exact text it must leave.
TEST(KnowledgeFile, AChangeTouchesOnlyItsOwnText) {
  struct Case {
    const char* what;
    std::function<void(pugi::xml_node lang)> change;
    QByteArray from, to;
  };
  const Case cases[] = {
      {"text of a full element", [](pugi::xml_node l) { l.child("facteur").child("Definition").text().set("Déf <1>"); },
       "<Definition></Definition>", "<Definition>D\xe9" "f &lt;1&gt;</Definition>"},
      {"text of an empty element, out of the code page",
       [](pugi::xml_node l) { l.child("facteur").child("Libelle").child("Eng").text().set("€ ≠"); },
       "<Eng/>", "<Eng>\x80 &#8800;</Eng>"},
      {"text emptied", [](pugi::xml_node l) { l.child("facteur").child("Libelle").child("Fra").text().set(""); },
       "R\xe9sultat &#233;t&#xe9;", ""},
      {"attribute in single quotes", [](pugi::xml_node l) { l.child("facteur").attribute("nom").set_value("it's"); },
       "nom='F1'", "nom='it&apos;s'"},
      {"attribute added to an empty element", [](pugi::xml_node l) { l.last_child().append_attribute("code").set_value("<"); },
       "<facteur nom=\"F2\"/>", "<facteur nom=\"F2\" code=\"&lt;\"/>"},
      {"attribute removed", [](pugi::xml_node l) { l.child("facteur").remove_attribute("code"); },
       "<facteur nom='F1' code=\"a&amp;b\">", "<facteur nom=\"F1\">"},
      {"element appended", [](pugi::xml_node l) { l.append_child("critere").append_attribute("nom").set_value("C"); },
       "\t<facteur nom=\"F2\"/>\r\n", "\t<facteur nom=\"F2\"/>\r\n\t<critere nom=\"C\"/>\r\n"},
      {"element inserted with children",
       [](pugi::xml_node l) {
         pugi::xml_node n = l.insert_child_before("elementaire", l.child("facteur"));
         n.append_child("Libelle").append_child("Fra").text().set("x");
       },
       "<lang>\r\n", "<lang>\r\n\t<elementaire>\r\n\t\t<Libelle>\r\n\t\t\t<Fra>x</Fra>\r\n\t\t</Libelle>\r\n\t</elementaire>\r\n"},
      {"element removed", [](pugi::xml_node l) { l.remove_child(l.child("facteur").next_sibling("facteur")); },
       "\t</facteur>\r\n\t<facteur nom=\"F2\"/>\r\n", "\t</facteur>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKnowledgeFile file;
    QString error;
    ASSERT_TRUE(file.LoadText(Fixture(), QStringLiteral("fixture.xml"), error));
    c.change(file.Doc().document_element());
    QByteArray expected = Fixture();
    ASSERT_TRUE(expected.contains(c.from));
    expected.replace(expected.indexOf(c.from), c.from.size(), c.to);
    EXPECT_EQ(file.Render(), expected);
    // The new text reads back as the document that was written.
    TKnowledgeFile again;
    ASSERT_TRUE(again.LoadText(file.Render(), QStringLiteral("fixture.xml"), error)) << error.toStdString();
  }
}

TEST(KnowledgeFile, OneFieldOfTheShippedBaseIsOneLine) {
  TRunning running;
  const QString path = running.Path();
  const QByteArray original = ReadAll(path);
  TKnowledgeFile file;
  QString error;
  ASSERT_TRUE(file.Load(path, error));
  TXMLFacteurType f = GetObjects(file.Doc()).facteurs().Items(3);
  f.SetText("ValeurMaxStr", QStringLiteral("12.5"));
  ASSERT_TRUE(file.Save(path, running.Check(), error)) << error.toStdString();
  EXPECT_EQ(DifferingLines(original, ReadAll(path)), 1);
  // Later saves still follow the document: the node held before the save is the one written.
  f.SetText("ValeurMaxStr", QString());
  ASSERT_TRUE(file.Save(path, running.Check(), error));
  EXPECT_EQ(DifferingLines(original, ReadAll(path)), 0);
}

TEST(KnowledgeFile, ARefusedSaveLeavesFileAndDocumentAsSaved) {
  TRunning running;
  const QString path = running.Path();
  const QByteArray original = ReadAll(path);
  TDictionnaireModele* model = DictionnaireModele();
  const int factors = running.Builder->Facteurs.Count();
  struct Case {
    const char* what;
    std::function<void(const TXMLObjectsType&)> change;
    const char* named;
  };
  const Case cases[] = {
      {"criterion code not a number", [](const TXMLObjectsType& o) { o.criteres().Items(1).SetText("Code", QStringLiteral("x")); }, "Code"},
      {"factor named as another object",
       [](const TXMLObjectsType& o) { o.facteurs().Items(1).Setnom(o.facteurs().Items(0).nom()); }, "déjà employé"},
      {"a field only the model reads, not a number",
       [](const TXMLObjectsType& o) { o.criteres().Items(2).SetText("indice", QStringLiteral("x")); }, "indice"},
      {"a criterion removed", [](const TXMLObjectsType& o) { o.criteres().Node().remove_child(o.criteres().Items(3).Node()); }, "quatre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(path, original);
    TKnowledgeFile file;
    QString error;
    ASSERT_TRUE(file.Load(path, error));
    c.change(GetObjects(file.Doc()));
    EXPECT_FALSE(file.Save(path, running.Check(), error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << error.toStdString();
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_FALSE(file.Modified());
    // The running model stays current and whole.
    EXPECT_EQ(DictionnaireModele(), model);
    EXPECT_EQ(BuilderCourant(), running.Builder.get());
    EXPECT_EQ(DataModule(), running.Module.get());
    EXPECT_EQ(running.Builder->Facteurs.Count(), factors);
  }
}

TEST(KnowledgeFile, WriteFailureLeavesNoTrace) {
  TKnowledgeFile file;
  QString error;
  ASSERT_TRUE(file.LoadText(Fixture(), QStringLiteral("fixture.xml"), error));
  file.Doc().document_element().child("facteur").attribute("nom").set_value("G");
  EXPECT_FALSE(file.Save(QStringLiteral("/nonexistent-folder/fixture.xml"), {}, error));
  EXPECT_TRUE(error.contains(QStringLiteral("fixture.xml")));
  EXPECT_FALSE(file.Modified());
}

// A save killed at any point leaves the old file or the new one, whole, and nothing else.
TEST(KnowledgeFile, KilledSaveLeavesOldOrNew) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("objects.xml"));
  const QByteArray before = ReadAll(kData + QStringLiteral("/objects.xml"));
  QByteArray after = before;
  after.replace("<objects>", "<objects>\n<!-- changed -->" + QByteArray(200000, ' '));
  int sawOld = 0, sawNew = 0;
  for (int trial = 0; trial < 200; ++trial) {
    Write(path, before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      QString error;
      TKnowledgeFile::WriteAtomically(path, after, error);
      _exit(0);
    }
    usleep(useconds_t(QRandomGenerator::global()->bounded(3000)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const QByteArray now = ReadAll(path);
    ASSERT_TRUE(now == before || now == after) << "trial " << trial;
    (now == before ? sawOld : sawNew)++;
  }
  EXPECT_GT(sawOld + sawNew, 0);
  // The temporary files of the killed writers go at the next complete write.
  QString error;
  ASSERT_TRUE(TKnowledgeFile::WriteAtomically(path, after, error)) << error.toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("objects.xml")});
}

TEST(KnowledgeBase, ReadsTheShippedFilesAndWritesTheUserCopies) {
  TRunning running;
  QTemporaryDir user;
  const QString userFolder = user.filePath(QStringLiteral("expert"));
  {
    TKnowledgeBase base(running.Dir.path(), running.Dir.path(), userFolder);
    QString error;
    ASSERT_TRUE(base.Open(TKnowledgeBase::kLang, error)) << error.toStdString();
    pugi::xml_node entry = base.File(TKnowledgeBase::kLang).Doc().document_element().first_child();
    entry.attribute("nom").set_value("");
    EXPECT_FALSE(base.Save(TKnowledgeBase::kLang, error));
    EXPECT_TRUE(error.contains(QStringLiteral("nom"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("/lang.xml")));
    for (const auto f : {TKnowledgeBase::kObjects, TKnowledgeBase::kLang, TKnowledgeBase::kQualifs}) {
      ASSERT_TRUE(base.Open(f, error));
      base.File(f).Doc().document_element().append_attribute("rev").set_value("2");
      ASSERT_TRUE(base.Save(f, error)) << error.toStdString();
      const QString name = TKnowledgeBase::FileName(f);
      EXPECT_EQ(ReadAll(running.Dir.filePath(name)), ReadAll(kData + QLatin1Char('/') + name)) << "the shipped file is never written";
      EXPECT_TRUE(ReadAll(userFolder + QLatin1Char('/') + name).contains(" rev=\"2\">"));
    }
  }
}

namespace {
// Records what the model held when it was told to drop its references.
struct THolder : TModelReferenceHolder {
  QStringList Seen;
  QString Watched;
  void DropModelReferences() override {
    Seen << (DictionnaireModele()->Find(Watched) ? QStringLiteral("present") : QStringLiteral("absent"));
  }
};

QStringList Names() {
  QStringList names;
  DictionnaireModele()->Iterate([&](const QString& n, TObjBase*) {
    names << n;
    return true;
  });
  return names;
}
} // namespace

TEST(ModelEditing, RemoveRenameAndInsertKeepDictionaryAndListsTogether) {
  TRunning running;
  TExpertBuilder& b = *running.Builder;
  TDictionnaireModele& d = *DictionnaireModele();
  const QStringList before = Names();
  const int entries = d.Count(), factors = b.Facteurs.Count();
  const QString victim = b.Facteurs.Items(2)->Libelle;
  THolder holder;

  holder.Watched = victim;
  EXPECT_TRUE(b.SupprimeObjet(victim));
  EXPECT_EQ(holder.Seen, QStringList{QStringLiteral("absent")}) << "holders are told once the object is out";
  EXPECT_EQ(d.Count(), entries - 1);
  EXPECT_EQ(b.Facteurs.Count(), factors - 1);
  for (TObjBase* o : b.Facteurs) EXPECT_NE(o->Libelle, victim);
  EXPECT_FALSE(b.SupprimeObjet(victim));

  const QString first = b.Facteurs.Items(0)->Libelle, second = b.Facteurs.Items(1)->Libelle;
  TObjBase* object = d.Find(first);
  EXPECT_THROW(b.RenommeObjet(first, second), EKnowledgeError);
  EXPECT_EQ(d.Find(first), object);
  b.RenommeObjet(first, QStringLiteral("Nouveau"));
  EXPECT_EQ(d.Find(QStringLiteral("nouveau")), object);
  EXPECT_EQ(object->Libelle, QStringLiteral("Nouveau"));
  EXPECT_EQ(d.Find(first), nullptr);
  QStringList expected = before;
  expected.removeOne(victim);
  expected[expected.indexOf(first)] = QStringLiteral("Nouveau");
  EXPECT_EQ(Names(), expected) << "a rename keeps the knowledge base's order";

  auto made = std::make_unique<TFacteur>();
  made->Libelle = second;
  EXPECT_THROW(b.InsereFacteur(std::move(made)), EKnowledgeError);
  EXPECT_EQ(b.Facteurs.Count(), factors - 1);
  made = std::make_unique<TFacteur>();
  made->Libelle = QStringLiteral("Ajoute");
  TFacteur* added = b.InsereFacteur(std::move(made));
  EXPECT_EQ(d.Find(QStringLiteral("Ajoute")), added);
  EXPECT_EQ(b.Facteurs.Count(), factors);
  EXPECT_EQ(holder.Seen.size(), 3);
}

TEST(ModelEditing, PropertyTablesReadAndWriteByKind) {
  TRunning running;
  TExpertBuilder& b = *running.Builder;
  TFacteur& f = *static_cast<TFacteur*>(b.Facteurs.Items(0));
  const std::vector<TPropriete> props = ProprietesDe(f);
  auto find = [&](const std::vector<TPropriete>& list, const char* nom) -> const TPropriete* {
    for (const TPropriete& p : list)
      if (p.Nom == QLatin1String(nom)) return &p;
    return nullptr;
  };
  QStringList names;
  for (const TPropriete& p : props) names << p.Nom;
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& c) { return QString::compare(a, c, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(names, sorted);
  EXPECT_EQ(names.size(), 5 + 3 + 7 + 25);

  struct Case {
    const char* nom;
    const char* text;
    bool accepted;
    const char* reads; // after the write (nullptr: unchanged)
  };
  const Case cases[] = {
      {"Categorie", "Bilan", true, "Bilan"},
      {"Qualificatif", "12", true, "12"},
      {"Qualificatif", "12x", false, nullptr},
      {"Qualificatif", "70000", false, nullptr},
      {"Decalage", "-1", false, nullptr},
      {"MasquerSiZero", "True", true, "True"},
      {"MasquerSiZero", "oui", true, nullptr},
      {"NomAbrege", "Abr", true, "Abr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nom) + " = " + c.text);
    const TPropriete* p = find(props, c.nom);
    ASSERT_NE(p, nullptr);
    const QString before = p->Lit(f);
    EXPECT_EQ(p->Verifie(QString::fromUtf8(c.text)).isEmpty(), c.accepted);
    if (c.accepted) p->Ecrit(f, QString::fromUtf8(c.text));
    else EXPECT_THROW(p->Ecrit(f, QString::fromUtf8(c.text)), EKnowledgeError);
    EXPECT_EQ(p->Lit(f), c.reads ? QString::fromUtf8(c.reads) : before);
  }
  EXPECT_EQ(f.Categorie, TCategorie::Bilan);
  EXPECT_EQ(find(props, "Categorie")->Choix().size(), 3);

  const std::vector<TPropriete> criteria = ProprietesDe(*b.Critere1);
  const TPropriete* favorable = find(criteria, "Favorable");
  ASSERT_NE(favorable, nullptr);
  EXPECT_TRUE(favorable->LectureSeule);
  EXPECT_FALSE(favorable->Ecrit);
  EXPECT_EQ(find(criteria, "Composantes"), nullptr);
  EXPECT_EQ(criteria.size(), 5u + 4u);
}

namespace {
// The first factor that nobody names.
TFacteur* FacteurLibre(TExpertBuilder& b, const pugi::xml_document& objects) {
  for (TObjBase* o : b.Facteurs)
    if (ObjetsQuiNomment(objects, o->Libelle).isEmpty()) return static_cast<TFacteur*>(o);
  return nullptr;
}
// The first object of the model that others name.
TObjBase* ObjetNomme(const pugi::xml_document& objects) {
  TObjBase* found = nullptr;
  DictionnaireModele()->Iterate([&](const QString& n, TObjBase* o) {
    if (!ObjetsQuiNomment(objects, n).isEmpty()) found = o;
    return !found;
  });
  return found;
}
} // namespace

TEST(PropertiesEditor, ChecksEveryRowBeforeSettingAny) {
  TEditing e;
  TRunning& running = e.Running;
  QTemporaryDir& user = e.User;
  TKnowledgeBase& base = e.Base;
  QString error;
  ASSERT_TRUE(base.Open(TKnowledgeBase::kObjects, error));
  const pugi::xml_document& objects = base.File(TKnowledgeBase::kObjects).Doc();
  TFacteur* libre = FacteurLibre(*running.Builder, objects);
  TObjBase* employe = ObjetNomme(objects);
  ASSERT_TRUE(libre && employe);
  const QString autre = running.Builder->Facteurs.Items(0) == libre ? running.Builder->Facteurs.Items(1)->Libelle
                                                                     : running.Builder->Facteurs.Items(0)->Libelle;
  struct Case {
    const char* what;
    TObjBase* objet;
    std::vector<std::pair<QString, QString>> rows;
    const char* refused; // part of the message
  };
  const Case cases[] = {
      {"bad number after a good change", libre, {{"NomAbrege", "Changé"}, {"Qualificatif", "abc"}}, "Qualificatif"},
      {"label in use", libre, {{"NomAbrege", "Changé"}, {"Libelle", autre}}, "déjà employé"},
      {"label with a separator", libre, {{"Libelle", "a;b"}}, ";"},
      {"empty label", libre, {{"Libelle", " "}}, "vide"},
      {"object others name", employe, {{"Libelle", "Nouveau nom"}}, "employé par"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPropertiesEditor editor(base, *running.Builder);
    editor.Affiche(c.objet);
    const QString abrege = libre->NomAbrege, label = c.objet->Libelle;
    for (const auto& [nom, valeur] : c.rows) ASSERT_TRUE(editor.SetValeur(nom, valeur));
    EXPECT_FALSE(editor.Enregistrer(error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.refused))) << error.toStdString();
    EXPECT_EQ(libre->NomAbrege, abrege);
    EXPECT_EQ(c.objet->Libelle, label);
    EXPECT_FALSE(base.File(TKnowledgeBase::kObjects).Modified());
    EXPECT_FALSE(QFile::exists(user.filePath(QStringLiteral("objects.xml"))));
  }
}

TEST(PropertiesEditor, SavesObjectElementAndLabels) {
  TEditing e;
  TRunning& running = e.Running;
  QTemporaryDir& user = e.User;
  TKnowledgeBase& base = e.Base;
  QString error;
  ASSERT_TRUE(base.Open(TKnowledgeBase::kObjects, error));
  TFacteur* f = FacteurLibre(*running.Builder, base.File(TKnowledgeBase::kObjects).Doc());
  ASSERT_NE(f, nullptr);
  const QString ancien = f->Libelle;
  TPropertiesEditor editor(base, *running.Builder);
  editor.Affiche(f);
  const bool hadNoDiagnostic = bool(editor.Element().child("NoDiagnostic"));
  const bool before = f->NoDiagnostic;
  ASSERT_TRUE(editor.SetValeur(QStringLiteral("Categorie"), QStringLiteral("Bilan")));
  ASSERT_TRUE(editor.SetValeur(QStringLiteral("NoDiagnostic"), before ? QStringLiteral("False") : QStringLiteral("True")));
  ASSERT_TRUE(editor.SetValeur(QStringLiteral("Libelle"), QStringLiteral("Facteur renommé")));
  ASSERT_TRUE(editor.Enregistrer(error)) << error.toStdString();
  EXPECT_EQ(f->Categorie, TCategorie::Bilan);
  EXPECT_EQ(DictionnaireModele()->Find(QStringLiteral("Facteur renommé")), f);
  EXPECT_EQ(DictionnaireModele()->Find(ancien), nullptr);
  // A property without its element is written into the file; the object keeps its value.
  if (!hadNoDiagnostic) EXPECT_EQ(f->NoDiagnostic, before);
  const QByteArray objets = ReadAll(user.filePath(QStringLiteral("objects.xml")));
  EXPECT_TRUE(objets.contains("<facteur nom=\"Facteur renommé\">"));
  EXPECT_TRUE(objets.contains("<Categorie>Bilan</Categorie>"));
  const QByteArray lang = ReadAll(user.filePath(QStringLiteral("lang.xml")));
  EXPECT_TRUE(lang.contains("nom=\"Facteur renommé\"")) << "the label entry follows the rename";
  EXPECT_FALSE(lang.contains("nom=\"" + ancien.toUtf8() + "\""));

  // A criterion's read-only row is shown, never written.
  editor.Affiche(running.Builder->Critere1);
  EXPECT_FALSE(editor.SetValeur(QStringLiteral("Favorable"), QStringLiteral("3")));
  ASSERT_TRUE(editor.Enregistrer(error)) << error.toStdString();
  EXPECT_FALSE(editor.Element().child("Favorable"));
}
