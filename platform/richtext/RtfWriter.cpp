#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/TextFormats.h"
#include "platform/text/Encoding.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace zelvane::richtext {

namespace {

QString FirstFamily(const QTextCharFormat& f) {
  const QStringList families = f.fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.first();
}

class TWriter {
public:
  QByteArray Run(const TDocumentParts& parts) {
    const QTextDocument* docs[] = {parts.Main, parts.Header, parts.Footer};
    for (const QTextDocument* d : docs)
      if (d)
        Collect(*d);
    if (FFonts.isEmpty())
      FFonts << QStringLiteral("Arial");
    if (FColors.isEmpty())
      FColors << QColor(Qt::black);

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (int i = 0; i < FFonts.size(); ++i)
      out += "{\\f" + QByteArray::number(i) + "\\fnil " + Escape(FFonts[i]) + ";}";
    out += "}\r\n{\\colortbl;";
    for (const QColor& c : FColors)
      out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
             QByteArray::number(c.blue()) + ";";
    out += "}\r\n";
    if (parts.Page) {
      const TPageSetup& p = *parts.Page;
      out += "\\paperw" + QByteArray::number(p.Width) + "\\paperh" + QByteArray::number(p.Height) + "\\margl" +
             QByteArray::number(p.MarginL) + "\\margr" + QByteArray::number(p.MarginR) + "\\margt" +
             QByteArray::number(p.MarginT) + "\\margb" + QByteArray::number(p.MarginB) + "\\headery" +
             QByteArray::number(p.HeaderDistance) + "\\footery" + QByteArray::number(p.FooterDistance) +
             "\\pgnstarts" + QByteArray::number(p.FirstPageNumber) + "\\pgnrestart\r\n";
      if (parts.Header && (p.HeaderFooter & hfHeader) && !parts.Header->isEmpty()) {
        out += "{\\header ";
        WriteFrame(out, *parts.Header, parts.Header->rootFrame());
        out += "}\r\n";
      }
      if (parts.Footer && (p.HeaderFooter & hfFooter) && !parts.Footer->isEmpty()) {
        out += "{\\footer ";
        WriteFrame(out, *parts.Footer, parts.Footer->rootFrame());
        out += "}\r\n";
      }
    }
    if (parts.Main)
      WriteFrame(out, *parts.Main, parts.Main->rootFrame());
    out += "}\r\n";
    return out;
  }

private:
  void Collect(const QTextDocument& doc) {
    // The first text's font and colour come first; empty paragraphs' formats come last.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        CollectFormat(it.fragment().charFormat());
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
      if (b.length() <= 1)
        CollectFormat(b.charFormat());
    for (QTextFrame* f : doc.rootFrame()->childFrames())
      if (auto* t = qobject_cast<QTextTable*>(f))
        for (int r = 0; r < t->rows(); ++r)
          for (int c = 0; c < t->columns(); ++c) {
            const QBrush bg = t->cellAt(r, c).format().background();
            if (bg.style() != Qt::NoBrush)
              ColorIndex(bg.color());
          }
  }

  void CollectFormat(const QTextCharFormat& f) {
    FontIndex(f);
    ColorIndex(f.foreground().style() != Qt::NoBrush ? f.foreground().color() : QColor(Qt::black));
    if (f.background().style() != Qt::NoBrush)
      ColorIndex(f.background().color());
  }

  int FontIndex(const QTextCharFormat& f) {
    QString name = FirstFamily(f);
    if (name.isEmpty())
      name = QStringLiteral("Arial");
    int i = FFonts.indexOf(name);
    if (i < 0) {
      FFonts << name;
      i = FFonts.size() - 1;
    }
    return i;
  }

  int ColorIndex(const QColor& c) {
    const QColor rgb = QColor(c.rgb());
    int i = FColors.indexOf(rgb);
    if (i < 0) {
      FColors << rgb;
      i = FColors.size() - 1;
    }
    return i + 1;
  }

