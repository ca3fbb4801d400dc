/*
 * Keeps comment models as XML files in one folder. Prepare resolves the folder and the default
 * model from the INI section, creating both when missing, and lists the models. Save writes the
 * comments of the report's commented rows into a named model, and Load reads a model back in place
 * of the dossier's comments. Save, Load and MakeDefault check the name with ValidName before
 * building a file path from it.
 */
#include "main/output/reports/CommentModels.h"

#include "main/dossier/ZelvaneCommentaires.h"
#include "main/output/reports/ReportRows.h"
#include "platform/ini/Folders.h"
#include "platform/text/AtomicFile.h"
#include "shared/XmlFile.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>
#include <vector>

namespace zelvane::reports {

namespace {

const QString kExtension = QStringLiteral(".cmt");

QString WithSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// Element names are compared ignoring case, so a model whose elements are spelled "fichier" or
// "TEXTE" still loads.
bool SameName(const char* a, const char* b) { return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0; }

// The text of the child element named `name`, whatever the case of its name.
QString ChildText(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element && SameName(child.name(), name)) return QString::fromUtf8(child.text().get());
  return {};
}

} // namespace

QString TCommentModels::FileOf(const QString& folder, const QString& name) { return WithSlash(folder) + name + kExtension; }

bool TCommentModels::ValidName(const QString& name) {
  // Rejects empty or blank names, names with blanks at either end, "." and anything holding "..",
  // such as "a..b", so a name cannot point at a parent folder.
  if (name.trimmed().isEmpty() || name != name.trimmed() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
    return false;
  for (QChar c : name)
    if (c < QChar(32) || QStringLiteral("/\\:*?\"<>|").contains(c)) return false;
  return true;
}

QStringList TCommentModels::Names(const QString& folder) {
  QStringList names;
  const QDir dir(folder);
  for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.cmt"), QStringLiteral("*.CMT")}, QDir::Files, QDir::Name))
    names << f.completeBaseName();
  // On a case-sensitive file system "a.cmt" and "a.CMT" can both exist and would give the name "a"
  // twice.
  names.removeDuplicates();
  return names;
}

TModelFolder TCommentModels::Prepare() {
  TModelFolder m;
  m.Folder = WithSlash(shared::ReadIniString(kSection, QStringLiteral("path"), ini::UserDataFolder() + QStringLiteral("/Rapport ZELVANE")));
  if (!QFileInfo(m.Folder).isDir()) {
    if (!QDir().mkpath(m.Folder)) {
      m.Error = QStringLiteral("Le répertoire de commentaire ") + m.Folder + QStringLiteral(" ne peut pas être créé.");
      return m;
    }
    m.Message = QStringLiteral("Votre répertoire de commentaire est manquant. Le répertoire ") + m.Folder + QStringLiteral(" vient d'être créé");
  }
  m.Default = shared::ReadIniString(kSection, QStringLiteral("default"), QString());
  // A default read from the INI is kept only when it is a valid name whose file exists.
  if (ValidName(m.Default) && QFileInfo::exists(FileOf(m.Folder, m.Default))) {
    m.Current = m.Default;
  } else {
    m.Current = m.Default = QStringLiteral("default");
    const QString file = FileOf(m.Folder, m.Default);
    if (!QFileInfo::exists(file)) {
      QString error;
      // A missing "default" file is created with an empty root; a failed write only sets Error,
      // and the names are still listed.
      if (!text::WriteFileAtomic(file, QByteArrayLiteral("<Commentaires></Commentaires>\r\n"), &error)) m.Error = error;
    }
  }
  m.Names = Names(m.Folder);
  return m;
}

bool TCommentModels::Save(const QString& folder, const QString& name, const TReportRows& rows,
                          const dossier::TZelvaneCommentaires& store, QString& error) {
  if (!ValidName(name)) {
    error = QStringLiteral("Le nom de modèle \"") + name + QStringLiteral("\" n'est pas valide.");
    return false;
  }
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("commentaires");
  for (const TReportRow& r : rows.List()) {
    // Only rows whose Comment is 1 are written.
    if (r.Comment != 1) continue;
    pugi::xml_node c = root.append_child("commentaire");
    c.append_child("Fichier").text().set(r.Book.toUtf8().constData());
    c.append_child("Worksheet").text().set(r.Sheet.toUtf8().constData());
    c.append_child("Ligne").text().set(r.RowCode.toUtf8().constData());
    c.append_child("Texte").text().set(store.GetCommentaire(r.RowCode, r.Sheet, r.Book).toUtf8().constData());
  }
  return shared::SaveXmlFile(doc, FileOf(folder, name), error);
}

bool TCommentModels::Load(const QString& folder, const QString& name, dossier::TZelvaneCommentaires& store, QString& error) {
  if (!ValidName(name)) {
    error = QStringLiteral("Le nom de modèle \"") + name + QStringLiteral("\" n'est pas valide.");
    return false;
  }
  const QString file = FileOf(folder, name);
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Le modèle de commentaires ") + file + QStringLiteral(" ne peut pas être lu.");
    return false;
  }
  const QByteArray bytes = f.readAll();
  pugi::xml_document doc;
  QString fault;
  if (!shared::LoadXmlText(doc, bytes, QFileInfo(file).fileName(), fault)) {
    error = QStringLiteral("Le modèle de commentaires ") + file + QStringLiteral(" est endommagé : ") + fault;
    return false;
  }
  struct TEntry {
    QString Fichier, Feuille, Ligne, Texte;
  };
  std::vector<TEntry> entries;
  // The root's name is not checked, so both the "Commentaires" root written by Prepare and the
  // "commentaires" root written by Save load; non-element children are skipped and a missing child
  // gives an empty text.
  for (pugi::xml_node c : doc.document_element().children()) {
    if (c.type() != pugi::node_element) continue;
    entries.push_back({ChildText(c, "Fichier"), ChildText(c, "Worksheet"), ChildText(c, "Ligne"), ChildText(c, "Texte")});
  }
  // The store is cleared only after the file was read and parsed, so each earlier failure leaves
  // it untouched.
  store.Clear();
  // SetCommentaire takes row, text, sheet then book, not the file's element order.
  for (const TEntry& e : entries) store.SetCommentaire(e.Ligne, e.Texte, e.Feuille, e.Fichier);
  return true;
}

bool TCommentModels::MakeDefault(const QString& folder, const QString& chosen, const QString& currentDefault) {
  // Both the chosen file and the current default's file must exist; only the INI key is written,
  // no file is touched.
  if (!ValidName(chosen) || !QFileInfo::exists(FileOf(folder, chosen)) || !QFileInfo::exists(FileOf(folder, currentDefault))) return false;
  shared::WriteIniString(kSection, QStringLiteral("default"), chosen);
  return true;
}

} // namespace zelvane::reports
