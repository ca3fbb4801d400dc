#pragma once
// The page set-up of a sheet.
#include <QString>

namespace zelvane::sheet {

struct TPrintSettings {
  QString PrintArea;    // "$A$1:$H$40" (several areas joined by ","), empty: the used area
  QString PrintTitles;  // rows and/or columns repeated on every page: "$1:$3", "$A:$B", "$A:$B,$1:$3"
  // Margins in inches.
  double MarginLeft = 0.75, MarginRight = 0.75, MarginTop = 1, MarginBottom = 1;
  double MarginHeader = 0.5, MarginFooter = 0.5;
  // With their & codes ("&L&10&Babc&C&8&R&8Page &P+9").
  QString Header, Footer;
  bool Landscape = false;
  int Scale = 100;      // percent, 10..400
  bool FitToPage = false;
  int FitWide = 1, FitTall = 1; // pages; 0: as many as needed
  bool CenterHorizontally = false, CenterVertically = false;
  bool BlackAndWhite = false;
  bool GridLines = false;
  int PaperSize = 0;    // the spreadsheet files' paper code (9: A4); 0: none named
  bool operator==(const TPrintSettings&) const = default;
};

} // namespace zelvane::sheet
