#pragma once
// The pictures of the print dialog's header and footer tools, drawn at run time.
#include <QIcon>

namespace zelvane::print::forms {

enum class TPrintTool { PageNumber, SheetTitle, AreaName, Date, Bold, Italic, Underline, StrikeOut };

// A 16 x 16 picture (with its 32 x 32 form for dense screens) of one tool.
QIcon PrintToolIcon(TPrintTool tool);

} // namespace zelvane::print::forms
