#pragma once
// The expert program's documents: the knowledge base (objects.xml), the note template
// (concepts.xml), the labels (lang.xml), the qualifiers (Qualifs.xml) and the dossier data
// (expert.xml), with the look-ups of the dossier data by code and the note template's cipher.
#include "platform/crypto/TextCipher.h"
#include "shared/ExpertXml.h"

#include <QString>
#include <pugixml.hpp>

namespace zelvane::expert {

class TDataModule1 {
public:
  // Text of the first child of the note template's root when the template is stored plain.
  static inline const QString kMarqueurClair = QStringLiteral("NE PAS DECRYPTER");
  // A dossier holds three historical and three forecast periods at most.
  static constexpr int kMaxPeriodes = 6;

  // Knowledge files are read from `folder`; expert.xml from `folder` too unless set otherwise.
  // The new module becomes the current one (DataModule()).
  explicit TDataModule1(const QString& folder);
  ~TDataModule1();
  TDataModule1(const TDataModule1&) = delete;
  TDataModule1& operator=(const TDataModule1&) = delete;

  const QString& Folder() const { return FFolder; }
  // Where the user keeps edited copies of knowledge files: read before the shipped ones, and
  // where saves go, so that the shipped folder is never written. Empty: the shipped folder only.
  void SetUserFolder(const QString& folder);
  const QString& UserFolder() const { return FUserFolder; }
  // The user's copy of `name` when there is one, else the shipped file.
  QString FilePath(const QString& name) const;
  // Where a save of `name` goes.
  QString WritePath(const QString& name) const;
  void SetExpertXmlPath(const QString& path) { FExpertPath = path; }
  const QString& ExpertXmlPath() const { return FExpertPath; }

  // Loads expert.xml and the note template; each failure is shown (named file and element) and
  // the rest goes on. True when both loaded.
  bool DataModuleCreate();

  // (Re)loads expert.xml. Throws EKnowledgeError when the file cannot be read or declares fewer
  // than three or more than six periods; the data loaded before then stays in place. The current row is kept.
  void ChargeExpert();
  bool ExpertCharge() const { return FExpert.IsLoaded(); }
  shared::TExpertXmlDocument& ExpertDoc() { return FExpert; }
  int NbPeriodes() const { return FExpert.PeriodCount(); }

  // First ROW whose CODE equals `code`; it becomes the current row. False (current row kept) when none.
  bool FindCode(long long code);
  // LIBELLE of the row of `code` (which becomes the current row); empty when there is none.
  QString GetLibelle(long long code);
  // Attribute of the current row: 0 CODE, 1 LIBELLE, 2n Vn, 2n+1 Rn (n 1..6); empty when absent.
  QString GetChamp(int index) const;
  static const char* ChampName(int index); // nullptr outside 0..13

  // Knowledge documents, loaded on first use; throws EKnowledgeError when a file cannot be read.
  pugi::xml_document& Objects() { return Loaded(FObjects, FObjectsLoaded, QStringLiteral("objects.xml")); }
  pugi::xml_document& Lang() { return Loaded(FLang, FLangLoaded, QStringLiteral("lang.xml")); }
  pugi::xml_document& Qualifs() { return Loaded(FQualifs, FQualifsLoaded, QStringLiteral("Qualifs.xml")); }
  // Reads lang.xml again from its file at the next look-up (changes in memory are dropped).
  void RechargeLang() {
    FLang.reset();
    FLangLoaded = false;
  }
  // Saves one of the knowledge documents under its own name; throws EKnowledgeError on failure.
  void SaveObjects() { Save(FObjects, QStringLiteral("objects.xml")); }
  void SaveLang() { Save(FLang, QStringLiteral("lang.xml")); }
  void SaveQualifs() { Save(FQualifs, QStringLiteral("Qualifs.xml")); }
  // Takes `text` as the loaded objects.xml; throws EKnowledgeError (place named) when it does not parse.
  void LoadObjectsText(const QByteArray& text);

  // The note template, deciphered unless it is marked plain.
  pugi::xml_document& Concepts() { return FConcepts; }
  const QString& ConceptsPath() const { return FConceptsPath; }
  void SetConceptsPath(const QString& path) { FConceptsPath = path; }
  // Reloads the note template from its file and deciphers it unless the first child of its
  // root holds the plain marker. Throws EKnowledgeError when the file cannot be read or
  // deciphered (a wrong pass phrase or a damaged text); the template is then empty.
  void ChargeConcepts();
  bool ConceptsEnClair() const { return FConceptsPlain; }
  // Deciphers the loaded template in memory with PassPhraseConcepts.
  void DecrypteConcepts();
  // Enciphers the attribute values and leaf texts under the template's root in place, saves it
  // to `path`, then reloads it. Only a template marked plain is enciphered; false otherwise.
  bool EncrypteConcepts(const QString& path);

  // Enciphers or deciphers attribute values and leaf texts under `node`, attributes first, in
  // document order; the cipher must have been keyed. Returns whether `node` has child nodes.
  // The first text that does not decipher is kept in CipherError().
  bool CrypteNoeud(pugi::xml_node node, bool dechiffrer);
  crypto::TTextCipher& Cipher() { return FCipher; }
  const QString& CipherError() const { return FCipherError; }

private:
  pugi::xml_document& Loaded(pugi::xml_document& doc, bool& loaded, const QString& name);
  void Save(const pugi::xml_document& doc, const QString& name);
  QString CipherText(const QString& text, bool dechiffrer, pugi::xml_node where);

  QString FFolder, FUserFolder, FExpertPath, FConceptsPath;
  pugi::xml_document FObjects, FConcepts, FLang, FQualifs;
  bool FObjectsLoaded = false, FLangLoaded = false, FQualifsLoaded = false, FConceptsPlain = false;
  shared::TExpertXmlDocument FExpert;
  shared::TXMLROWType FCurrentRow;
  crypto::TTextCipher FCipher;
  QString FCipherError;
};

// The data module of the running program; nullptr when none exists.
TDataModule1* DataModule();
// The current data module; throws EExpertError when none exists.
TDataModule1& DataModuleRef();
// Makes `module` the current one (nullptr: none); for a model built beside the running one.
void SetDataModule(TDataModule1* module);

} // namespace zelvane::expert
