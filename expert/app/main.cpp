// ZelvaneExpert: started by the main application, the launcher or a batch caller.
#include "expert/app/ExpertProgram.h"

int main(int argc, char** argv) { return zelvane::expert::RunExpertProgram(argc, argv); }
