/*
 * Splits an EDIFACT byte stream into segments and checks it as one interchange. Tokenize reads the
 * bytes as Latin-1, takes the separators from an optional UNA header and refuses anything not
 * starting with UNB. It copies each component, with releases undone, into one TEdiComponents
 * buffer, recording its span and where each element starts. Every TEdiSegment holds a shared
 * pointer to that buffer plus its element range, so values are views into it. ReadEdiInterchange
 * then decodes UTF-8 character sets in place, groups UNH…UNT messages and checks the UNT and UNZ
 * counts.
 */
#include "main/imports/EdiTokenizer.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/ImportError.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zelvane::imports {

// ElementStarts holds one more entry after each element, so neighbouring entries differ by the
// component count. For "NAD+A:B'" ElementStarts is [0,1,3], FFirstElement 1, and element 1 gives 3
// - 1 = 2.
int TEdiSegment::ComponentCount(int element) const {
  if (element < 1 || element > FElementCount) return 0;
  const int e = FFirstElement + element - 1;
  return FText->ElementStarts[std::size_t(e) + 1] - FText->ElementStarts[std::size_t(e)];
}

QStringView TEdiSegment::ValueView(int element, int component) const {
  // ComponentCount already rejects an element out of range, so the index below stays inside Spans.
  if (component < 0 || component >= ComponentCount(element)) return {};
  const auto& [start, length] = FText->Spans[std::size_t(FText->ElementStarts[std::size_t(FFirstElement + element - 1)] + component)];
  return QStringView(FText->Chars).mid(start, length);
}

QString TEdiSegment::Joined(int element, QChar separator) const {
  // One component is returned as it is; an element with none yields an empty string, since the
  // loop never runs.
  const int n = ComponentCount(element);
  if (n == 1) return Value(element);
  QString joined;
  for (int c = 0; c < n; ++c) {
    if (c) joined += separator;
    joined += ValueView(element, c);
  }
  return joined;
}

namespace {

[[noreturn]] void Refuse(const QString& source, const QString& fault) {
  throw EImportError(shared::LanguageText(9323, "Le fichier %1 n'est pas un échange EDI valide : %2").arg(source, fault));
}

bool IsBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// The tags met in every interchange share one text each.
QString SegmentTag(QStringView text) {
  // Static, so each known tag's string is built once; trimming keeps blanks around a tag from
  // making it unknown.
  static const QString known[] = {QStringLiteral("IND"), QStringLiteral("MOA"), QStringLiteral("DTM"), QStringLiteral("NAD"),
                                  QStringLiteral("RFF"), QStringLiteral("QTY"), QStringLiteral("UNH"), QStringLiteral("UNT")};
  const QStringView tag = text.trimmed();
  for (const QString& k : known)
    if (tag == k) return k;
  return tag.toString();
}

// Components of the character set: UNOW/UNOY are UTF-8, the others single-byte (Latin-1).
void DecodeCharacterSet(TEdiComponents& text, const QString& set) {
  // For any other set the Latin-1 reading done while tokenizing stands.
  if (set != QLatin1String("UNOW") && set != QLatin1String("UNOY")) return;
  QString chars;
  chars.reserve(text.Chars.size());
  // toLatin1 gives back the original bytes, so UTF-8 sequences decode here; C3 A9, read as two
  // chars, becomes one "é", so each span is moved to its new start and length. ElementStarts
  // counts spans, not characters, and needs no change.
  for (auto& [start, length] : text.Spans) {
    const QString c = QString::fromUtf8(QStringView(text.Chars).mid(start, length).toLatin1());
    start = chars.size();
    length = c.size();
    chars += c;
  }
  text.Chars = chars;
}

} // namespace

