#pragma once
// EDIFACT syntax: the service string advice (UNA), segments, elements and components, the release
// character before any separator, the character set named by UNB. Line breaks are not data,
// wherever they stand, unless released.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zelvane::imports {

struct TEdiSyntax {
  QChar Component = u':';
  QChar Element = u'+';
  QChar Decimal = u'.';
  QChar Release = u'?';
  QChar Segment = u'\'';
};

// The components of a tokenized text, releases undone, one after another in Chars; the segments
// of that text share it.
struct TEdiComponents {
  QString Chars;
  std::vector<std::pair<qsizetype, qsizetype>> Spans; // start and length of each component in Chars
  std::vector<int> ElementStarts; // first component of each element; one more at the end
};

struct TEdiSegment {
  QString Tag;
  // Number of elements after the tag.
  int ElementCount() const { return FElementCount; }
  int ComponentCount(int element) const;
  // Component Index (from 0) of element Element (from 1); empty when absent.
  QString Value(int element, int component = 0) const { return ValueView(element, component).toString(); }
  QStringView ValueView(int element, int component = 0) const;
  // Element Element's components joined by Separator.
  QString Joined(int element, QChar separator = u':') const;

  std::shared_ptr<const TEdiComponents> FText;
  int FFirstElement = 0, FElementCount = 0; // into FText->ElementStarts
};

struct TEdiMessage {
  QList<TEdiSegment> Segments; // UNH to UNT included
};

struct TEdiInterchangeData {
  TEdiSyntax Syntax;
  QString CharacterSet; // UNB's syntax identifier, "UNOA", "UNOC" ...
  QList<TEdiMessage> Messages;
};

inline constexpr int kMaxEdiSegment = 64 * 1024;

// Segments of Data; throws EImportError naming Source and the fault (no terminator at the end,
// a segment over 64 KiB).
QList<TEdiSegment> TokenizeEdi(const QByteArray& data, const QString& source, TEdiSyntax* syntax = nullptr);
// A whole interchange: UNB first, UNH ... UNT messages with the right segment counts, UNZ last.
// Throws EImportError naming Source and the fault.
TEdiInterchangeData ReadEdiInterchange(const QByteArray& data, const QString& source);

} // namespace zelvane::imports
