#include "expert/editors/KnowledgeFile.h"

#include "platform/text/AtomicFile.h"
#include "platform/text/Encoding.h"
#include "shared/XmlFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zelvane::expert::editors {

// One node of the loaded text: its byte range and, for an element, the places of its tags and
// attribute values, its children and the document nodes it stands for.
struct TKnowledgeFile::TRaw {
  struct TAttr {
    QByteArray Name;
    qsizetype ValueBegin = 0, ValueEnd = 0;
    char Quote = '"';
  };
  bool Element = false;
  bool Blank = false; // text of white space only
  qsizetype Begin = 0, End = 0;
  qsizetype StartTagEnd = 0, EndTagBegin = 0; // after the start tag's '>', at the end tag's '<'
  bool SelfClosing = false;
  QByteArray Name;
  std::vector<TAttr> Attrs;
  std::vector<TRaw> Children;
  pugi::xml_node Cur, Base;
};

namespace {

struct TPatch {
  qsizetype Begin, End;
  QByteArray Text;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A small reader of the loaded bytes that keeps where every piece lies. The text was accepted by
// the XML parser first, so it only has to be followed, not judged.
class TTokenizer {
public:
  explicit TTokenizer(const QByteArray& t) : T(t) {}

  template <class Raw>
  bool Content(Raw& parent) {
    while (P < T.size()) {
      if (T[P] == '<') {
        if (At("</")) return true;
        Raw node;
        node.Begin = P;
        if (At("<!--")) {
          if (!Skip("-->")) return false;
        } else if (At("<![CDATA[")) {
          if (!Skip("]]>")) return false;
        } else if (At("<?")) {
          if (!Skip("?>")) return false;
        } else if (At("<!")) {
          int depth = 0;
          while (P < T.size() && !(T[P] == '>' && depth == 0)) {
            if (T[P] == '[') ++depth;
            if (T[P] == ']') --depth;
            ++P;
          }
          if (P >= T.size()) return false;
          ++P;
        } else if (!Element(node)) {
          return false;
        }
        node.End = P;
        parent.Children.push_back(std::move(node));
      } else {
        Raw node;
        node.Begin = P;
        node.Blank = true;
        while (P < T.size() && T[P] != '<') {
          if (!IsSpace(T[P])) node.Blank = false;
          ++P;
        }
        node.End = P;
        parent.Children.push_back(std::move(node));
      }
    }
    return true;
  }

private:
  bool At(const char* s) const { return T.mid(P, qsizetype(std::strlen(s))) == s; }
  bool Skip(const char* s) {
    const qsizetype i = T.indexOf(s, P);
    if (i < 0) return false;
    P = i + qsizetype(std::strlen(s));
    return true;
  }
  QByteArray Name() {
    const qsizetype b = P;
    while (P < T.size() && !IsSpace(T[P]) && T[P] != '/' && T[P] != '>' && T[P] != '=') ++P;
    return T.mid(b, P - b);
  }
  void Spaces() {
    while (P < T.size() && IsSpace(T[P])) ++P;
  }

  template <class Raw>
  bool Element(Raw& node) {
    node.Element = true;
    ++P;
    node.Name = Name();
    for (;;) {
      Spaces();
      if (P >= T.size()) return false;
      if (At("/>")) {
        P += 2;
        node.SelfClosing = true;
        node.StartTagEnd = node.EndTagBegin = P;
        return true;
      }
      if (T[P] == '>') {
        ++P;
        break;
      }
      typename Raw::TAttr a;
      a.Name = Name();
      Spaces();
      if (P >= T.size() || T[P] != '=') return false;
      ++P;
      Spaces();
      if (P >= T.size() || (T[P] != '"' && T[P] != '\'')) return false;
      a.Quote = T[P++];
      a.ValueBegin = P;
      const qsizetype e = T.indexOf(a.Quote, P);
      if (e < 0) return false;
      a.ValueEnd = e;
      P = e + 1;
      node.Attrs.push_back(a);
    }
    node.StartTagEnd = P;
    if (!Content(node)) return false;
    node.EndTagBegin = P;
    if (!At("</")) return false;
    P += 2;
    if (Name() != node.Name) return false;
    Spaces();
    if (P >= T.size() || T[P] != '>') return false;
    ++P;
    return true;
  }

