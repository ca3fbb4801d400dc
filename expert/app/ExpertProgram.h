#pragma once
// The program body: command line, display choice, message sink, session, report or main window.

namespace zelvane::expert {

int RunExpertProgram(int argc, char** argv);

} // namespace zelvane::expert
