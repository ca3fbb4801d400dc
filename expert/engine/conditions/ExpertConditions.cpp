#include "expert/engine/conditions/ExpertConditions.h"

#include "expert/engine/conditions/XmlConditionNode.h"

namespace zelvane::expert {

TExpertConditions::TExpertConditions() : Unit(std::make_shared<script::TScriptUnit>(QStringLiteral("MyUnit"))) {
  script::RegisterNoteScriptFunctions(*Unit, NoteHost);
  Engine.AttachUnit(Unit);
}

bool TExpertConditions::EvalueConditions(pugi::xml_node parent, bool affecte) {
  std::vector<TXmlConditionNode> nodes;
  for (pugi::xml_node c = parent.child("condition"); c; c = c.next_sibling("condition")) nodes.emplace_back(c);
  std::vector<script::IConditionNode*> list;
  for (TXmlConditionNode& n : nodes) list.push_back(&n);
  return Conditions.EvalueConditions(list, affecte);
}

double TExpertConditions::EvalueExpressionChamp(pugi::xml_node chp) {
  TXmlConditionNode node(chp);
  return Conditions.EvalueExpressionChamp(node);
}

} // namespace zelvane::expert
