#pragma once
// Trevix mode: the vendor-database view's choices (language, country format, rows at zero, the
// side of uncalled capital), the masking of its presentation rows, the Internet login of the
// vendor database, and the start of the vendor's selection and export programs.
#include "main/imports/KorvaObj.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::imports {

struct TTrevixParams {
  int Language = 1;      // 1..6
  int Country = 1;       // 1..6
  bool ZeroRows = false; // rows whose value is 0 shown
  bool Passif = false;   // uncalled capital on the liabilities side
};

class TTrevixMode {
public:
  static const QStringList& Languages();
  static const QStringList& Countries();

  // On sheet "Présentation" of the vendor-database book, from row 5: hidden exactly when column 12 is 0.
  static void HidePresentationRows(sheet::TBook& book);
  static void ShowPresentationRows(sheet::TBook& book);

  static TTrevixParams ReadParams(sheet::TBook& book);
  // True when the cell changed (the caller recalculates).
  static bool SetVendorLanguage(sheet::TBook& book, int tag);
  static bool SetVendorCountry(sheet::TBook& book, int tag);
  // Writes what differs; true when the book needs a recalculation and the rows their masking.
  static bool ApplyParams(sheet::TBook& book, const TTrevixParams& params);

  // The language and the country format (tags 1..6) that follow a vendor-database load by the
  // country chosen for it ("France", "Belgique", "Grande-Bretagne"); none (0) for the others.
  struct TCountryView {
    int Language = 0;
    int Country = 0;
  };
  static TCountryView ViewOfLoadedCountry(const QString& country);

  // Section "Korva" ("user", password in the secret store), korva32.ini "api"/"remote" and
  // "user"/"InternetUsername". `ask` fills a missing user or password (false: cancelled, left empty).
  static TKorvaLogin ReadKorvaInternetLogin(const std::function<bool(QString& user, QString& password)>& ask);

  // The vendor's programs: "Programmes" of section "trevix" names their folder. An empty text when
  // they ran (or nothing was to run), else the message naming what is missing.
  struct TLaunch {
    QString Program;
    QStringList Arguments;
    QString Folder;
  };
  // The export's command from section "trevix" ("select", "entreprise", "devise", "pays", "N",
  // "N-1", "N-2"); an empty program when no company was selected.
  static TLaunch ExportCommand(const QString& programFolder);
  static QString LaunchVendorExport(bool runSelection, const std::function<int(const TLaunch&)>& runAndWait);
};

} // namespace zelvane::imports
