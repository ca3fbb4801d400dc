#pragma once
// The helpers of the tests of the road without a window: the programs of the program folder run
// with a test's folders, and the readers of what they write (PDF text and pixels, listings, xlsx).
#include "main/dossier/DossierLock.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/imports/tests/TestFiles.h"
#include "main/output/print/tests/ImportedDossiers.h"
#include "shared/ExpertXml.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

using namespace zelvane;

namespace importtool {

struct TRun {
  int Code = -1;
  QString Out, Err;
};

// A program of the program folder (zvdossier, ZelvaneExpert) with the folders of `dir`, awaited at
// most `seconds`; a crash or a hang reads as code -1. Without `offscreen`, the tool runs as in a
// terminal without a display: no display named, no platform chosen.
TRun Tool(const QTemporaryDir& dir, const QStringList& arguments, const QString& program = QStringLiteral("zvdossier"),
          int seconds = 120, bool offscreen = true);

using imports::testing::Write;

// The dossier's expert file as the tool writes it to `xml`, read back.
void ReadExpertXml(const QTemporaryDir& dir, const QString& dossier, const QString& xml, shared::TExpertXmlDocument& doc);

// A dossier parameter as `zvdossier load` lists it ("?" when absent; a text that reads as a number
// loses its mark).
QString LoadedParam(const QString& loadOut, qint64 code);

QString PdfText(const QString& pdf);

// The verdict's word for a rating out of 10: the qualifier thresholds of the appreciation on
// 2 x rating - 10 (-6 -3 -1 1 3 6 at the average level).
QString VerdictOf(double rating);

double Number(QString s);

// Cells of the history's rows as `zvdossier load` lists them: "row\tcolumn" -> value.
QMap<QString, QString> HistoryCells(const QString& listing);

// A page rendered by pdftoppm at 144 dpi (2 pixels a point), read from its PPM file.
struct TPage {
  int Width = 0, Height = 0;
  QByteArray Rgb;
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(Rgb.constData()) + 3 * (qsizetype(y) * Width + x);
    return p[0] + p[1] + p[2] < 250;
  }
};

TPage Render(const QString& pdf, int page, const QString& prefix);

// An xlsx package of one sheet whose XML parts are given, written by Python's zip module.
QString WriteXlsx(const QTemporaryDir& dir, const char* name, const std::string& sheet);

std::string Nested(const std::string& name, int depth);

// A label as compared between the note and the dossier: lower case, without spaces.
QString LabelKey(QString label);

} // namespace importtool
