#pragma once
// A knowledge file as the editors load and save it. The document is edited through pugixml; a
// save writes the loaded bytes again, changed only where the document changed: declaration,
// encoding, line ends, comments, quotes, character references and empty-element forms of every
// untouched part stay as they were. A new element takes the indentation of its siblings.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <pugixml.hpp>

namespace zelvane::expert::editors {

class TKnowledgeFile {
public:
  // Checks the text about to be written; returns an empty string when it may be written, else
  // a message naming the element at fault.
  using TCheck = std::function<QString(const QByteArray& text)>;

  TKnowledgeFile();
  ~TKnowledgeFile();
  TKnowledgeFile(const TKnowledgeFile&) = delete;
  TKnowledgeFile& operator=(const TKnowledgeFile&) = delete;

  // Reads `path`; false with a message naming the file when it cannot be read or parsed.
  bool Load(const QString& path, QString& error);
  bool LoadText(const QByteArray& text, const QString& name, QString& error);

  // The document the editors change (UTF-8, as the engine's readers see it).
  pugi::xml_document& Doc() { return FDoc; }
  const QString& Name() const { return FName; }
  // The text as last loaded or saved.
  const QByteArray& SavedText() const { return FText; }
  // The text a save would write now.
  QByteArray Render() const;
  bool Modified() const { return Render() != FText; }

  // Writes the changed text to `path` through a synced temporary file of the same folder renamed
  // over it, once `check` accepted it. On any failure the file is left as it was, the document
  // returns to the last saved text (nodes held before are then gone) and `error` says why.
  bool Save(const QString& path, const TCheck& check, QString& error);
  // Back to the last saved text; nodes held before are gone.
  void Revert();

  // Writes `text` to `path` through a synced temporary file of the same folder and a rename.
  static bool WriteAtomically(const QString& path, const QByteArray& text, QString& error);

private:
  struct TRaw;
  bool Parse(const QByteArray& text, QString& error);
  bool Align();

  QString FName;
  QByteArray FText;
  pugi::xml_document FDoc, FBase;
  std::unique_ptr<TRaw> FRoot;
  bool FAnsi = false;
  QByteArray FNewline, FIndent;
};

} // namespace zelvane::expert::editors