  const QByteArray& T;
  qsizetype P = 0;
};

bool IsElement(pugi::xml_node n) { return n.type() == pugi::node_element; }

bool HasElementChildren(pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (IsElement(c)) return true;
  return false;
}

// The text of an element without element children.
std::string TextOf(pugi::xml_node n) {
  std::string s;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
  return s;
}

// The texts between the element children of an element.
std::vector<std::string> LooseTexts(pugi::xml_node n) {
  std::vector<std::string> v;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (!IsElement(c)) v.emplace_back(c.value());
  return v;
}

bool SameAttributeNames(pugi::xml_node a, pugi::xml_node b) {
  pugi::xml_attribute x = a.first_attribute(), y = b.first_attribute();
  for (; x && y; x = x.next_attribute(), y = y.next_attribute())
    if (std::strcmp(x.name(), y.name()) != 0) return false;
  return !x && !y;
}

} // namespace

namespace {

// Writes changed parts in the file's encoding and line ends.
struct TWriter {
  bool Ansi = false;
  QByteArray Newline, Indent;

  QByteArray Encode(const char* utf8, char quote) const {
    QByteArray out;
    const QString text = QString::fromUtf8(utf8);
    for (const char32_t c : text.toUcs4()) {
      switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '\r': out += "&#13;"; continue;
      case '\n':
        if (quote) out += "&#10;";
        else out += Newline;
        continue;
      default: break;
      }
      if (quote && char32_t(quote) == c) {
        out += quote == '"' ? "&quot;" : "&apos;";
        continue;
      }
      if (c < 0x80) {
        out += char(c);
        continue;
      }
      const QString one = QString::fromUcs4(&c, 1);
      if (!Ansi) {
        out += one.toUtf8();
        continue;
      }
      const QByteArray b = text::UnicodeToWindows1252(one);
      if (b.size() == 1 && text::Windows1252ToUnicode(b) == one) out += b;
      else out += "&#" + QByteArray::number(quint32(c)) + ';';
    }
    return out;
  }

  QByteArray StartTag(pugi::xml_node n) const {
    QByteArray s = "<" + QByteArray(n.name());
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      s += " " + QByteArray(a.name()) + "=\"" + Encode(a.value(), '"') + "\"";
    return s;
  }

  // A whole element written at `indent`.
  QByteArray Element(pugi::xml_node n, const QByteArray& indent) const {
    QByteArray s = StartTag(n);
    if (!HasElementChildren(n)) {
      const std::string text = TextOf(n);
      if (text.empty()) return s + "/>";
      return s + ">" + Encode(text.c_str(), 0) + "</" + n.name() + ">";
    }
    s += ">";
    const QByteArray inner = indent + Indent;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (IsElement(c)) s += Newline + inner + Element(c, inner);
    return s + Newline + indent + "</" + n.name() + ">";
  }
};

// The indentation of the line `pos` stands on.
QByteArray IndentAt(const QByteArray& text, qsizetype pos) {
  qsizetype b = pos;
  while (b > 0 && text[b - 1] != '\n') --b;
  qsizetype e = b;
  while (e < pos && (text[e] == ' ' || text[e] == '\t')) ++e;
  return text.mid(b, e - b);
}

} // namespace

namespace {

template <class Raw>
class TDiff {
public:
  TDiff(const QByteArray& t, const TWriter& w) : T(t), W(w) {}
  std::vector<TPatch> Patches;

  void Whole(const Raw& r, pugi::xml_node n) {
    Patches.push_back({r.Begin, r.End, W.Element(n, IndentAt(T, r.Begin))});
  }

