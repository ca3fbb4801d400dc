#pragma once
// Row-oriented help and the outside programs of the Help menu: which help page and topic a row
// opens, the glossary program's arguments, and the reports of a program that does not start.
#include <QString>
#include <QStringList>
#include <optional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

inline constexpr const char* kApplicationHelpFile = "Manuel zelvane 7.HLP";
inline constexpr const char* kVariableHelpFile = "variable.HLP";
inline constexpr const char* kStructureHelpFile = "STRUCTFI.HLP";

// The integer of the text's last five characters; nothing when they do not form one.
std::optional<int> HelpTopicOfText(const QString& text);
// The topic of a Quillo text: its second "-"-separated word (first 255 characters); raises when it
// is not an integer.
int QuilloTopic(const QString& text);
// The help text of row `row` for a window of `kind`: the "DecisHelp" or "FactHelp" cell of the row,
// else the cell in the active column. The book's sheet and active cell are left as they were.
QString RowHelpText(sheet::TBook& book, int kind, int row);

// The help page of a topic of one of the help files, under `folder` (main/shell/HelpPages.h): the
// application's topics are the windows' help contexts; the row topics of the model sheets and of
// the annual tables are anchors of their pages ("lignes.html#<topic>", "tableaux-annuels.html#<topic>").
QString HelpPagePath(const QString& folder, const QString& helpFile, int topic);
// Opens the page of the topic from the program folder; says which file is missing when it is not
// there or cannot be opened. False then.
bool OpenHelpTopic(const QString& helpFile, int topic);
// F1: the topic of the row in a document window of `kind` (none: -1), else the page of the window,
// else the contents.
bool OpenContextHelp(sheet::TBook* book, int kind);

struct TVeltrisCall {
  QString Program;
  QStringList Arguments;
};
// The glossary program and its arguments for a concept number (rounded); `folder` from the settings.
TVeltrisCall VeltrisCall(const QString& folder, double conceptNumber);
// "path" of "veltris" (default "c:\veltris") with a trailing separator.
QString VeltrisFolder();

// Starts an outside program; a failure is reported with the teaching module's messages
// ("Erreur : Fichier non trouvé", "Erreur : Répertoire non trouvé", "Erreur n° :" + code).
bool RunProgram(const QString& program, const QStringList& arguments, const QString& folder);
// The message of a start result (empty for success or an unknown result).
QString StartFailureMessage(int result);

} // namespace zelvane::app
