#pragma once
// The condition evaluation of the expert program: the evaluator with the model's functions, the
// script engine with the note's functions, and the condition lists of the note template.
#include "expert/engine/conditions/ConditionHost.h"
#include "expert/engine/conditions/NoteScriptHost.h"
#include "platform/script/ScriptRunner.h"

#include <pugixml.hpp>

namespace zelvane::expert {

class TExpertConditions {
public:
  TExpertConditions();
  TExpertConditions(const TExpertConditions&) = delete;
  TExpertConditions& operator=(const TExpertConditions&) = delete;

  TExpertConditionHost Host;
  TExpertNoteScriptHost NoteHost;
  script::TScriptEngine Engine;
  std::shared_ptr<script::TScriptUnit> Unit; // "MyUnit", the note's functions
  script::TScriptRunner Runner{Engine};
  script::TConditions Conditions{Host, Runner};

  // True when every `condition` child of `parent` holds (an element without one holds).
  // Throws script::EConditionError naming the condition that could not be evaluated.
  bool EvalueConditions(pugi::xml_node parent, bool affecte);
  // The value of a computed field element.
  double EvalueExpressionChamp(pugi::xml_node chp);
};

} // namespace zelvane::expert
