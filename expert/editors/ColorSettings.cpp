#include "expert/editors/ColorSettings.h"

#include "expert/engine/ExpertDefs.h"
#include "platform/ini/IniFile.h"

namespace zelvane::expert::editors {

namespace {
QString Cle(int i) { return QStringLiteral("RzButton%1.Color").arg(i + 1); }
} // namespace

QString TColorSettings::Echappe(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('%')) out += QStringLiteral("%25");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("%0D");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("%0A");
    else out += c;
  }
  return out;
}

QString TColorSettings::Restitue(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('%') && i + 2 < text.size()) {
      bool ok = false;
      const int code = text.mid(i + 1, 2).toInt(&ok, 16);
      if (ok && (code == 0x25 || code == 0x0D || code == 0x0A)) {
        out += QChar(code);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void TColorSettings::Charge(const QString& iniFile) {
  const ini::TIniFile ini(iniFile);
  for (int i = 0; i < 6; ++i) Couleurs[std::size_t(i)] = unsigned(ini.ReadInteger(kSection, Cle(i), int(Couleurs[std::size_t(i)])));
  CustomColors = ini.ReadString(kSection, QStringLiteral("ColorDialog1.CustomColors"), CustomColors);
  CouleurDialogue = unsigned(ini.ReadInteger(kSection, QStringLiteral("ColorDialog1.Color"), int(CouleurDialogue)));
  Memo = Restitue(ini.ReadString(kSection, QStringLiteral("Tx.RTFSelText"), Echappe(Memo)));
}

bool TColorSettings::Enregistre(const QString& iniFile) const {
  ini::TIniFile ini(iniFile);
  QList<ini::TIniValue> values;
  for (int i = 0; i < 6; ++i) values.append({kSection, Cle(i), QString::number(int(Couleurs[std::size_t(i)]))});
  values.append({kSection, QStringLiteral("ColorDialog1.CustomColors"), CustomColors});
  values.append({kSection, QStringLiteral("ColorDialog1.Color"), QString::number(int(CouleurDialogue))});
  values.append({kSection, QStringLiteral("Tx.RTFSelText"), Echappe(Memo)});
  return ini.WriteStrings(values);
}

void TColorSettings::Applique() const { Defs().CouleursZones = Couleurs; }

} // namespace zelvane::expert::editors
