#pragma once
// The expert program's command line: switch items ("/NAME" or "/NAME=value" arguments) and
// plain switches ("-NAME" or "/NAME" arguments), and the report settings they give.
#include <QString>
#include <QStringList>

namespace zelvane::expert {

class TCommandLineParser {
public:
  // `arguments`: the process's arguments, program path first. Every argument that begins with
  // "/" is one item (without its "/", one trailing blank removed); other arguments are not items,
  // so a path value keeps its own "/".
  explicit TCommandLineParser(const QStringList& arguments);

  const QStringList& Items() const { return FItems; }
  const QStringList& Arguments() const { return FArguments; }
  // An item equal to `name`, without regard to case.
  bool HasSwitch(const QString& name) const;
  // All after the first "=" of the first item whose part before it equals `name` (any case);
  // empty when none.
  QString GetValue(const QString& name) const;
  // A separate argument "-name" or "/name", without regard to case.
  bool HasPlainSwitch(const QString& name) const;

private:
  QStringList FArguments, FItems;
};

// What the command line asks of a run.
struct TLaunchSettings {
  bool bZelvane7 = false;          // started by the main application or the launcher
  long long HandleZelvane = 0;     // the main application's window, 0 when not given or not a number
  bool bModeKestrane = false;
  bool bGenereRapport = false;
  bool bDefinition = false;
  QString NomFichierRapport;
  QString RapportCourtTexte;
  int RapportCourtNum = 0;
  QString FormatRapport;
  bool bRapportLong = false;       // "LONG", taken by the main window in every report mode
  bool bListeFacteurs = false;     // "CorvaneFacteursExplicatifsListe"
  bool bListeCriteres = false;     // "CorvaneFacteursExplicatifsCriteres"
  bool ParametresInsuffisants = false;
  int Vue = 0;                     // "/VUE=n": the view to show once the dossier is read (1 to 3)

  // A run that writes a report without anybody to answer questions.
  bool ReportMode() const { return bModeKestrane || bListeFacteurs || bListeCriteres; }
};

inline const QString kParametresInsuffisants = QStringLiteral("Les paramètes ont insuffisants");

TLaunchSettings ReadLaunchSettings(const TCommandLineParser& parser);

} // namespace zelvane::expert