namespace {

// The buffer is handed back through store so ReadEdiInterchange can decode it once UNB names the
// character set.
QList<TEdiSegment> Tokenize(const QByteArray& data, const QString& source, TEdiSyntax* syntaxOut,
                            std::shared_ptr<TEdiComponents>& store) {
  // Bytes as Latin-1 first: separators are ASCII, components are decoded once the set is known.
  const QString text = QString::fromLatin1(data);
  TEdiSyntax syntax;
  qsizetype i = 0;
  while (i < text.size() && (IsBreak(text[i]) || text[i] == u' ')) ++i;
  // The nine characters of the service string advice, line breaks left out.
  QString una;
  // afterUna ends just past the ninth non-break character, where segments begin when a UNA is
  // present.
  qsizetype afterUna = i;
  while (afterUna < text.size() && una.size() < 9) {
    if (!IsBreak(text[afterUna])) una += text[afterUna];
    ++afterUna;
  }
  // Index 7 of the advice is read past and not used; the other five set the separators and the
  // release character.
  if (una.startsWith(QLatin1String("UNA"))) {
    // A text that begins with "UNA" but ends before nine characters cannot give the separators.
    if (una.size() < 9) Refuse(source, shared::LanguageText(9325, "l'en-tête UNA est tronqué"));
    syntax.Component = una[3];
    syntax.Element = una[4];
    syntax.Decimal = una[5];
    syntax.Release = una[6];
    syntax.Segment = una[8];
    i = afterUna;
  }
  // Anything else than an interchange header is no return at all, whatever follows.
  {
    // Only the first three non-break characters are checked; a blank or empty input passes and
    // yields no segments.
    QString head;
    for (qsizetype j = i; j < text.size() && head.size() < 3; ++j)
      if (!IsBreak(text[j])) head += text[j];
    if (!head.isEmpty() && head != QLatin1String("UNB"))
      throw EImportError(shared::LanguageText(9324, "Le fichier %1 n'est pas une liasse EDI-TDFC : il ne commence pas par un en-tête d'échange (UNA ou UNB).").arg(source));
  }
  if (syntaxOut) *syntaxOut = syntax;
  store = std::make_shared<TEdiComponents>();
  TEdiComponents& out = *store;
  // Releases only shorten the text: the components fit in its size.
  out.Chars.resize(text.size());
  // written is where the next unreleased character goes; used is the count already copied into
  // Chars.
  QChar* written = out.Chars.data();
  qsizetype used = 0;
  // Counting terminators only sizes the reservations; a released terminator still counts, which
  // only over-reserves.
  const qsizetype terminators = text.count(syntax.Segment);
  out.Spans.reserve(std::size_t(terminators) * 4);
  out.ElementStarts.reserve(std::size_t(terminators) * 3);
  QList<TEdiSegment> segments;
  segments.reserve(terminators);
  // A component is copied into Chars with its releases undone.
  bool atStart = true;
  // start is the current segment's first character, from the first character not yet copied,
  // componentStart the current component's offset in Chars.
  qsizetype start = i, from = i, componentStart = 0;
  int segmentElement = 0; // the tag's element in ElementStarts
  const QChar* chars = text.constData();
  // Plain characters are copied in runs from from up to end, not one by one.
  auto copy = [&](qsizetype end) {
    std::copy(chars + from, chars + end, written + used);
    used += end - from;
  };
  // Closes the component at the separator at end, records its span and resumes copying after the
  // separator.
  auto endComponent = [&](qsizetype end) {
    copy(end);
    out.Spans.emplace_back(componentStart, used - componentStart);
    componentStart = used;
    from = end + 1;
  };
  const QChar release = syntax.Release, comp = syntax.Component, elem = syntax.Element, seg = syntax.Segment;
  // The four service characters, all Latin-1 as the text is.
  std::array<bool, 256> service{};
  // Every character came from Latin-1, so its low byte is the whole character and indexes the
  // tables.
  for (QChar c : {release, comp, elem, seg}) service[c.unicode() & 0xFF] = true;
  // Line breaks are not data wherever they stand, unless released or a separator themselves.
  std::array<bool, 256> special = service;
  // A line break that is itself a separator keeps that role and is not dropped.
  for (char b : {'\r', '\n'})
    if (!service[std::size_t(b)]) special[std::size_t(b)] = true;
  for (; i < text.size(); ++i) {
    const QChar c = chars[i];
    // Blanks and breaks between segments are skipped; the first other character opens a segment
    // and the start of its tag element.
    if (atStart) {
      if (IsBreak(c) || c == u' ') continue;
      atStart = false;
      start = from = i;
      segmentElement = int(out.ElementStarts.size());
      out.ElementStarts.push_back(int(out.Spans.size()));
    }
    // Ordinary data stays in the pending run and costs no work here.
    if (!special[c.unicode() & 0xFF]) continue;
    // A line break inside a segment: the run before it is copied and the break itself left out.
    if (!service[c.unicode() & 0xFF]) {
      copy(i);
      from = i + 1;
      continue;
    }
    // Length is checked only at service characters; an unterminated last segment is checked again
    // after the loop.
    if (i - start >= kMaxEdiSegment) Refuse(source, shared::LanguageText(9326, "un segment dépasse 64 Ko (position %1)").arg(start));
    // The released character is copied as data, even a separator or a line break, and both
    // characters are consumed.
    if (c == release) {
      if (i + 1 >= text.size()) Refuse(source, shared::LanguageText(9327, "le fichier s'arrête sur un caractère d'échappement"));
      copy(i);
      written[used++] = chars[i + 1];
      ++i;
      from = i + 1;
    } else if (c == comp)
      endComponent(i);
    else {
      endComponent(i);
      out.ElementStarts.push_back(int(out.Spans.size())); // the next element, or the end of this segment's
      // The tag is the first span of the tag element; the count leaves out the tag and the closing
      // entry. In "NAD+A:B'" ElementStarts grows from index 0 to size 3, giving 3 - 0 - 2 = 1
      // element.
      if (c == seg) {
        TEdiSegment segment;
        const auto& [tagStart, tagLength] = out.Spans[std::size_t(out.ElementStarts[std::size_t(segmentElement)])];
        segment.Tag = SegmentTag(QStringView(written + tagStart, tagLength));
        segment.FFirstElement = segmentElement + 1;
        segment.FElementCount = int(out.ElementStarts.size()) - segmentElement - 2;
        segments << std::move(segment);
        atStart = true;
      }
    }
  }
  // A text ending inside an oversized segment reports the size before the missing terminator.
  if (!atStart && text.size() - start >= kMaxEdiSegment) Refuse(source, shared::LanguageText(9326, "un segment dépasse 64 Ko (position %1)").arg(start));
  if (!atStart) Refuse(source, shared::LanguageText(9328, "le dernier segment n'a pas de terminateur (fichier tronqué)"));
  out.Chars.truncate(used);
  // Set once the buffer is complete; every segment shares it, so it lives as long as any segment.
  for (TEdiSegment& segment : segments) segment.FText = store;
  return segments;
}

} // namespace

