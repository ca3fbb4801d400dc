#include "shared/XmlFile.h"

#include "platform/text/AtomicFile.h"
#include "platform/text/Encoding.h"
#include "platform/text/FileRead.h"
#include "platform/text/PlatformTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <malloc.h>

namespace zelvane::shared {

namespace {

// A document of a large file is made of many small blocks, freed all at once when it goes: by
// default the allocator hands that memory back to the system and the next document faults every
// page in again (most of the time of a dossier save). The memory freed is kept for the next
// document instead, up to 64 MiB, and blocks of up to 32 MiB come from the heap, not from maps of
// their own.
[[maybe_unused]] const bool kFreedMemoryKept = [] {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  return true;
}();

// Line and column of a byte offset.
QString Place(const QByteArray& content, std::ptrdiff_t offset) {
  qint64 line = 1, column = 1;
  for (qsizetype i = 0; i < qsizetype(offset) && i < content.size(); ++i) {
    if (content[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return text::PlatformText(9571, "ligne %1, colonne %2").arg(line).arg(column);
}

// What the parser found wrong, in the user's words.
QString ParseFault(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_file_not_found: return text::PlatformText(9572, "le fichier est introuvable");
    case pugi::status_io_error: return text::PlatformText(9573, "le fichier ne peut pas être lu");
    case pugi::status_out_of_memory: return text::PlatformText(9574, "la mémoire manque pour le lire");
    case pugi::status_unrecognized_tag: return text::PlatformText(9575, "une balise n'est pas reconnue");
    case pugi::status_bad_pi: return text::PlatformText(9576, "une instruction de traitement est mal formée");
    case pugi::status_bad_comment: return text::PlatformText(9577, "un commentaire est mal formé");
    case pugi::status_bad_cdata: return text::PlatformText(9578, "une section CDATA est mal formée");
    case pugi::status_bad_doctype: return text::PlatformText(9579, "la déclaration de type de document est mal formée");
    case pugi::status_bad_pcdata: return text::PlatformText(9580, "un texte est mal formé");
    case pugi::status_bad_start_element: return text::PlatformText(9581, "une balise ouvrante est mal formée");
    case pugi::status_bad_attribute: return text::PlatformText(9582, "un attribut est mal formé");
    case pugi::status_bad_end_element: return text::PlatformText(9583, "une balise fermante est mal formée");
    case pugi::status_end_element_mismatch: return text::PlatformText(9584, "une balise fermante ne correspond pas à la balise ouverte");
    case pugi::status_no_document_element: return text::PlatformText(9585, "le document n'a pas d'élément racine");
    default: return text::PlatformText(9586, "le contenu n'est pas du XML valide");
  }
}

// The XML declaration at the start of `content` names a Windows-1252 or Latin-1 encoding.
bool AnsiDeclaration(const QByteArray& content) {
  // Without one of the names, no declaration to look at (and no expression to compile).
  const QByteArrayView start = QByteArrayView(content).first(std::min<qsizetype>(content.size(), 200));
  if (!start.contains("1252") && !start.contains("8859-1") && !start.toByteArray().toLower().contains("latin")) return false;
  static const QRegularExpression declaration(
      QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'](windows-1252|cp1252|iso-8859-1|latin-?1)[\"']"),
      QRegularExpression::CaseInsensitiveOption);
  return declaration.match(QString::fromLatin1(content.left(200))).hasMatch();
}

} // namespace

bool XmlDeeperThan(const pugi::xml_node& root, int limit) {
  // Down to the first child, else on to the next sibling of the nearest level that has one.
  int depth = 0;
  pugi::xml_node node = root.first_child();
  if (node) ++depth;
  while (node) {
    if (depth > limit) return true;
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    while (node && node != root && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (!node || node == root) break;
    node = node.next_sibling();
  }
  return false;
}

bool LoadXmlText(pugi::xml_document& doc, const QByteArray& content, const QString& name, QString& error) {
  doc.reset();
  QByteArray utf8 = content;
  const bool ansi = AnsiDeclaration(content);
  if (ansi) utf8 = text::Windows1252ToUnicode(content).toUtf8();
  const pugi::xml_parse_result result =
      doc.load_buffer(utf8.constData(), std::size_t(utf8.size()), pugi::parse_default | pugi::parse_declaration,
                      pugi::encoding_utf8);
  if (!result) {
    error = text::PlatformText(9587, "%1 : %2 : %3.").arg(name, Place(utf8, result.offset), ParseFault(result.status));
    doc.reset();
    return false;
  }
  if (!doc.document_element()) {
    error = text::PlatformText(9520, "%1 : %2").arg(name, text::PlatformText(9585, "le document n'a pas d'élément racine"));
    doc.reset();
    return false;
  }

  if (ansi)
    if (pugi::xml_node decl = doc.child("xml"); decl && decl.type() == pugi::node_declaration)
      decl.attribute("encoding").set_value("UTF-8");
  return true;
}

bool LoadXmlFile(pugi::xml_document& doc, const QString& path, QString& error) {
  doc.reset();
  const QString name = QFileInfo(path).fileName();
  // Read once, whole: a parse fault is placed in the text read, never in a second reading.
  QByteArray content;
  if (QString why; !text::ReadRegularFile(path, text::kMaxXmlFileBytes, content, &why)) {
    if (!QFileInfo::exists(path)) error = text::PlatformText(9588, "%1 : fichier introuvable (%2)").arg(name, path);
    else error = text::PlatformText(9589, "%1 : lecture impossible (%2)").arg(name, why);
    return false;
  }
  if (!LoadXmlText(doc, content, name, error)) return false;
  if (XmlDeeperThan(doc, kMaxXmlDepth)) {
    error = text::PlatformText(9590, "%1 : les éléments sont imbriqués sur plus de %2 niveaux.").arg(name).arg(kMaxXmlDepth);
    doc.reset();
    return false;
  }
  return true;
}

namespace {
// Collects the printed document in one buffer.
class TBufferWriter : public pugi::xml_writer {
public:
  explicit TBufferWriter(QByteArray& text) : Text(text) {}
  void write(const void* data, std::size_t size) override { Text.append(static_cast<const char*>(data), qsizetype(size)); }
  QByteArray& Text;
};
} // namespace

bool SaveXmlFile(const pugi::xml_document& doc, const QString& path, QString& error) {
  // One buffer kept from save to save: a save prints into memory it already has instead of
  // growing a fresh one (and paying for its pages) each time.
  static thread_local QByteArray buffer;
  buffer.resize(0); // keeps the capacity of the last save
  if (buffer.capacity() < (1 << 16)) buffer.reserve(1 << 16);
  TBufferWriter out(buffer);
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  QString why;
  if (!text::WriteFileAtomic(path, out.Text, &why)) {
    error = text::PlatformText(9591, "%1 : écriture impossible (%2)").arg(QFileInfo(path).fileName(), why);
    return false;
  }
  return true;
}

} // namespace zelvane::shared
