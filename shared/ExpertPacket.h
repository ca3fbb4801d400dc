#pragma once
// The figures of the open dossier as expert.xml: the rows of the forecast components (digit 0),
// the general factors (1) and the annual accounts (2), each with its label and its value cells
// as the workbook shows them.
#include "shared/ExpertXml.h"

#include <QString>
#include <QStringList>

namespace zelvane::sheet {
class TWorkbook;
}

namespace zelvane::shared {

struct TExpertPacketBooks {
  const sheet::TWorkbook* Forecast = nullptr; // kind 2, both forecast ranges; null when its window is closed
  const sheet::TWorkbook* Annual = nullptr;   // kind 4
  bool HistoryModule = false;
  bool ForecastModule = false;
};

// The row of the rating imposed on the expert program (-1: the computed rating).
inline constexpr long long kImposedRatingCode = 123456789;

struct TExpertPacketResult {
  int Rows = 0;
  QStringList Traces; // duplicate and non-numeric codes
};

// Fills Document (a new packet). A row is written when its code and label cells are not empty
// and any of the value cells its modules give is not empty. The imposed rating's row carries
// every period, -1 where the dossier imposes nothing.
TExpertPacketResult BuildExpertPacket(TExpertXmlDocument& document, const TExpertPacketBooks& books);
// Builds and writes the file atomically; false with Error naming the file.
bool WriteExpertXml(const QString& path, const TExpertPacketBooks& books, QString& error,
                    TExpertPacketResult* result = nullptr);

} // namespace zelvane::shared
