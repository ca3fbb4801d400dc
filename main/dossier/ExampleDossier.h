#pragma once
// The example dossiers shipped with the program, written at build time from a short text source
// by the dossier writer, so that their figures always sit on the models' codes.
//
// Source lines ("#" starts a comment, "..." quotes a token, "" inside for one quote):
//   include FILE                   reads another source (path relative to this one)
//   variant normal|simplified      the history model
//   modules history forecast treasury valuation   the modules of the dossier (history by default)
//   name "text"                    the dossier name
//   comments "text"                the dossier comments ("\n" starts a line)
//   param CODE "text"              a dossier parameter, as typed
//   box BOX V1 V2 V3               history input by tax-form box, columns 1 to 3 ("-": left as is)
//   code ROW V1 V2 V3              history input by row code
//   cell BOOK SHEET ROW COL VALUE  any input cell by its codes (BOOK: the table name, "decis.ztw")
#include <QString>
#include <QStringList>
#include <vector>

namespace zelvane::dossier {

class TExampleDossier {
public:
  struct TLine {
    QString File;
    int Number = 0;
    QStringList Tokens;
  };
  // The lines of `source` and its includes; false with `error` naming the file and line.
  static bool Read(const QString& source, std::vector<TLine>& lines, QString& error);
  // Opens the models of `programFolder`, applies the lines, recalculates and saves `output`.
  // False with `error` naming the line (an unknown code or box) or the write failure.
  static bool Write(const QString& source, const QString& programFolder, const QString& output, QString& error);
  // Splits a line into tokens (quotes, "" and the comment rule).
  static QStringList Tokens(const QString& line);
};

} // namespace zelvane::dossier
