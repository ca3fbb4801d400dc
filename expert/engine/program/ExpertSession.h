#pragma once
// The expert program's start without a display: folders, knowledge files, the dossier, the
// analysed periods and the analysis run; the exit codes of a batch run; the message sink of
// runs that nobody answers.
#include "expert/engine/analysis/ChoixPeriodes.h"
#include "expert/engine/program/CommandLineParser.h"
#include "platform/ui/Dialogs.h"

#include <QString>
#include <memory>

namespace zelvane::expert {

class TDataModule1;
class TExpertBuilder;

// Exit codes of the program (listed in the README).
enum TExitCode : int {
  ecOk = 0,
  ecParametresInsuffisants = 2, // report switches without a report file
  ecConnaissances = 3,          // a knowledge file or expert.xml missing or malformed
  ecPeriodes = 4,               // no period to analyse
  ecRapport = 5,                // the report or a list file could not be written
};

// The folders of a run.
struct TExpertFolders {
  QString RepertoireExe;   // the program's expert/ folder, read only, with a trailing "/"
  QString UserCopies;      // the user's edited knowledge files, with a trailing "/"
  QString Exchange;        // expert.xml, kestrane.txt, pictures, export.log, with a trailing "/"

  // From the program folder and the user data folder ($XDG_DATA_HOME/zelvane).
  static TExpertFolders Standard();
  // expert.xml of the exchange folder, else the shipped sample.
  QString ExpertXmlPath() const;
};

// Answers every question with its default button and writes its text to stderr and to a log.
class TBatchMessageSink : public ui::IMessageSink {
public:
  explicit TBatchMessageSink(const QString& logPath) : FLogPath(logPath) {}
  int Ask(const ui::TMessageRequest& request) override;
  // Writes one line to stderr and the log.
  void Log(const QString& line);
  int Count() const { return FCount; }

private:
  QString FLogPath;
  int FCount = 0;
};

// One analysis session: the data module, the model builder and the period choice.
class TExpertSession {
public:
  explicit TExpertSession(const TExpertFolders& folders);
  ~TExpertSession();
  TExpertSession(const TExpertSession&) = delete;
  TExpertSession& operator=(const TExpertSession&) = delete;

  // Loads the knowledge files and the dossier, takes the default periods and runs the analysis.
  // ecOk, or the exit code with Error() naming the file and what is wrong.
  int Start();
  // Reloads expert.xml, asks the default periods again and runs the analysis.
  int Reload();

  const TExpertFolders& Folders() const { return FFolders; }
  TDataModule1& Module() { return *FModule; }
  TExpertBuilder* Builder() { return FBuilder.get(); }
  TChoixPeriodes& Choix() { return FChoix; }
  const QString& Error() const { return FError; }

private:
  int RunModel();
  TExpertFolders FFolders;
  std::unique_ptr<TDataModule1> FModule;
  std::unique_ptr<TExpertBuilder> FBuilder;
  TChoixPeriodes FChoix;
  QString FError;
};

} // namespace zelvane::expert
