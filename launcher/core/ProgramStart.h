#pragma once
// How a program of the list is started, the watch of the suite's windows, and the version-age notice.
#include "launcher/core/LauncherSettings.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

namespace zelvane::launcher {

enum class TProgramKind { MainApplication, TeachingRuntime, Expert, Other };

// By the program's file name: "Zelvane7" or "zelvane7.exe" exactly is the main application,
// "runzvw" or "runzvw.exe" exactly the teaching runtime, "ZelvaneExpert" (".exe" or not) in any
// case the expert program; anything else is another program.
TProgramKind ClassifyProgram(const QString& path);

struct TStartPlan {
  TProgramKind Kind = TProgramKind::Other;
  QString Program;
  QStringList Arguments;
  QString WorkingFolder;
  bool ShowSplash = false;  // and wait until the program's window answers
};

// The start of a listed program: never through a shell; the "Parametres" of the entry are split as
// a command line is and used only for other programs.
TStartPlan MakeStartPlan(const TApplicationEntry& entry);

// How long the launcher waits for the main application's window to answer after starting it.
constexpr int kReadyWaitMs = 20000;
// The watch period: the launcher ends within a second of the last program of the suite.
constexpr int kWatchIntervalMs = 1000;
// Input into the launcher this recent keeps it open (someone is using it).
constexpr int kInUseMs = 5000;

// Window classes whose windows keep the launcher running.
const QStringList& WatchedWindowClasses();
// True while a window of any watched class exists; `findWindow` gives 0 when none exists.
bool SuiteWindowExists(const std::function<qint64(const QString& className)>& findWindow);

// The notice shown when the first listed main application ("zelvane7" in any case) is more than
// 180 days old; empty otherwise.
// `notice` and `contact` are its two sentences in the interface language.
QString VersionAgeNotice(const QStringList& paths, const QDateTime& now,
                         const std::function<QDateTime(const QString& path)>& lastWrite,
                         const QString& notice = QStringLiteral("Votre version de ZELVANE a plus de 6 mois. Une nouvelle version est sans doute disponible."),
                         const QString& contact = QStringLiteral("Veuillez contacter MIRTOLAN au 01 23 45 67 89, pour obtenir une mise à jour."));

} // namespace zelvane::launcher