// The components stay in their Latin-1 reading here; no character set is applied.
QList<TEdiSegment> TokenizeEdi(const QByteArray& data, const QString& source, TEdiSyntax* syntax) {
  std::shared_ptr<TEdiComponents> store;
  return Tokenize(data, source, syntax, store);
}

TEdiInterchangeData ReadEdiInterchange(const QByteArray& data, const QString& source) {
  TEdiInterchangeData result;
  std::shared_ptr<TEdiComponents> store;
  QList<TEdiSegment> segments = Tokenize(data, source, &result.Syntax, store);
  if (segments.isEmpty() || segments.first().Tag != QLatin1String("UNB"))
    Refuse(source, shared::LanguageText(9329, "pas de segment UNB au début"));
  // UNB's first component of element 1 names the set, and only after decoding do the components
  // read right.
  result.CharacterSet = segments.first().Value(1, 0);
  DecodeCharacterSet(*store, result.CharacterSet);
  if (segments.last().Tag != QLatin1String("UNZ")) Refuse(source, shared::LanguageText(9330, "pas de segment UNZ à la fin"));
  TEdiMessage* message = nullptr;
  // The first (UNB) and last (UNZ) segments are left out of the message walk.
  for (int s = 1; s + 1 < segments.size(); ++s) {
    TEdiSegment& seg = segments[s];
    if (seg.Tag == QLatin1String("UNH")) {
      // A UNH while a message is still open means the earlier message had no UNT.
      if (message) Refuse(source, shared::LanguageText(9331, "message %1 sans segment UNT").arg(result.Messages.size()));
      result.Messages.append(TEdiMessage());
      // The pointer is taken right after the append, and nothing is appended while it is set.
      message = &result.Messages.last();
    }
    if (!message) {
      // Group headers may stand between messages; any other segment there is refused.
      if (seg.Tag == QLatin1String("UNG") || seg.Tag == QLatin1String("UNE")) continue;
      Refuse(source, shared::LanguageText(9332, "segment %1 hors d'un message").arg(seg.Tag));
    }
    // Moving is fine: the last segment, which is read again below, is never in this loop.
    message->Segments << std::move(seg);
    const TEdiSegment& last = message->Segments.last();
    if (last.Tag == QLatin1String("UNT")) {
      bool ok = false;
      // The count includes UNH and UNT: UNH, BGM, UNT must declare 3.
      const int count = last.Value(1).toInt(&ok);
      if (!ok || count != message->Segments.size())
        Refuse(source, shared::LanguageText(9333, "le segment UNT du message %1 compte %2 segments, le message en a %3")
                           .arg(result.Messages.size()).arg(last.Value(1)).arg(message->Segments.size()));
      message = nullptr;
    }
  }
  if (message) Refuse(source, shared::LanguageText(9334, "message %1 sans segment UNT (fichier tronqué)").arg(result.Messages.size()));
  bool ok = false;
  // A UNZ count that does not read as an integer goes unchecked.
  const int declared = segments.last().Value(1).toInt(&ok);
  if (ok && declared != result.Messages.size())
    Refuse(source, shared::LanguageText(9335, "le segment UNZ annonce %1 messages, le fichier en a %2").arg(declared).arg(result.Messages.size()));
  return result;
}

} // namespace zelvane::imports