  static QByteArray Escape(const QString& text) {
    QByteArray out;
    for (const QChar ch : text) {
      const ushort u = ch.unicode();
      if (u == '\\' || u == '{' || u == '}') {
        out += '\\';
        out += char(u);
      } else if (u == '\t') {
        out += "\\tab ";
      } else if (u == 0x2028 || u == '\v') {
        out += "\\line ";
      } else if (u == 0x00A0) {
        out += "\\~";
      } else if (u >= 0x20 && u < 0x80) {
        out += char(u);
      } else if (u < 0x20) {
        continue;
      } else {
        const QByteArray cp = zelvane::text::UnicodeToWindows1252(QString(ch));
        if (cp.size() == 1 && cp[0] != '?') {
          out += "\\'" + QByteArray::number(static_cast<unsigned char>(cp[0]), 16).rightJustified(2, '0');
        } else {
          out += "\\u" + QByteArray::number(static_cast<short>(u)) + "?";
        }
      }
    }
    return out;
  }

  QByteArray CharFormat(const QTextCharFormat& f) {
    QByteArray out = "\\plain\\f" + QByteArray::number(FontIndex(f));
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : 12.0;
    out += "\\fs" + QByteArray::number(qRound(pt * 2));
    out += "\\cf" + QByteArray::number(ColorIndex(f.foreground().style() != Qt::NoBrush ? f.foreground().color()
                                                                                      : QColor(Qt::black)));
    if (f.fontWeight() >= QFont::Bold)
      out += "\\b";
    if (f.fontItalic())
      out += "\\i";
    if (f.fontUnderline())
      out += "\\ul";
    if (f.fontStrikeOut())
      out += "\\strike";
    if (f.background().style() != Qt::NoBrush)
      out += "\\chcbpat" + QByteArray::number(ColorIndex(f.background().color())) + "\\highlight" +
             QByteArray::number(ColorIndex(f.background().color()));
    const int base = f.intProperty(prop::BaseLine);
    if (base > 0)
      out += "\\up" + QByteArray::number(base / 10);
    else if (base < 0)
      out += "\\dn" + QByteArray::number(-base / 10);
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
      out += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
      out += "\\sub";
    out += ' ';
    return out;
  }

