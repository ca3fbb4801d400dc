#pragma once
// Dossiers made the way a firm makes them from a client's tax returns: interchanges written by the
// import tests' writer, read by `zvdossier import` into files named as a firm names them ("client42").
#include "main/imports/tests/EdiWriter.h"

#include <QDir>
#include <cmath>
#include <vector>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zelvane::print::test {

struct TImported {
  QString File;    // the dossier
  QString Company; // the name the returns give
  int Years = 0;   // history years with figures
};

// `zvdossier` of the program folder with its arguments; its error output when it fails.
inline QString RunZvdossier(const QString& programDir, const QStringList& arguments) {
  QProcess p;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(environment);
  p.start(programDir + QStringLiteral("/zvdossier"), arguments);
  if (!p.waitForFinished(120000)) return QStringLiteral("no end");
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError()) + u' ';
}

// A normal return of two years (one interchange a year), a simplified return of one year and one
// of two years (balanced), with a SIREN or a SIRET and no legal name; empty File when an import
// failed. With `base`, each dossier is that dossier (its forecast) with the returns imported.
inline std::vector<TImported> ImportedDossiers(const QString& programDir, const QString& folder, const QString& base = QString()) {
  using imports::testing::TEdiAmount;
  using imports::testing::TEdiReturn;
  using imports::testing::TEdiWriter;
  auto write = [&](const QString& name, const TEdiReturn& r) {
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
    return path;
  };
  auto amounts = [](const char* boxes, double scale, auto formOf) {
    QList<TEdiAmount> list;
    for (const QString& box : QString::fromLatin1(boxes).split(u';')) {
      const QString code = box.section(u' ', 0, 0), amount = box.section(u' ', 1);
      list.append({formOf(code), code, QString::number(qRound64(std::abs(amount.toDouble()) * scale)), amount.startsWith(u'-')});
    }
    return list;
  };
  // A joinery's accounts, box by box (balance sheet, income statement).
  static const char* normal = "FF 960000;FI 240000;FM 12000;FP 6000;FQ 1200;FU 360000;FV -6000;FW 180000;FX 24000;FY 300000;FZ 120000;"
                              "GA 72000;GC 4800;GE 2400;GL 1200;GR 14400;HB 9600;HF 7200;HK 36000;AN 60000;AP 360000;AQ 144000;"
                              "AR 480000;AS 300000;AT 72000;AU 36000;BF 12000;BL 96000;BR 72000;BS 4800;BX 240000;BY 7200;BZ 36000;"
                              "CD 24000;CF 60000;CH 6000;DA 120000;DD 12000;DG 240000;DH 4800;DI 115200;DP 18000;DU 300000;EH 36000;"
                              "DV 12000;DX 108000;DY 72000;DZ 6000;EA 12000;EB 6000";
  auto normalForm = [](const QString& code) {
    return QString::fromLatin1(code[0] < u'D' ? "2050" : code[0] < u'F' ? "2051" : code[0] < u'H' ? "2052" : "2053");
  };
  // A dossier from one return a closing date (the amounts scaled for each year), imported one by one.
  int returns = 0;
  auto import = [&](TImported d, const QString& siret, const std::vector<std::pair<const char*, double>>& closings, auto boxes) {
    if (!base.isEmpty() && !QFile::copy(base, d.File)) d.File.clear();
    for (const auto& [closing, scale] : closings) {
      TEdiReturn r;
      r.Name = d.Company;
      r.Siret = siret;
      r.Closing = QString::fromLatin1(closing);
      r.Amounts = boxes(scale);
      const QString edi = write(QStringLiteral("liasse-%1.edi").arg(++returns), r);
      if (!RunZvdossier(programDir, {QStringLiteral("import"), edi, d.File}).isEmpty()) d.File.clear();
    }
    return d;
  };
  // 2033-A: fixed assets, stocks, receivables, cash, capital, result, debts; 2033-B: sales, costs.
  auto simplified = [&](double scale) {
    return amounts("AG 80000;AL 12000;AP 25000;FA 20000;FF 18000;FQ 40000", scale, [](const QString&) { return QStringLiteral("2033A"); }) +
           amounts("BA 150000;BC 210000;BE 90000;BJ 60000;BL 110000", scale, [](const QString&) { return QStringLiteral("2033B"); });
  };
  std::vector<TImported> out;
  out.push_back(import({QDir(folder).filePath(QStringLiteral("client42.zt7")), QStringLiteral("MENUISERIE GIRAUD"), 2}, QStringLiteral("518274390"),
                       {{"20241231", 1.0}, {"20231231", 0.9}}, [&](double scale) { return amounts(normal, scale, normalForm); }));
  out.push_back(import({QDir(folder).filePath(QStringLiteral("client43.zt7")), QStringLiteral("BOULANGERIE MARTIN"), 1}, QStringLiteral("823456789"),
                       {{"20241231", 1.0}}, simplified));
  // An ironworks' balanced accounts in the simplified forms: assets 340 000 = equity 195 000 (a
  // result of 50 000) + debts 145 000; sales 480 000.
  auto ironworks = [&](double scale) {
    return amounts("AC 260000;BC 110000;AF 45000;AJ 95000;AK 12000;AM 38000;FA 50000;FC 5000;FE 90000;FG 50000;FL 60000;FN 55000;FP 30000",
                   scale, [](const QString&) { return QStringLiteral("2033A"); }) +
           amounts("BB 420000;BC 60000;BL 150000;BM -4000;BN 70000;BP 9000;BQ 120000;BR 48000;BS 22000;BZ 3000;CB 12000", scale,
                   [](const QString&) { return QStringLiteral("2033B"); });
  };
  out.push_back(import({QDir(folder).filePath(QStringLiteral("client44.zt7")), QStringLiteral("FERRONNERIE DUVAL"), 2}, QStringLiteral("79134682500021"),
                       {{"20241231", 1.0}, {"20231231", 0.8}}, ironworks));
  return out;
}

} // namespace zelvane::print::test
