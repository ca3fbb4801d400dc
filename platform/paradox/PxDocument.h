#pragma once
// Thin ownership of pxlib documents and memory streams, and the header templates of a table layout.
#include <QByteArray>
#include <QString>
#include <cstdio>

struct px_doc;
struct px_field;

namespace zelvane::paradox {

struct TTableDef;

// A pxlib document that keeps the last error it reported.
class TPxDocument {
public:
  TPxDocument();
  ~TPxDocument();
  TPxDocument(const TPxDocument&) = delete;
  TPxDocument& operator=(const TPxDocument&) = delete;

  px_doc* Get() const { return FDoc; }
  // After a failed open pxlib may have freed parts of the document already and left pointers to
  // them: the document's memory is given back block by block, each live block once.
  void Abandon();
  QString LastError() const { return FLastError; }
  // Field descriptions for pxlib, allocated with the document's allocator (pxlib takes them over).
  px_field* MakeFields(const TTableDef& def, bool keyOnly) const;

private:
  static void ErrorHandler(px_doc* doc, int level, const char* message, void* data);
  px_doc* FDoc = nullptr;
  QString FLastError;
};

// A read-write stream over a fixed memory buffer, for pxlib to write into.
class TMemoryStream {
public:
  explicit TMemoryStream(qsizetype capacity);
  ~TMemoryStream();
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  FILE* File() const { return FFile; }
  // What was written, up to the furthest position reached.
  QByteArray Contents();

private:
  QByteArray FBuffer;
  FILE* FFile = nullptr;
};

// Header block of an empty table file or primary index of `def`, as pxlib writes it, with the
// table name `name`. Made once per layout and kind; the table name area is patched per table.
struct THeaderTemplate {
  QByteArray Bytes;
  int NameOffset = -1;
  int RecordSize = 0;
  int BlockSize = 0;
};
const THeaderTemplate& TableHeader(const TTableDef& def);
const THeaderTemplate& IndexHeader(const TTableDef& def);
// The empty memo file pxlib writes.
const QByteArray& EmptyMemoFile();

// Little-endian header fields.
void PutWord(QByteArray& bytes, int offset, quint16 value);
void PutLong(QByteArray& bytes, int offset, quint32 value);
quint16 GetWord(const char* bytes);
quint32 GetLong(const char* bytes);

} // namespace zelvane::paradox