  QByteArray ParagraphFormat(const QTextBlock& block, bool inTable) {
    const QTextBlockFormat b = block.blockFormat();
    QByteArray out = "\\pard";
    if (inTable)
      out += "\\intbl";
    const Qt::Alignment a = b.alignment();
    if (a & Qt::AlignJustify)
      out += "\\qj";
    else if (a & Qt::AlignHCenter)
      out += "\\qc";
    else if (a & Qt::AlignRight)
      out += "\\qr";
    else
      out += "\\ql";
    auto tw = [](double px) { return QByteArray::number(PixelsToTwips(px)); };
    double left = b.leftMargin();
    double first = b.textIndent();
    if (QTextList* list = block.textList()) {
      Q_UNUSED(list);
    }
    if (left != 0)
      out += "\\li" + tw(left);
    if (b.rightMargin() != 0)
      out += "\\ri" + tw(b.rightMargin());
    if (first != 0)
      out += "\\fi" + tw(first);
    if (b.topMargin() != 0)
      out += "\\sb" + tw(b.topMargin());
    if (b.bottomMargin() != 0)
      out += "\\sa" + tw(b.bottomMargin());
    if (b.lineHeightType() == QTextBlockFormat::LineDistanceHeight && b.lineHeight() > 0) {
      const double pt = block.charFormat().fontPointSize() > 0 ? block.charFormat().fontPointSize() : 12.0;
      out += "\\sl" + QByteArray::number(qRound(pt * 20 * 1.15 + b.lineHeight() * TwipsPerPixel)) + "\\slmult0";
    }
    if ((b.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || FPageBefore)
      out += "\\pagebb";
    FPageBefore = false;
    for (const TTabStop& t : TabStops(b)) {
      if (t.Pos <= 0)
        continue;
      if (t.Type == ttRight)
        out += "\\tqr";
      else if (t.Type == ttCenter)
        out += "\\tqc";
      else if (t.Type == ttDecimal)
        out += "\\tqdec";
      out += "\\tx" + QByteArray::number(t.Pos);
    }
    const int frame = b.intProperty(prop::FrameStyle);
    if (frame & 0x0F) {
      const QByteArray line = "\\brdrs\\brdrw10";
      if (frame & fsBox && (frame & 0x0F) == 0x0F) {
        out += "\\box" + line;
      } else {
        if (frame & fsTop) out += "\\brdrt" + line;
        if (frame & fsLeft) out += "\\brdrl" + line;
        if (frame & fsBottom) out += "\\brdrb" + line;
        if (frame & fsRight) out += "\\brdrr" + line;
      }
      if (b.intProperty(prop::FrameDistance) > 0)
        out += "\\brsp" + QByteArray::number(b.intProperty(prop::FrameDistance));
    }
    if (QTextList* list = block.textList()) {
      const bool numbers = list->format().style() == QTextListFormat::ListDecimal;
      if (numbers)
        out += "{\\pntext " + QByteArray::number(list->itemNumber(block) + 1) + ".\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent0{\\pntxta .}}";
      else
        out += "{\\pntext \\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb \\'b7}}";
    }
    return out;
  }

  enum TEnd { eParagraph, eCell, eNone };

  void WriteBlock(QByteArray& out, const QTextDocument& doc, const QTextBlock& block, bool inTable, TEnd end) {
    out += ParagraphFormat(block, inTable);
    if (FTight && !inTable)
      out += "\\sl-20\\slmult0";
    // An empty paragraph still carries its font size.
    if (block.length() <= 1)
      out += CharFormat(block.charFormat());
    if (FTight && !inTable)
      out += "\\fs2 ";
    // The text's last paragraph, under a table: a word processor needs it, and puts it on a page of
    // its own when the table fills its last page; a hidden space in it lets it take no room at all.
    if (FTight && !inTable && end == eNone && block.length() <= 1)
      out += "\\v  ";
    FTight = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const QTextCharFormat f = frag.charFormat();
      if (f.isImageFormat()) {
        WriteImage(out, doc, f.toImageFormat(), frag.length());
        continue;
      }
      out += CharFormat(f);
      const QString text = frag.text();
      if (f.hasProperty(prop::FieldType) && f.intProperty(prop::FieldType) == ftPageNumber)
        out += "{\\field{\\*\\fldinst PAGE }{\\fldrslt " + CharFormat(f) + Escape(text) + "}}";
      else
        out += Escape(text);
    }
    out += end == eCell ? "\\cell " : end == eParagraph ? "\\par\r\n" : "\r\n";
  }

  void WriteImage(QByteArray& out, const QTextDocument& doc, const QTextImageFormat& f, int count) {
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    const QImage image = res.value<QImage>();
    if (image.isNull())
      return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QSizeF natural = ImageSizeTwips(image);
    const int w = f.width() > 0 ? PixelsToTwips(f.width()) : qRound(natural.width());
    const int h = f.height() > 0 ? PixelsToTwips(f.height()) : qRound(natural.height());
    for (int i = 0; i < count; ++i) {
      out += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
             QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(w) + "\\pichgoal" +
             QByteArray::number(h) + "\r\n";
      const QByteArray hex = png.toHex();
      for (int p = 0; p < hex.size(); p += 128)
        out += hex.mid(p, 128) + "\r\n";
      out += "}";
    }
  }

