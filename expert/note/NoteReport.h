#pragma once
// The report of a run that nobody answers: the note written from the template and saved in the
// formats asked.
#include <QString>
#include <QStringList>

namespace zelvane::expert {

class TExpertSession;
class TExpertConditions;
class INotePictures;
struct TLaunchSettings;

// The report settings handed to the condition functions and the script unit.
void ApplyReportSettings(TExpertConditions& conditions, const TLaunchSettings& launch);

// Generates the note of `session` and saves it to every file the settings ask. Returns 0 when
// each was written, else the exit code of a report failure with `error` set; `written` lists
// the files written.
int WriteReport(TExpertSession& session, const TLaunchSettings& launch, INotePictures* pictures, QStringList& written,
                QString& error);

} // namespace zelvane::expert
