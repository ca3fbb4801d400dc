// What the walk, the fields and the pictures share: the input position at the end of the text,
// the progress steps and the conditions of a piece.
#include "expert/note/NoteGenerator.h"

#include "expert/engine/conditions/ExpertConditions.h"

#include <QRegularExpression>
#include <cstring>

namespace zelvane::expert {

int TNoteGenerator::AnalyseCount(pugi::xml_node node) {
  // As the start tags "<Analyse" in the piece's text.
  int count = node.type() == pugi::node_element && std::strncmp(node.name(), "Analyse", 7) == 0 ? 1 : 0;
  for (pugi::xml_node n : node.children()) count += AnalyseCount(n);
  return count;
}

void TNoteGenerator::StepProgress(int parts) {
  if (FProgress && parts != 0) FProgress->Step(parts);
}

void TNoteGenerator::StepSkipped(pugi::xml_node piece) {
  // The paragraphs a skipped piece would have written.
  if (FProgress) StepProgress(AnalyseCount(piece));
}

bool TNoteGenerator::Holds(pugi::xml_node parent) {
  if (!parent.child("condition")) return true;
  try {
    return FConditions.EvalueConditions(parent, true);
  } catch (const std::exception& e) {
    FTraces << QString::fromUtf8(e.what());
    return false;
  }
}

void TNoteGenerator::ToEnd() {
  // Moving the input position takes the format of the text there: only when it is elsewhere.
  // Inside the text cell of a chart table the paragraphs stay in the cell.
  if (FInCell) return;
  if (FTx.SelLength() != 0 || FTx.SelStart() < FTx.TextLength()) FTx.SetSelStart(richtext::TRichTextDocument::EndPosition);
}

void TNoteGenerator::Insert(const QString& text) {
  ToEnd();
  FTx.SetSelText(text);
  FFinTexte = (FFinTexte + text).right(6);
}

bool TNoteGenerator::CommenceParVoyelle(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar c = text.at(0).toLower().decompositionTag() == QChar::NoDecomposition
                      ? text.at(0).toLower()
                      : text.at(0).toLower().decomposition().at(0);
  return QStringLiteral("aeiouy").contains(c);
}

void TNoteGenerator::InsertElide(const QString& text) {
  // "de", "le", "la", "que" just written before a word that begins with a vowel: "d'Ateliers".
  static const QRegularExpression article(QStringLiteral("(^|[\\s(\\x{A0}])([DdLl]e|[Ll]a|[Qq]ue) $"));
  if (!FInCell && CommenceParVoyelle(text) && article.match(FFinTexte).hasMatch()) {
    ToEnd();
    // The field's format, set before its text, stays.
    const int couleur = FTx.ForeColor(), gras = FTx.FontBold(), italique = FTx.FontItalic();
    const int end = FTx.SelStart();
    FTx.SetSelStart(end - 2);
    FTx.SetSelLength(2);
    FTx.SetSelText(QStringLiteral("'"));
    FTx.SetForeColor(couleur);
    FTx.SetFontBold(gras);
    FTx.SetFontItalic(italique);
  }
  Insert(text);
}

} // namespace zelvane::expert
