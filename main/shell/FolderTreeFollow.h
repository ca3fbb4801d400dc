#pragma once
// The main program's name for the platform's folder tree follow.
#include "platform/ui/FolderTreeFollow.h"

namespace zelvane::app {

class TFolderTreeFollow : public ui::TFolderTreeFollow {
public:
  using ui::TFolderTreeFollow::TFolderTreeFollow;
};

} // namespace zelvane::app
