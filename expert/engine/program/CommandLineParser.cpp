#include "expert/engine/program/CommandLineParser.h"

namespace zelvane::expert {

TCommandLineParser::TCommandLineParser(const QStringList& arguments) : FArguments(arguments) {
  if (!arguments.isEmpty()) FItems << arguments.first();
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments.at(i);
    if (!a.startsWith(QLatin1Char('/'))) continue;
    QString item = a.mid(1);
    if (item.endsWith(QLatin1Char(' '))) item.chop(1);
    FItems << item;
  }
}

bool TCommandLineParser::HasSwitch(const QString& name) const {
  for (int i = 1; i < FItems.size(); ++i)
    if (FItems.at(i).compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TCommandLineParser::GetValue(const QString& name) const {
  for (int i = 1; i < FItems.size(); ++i) {
    const QString& item = FItems.at(i);
    const int eq = item.indexOf(QLatin1Char('='));
    if (eq >= 0 && item.left(eq).compare(name, Qt::CaseInsensitive) == 0) return item.mid(eq + 1);
  }
  return {};
}

bool TCommandLineParser::HasPlainSwitch(const QString& name) const {
  for (int i = 1; i < FArguments.size(); ++i) {
    const QString& a = FArguments.at(i);
    if ((a.startsWith(QLatin1Char('-')) || a.startsWith(QLatin1Char('/'))) &&
        a.mid(1).compare(name, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

namespace {

QString TrimControls(QString s) {
  s.remove(QLatin1Char('"'));
  int b = 0, e = s.size();
  while (b < e && s.at(b).unicode() <= 32) ++b;
  while (e > b && s.at(e - 1).unicode() <= 32) --e;
  return s.mid(b, e - b);
}

} // namespace

TLaunchSettings ReadLaunchSettings(const TCommandLineParser& parser) {
  TLaunchSettings s;
  s.bZelvane7 = parser.HasPlainSwitch(QStringLiteral("ZELVANE7"));
  s.bListeFacteurs = parser.HasPlainSwitch(QStringLiteral("CorvaneFacteursExplicatifsListe"));
  s.bListeCriteres = parser.HasPlainSwitch(QStringLiteral("CorvaneFacteursExplicatifsCriteres"));
  if (const int vue = parser.GetValue(QStringLiteral("VUE")).toInt(); vue >= 1 && vue <= 3) s.Vue = vue;
  if (parser.HasSwitch(QStringLiteral("KESTRANE"))) {
    s.bModeKestrane = true;
    s.bGenereRapport = parser.HasSwitch(QStringLiteral("CorvaneGenerateReport"));
    if (s.bGenereRapport) {
      // The whole value: not cut at a length, where a cut path would write elsewhere.
      s.NomFichierRapport = TrimControls(parser.GetValue(QStringLiteral("FILENAME")));
      s.bDefinition = parser.HasSwitch(QStringLiteral("DEFINITION"));
      s.RapportCourtTexte = parser.HasSwitch(QStringLiteral("COURT")) ? QStringLiteral("1") : QStringLiteral("0");
      const bool pdf = parser.HasSwitch(QStringLiteral("PDF")), doc = parser.HasSwitch(QStringLiteral("DOC"));
      s.FormatRapport = pdf && doc ? QStringLiteral("2") : pdf ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (!s.NomFichierRapport.isEmpty() && !s.RapportCourtTexte.isEmpty() && !s.FormatRapport.isEmpty()) {
      s.RapportCourtNum = s.RapportCourtTexte.toInt();
      s.bRapportLong = s.RapportCourtNum == 0;
    } else {
      s.ParametresInsuffisants = true;
    }
  }
  if (s.bZelvane7 && !s.bModeKestrane && parser.Arguments().size() >= 3) {
    bool ok = false;
    const long long handle = parser.Arguments().at(2).trimmed().toLongLong(&ok);
    s.HandleZelvane = ok ? handle : 0;
  }
  if (s.ReportMode() && !s.ParametresInsuffisants) s.bRapportLong = parser.HasSwitch(QStringLiteral("LONG"));
  return s;
}

} // namespace zelvane::expert
