#pragma once
// The developer's editing of the note template: a plain copy written for a text editor, and the
// edited copy taken back over the template.
#include <QString>
#include <pugixml.hpp>

namespace zelvane::expert {

class TTemplateCopy {
public:
  // The editing copy of `template`: "conceptsxml.tmp" beside it when it is named concepts.xml
  // (any case), else the template itself.
  static QString EditPath(const QString& templatePath);
  // Writes the document's XML text with exactly one UTF-8 byte-order mark, through a temporary
  // file. False with `error` on failure.
  static bool WriteEditable(const pugi::xml_document& doc, const QString& path, QString& error);
  // Copies the edited file over `target` only when it parses as XML; the target is replaced
  // whole or not at all. False with `error` naming the file otherwise.
  static bool TakeBack(const QString& edited, const QString& target, QString& error);
  // Removes every declaration that does not stand first in the document; the number removed.
  static int DropExtraDeclarations(pugi::xml_document& doc);
  // The template file is plain and marked so (the first child of its root holds the marker):
  // the close query offers to encipher it. False for a missing or unreadable file.
  static bool MarkedPlain(const QString& path);
};

} // namespace zelvane::expert
