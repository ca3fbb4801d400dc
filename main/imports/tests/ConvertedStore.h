#pragma once
// A vendor table store written by the export converter: one export per company, three years given
// newest first, the closing dates, months and registration number, then account codes.
#include "converter/core/ConversionRun.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace zelvane::imports::testing {

class TNoQuestions : public converter::IConversionHost {
public:
  std::optional<char> ChooseSeparator() override { return ','; }
};

struct TExportCompany {
  QByteArray Name, Registration;   // registration: fourteen digits
  QList<QPair<QByteArray, QList<double>>> Codes;  // code, values of 2003, 2002, 2001
};

inline QByteArray ExportText(const TExportCompany& c) {
  QByteArray text = "\"" + c.Name + "\",\"\",\"2003\",\"2002\",\"2001\"\r\n";
  text += "\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2002\",\"31/12/2001\"\r\n\"1\",\"NB MOIS\",12,12,12\r\n";
  text += "\"1\",\"-10\"," + c.Registration + "," + c.Registration + "," + c.Registration + "\r\n";
  for (const auto& [code, values] : c.Codes) {
    text += "\"1\",\"" + code + "\"";
    for (const double v : values) text += "," + QByteArray::number(v, 'f', 2);
    text += "\r\n";
  }
  return text;
}

// Converts the exports into `folder` (the database's sub-folder); false when the converter failed.
inline bool WriteConvertedStore(const QString& inputFolder, const QString& folder, const QList<TExportCompany>& companies) {
  QDir().mkpath(folder);
  QDir().mkpath(inputFolder);
  QStringList files;
  for (int i = 0; i < companies.size(); ++i) {
    const QString path = inputFolder + QStringLiteral("/in%1.asc").arg(i);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(ExportText(companies[i]));
    files << path;
  }
  TNoQuestions host;
  converter::TConversionRun run(files, folder, {}, [](int id) { return QString::number(id); }, &host);
  run.Run();
  return run.ErrorCount() == 0;
}

} // namespace zelvane::imports::testing
