#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/knowledge/TemplateCopy.h"

#include "expert/engine/ExpertDefs.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

namespace zelvane::expert {

namespace {
TDataModule1* GCurrent = nullptr;

QString NodePath(pugi::xml_node node) {
  QStringList parts;
  for (pugi::xml_node n = node; n && n.type() != pugi::node_document; n = n.parent())
    if (n.type() == pugi::node_element) parts.prepend(QString::fromUtf8(n.name()));
  return parts.join(QLatin1Char('/'));
}
} // namespace

TDataModule1* DataModule() { return GCurrent; }

TDataModule1& DataModuleRef() {
  if (!GCurrent) throw EExpertError(QStringLiteral("Aucun module de données n'est ouvert"));
  return *GCurrent;
}

void SetDataModule(TDataModule1* module) { GCurrent = module; }

void TDataModule1::LoadObjectsText(const QByteArray& text) {
  QString error;
  FObjectsLoaded = false;
  if (!shared::LoadXmlText(FObjects, text, QStringLiteral("objects.xml"), error)) throw EKnowledgeError(error);
  FObjectsLoaded = true;
}

TDataModule1::TDataModule1(const QString& folder) : FFolder(folder) {
  FExpertPath = FilePath(QStringLiteral("expert.xml"));
  FConceptsPath = FilePath(QStringLiteral("concepts.xml"));
  GCurrent = this;
}

TDataModule1::~TDataModule1() {
  FCipher.Burn();
  if (GCurrent == this) GCurrent = nullptr;
}

QString TDataModule1::FilePath(const QString& name) const {
  if (!FUserFolder.isEmpty()) {
    const QString copy = ini::FindFileNoCase(FUserFolder, name);
    if (QFileInfo::exists(copy)) return copy;
  }
  return ini::FindFileNoCase(FFolder, name);
}

QString TDataModule1::WritePath(const QString& name) const {
  return ini::FindFileNoCase(FUserFolder.isEmpty() ? FFolder : FUserFolder, name);
}

void TDataModule1::SetUserFolder(const QString& folder) {
  const bool expertDefault = FExpertPath == FilePath(QStringLiteral("expert.xml"));
  const bool conceptsDefault = FConceptsPath == FilePath(QStringLiteral("concepts.xml"));
  FUserFolder = folder;
  if (expertDefault) FExpertPath = FilePath(QStringLiteral("expert.xml"));
  if (conceptsDefault) FConceptsPath = FilePath(QStringLiteral("concepts.xml"));
}

bool TDataModule1::DataModuleCreate() {
  bool ok = true;
  for (auto step : {&TDataModule1::ChargeExpert, &TDataModule1::ChargeConcepts}) {
    try {
      (this->*step)();
    } catch (const EExpertError& e) {
      ok = false;
      ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
    }
  }
  return ok;
}

void TDataModule1::ChargeExpert() {
  shared::TExpertXmlDocument doc;
  QString error;
  if (!doc.Load(FExpertPath, error)) throw EKnowledgeError(error);
  const QString name = QFileInfo(FExpertPath).fileName();
  if (doc.PeriodCount() < 3)
    throw EKnowledgeError(QStringLiteral("%1, élément DATAPACKET/METADATA/FIELDS : %2 colonne(s) FIELD déclarée(s) ; "
                                         "il faut CODE, LIBELLE puis au moins V1, R1, V2, R2, V3, R3")
                              .arg(name)
                              .arg(doc.FieldCount()));
  if (doc.PeriodCount() > kMaxPeriodes)
    throw EKnowledgeError(QStringLiteral("%1, élément DATAPACKET/METADATA/FIELDS : %2 colonne(s) FIELD déclarée(s), soit %3 "
                                         "périodes ; le dossier en compte six au plus (V1, R1 … V6, R6)")
                              .arg(name)
                              .arg(doc.FieldCount())
                              .arg(doc.PeriodCount()));
  if (doc.RowCount() == 0)
    throw EKnowledgeError(QStringLiteral("%1, élément DATAPACKET/ROWDATA : aucune ligne ROW").arg(name));
  // The current row follows to the row of the same code in the new document.
  const auto code = FCurrentRow.IsNull() ? std::nullopt : FCurrentRow.CODE();
  std::swap(FExpert.Document(), doc.Document());
  FCurrentRow = code ? FExpert.FindRow(*code) : shared::TXMLROWType();
}

bool TDataModule1::FindCode(long long code) {
  const shared::TXMLROWType row = FExpert.FindRow(code);
  if (row.IsNull()) return false;
  FCurrentRow = row;
  return true;
}

QString TDataModule1::GetLibelle(long long code) {
  if (!FindCode(code) || !FCurrentRow.HasAttribute("LIBELLE")) return QString();
  return FCurrentRow.LIBELLE();
}

const char* TDataModule1::ChampName(int index) {
  static const char* const names[14] = {"CODE", "LIBELLE", "V1", "R1", "V2", "R2", "V3",
                                        "R3",   "V4",      "R4", "V5", "R5", "V6", "R6"};
  return index >= 0 && index < 14 ? names[index] : nullptr;
}

QString TDataModule1::GetChamp(int index) const {
  const char* name = ChampName(index);
  if (!name || FCurrentRow.IsNull() || !FCurrentRow.HasAttribute(name)) return QString();
  return FCurrentRow.AttributeText(name);
}

pugi::xml_document& TDataModule1::Loaded(pugi::xml_document& doc, bool& loaded, const QString& name) {
  if (!loaded) {
    QString error;
    if (!shared::LoadXmlFile(doc, FilePath(name), error)) throw EKnowledgeError(error);
    loaded = true;
  }
  return doc;
}

void TDataModule1::Save(const pugi::xml_document& doc, const QString& name) {
  QString error;
  if (!shared::SaveXmlFile(doc, WritePath(name), error)) throw EKnowledgeError(error);
}

void TDataModule1::ChargeConcepts() {
  FConceptsPlain = false;
  QString error;
  if (!shared::LoadXmlFile(FConcepts, FConceptsPath, error)) throw EKnowledgeError(error);
  // A template written with two declarations is kept with one, so that it is saved with one.
  TTemplateCopy::DropExtraDeclarations(FConcepts);
  const pugi::xml_node marker = FConcepts.document_element().first_child();
  if (!marker) {
    const QString name = QFileInfo(FConceptsPath).fileName();
    FConcepts.reset();
    throw EKnowledgeError(QStringLiteral("%1 : l'élément racine n'a pas d'élément fils (marqueur \"dummy\" attendu)").arg(name));
  }
  FConceptsPlain = QString::fromUtf8(marker.text().get()) == kMarqueurClair;
  if (!FConceptsPlain) DecrypteConcepts();
}

void TDataModule1::DecrypteConcepts() {
  pugi::xml_document plain;
  plain.reset(FConcepts);
  FCipherError.clear();
  FCipher.SetPassPhrase(PassPhraseConcepts());
  CrypteNoeud(plain.document_element(), true);
  FCipher.Burn();
  if (!FCipherError.isEmpty()) {
    FConcepts.reset();
    throw EKnowledgeError(QStringLiteral("%1 : déchiffrement impossible, %2").arg(QFileInfo(FConceptsPath).fileName(), FCipherError));
  }
  FConcepts.reset(plain);
}

bool TDataModule1::EncrypteConcepts(const QString& path) {
  const pugi::xml_node marker = FConcepts.document_element().first_child();
  if (!marker || QString::fromUtf8(marker.text().get()) != kMarqueurClair) return false;
  pugi::xml_document cipher;
  cipher.reset(FConcepts);
  FCipher.SetPassPhrase(PassPhraseConcepts());
  CrypteNoeud(cipher.document_element(), false);
  FCipher.Burn();
  QString error;
  if (!shared::SaveXmlFile(cipher, path, error)) throw EKnowledgeError(error);
  FConceptsPath = path;
  ChargeConcepts();
  return true;
}

QString TDataModule1::CipherText(const QString& text, bool dechiffrer, pugi::xml_node where) {
  if (!dechiffrer) return FCipher.EncryptString(text);
  QString plain, error;
  if (!FCipher.DecryptString(text, plain, &error) && FCipherError.isEmpty())
    FCipherError = QStringLiteral("élément \"%1\" : %2").arg(NodePath(where), error);
  return plain;
}

bool TDataModule1::CrypteNoeud(pugi::xml_node node, bool dechiffrer) {
  // Document order, attributes of a node before anything inside it; walked without recursion so
  // that no nesting depth can exhaust the stack.
  auto visit = [this, dechiffrer](pugi::xml_node n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      const QString value = QString::fromUtf8(a.value());
      if (!value.isEmpty()) a.set_value(CipherText(value, dechiffrer, n).toUtf8().constData());
    }
    if (!n.first_child() && (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)) {
      const QString text = QString::fromUtf8(n.value());
      if (!text.isEmpty()) n.set_value(CipherText(text, dechiffrer, n.parent()).toUtf8().constData());
    }
  };
  visit(node);
  if (!node.first_child()) return false;
  struct TWalker : pugi::xml_tree_walker {
    explicit TWalker(decltype(visit)& v) : Visit(v) {}
    bool for_each(pugi::xml_node& n) override {
      Visit(n);
      return true;
    }
    decltype(visit)& Visit;
  } walker(visit);
  node.traverse(walker);
  return true;
}

} // namespace zelvane::expert