  void Element(const Raw& r, pugi::xml_node n) {
    const pugi::xml_node b = r.Base;
    if (std::strcmp(b.name(), n.name()) != 0) return Whole(r, n);
    if (!SameAttributeNames(b, n)) { // the start tag is written again, up to its closing
      Patches.push_back({r.Begin, r.SelfClosing ? r.End - 2 : r.StartTagEnd - 1, W.StartTag(n)});
    } else {
      std::size_t i = 0;
      for (pugi::xml_attribute x = b.first_attribute(), y = n.first_attribute(); x; x = x.next_attribute(), y = y.next_attribute(), ++i)
        if (std::strcmp(x.value(), y.value()) != 0) {
          const auto& a = r.Attrs[i];
          Patches.push_back({a.ValueBegin, a.ValueEnd, W.Encode(y.value(), a.Quote)});
        }
    }
    const bool oldElems = HasElementChildren(b), newElems = HasElementChildren(n);
    if (!oldElems && !newElems) {
      const std::string text = TextOf(n);
      if (TextOf(b) == text) return;
      if (r.SelfClosing) // "/>" becomes ">text</name>"
        Patches.push_back({r.End - 2, r.End, ">" + W.Encode(text.c_str(), 0) + "</" + r.Name + ">"});
      else
        Patches.push_back({r.StartTagEnd, r.EndTagBegin, W.Encode(text.c_str(), 0)});
      return;
    }
    if (!oldElems || !newElems || LooseTexts(b) != LooseTexts(n)) return Whole(r, n);
    Children(r, n);
  }

private:
  // The line break and indentation in front of the element children.
  QByteArray Separator(const Raw& r) const {
    for (std::size_t k = 1; k < r.Children.size(); ++k)
      if (r.Children[k].Element && r.Children[k - 1].Blank) {
        const Raw& ws = r.Children[k - 1];
        const qsizetype nl = T.lastIndexOf('\n', ws.End - 1);
        if (nl >= ws.Begin) {
          const qsizetype from = nl > ws.Begin && T[nl - 1] == '\r' ? nl - 1 : nl;
          return T.mid(from, ws.End - from);
        }
      }
    return {};
  }

  void Remove(const Raw& r, std::size_t k) {
    qsizetype from = r.Children[k].Begin;
    if (k > 0 && r.Children[k - 1].Blank) {
      const Raw& ws = r.Children[k - 1];
      const qsizetype nl = T.lastIndexOf('\n', ws.End - 1);
      from = nl >= ws.Begin ? (nl > ws.Begin && T[nl - 1] == '\r' ? nl - 1 : nl) : ws.Begin;
    }
    Patches.push_back({from, r.Children[k].End, {}});
  }

  void Children(const Raw& r, pugi::xml_node n) {
    const QByteArray sep = Separator(r);
    const QByteArray indent = sep.mid(sep.lastIndexOf('\n') + 1);
    std::vector<std::size_t> elems;
    for (std::size_t k = 0; k < r.Children.size(); ++k)
      if (r.Children[k].Element) elems.push_back(k);
    std::size_t j = 0;
    qsizetype at = r.StartTagEnd; // where a new element goes: after the last one kept
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (!IsElement(c)) continue;
      std::size_t m = j;
      while (m < elems.size() && r.Children[elems[m]].Cur != c) ++m;
      if (m == elems.size()) {
        Patches.push_back({at, at, sep + W.Element(c, indent)});
        continue;
      }
      for (; j < m; ++j) Remove(r, elems[j]);
      const Raw& kept = r.Children[elems[m]];
      Element(kept, c);
      at = kept.End;
      j = m + 1;
    }
    for (; j < elems.size(); ++j) Remove(r, elems[j]);
  }

  const QByteArray& T;
  const TWriter& W;
};

} // namespace

TKnowledgeFile::TKnowledgeFile() = default;
TKnowledgeFile::~TKnowledgeFile() = default;

bool TKnowledgeFile::Load(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1 : lecture impossible (%2)").arg(QFileInfo(path).fileName(), file.errorString());
    return false;
  }
  return LoadText(file.readAll(), QFileInfo(path).fileName(), error);
}

bool TKnowledgeFile::LoadText(const QByteArray& text, const QString& name, QString& error) {
  FName = name;
  if (!shared::LoadXmlText(FDoc, text, name, error)) return false;
  if (!Parse(text, error)) {
    FDoc.reset();
    return false;
  }
  return true;
}

