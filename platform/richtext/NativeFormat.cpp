#include "platform/richtext/NativeFormat.h"

#include "platform/richtext/RichTextTypes.h"
#include "platform/richtext/TextFormats.h"
#include "platform/text/PlatformTexts.h"

#include <QBuffer>
#include <QDataStream>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace zelvane::richtext {

namespace {

const QByteArray Magic("ZVRTDOC\x01", 8);
constexpr quint32 Version = 1;
constexpr int MaxNesting = 16;
constexpr qint64 MaxCells = 200000;

enum TTag : quint8 { tEnd = 0, tBlock = 1, tTable = 2 };

// A format read from a file must not name an object of the document (a list, a frame): such
// indexes are given by the document itself.
template <typename F> F Detached(F f) {
  f.setObjectIndex(-1);
  return f;
}

class TSaver {
public:
  explicit TSaver(QDataStream& out) : FOut(out) {}

  void Part(const QTextDocument& doc) {
    FLists.clear();
    // Pictures first.
    QMap<QString, QByteArray> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (!f.isImageFormat())
          continue;
        const QString name = f.toImageFormat().name();
        if (images.contains(name))
          continue;
        const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        images.insert(name, png);
      }
    FOut << quint32(images.size());
    for (auto it = images.cbegin(); it != images.cend(); ++it)
      FOut << it.key() << it.value();
    Content(doc, doc.rootFrame()->begin());
  }

private:
  void Block(const QTextBlock& b) {
    // Tab stops are kept in their slots; Qt's own list is made again on loading.
    QTextBlockFormat bf = Detached(b.blockFormat());
    bf.clearProperty(QTextFormat::TabPositions);
    FOut << quint8(tBlock) << bf << Detached(b.charFormat());
    qint32 listId = -1;
    if (QTextList* l = b.textList()) {
      const bool known = FLists.contains(l);
      if (!known)
        FLists.insert(l, FLists.size());
      listId = FLists.value(l);
      FOut << listId << quint8(known ? 0 : 1);
      if (!known)
        FOut << QTextFormat(l->format());
    } else {
      FOut << listId;
    }
    QList<QTextFragment> frags;
    for (auto it = b.begin(); !it.atEnd(); ++it)
      frags << it.fragment();
    FOut << quint32(frags.size());
    for (const QTextFragment& f : frags)
      FOut << f.text() << QTextFormat(f.charFormat());
  }

  void Table(QTextTable* t) {
    FOut << quint8(tTable) << QTextFormat(t->format()) << qint32(t->rows()) << qint32(t->columns());
    for (int r = 0; r < t->rows(); ++r)
      for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        const bool origin = cell.row() == r && cell.column() == c;
        FOut << qint32(origin ? cell.rowSpan() : 0) << qint32(origin ? cell.columnSpan() : 0);
      }
    for (int r = 0; r < t->rows(); ++r)
      for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        if (cell.row() != r || cell.column() != c)
          continue;
        FOut << QTextFormat(cell.format());
        Content(*t->document(), cell.begin());
      }
  }

  template <typename It> void Content(const QTextDocument& doc, It it) {
    for (; !it.atEnd(); ++it) {
      if (QTextFrame* f = it.currentFrame()) {
        if (auto* t = qobject_cast<QTextTable*>(f))
          Table(t);
      } else {
        Block(it.currentBlock());
      }
    }
    FOut << quint8(tEnd);
  }

  QDataStream& FOut;
  QHash<QTextList*, qint32> FLists;
};

class TLoader {
public:
  explicit TLoader(QDataStream& in) : FIn(in) {}

