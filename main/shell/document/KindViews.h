#pragma once
// The view set-up of each document-window kind: the data area up to an end marker of the model,
// frozen title rows and columns, hidden headings and tabs, protection; and developer mode, which
// lifts all of that.
#include <QString>

namespace zelvane::app {

class TMDIChildForm;

struct TInfoRec {
  int Sheet = 1;
  QString End;     // the first cell outside the data area (a name or a reference); empty: the last used cell
  int FixedCols = 0;
  int FixedRows = 0;
};

inline const TInfoRec kHistoryView{1, QStringLiteral("histo_end"), 2, 16};
inline const TInfoRec kComponentsView{1, QStringLiteral("compos_end"), 2, 10};
inline const TInfoRec kGeneralFactorsView{3, QStringLiteral("fact_end"), 2, 10};
inline const TInfoRec kAnnualAccountsView{1, QStringLiteral("comptes_end"), 3, 17};
inline const TInfoRec kAnnualTaxFormsView{3, QStringLiteral("cerfa_end"), 0, 0};
inline const TInfoRec kTreasuryView{1, QStringLiteral("tres_end"), 2, 9};
inline const TInfoRec kVendorView{2, QStringLiteral("trevix_end"), 2, 4};

// Applies one record to both views of the window; an error abandons that view only.
void ApplyChildView(TMDIChildForm& window, const TInfoRec& view);
// The records of the window's kind.
void ApplyKindView(TMDIChildForm& window);
void SwitchToUserMode();
void SwitchToDeveloperMode();

} // namespace zelvane::app