// Reads `text` as the saved state: the base document, the places of its pieces, and the link of
// each piece with the edited document, which must have the same elements.
bool TKnowledgeFile::Parse(const QByteArray& text, QString& error) {
  if (!shared::LoadXmlText(FBase, text, FName, error)) return false;
  auto root = std::make_unique<TRaw>();
  TTokenizer tokenizer(text);
  if (!tokenizer.Content(*root)) {
    error = QStringLiteral("%1 : texte illisible").arg(FName);
    return false;
  }
  FText = text;
  FRoot = std::move(root);
  const QByteArray head = text.startsWith("<?xml") ? text.left(text.indexOf("?>")).toLower() : QByteArray();
  FAnsi = head.contains("1252") || head.contains("8859-1") || head.contains("latin");
  FNewline = text.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
  FIndent = "  ";
  for (const TRaw& top : FRoot->Children)
    if (top.Element) {
      for (const TRaw& c : top.Children)
        if (c.Element) {
          const QByteArray ind = IndentAt(text, c.Begin);
          if (!ind.isEmpty()) FIndent = ind;
          break;
        }
      break;
    }
  if (!Align()) {
    error = QStringLiteral("%1 : texte illisible").arg(FName);
    return false;
  }
  return true;
}

bool TKnowledgeFile::Align() {
  std::function<bool(TRaw&, pugi::xml_node, pugi::xml_node)> walk = [&](TRaw& r, pugi::xml_node cur, pugi::xml_node base) {
    r.Cur = cur;
    r.Base = base;
    pugi::xml_node c = cur.first_child(), b = base.first_child();
    for (TRaw& child : r.Children) {
      if (!child.Element) continue;
      while (c && !IsElement(c)) c = c.next_sibling();
      while (b && !IsElement(b)) b = b.next_sibling();
      if (!c || !b || child.Name != b.name() || std::strcmp(c.name(), b.name()) != 0) return false;
      if (!walk(child, c, b)) return false;
      c = c.next_sibling();
      b = b.next_sibling();
    }
    while (c && !IsElement(c)) c = c.next_sibling();
    while (b && !IsElement(b)) b = b.next_sibling();
    return !c && !b;
  };
  return walk(*FRoot, FDoc, FBase);
}

QByteArray TKnowledgeFile::Render() const {
  if (!FRoot) return FText;
  TWriter writer{FAnsi, FNewline, FIndent};
  TDiff<TRaw> diff(FText, writer);
  const pugi::xml_node root = FDoc.document_element();
  const TRaw* raw = nullptr;
  for (const TRaw& top : FRoot->Children)
    if (top.Element) raw = &top;
  if (!raw || !root) return FText;
  if (raw->Cur != root) diff.Whole(*raw, root);
  else diff.Element(*raw, root);
  std::vector<TPatch>& p = diff.Patches;
  std::stable_sort(p.begin(), p.end(), [](const TPatch& a, const TPatch& b) {
    if (a.Begin != b.Begin) return a.Begin < b.Begin;
    return (a.End == a.Begin) > (b.End == b.Begin); // insertions first
  });
  QByteArray out;
  out.reserve(FText.size() + 256);
  qsizetype pos = 0;
  for (const TPatch& patch : p) {
    out.append(FText.constData() + pos, patch.Begin - pos);
    out += patch.Text;
    pos = std::max(pos, patch.End);
  }
  out.append(FText.constData() + pos, FText.size() - pos);
  return out;
}

void TKnowledgeFile::Revert() {
  QString error;
  const QByteArray text = FText;
  LoadText(text, FName, error);
}

bool TKnowledgeFile::Save(const QString& path, const TCheck& check, QString& error) {
  const QByteArray text = Render();
  if (check) {
    const QString message = check(text);
    if (!message.isEmpty()) {
      error = message;
      Revert();
      return false;
    }
  }
  if (!WriteAtomically(path, text, error)) {
    Revert();
    return false;
  }
  QString parseError;
  if (!Parse(text, parseError)) Revert(); // the edited nodes could not be matched: read afresh
  return true;
}

bool TKnowledgeFile::WriteAtomically(const QString& path, const QByteArray& text, QString& error) {
  QString why;
  if (text::WriteFileAtomic(path, text, &why)) return true;
  error = QStringLiteral("%1 : écriture impossible (%2)").arg(QFileInfo(path).fileName(), why);
  return false;
}

} // namespace zelvane::expert::editors
