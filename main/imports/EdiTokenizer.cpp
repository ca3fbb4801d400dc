#include "main/imports/EdiTokenizer.h"

#include "main/imports/ImportError.h"

#include <utility>

namespace zelvane::imports {

QString TEdiSegment::Value(int element, int component) const {
  if (element < 1 || element > Elements.size()) return {};
  const QStringList& c = Elements[element - 1];
  return component >= 0 && component < c.size() ? c[component] : QString();
}

QString TEdiSegment::Joined(int element, QChar separator) const {
  return element < 1 || element > Elements.size() ? QString() : Elements[element - 1].join(separator);
}

namespace {

[[noreturn]] void Refuse(const QString& source, const QString& fault) {
  throw EImportError(QStringLiteral("Le fichier %1 n'est pas un échange EDI valide : %2").arg(source, fault));
}

bool IsBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Components of the character set: UNOW/UNOY are UTF-8, the others single-byte (Latin-1).
void DecodeCharacterSet(QList<TEdiSegment>& segments, const QString& set) {
  if (set != QLatin1String("UNOW") && set != QLatin1String("UNOY")) return;
  for (TEdiSegment& s : segments)
    for (QStringList& e : s.Elements)
      for (QString& c : e) c = QString::fromUtf8(c.toLatin1());
}

} // namespace

QList<TEdiSegment> TokenizeEdi(const QByteArray& data, const QString& source, TEdiSyntax* syntaxOut) {
  // Bytes as Latin-1 first: separators are ASCII, components are decoded once the set is known.
  const QString text = QString::fromLatin1(data);
  TEdiSyntax syntax;
  qsizetype i = 0;
  while (i < text.size() && (IsBreak(text[i]) || text[i] == u' ')) ++i;
  if (text.mid(i, 3) == QLatin1String("UNA")) {
    if (text.size() < i + 9) Refuse(source, QStringLiteral("l'en-tête UNA est tronqué"));
    syntax.Component = text[i + 3];
    syntax.Element = text[i + 4];
    syntax.Decimal = text[i + 5];
    syntax.Release = text[i + 6];
    syntax.Segment = text[i + 8];
    i += 9;
  }
  if (syntaxOut) *syntaxOut = syntax;
  QList<TEdiSegment> segments;
  QList<QStringList> elements;
  QStringList element;
  // A component is a slice of the text unless a release character made a copy necessary.
  QString released;
  bool copied = false;
  bool atStart = true;
  qsizetype start = i, from = i;
  auto endComponent = [&](qsizetype end) {
    if (copied) {
      released += QStringView(text).mid(from, end - from);
      element << std::exchange(released, QString());
      copied = false;
    } else
      element << text.mid(from, end - from);
    from = end + 1;
  };
  const QChar release = syntax.Release, comp = syntax.Component, elem = syntax.Element, seg = syntax.Segment;
  const QChar* chars = text.constData();
  for (; i < text.size(); ++i) {
    const QChar c = chars[i];
    if (atStart) {
      if (IsBreak(c) || c == u' ') continue;
      atStart = false;
      start = from = i;
    }
    if (c != release && c != comp && c != elem && c != seg) continue;
    if (i - start >= kMaxEdiSegment) Refuse(source, QStringLiteral("un segment dépasse 64 Ko (position %1)").arg(start));
    if (c == release) {
      if (i + 1 >= text.size()) Refuse(source, QStringLiteral("le fichier s'arrête sur un caractère d'échappement"));
      released += QStringView(text).mid(from, i - from);
      released += chars[i + 1];
      copied = true;
      ++i;
      from = i + 1;
    } else if (c == comp)
      endComponent(i);
    else {
      endComponent(i);
      elements << std::exchange(element, QStringList());
      if (c == seg) {
        TEdiSegment segment;
        segment.Tag = elements.first().first().trimmed();
        elements.removeFirst();
        segment.Elements = std::exchange(elements, {});
        segments << std::move(segment);
        atStart = true;
      }
    }
  }
  if (!atStart && text.size() - start >= kMaxEdiSegment) Refuse(source, QStringLiteral("un segment dépasse 64 Ko (position %1)").arg(start));
  if (!atStart) Refuse(source, QStringLiteral("le dernier segment n'a pas de terminateur (fichier tronqué)"));
  return segments;
}

TEdiInterchangeData ReadEdiInterchange(const QByteArray& data, const QString& source) {
  TEdiInterchangeData result;
  QList<TEdiSegment> segments = TokenizeEdi(data, source, &result.Syntax);
  if (segments.isEmpty() || segments.first().Tag != QLatin1String("UNB"))
    Refuse(source, QStringLiteral("pas de segment UNB au début"));
  result.CharacterSet = segments.first().Value(1, 0);
  DecodeCharacterSet(segments, result.CharacterSet);
  if (segments.last().Tag != QLatin1String("UNZ")) Refuse(source, QStringLiteral("pas de segment UNZ à la fin"));
  TEdiMessage* message = nullptr;
  for (int s = 1; s + 1 < segments.size(); ++s) {
    const TEdiSegment& seg = segments[s];
    if (seg.Tag == QLatin1String("UNH")) {
      if (message) Refuse(source, QStringLiteral("message %1 sans segment UNT").arg(result.Messages.size()));
      result.Messages.append(TEdiMessage());
      message = &result.Messages.last();
    }
    if (!message) {
      if (seg.Tag == QLatin1String("UNG") || seg.Tag == QLatin1String("UNE")) continue;
      Refuse(source, QStringLiteral("segment %1 hors d'un message").arg(seg.Tag));
    }
    message->Segments << seg;
    if (seg.Tag == QLatin1String("UNT")) {
      bool ok = false;
      const int count = seg.Value(1).toInt(&ok);
      if (!ok || count != message->Segments.size())
        Refuse(source, QStringLiteral("le segment UNT du message %1 compte %2 segments, le message en a %3")
                           .arg(result.Messages.size()).arg(seg.Value(1)).arg(message->Segments.size()));
      message = nullptr;
    }
  }
  if (message) Refuse(source, QStringLiteral("message %1 sans segment UNT (fichier tronqué)").arg(result.Messages.size()));
  bool ok = false;
  const int declared = segments.last().Value(1).toInt(&ok);
  if (ok && declared != result.Messages.size())
    Refuse(source, QStringLiteral("le segment UNZ annonce %1 messages, le fichier en a %2").arg(declared).arg(result.Messages.size()));
  return result;
}

} // namespace zelvane::imports
