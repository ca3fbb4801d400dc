#include "expert/engine/EngineSupport.h"

#include "expert/engine/knowledge/LenientNumber.h"
#include "platform/ui/Dialogs.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <cmath>

namespace zelvane::expert {

QString FormatTexte(const QString& format, const QStringList& args) {
  QString out;
  out.reserve(format.size() + 32);
  int next = 0;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c != QLatin1Char('%') || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const QChar k = format.at(i + 1);
    if (k == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
    } else if (k == QLatin1Char('s')) {
      if (next >= args.size())
        throw EExpertError(QStringLiteral("Format '%1' incorrect ou incompatible avec l'argument").arg(format));
      out += args.at(next++);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Silent unless the debug output of "zelvane.expert" is switched on (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcExpertTraces, "zelvane.expert", QtWarningMsg)

void TraceDebug(const QString& text) { qCDebug(lcExpertTraces).noquote() << text; }

void MessageErreur(const QString& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK); }

long long ArrondiPair(Extended v) { return static_cast<long long>(std::nearbyintl(v)); }

QStringList EntreesVirgule(const QString& text) {
  if (text.trimmed().isEmpty()) return {};
  return text.split(QLatin1Char(','));
}

Extended EntreeEtendue(const QStringList& entries, int k) {
  if (k < 1 || k > entries.size()) return 0;
  const QString entry = entries.at(k - 1).trimmed();
  return entry.isEmpty() ? 0 : StrToFloatLenient(DotToDecimal(entry));
}

int RangEtendu(Extended x, int count) {
  long long k = ArrondiPair(x) + 1;
  if (count < k) k = count;
  if (k <= 0) k = 1;
  return int(k);
}

QString Typographie(QString texte) {
  static const QRegularExpression pourcent(QStringLiteral("(\\d)[ \\x{a0}\\x{202f}]?%"));
  static const QRegularExpression milliers(QStringLiteral("(\\d[ \\x{a0}\\x{202f}]?)K[ \\x{a0}]([A-Z]{3}\\b|\\x{20ac})"));
  texte.replace(pourcent, QStringLiteral("\\1\u00A0%"));
  texte.replace(milliers, QStringLiteral("\\1k\u00A0\\2"));
  return texte;
}

} // namespace zelvane::expert
