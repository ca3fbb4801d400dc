#include "platform/script/ScriptEvaluation.h"

#include <new>

namespace zelvane::script {

const QString TScriptEvaluation::SampleScript =
    QStringLiteral("if 'toto' <> 'toto' then Print('Différent') else Print('Pareil')");
const QString TScriptEvaluation::IniSection = QStringLiteral("TfrmScriptEval");

namespace {

// INI values are single lines: line breaks and backslashes are escaped.
QString Escape(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == QLatin1Char('\\'))
      out += QLatin1String("\\\\");
    else if (c == QLatin1Char('\r'))
      out += QLatin1String("\\r");
    else if (c == QLatin1Char('\n'))
      out += QLatin1String("\\n");
    else
      out += c;
  }
  return out;
}

QString Unescape(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\\') || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const QChar n = text.at(++i);
    out += n == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : n == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : n;
  }
  return out;
}

void WriteList(ini::TIniFile& ini, const QString& name, const QStringList& items) {
  const QString section = TScriptEvaluation::IniSection;
  const int before = ini.ReadInteger(section, name + QLatin1String(".Count"), 0);
  ini.WriteInteger(section, name + QLatin1String(".Count"), int(items.size()));
  for (int i = 0; i < items.size(); ++i)
    ini.WriteString(section, QStringLiteral("%1.Item%2").arg(name).arg(i), Escape(items[i]));
  for (int i = int(items.size()); i < before; ++i)
    ini.DeleteKey(section, QStringLiteral("%1.Item%2").arg(name).arg(i));
}

QStringList ReadList(const ini::TIniFile& ini, const QString& name, int limit) {
  const QString section = TScriptEvaluation::IniSection;
  const int count = std::clamp(ini.ReadInteger(section, name + QLatin1String(".Count"), 0), 0, limit);
  QStringList items;
  for (int i = 0; i < count; ++i)
    items << Unescape(ini.ReadString(section, QStringLiteral("%1.Item%2").arg(name).arg(i), QString()));
  return items;
}

} // namespace

TScriptEvaluation::TScriptEvaluation(TScriptEngine& engine)
    : Script(SampleScript), FRunner(engine), FHistory{SampleScript} {}

TScriptEvaluation::TResult TScriptEvaluation::Calcul(const QString& script) {
  Script = script;
  if (!FHistory.contains(script)) {
    FHistory.prepend(script);
    while (FHistory.size() > MaxHistory)
      FHistory.removeLast();
  }
  TResult result;
  result.Status << QStringLiteral("OK");
  try {
    const TScriptProgram& program = FRunner.Run(script);
    if (program.HasErrors())
      result.Status << program.Messages();
    else
      result.Output = program.Output();
  } catch (const std::bad_alloc&) {
    result.Status << QStringLiteral("Runtime Error: Out of memory");
  } catch (const std::exception& e) {
    result.Status << QStringLiteral("Runtime Error: ") + QString::fromUtf8(e.what());
  }
  return result;
}

void TScriptEvaluation::RemoveFromHistory(int index) {
  if (index >= 0 && index < FHistory.size())
    FHistory.removeAt(index);
}

void TScriptEvaluation::SaveState(ini::TIniFile& ini) const {
  WriteList(ini, QStringLiteral("Memo1.Lines"), Script.split(QLatin1Char('\n')));
  WriteList(ini, QStringLiteral("MRU.Items"), FHistory);
}

void TScriptEvaluation::RestoreState(const ini::TIniFile& ini) {
  if (!ini.ValueExists(IniSection, QStringLiteral("MRU.Items.Count")))
    return;
  Script = ReadList(ini, QStringLiteral("Memo1.Lines"), 100000).join(QLatin1Char('\n'));
  FHistory = ReadList(ini, QStringLiteral("MRU.Items"), MaxHistory);
}

} // namespace zelvane::script
