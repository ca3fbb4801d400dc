#include "main/imports/tests/ImportToolSupport.h"

namespace importtool {

// A program of the program folder (zvdossier, ZelvaneExpert) with the folders of `dir`, awaited at
// most `seconds`; a crash or a hang reads as code -1. Without `offscreen`, the tool runs as in a
// terminal without a display: no display named, no platform chosen.
TRun Tool(const QTemporaryDir& dir, const QStringList& arguments, const QString& program, int seconds, bool offscreen) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("ZELVANE_IPC_DIR"), dir.filePath(QStringLiteral("ipc")));
  if (offscreen) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  } else {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
  }
  env.remove(QStringLiteral("ZELVANE_PROGRAM_DIR"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/") + program, arguments);
  if (!p.waitForFinished(seconds * 1000)) {
    p.kill();
    p.waitForFinished();
    return {-1, {}, QStringLiteral("no end within %1 s").arg(seconds)};
  }
  if (p.exitStatus() != QProcess::NormalExit) return {-1, {}, QStringLiteral("crashed")};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The dossier's expert file as the tool writes it to `xml`, read back.
void ReadExpertXml(const QTemporaryDir& dir, const QString& dossier, const QString& xml, shared::TExpertXmlDocument& doc) {
  const TRun r = Tool(dir, {QStringLiteral("expert-xml"), dossier, xml});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  QString error;
  ASSERT_TRUE(doc.Load(xml, error)) << error.toStdString();
}

// A dossier parameter as `zvdossier load` lists it ("?" when absent; a text that reads as a number
// loses its mark).
QString LoadedParam(const QString& loadOut, qint64 code) {
  const QString key = QStringLiteral("\tParam_sav\t%1\t3000\t").arg(code);
  const qsizetype at = loadOut.indexOf(key);
  return at < 0 ? QStringLiteral("?") : loadOut.mid(at + key.size()).section(u'\n', 0, 0).remove(u'\'');
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The verdict's word for a rating out of 10: the qualifier thresholds of the appreciation on
// 2 x rating - 10 (-6 -3 -1 1 3 6 at the average level).
QString VerdictOf(double rating) {
  static const double bounds[] = {-6, -3, -1, 1, 3, 6};
  static const char* words[] = {"très fragile", "fragile", "un peu fragile", "équilibrée", "saine", "solide", "très solide"};
  int q = 6;
  for (int i = 0; i < 6; ++i)
    if (bounds[i] > rating * 2 - 10) {
      q = i;
      break;
    }
  return QString::fromUtf8(words[q]);
}

double Number(QString s) { return s.remove(QChar(0xA0)).remove(u' ').replace(u',', u'.').toDouble(); }

// Cells of the history's rows as `zvdossier load` lists them: "row\tcolumn" -> value.
QMap<QString, QString> HistoryCells(const QString& listing) {
  QMap<QString, QString> cells;
  for (const QString& line : listing.split(u'\n')) {
    const QStringList f = line.split(u'\t');
    if (f.size() == 5 && f[0] == QLatin1String("Historique") && f[1] == QLatin1String("Historique")) cells.insert(f[2] + u'\t' + f[3], f[4]);
  }
  return cells;
}

TPage Render(const QString& pdf, int page, const QString& prefix) {
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                       QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
  p.waitForFinished(60000);
  QFile f(prefix + QStringLiteral(".ppm"));
  TPage out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray data = f.readAll();
  // "P6 width height 255" then the pixels.
  QList<QByteArray> head;
  qsizetype at = 0;
  while (head.size() < 4 && at < data.size()) {
    while (at < data.size() && std::isspace(uchar(data[at]))) ++at;
    const qsizetype start = at;
    while (at < data.size() && !std::isspace(uchar(data[at]))) ++at;
    head << data.mid(start, at - start);
  }
  if (head.size() < 4 || head[0] != "P6") return out;
  out.Width = head[1].toInt();
  out.Height = head[2].toInt();
  out.Rgb = data.mid(at + 1);
  if (out.Rgb.size() < qsizetype(3) * out.Width * out.Height) out = {};
  return out;
}

// An xlsx package of one sheet whose XML parts are given, written by Python's zip module.
QString WriteXlsx(const QTemporaryDir& dir, const char* name, const std::string& sheet) {
  const QString path = dir.filePath(QLatin1String(name));
  const QString sheetFile = Write(dir, "sheet.xml", QByteArray::fromStdString(sheet));
  const int code = QProcess::execute(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral(
           "import sys, zipfile\n"
           "m = 'http://schemas.openxmlformats.org/'\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
           "    z.writestr('[Content_Types].xml', '<Types xmlns=\"' + m + 'package/2006/content-types\"/>')\n"
           "    z.writestr('_rels/.rels', '<Relationships xmlns=\"' + m + 'package/2006/relationships\"><Relationship Id=\"r1\" "
           "Type=\"' + m + 'officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>')\n"
           "    z.writestr('xl/workbook.xml', '<workbook xmlns=\"' + m + 'spreadsheetml/2006/main\" xmlns:r=\"' + m + "
           "'officeDocument/2006/relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>')\n"
           "    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"' + m + 'package/2006/relationships\"><Relationship "
           "Id=\"s1\" Type=\"' + m + 'officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
           "    z.write(sys.argv[2], 'xl/worksheets/sheet1.xml')\n"),
       path, sheetFile});
  return code == 0 ? path : QString();
}

std::string Nested(const std::string& name, int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<" + name + ">";
    close += "</" + name + ">";
  }
  return open + close;
}

// A label as compared between the note and the dossier: lower case, without spaces.
QString LabelKey(QString label) { return label.toLower().remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace importtool
