#include "shared/ExpertPacket.h"

#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace zelvane::shared {

namespace {

struct TSource {
  int Digit;
  const char* Range;
  int CodeStart; // from 0: the code text's eight characters start here
};

const char* const kFields[] = {"V1", "R1", "V2", "R2", "V3", "R3", "V4", "R4", "V5", "R5", "V6", "R6"};

void AddRows(TXMLROWDATAType rows, const sheet::TWorkbook& book, const TSource& source,
             const QList<std::pair<int, int>>& groups, QSet<long long>& seen, TExpertPacketResult& result) {
  sheet::TSheet* sheet = nullptr;
  sheet::TArea area;
  if (!book.NameArea(QLatin1String(source.Range), sheet, area) || !sheet) return;
  for (int r = area.Row1; r <= area.Row2; ++r) {
    const QString codeText = sheet->Text(r, area.Col1).trimmed();
    const QString label = sheet->Text(r, 1);
    if (codeText.isEmpty() || label.trimmed().isEmpty()) continue;
    // (first period, first column) pairs: periods from 1, two columns (value, ratio) each.
    QList<std::pair<int, QString>> values;
    for (const auto& [period, column] : groups)
      for (int k = 0; k < 6; ++k) {
        const QString v = sheet->Text(r, column + k);
        // A ratio column holds a figure; a note's mark beside a value is no ratio.
        if (k % 2 == 1 && sheet->Value(r, column + k).IsText()) continue;
        if (!v.isEmpty()) values.append({period * 2 - 2 + k, v});
      }
    if (values.isEmpty()) continue;
    TXMLROWType row = rows.Add();
    bool ok = false;
    const long long code = (QString::number(source.Digit) + codeText.mid(source.CodeStart, 8)).toLongLong(&ok);
    if (ok && codeText.size() >= source.CodeStart + 8) {
      row.SetCODE(code);
      if (seen.contains(code)) result.Traces << QStringLiteral("Duplicate code : %1").arg(code);
      seen.insert(code);
    } else
      result.Traces << QStringLiteral("bug %1").arg(r);
    row.SetLIBELLE(label);
    for (const auto& [index, v] : values) row.SetAttributeText(kFields[index], v);
    ++result.Rows;
  }
}

// The imposed rating: every exported period carries its cell, -1 (computed) where the dossier
// gives none (the history years, a dossier without forecast).
void ImposedRatingEverywhere(TXMLROWDATAType rows, int periods, TExpertPacketResult& result) {
  TXMLROWType row;
  for (int i = 0; i < rows.Count() && row.IsNull(); ++i)
    if (rows.Items(i).CODE() == kImposedRatingCode) row = rows.Items(i);
  if (row.IsNull()) {
    row = rows.Add();
    row.SetCODE(kImposedRatingCode);
    row.SetLIBELLE(QStringLiteral("Note globale imposée (-1 : note calculée)"));
    ++result.Rows;
  }
  for (int n = 1; n <= periods; ++n)
    if (row.V(n).trimmed().isEmpty()) row.SetV(n, QStringLiteral("-1"));
}

} // namespace

TExpertPacketResult BuildExpertPacket(TExpertXmlDocument& document, const TExpertPacketBooks& books) {
  TExpertPacketResult result;
  TXMLDATAPACKETType packet = document.NewDataPacket();
  const bool both = books.HistoryModule && books.ForecastModule;
  TXMLFIELDSType fields = packet.METADATA().FIELDS();
  TXMLFIELDType code = fields.Add();
  code.Setattrname(QStringLiteral("CODE"));
  code.Setfieldtype(QStringLiteral("string"));
  code.SetWIDTH(20);
  QStringList names{QStringLiteral("LIBELLE")};
  for (int k = 0; k < (both ? 12 : 6); ++k) names << QLatin1String(kFields[k]);
  for (const QString& n : names) {
    TXMLFIELDType f = fields.Add();
    f.Setattrname(n);
    f.Setfieldtype(QStringLiteral("bin.hex"));
    f.SetSUBTYPE(QStringLiteral("Text"));
    f.SetWIDTH(20);
  }
  TXMLPARAMSType params = packet.METADATA().PARAMS();
  params.SetDEFAULT_ORDER(1);
  params.SetPRIMARY_KEY(1);
  params.SetLCID(1033);
  TXMLROWDATAType rows = packet.ROWDATA();
  QSet<long long> seen;
  if (books.ForecastModule && books.Forecast) {
    const QList<std::pair<int, int>> groups{{both ? 4 : 1, 3}};
    AddRows(rows, *books.Forecast, {0, "compos_codes", 3}, groups, seen, result);
    AddRows(rows, *books.Forecast, {1, "decis_codes", 3}, groups, seen, result);
  }
  if (books.Annual) {
    QList<std::pair<int, int>> groups;
    if (books.HistoryModule) groups.append({1, 4});
    if (books.ForecastModule) groups.append({both ? 4 : 1, 10});
    AddRows(rows, *books.Annual, {2, "comptes_codes", 4}, groups, seen, result);
  }
  ImposedRatingEverywhere(rows, both ? 6 : 3, result);
  return result;
}

bool WriteExpertXml(const QString& path, const TExpertPacketBooks& books, QString& error, TExpertPacketResult* result) {
  TExpertXmlDocument document;
  const TExpertPacketResult r = BuildExpertPacket(document, books);
  if (result) *result = r;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    error = QStringLiteral("Impossible de créer le dossier de %1").arg(path);
    return false;
  }
  return document.Save(path, error);
}

} // namespace zelvane::shared
