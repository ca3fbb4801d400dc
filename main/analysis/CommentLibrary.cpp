/*
 * Keeps a library of named comment texts in an XML file (root "Commentaires", one "Commentaire"
 * element per entry) and orders them by each entry's Ref. Load fills the entries from the file.
 * The editing calls (Add, SetText, Remove, Rename, Move) change the entries in memory and then
 * rewrite the whole file through Write. The name (Id) is the key, so no two entries share one.
 * After Renumber, the Refs run 0..n-1 in display order.
 */
#include "main/analysis/CommentLibrary.h"

#include "platform/ini/Folders.h"
#include "shared/XmlFile.h"
#include "shared/LanguageLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <pugixml.hpp>

namespace zelvane::analysis {

namespace {
QString EmptyName() { return shared::LanguageText(9463, "Veuillez spécifer un nom pour ce commentaire."); }
QString OtherName() { return shared::LanguageText(9464, "Veuillez spécifer un autre nom pour ce commentaire."); }

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}
} // namespace

QString TCommentLibrary::DefaultPath() { return ini::ConfigFolder() + QStringLiteral("/CommentairesZelvane.xml"); }

TCommentLibrary::TCommentLibrary(QString path) : FPath(std::move(path)) {}

// Starts from an empty library each time. A file that does not exist yet counts as success with no
// entries.
bool TCommentLibrary::Load(QString* error) {
  FEntries.clear();
  FDamaged = false;
  if (!QFileInfo::exists(FPath)) return true;
  pugi::xml_document doc;
  QString why;
  const pugi::xml_node root = shared::LoadXmlFile(doc, FPath, why) ? doc.child("Commentaires") : pugi::xml_node();
  if (!root) {
    // Marks the file as damaged so that the next Write saves a copy of it before overwriting it.
    FDamaged = true;
    return Fail(error, why.isEmpty() ? shared::LanguageText(9465, "%1 : ce n'est pas une bibliothèque de commentaires.").arg(QFileInfo(FPath).fileName())
                                     : why);
  }
  for (const pugi::xml_node& c : root.children("Commentaire")) {
    TEntry e{QString::fromUtf8(c.attribute("Id").value()), c.attribute("Ref").as_int(-1), QString::fromUtf8(c.child_value("Texte"))};
    // Skips entries with no name and any later duplicate of a name, so the first one read wins.
    if (e.Id.isEmpty() || IndexOf(e.Id) >= 0) continue; // the name is the key
    FEntries.push_back(e);
  }
  return true;
}

std::vector<int> TCommentLibrary::Order() const {
  std::vector<int> order(FEntries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // A stable sort keeps the stored order among equal Refs. For example, Refs 3, 1, 3 give the
  // order 1, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return FEntries[size_t(a)].Ref < FEntries[size_t(b)].Ref; });
  return order;
}

QStringList TCommentLibrary::Names() const {
  QStringList out;
  for (int i : Order()) out << FEntries[size_t(i)].Id;
  return out;
}

int TCommentLibrary::IndexOf(const QString& id) const {
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Id == id) return int(i);
  return -1;
}

QString TCommentLibrary::Text(const QString& id) const {
  const int i = IndexOf(id);
  return i < 0 ? QString() : FEntries[size_t(i)].Text;
}

// Turns any gaps or ties in Ref into a contiguous 0..n-1 in the current display order.
void TCommentLibrary::Renumber() {
  int ref = 0;
  for (int i : Order()) FEntries[size_t(i)].Ref = ref++;
}

bool TCommentLibrary::Write(QString* error) {
  if (FDamaged) { // kept aside once, before it is replaced
    const QString bak = FPath + QStringLiteral(".bak");
    QFile::remove(bak);
    QFile::copy(FPath, bak);
    // Clearing the flag makes later writes leave that first copy alone, instead of replacing it
    // with a file that has already been rewritten.
    FDamaged = false;
  }
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Commentaires");
  for (const TEntry& e : FEntries) {
    pugi::xml_node c = root.append_child("Commentaire");
    c.append_attribute("Id").set_value(e.Id.toUtf8().constData());
    c.append_attribute("Ref").set_value(e.Ref);
    c.append_attribute("Pos").set_value("before");
    c.append_attribute("Auto").set_value(0);
    c.append_child("Texte").text().set(e.Text.toUtf8().constData());
  }
  QDir().mkpath(QFileInfo(FPath).absolutePath());
  QString why;
  if (shared::SaveXmlFile(doc, FPath, why)) return true;
  return Fail(error, why);
}

bool TCommentLibrary::Add(const QString& id, const QString& rtf, QString* error) {
  if (id.isEmpty()) return Fail(error, EmptyName());
  if (IndexOf(id) >= 0) return Fail(error, OtherName());
  // An empty text is stored as a single space. The new Ref is the entry count, which puts the
  // entry last until Renumber.
  FEntries.push_back({id, int(FEntries.size()), rtf.isEmpty() ? QStringLiteral(" ") : rtf});
  Renumber();
  return Write(error);
}

bool TCommentLibrary::SetText(const QString& id, const QString& rtf, QString* error) {
  const int i = IndexOf(id);
  // An unknown name fails without setting an error message; Remove and Rename do the same.
  if (i < 0) return false;
  FEntries[size_t(i)].Text = rtf;
  return Write(error);
}

bool TCommentLibrary::Remove(const QString& id, QString* error) {
  const int i = IndexOf(id);
  if (i < 0) return false;
  FEntries.erase(FEntries.begin() + i);
  Renumber();
  return Write(error);
}

bool TCommentLibrary::Rename(const QString& from, const QString& to, QString* error) {
  const int i = IndexOf(from);
  if (i < 0) return false;
  // Keeping the same name succeeds without writing the file.
  if (to == from) return true;
  if (to.isEmpty()) return Fail(error, EmptyName());
  if (IndexOf(to) >= 0) return Fail(error, OtherName());
  FEntries[size_t(i)].Id = to;
  return Write(error);
}

bool TCommentLibrary::Move(const QString& id, int step, QString* error) {
  // Renumbers first so that Refs are contiguous. Moving then swaps Refs with whichever entry holds
  // from+step. For example, with Refs 0, 1, 2, moving Ref 1 by -1 gives it Ref 0 and gives the
  // former Ref 0 entry Ref 1.
  Renumber();
  const int i = IndexOf(id);
  if (i < 0) return false;
  const int from = FEntries[size_t(i)].Ref, to = from + step;
  // A target outside 0..n-1 changes nothing, but the file is still written.
  if (to >= 0 && to < int(FEntries.size()))
    for (TEntry& e : FEntries)
      if (e.Ref == to) {
        e.Ref = from;
        FEntries[size_t(i)].Ref = to;
        break;
      }
  return Write(error);
}

} // namespace zelvane::analysis