  void WriteTable(QByteArray& out, const QTextDocument& doc, QTextTable* table) {
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    const int left = PixelsToTwips(tf.leftMargin());
    for (int r = 0; r < table->rows(); ++r) {
      QByteArray def = "\\trowd\\trgaph0\\trleft" + QByteArray::number(left);
      int right = left;
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
          def += "\\clvertalc";
        else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
          def += "\\clvertalb";
        static const char* sides[] = {"\\clbrdrl", "\\clbrdrt", "\\clbrdrr", "\\clbrdrb"};
        for (int s = 0; s < 4; ++s) {
          const int w = CellBorder(cf, s);
          if (w > 0)
            def += QByteArray(sides[s]) + "\\brdrs\\brdrw" + QByteArray::number(w);
        }
        if (cf.background().style() != Qt::NoBrush)
          def += "\\clcbpat" + QByteArray::number(ColorIndex(cf.background().color()));
        auto pad = [&](const char* word, const char* unit, double px) {
          if (px > 0)
            def += QByteArray(word) + QByteArray::number(PixelsToTwips(px)) + unit;
        };
        pad("\\clpadl", "\\clpadfl3", CellPadding(cf, tf.cellPadding(), 0));
        pad("\\clpadt", "\\clpadft3", CellPadding(cf, tf.cellPadding(), 1));
        pad("\\clpadr", "\\clpadfr3", CellPadding(cf, tf.cellPadding(), 2));
        pad("\\clpadb", "\\clpadfb3", CellPadding(cf, tf.cellPadding(), 3));
        int w = 1440;
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
          w = PixelsToTwips(widths[c].rawValue());
        right += w;
        def += "\\cellx" + QByteArray::number(right);
      }
      out += def + "\r\n";
      // A table that starts a page: its first paragraph does, for word processors (unless the empty
      // paragraph above it took the break).
      FPageBefore = r == 0 && !FBreakTaken && (tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
      FBreakTaken = false;
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        QTextBlock b = doc.findBlock(cell.firstPosition());
        const int end = cell.lastPosition();
        bool any = false;
        while (b.isValid() && b.position() <= end) {
          const QTextBlock next = b.next();
          const bool last = !next.isValid() || next.position() > end;
          WriteBlock(out, doc, b, true, last ? eCell : eParagraph);
          any = true;
          b = next;
        }
        if (!any)
          out += "\\pard\\intbl\\cell ";
      }
      out += "\\row\r\n";
    }
  }

  void WriteFrame(QByteArray& out, const QTextDocument& doc, QTextFrame* frame) {
    bool afterTable = false;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
      if (QTextFrame* child = it.currentFrame()) {
        afterTable = qobject_cast<QTextTable*>(child) != nullptr;
        if (auto* table = qobject_cast<QTextTable*>(child))
          WriteTable(out, doc, table);
        else
          WriteFrame(out, doc, child);
      } else {
        const QTextBlock b = it.currentBlock();
        // An empty paragraph above a table that starts a page takes the break: a word processor
        // gives it a line, which under a table filling its page would be a page of its own.
        auto next = it;
        ++next;
        const auto* table = next.atEnd() ? nullptr : qobject_cast<QTextTable*>(next.currentFrame());
        FBreakTaken = b.length() == 1 && table && (table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        if (FBreakTaken) FPageBefore = true;
        // The empty paragraph that separates two tables (or ends the text under one) takes no room
        // on our pages: a word processor's line there would push rows onto a page of their own.
        FTight = afterTable && b.length() == 1 && (table || next.atEnd());
        afterTable = false;
        // The document's last paragraph has no paragraph mark.
        WriteBlock(out, doc, b, false, b.next().isValid() ? eParagraph : eNone);
      }
    }
  }

  QStringList FFonts;
  QList<QColor> FColors;
  bool FPageBefore = false; // the next paragraph written starts a page
  bool FBreakTaken = false; // the paragraph above the next table took its page break
  bool FTight = false;      // the next paragraph written separates two tables: one point high
};

} // namespace

QByteArray TRtfWriter::Write(const TDocumentParts& parts) { return TWriter().Run(parts); }

QByteArray TRtfWriter::Write(const QTextDocument& doc) {
  TDocumentParts parts;
  parts.Main = const_cast<QTextDocument*>(&doc);
  return TWriter().Run(parts);
}

} // namespace zelvane::richtext
