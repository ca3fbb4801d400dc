#pragma once
// Variants of an example dossier written beside the tests, for the tests of several folders.
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <utility>

namespace zelvane::dossier::test {

// `example` with, in the first forecast year, 600,000 of fixed external charges and an investment
// of 1,500,000 in June that the treasury cannot meet, written to `path`; the path, or empty when
// it could not be written.
inline QString WriteStrainedExample(const QString& example, const QString& path) {
  QFile in(example);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QString xml = QString::fromUtf8(in.readAll());
  const qsizetype factors = xml.indexOf(QStringLiteral("<Fact_généraux>"));
  if (factors < 0) return {};
  for (const auto& [code, value] : {std::pair{"710100", "600000"}, std::pair{"730100", "1500000"}, std::pair{"730400", "6"}}) {
    const QRegularExpression cell(QStringLiteral("<_%1>.*?</_%1>").arg(QLatin1String(code)), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = cell.match(xml, factors);
    if (!m.hasMatch()) return {};
    xml.replace(m.capturedStart(), m.capturedLength(),
                QStringLiteral("<_%1><Valeur>%2</Valeur><Formule>%2</Formule></_%1>").arg(QLatin1String(code), QLatin1String(value)));
  }
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(xml.toUtf8()) < 0) return {};
  return path;
}

} // namespace zelvane::dossier::test