  bool Part(QTextDocument& doc) {
    doc.clear();
    FLists.clear();
    quint32 n = 0;
    FIn >> n;
    if (!Ok() || n > 100000)
      return false;
    for (quint32 i = 0; i < n; ++i) {
      QString name;
      QByteArray png;
      FIn >> name >> png;
      if (!Ok())
        return false;
      QImage image;
      image.loadFromData(png, "PNG");
      if (!image.isNull())
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    QTextCursor c(&doc);
    return Content(c, 0);
  }

  bool Ok() const { return FIn.status() == QDataStream::Ok; }

private:
  bool Content(QTextCursor& c, int depth) {
    if (depth > MaxNesting)
      return false;
    bool fresh = true;
    for (;;) {
      quint8 tag = 0;
      FIn >> tag;
      if (!Ok())
        return false;
      if (tag == tEnd)
        return true;
      if (tag == tBlock) {
        if (!Block(c, fresh))
          return false;
        fresh = false;
      } else if (tag == tTable) {
        if (!Table(c, depth))
          return false;
        fresh = true;
      } else {
        return false;
      }
    }
  }

  bool Block(QTextCursor& c, bool fresh) {
    QTextBlockFormat bf;
    QTextCharFormat bcf;
    qint32 listId = -1;
    FIn >> bf >> bcf >> listId;
    bf = Detached(bf);
    bcf = Detached(bcf);
    bf.clearProperty(QTextFormat::TabPositions);
    if (bf.hasProperty(prop::Tabs))
      SetTabStops(bf, TabStops(bf));
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    bool newList = false;
    if (listId >= 0) {
      quint8 isNew = 0;
      FIn >> isNew;
      if (isNew) {
        QTextFormat f;
        FIn >> f;
        if (!f.isListFormat())
          return false;
        // Only the style and indent are taken from the file.
        const QTextListFormat read = f.toListFormat();
        lf.setStyle(read.style() <= QTextListFormat::ListDisc && read.style() >= QTextListFormat::ListUpperRoman
                        ? read.style()
                        : QTextListFormat::ListDisc);
        lf.setIndent(std::clamp(read.indent(), 0, 10));
        newList = true;
      }
    }
    if (!Ok() || !bf.isBlockFormat() || !bcf.isCharFormat())
      return false;
    if (fresh) {
      c.setBlockFormat(bf);
      c.setBlockCharFormat(bcf);
    } else {
      c.insertBlock(bf, bcf);
    }
    if (listId >= 0) {
      if (newList || !FLists.contains(listId))
        FLists.insert(listId, c.createList(lf));
      else if (FLists.value(listId))
        FLists.value(listId)->add(c.block());
    }
    quint32 frags = 0;
    FIn >> frags;
    if (!Ok() || frags > 10000000)
      return false;
    for (quint32 i = 0; i < frags; ++i) {
      QString text;
      QTextFormat f;
      FIn >> text >> f;
      if (!Ok() || !f.isCharFormat())
        return false;
      QTextCharFormat cf = Detached(f.toCharFormat());
      if (!cf.isImageFormat())
        cf.clearProperty(QTextFormat::ObjectType);
      if (cf.isImageFormat()) {
        for (int k = 0; k < text.size(); ++k)
          c.insertImage(cf.toImageFormat());
      } else {
        QString clean = text;
        // Block and frame marks never sit inside a fragment.
        clean.remove(QChar(0x2029)).remove(QChar(0xFDD0)).remove(QChar(0xFDD1)).remove(QChar(0xFFFC));
        c.insertText(clean, cf);
      }
    }
    return true;
  }

  bool Table(QTextCursor& c, int depth) {
    QTextFormat tf;
    qint32 rows = 0, cols = 0;
    FIn >> tf >> rows >> cols;
    if (!Ok() || !tf.isTableFormat() || rows < 1 || cols < 1 || cols > 63 || qint64(rows) * cols > MaxCells - FCells)
      return false;
    FCells += qint64(rows) * cols;
    QList<QPair<qint32, qint32>> spans;
    for (qint64 i = 0; i < qint64(rows) * cols; ++i) {
      qint32 rs = 0, cs = 0;
      FIn >> rs >> cs;
      spans << qMakePair(rs, cs);
    }
    if (!Ok())
      return false;
    QTextTable* t = c.insertTable(rows, cols, Detached(tf.toTableFormat()));
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) {
        const auto [rs, cs] = spans[r * cols + col];
        if ((rs > 1 || cs > 1) && r + rs <= rows && col + cs <= cols)
          t->mergeCells(r, col, rs, cs);
      }
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) {
        QTextTableCell cell = t->cellAt(r, col);
        if (cell.row() != r || cell.column() != col)
          continue;
        QTextFormat cf;
        FIn >> cf;
        if (!Ok() || !cf.isCharFormat())
          return false;
        cell.setFormat(Detached(cf.toCharFormat()));
        QTextCursor cc = cell.firstCursorPosition();
        if (!Content(cc, depth + 1))
          return false;
      }
    c.setPosition(t->lastPosition() + 1);
    return true;
  }

  QDataStream& FIn;
  QHash<qint32, QTextList*> FLists;
  qint64 FCells = 0;
};

void WritePage(QDataStream& out, const TPageSetup& p) {
  out << qint32(p.Width) << qint32(p.Height) << qint32(p.MarginL) << qint32(p.MarginT) << qint32(p.MarginR)
      << qint32(p.MarginB) << qint32(p.HeaderDistance) << qint32(p.FooterDistance) << qint32(p.HeaderFooter)
      << qint32(p.FirstPageNumber);
}

void ReadPage(QDataStream& in, TPageSetup& p) {
  qint32 v[10] = {};
  for (qint32& x : v)
    in >> x;
  p = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

bool LoadInto(const QByteArray& data, QTextDocument* docs[3], TPageSetup& page) {
  QDataStream in(data);
  in.setVersion(QDataStream::Qt_6_0);
  in.skipRawData(Magic.size());
  quint32 version = 0;
  in >> version;
  if (version != Version)
    return false;
  ReadPage(in, page);
  TLoader loader(in);
  for (int i = 0; i < 3; ++i)
    if (!loader.Part(*docs[i]))
      return false;
  return loader.Ok();
}

} // namespace

bool TNativeFormat::LooksNative(const QByteArray& data) { return data.startsWith(Magic); }

QByteArray TNativeFormat::Save(const TDocumentParts& parts) {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out.writeRawData(Magic.constData(), Magic.size());
  out << Version;
  WritePage(out, parts.Page ? *parts.Page : TPageSetup());
  TSaver saver(out);
  QTextDocument empty;
  saver.Part(*parts.Main);
  saver.Part(parts.Header ? *parts.Header : empty);
  saver.Part(parts.Footer ? *parts.Footer : empty);
  return data;
}

bool TNativeFormat::Load(const QByteArray& data, const TDocumentParts& parts, QString& error) {
  if (!LooksNative(data)) {
    error = text::PlatformText(9558, "The data is not a document of this program.");
    return false;
  }
  // A first pass into scratch texts checks the whole file before the document changes.
  {
    QTextDocument a, b, c;
    QTextDocument* scratch[3] = {&a, &b, &c};
    TPageSetup page;
    if (!LoadInto(data, scratch, page)) {
      error = text::PlatformText(9559, "The document is damaged.");
      return false;
    }
  }
  QTextDocument dropHeader, dropFooter;
  QTextDocument* docs[3] = {parts.Main, parts.Header ? parts.Header : &dropHeader,
                            parts.Footer ? parts.Footer : &dropFooter};
  TPageSetup page;
  LoadInto(data, docs, page);
  if (parts.Page)
    *parts.Page = page;
  return true;
}

} // namespace zelvane::richtext
