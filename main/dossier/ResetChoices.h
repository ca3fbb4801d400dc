#pragma once
// The choices of the reset dialog without its window: the groups and boxes built from the open
// dossier, the selection buttons, the step count and the reset run in the dialog's order.
#include <QString>
#include <array>
#include <vector>

namespace zelvane::dossier {

// What the reset dialog reads of the open dossier and the routines it runs.
class IResetHost {
public:
  virtual ~IResetHost() = default;
  virtual bool HistoryModule() = 0;
  virtual bool ForecastModule() = 0;
  virtual bool TreasuryModule() = 0;
  virtual bool ValuationModule() = 0;
  virtual bool MakerSite() = 0;
  virtual bool HistoryWindow() = 0;
  virtual bool ComponentsWindow() = 0;
  virtual bool ForecastBook() = 0;
  virtual bool ValuationWindow() = 0;
  // "NbAnnee" of "Administrateur".
  virtual int YearCount() = 0;
  // The name of what fills history column i (the "param sav" text, extension included).
  virtual QString HistoryColumnName(int column) = 0;
  virtual QString ScenarioCaption(int index) = 0;
  struct TMethod {
    int Sheet = 0;   // number of the sheet in the valuation book
    QString Name;    // its name
    QString Caption; // cell B1
    QString Shown;   // cell AA1: "1" when selected for display
  };
  // One per entry of the valuation sheet table, in table order (entries without a sheet left out).
  virtual std::vector<TMethod> ValuationMethods() = 0;

  virtual void RazComponentsColumn(int column) = 0;
  virtual void RazFactorsColumn(int column) = 0;
  virtual void RazDisbursements() = 0;
  virtual void RazReceipts() = 0;
  virtual void RazTreasuryParams() = 0;
  virtual void RazSeasonality() = 0;
  virtual void RazHistoColumn(int column) = 0;
  virtual void RazDossierParams() = 0;
  // Restores a valuation method sheet, then recalculates the valuation book.
  virtual void RazValuationSheet(const QString& sheetName) = 0;
  virtual void Step() {} // one step of the progress dialog
};

class TResetChoices {
public:
  enum TGroupKind { gkHistory, gkComponents, gkFactors, gkValuation };
  struct TBox {
    QString Caption;
    bool Enabled = true;
    bool Checked = true;
    bool Blue = false; // valuation method not selected for display
    int Column = 0;    // history or scenario column 1..3
    int Sheet = 0;     // valuation method: sheet number
    QString SheetName;
  };
  struct TGroup {
    TGroupKind Kind;
    QString Caption;
    bool Enabled = true;
    std::vector<TBox> Boxes;
  };
  enum TTreasury { tParams, tReceipts, tDisbursements, tSeasonality };

  // The reset routines take columns 1 to 3: never more boxes per group, whatever "NbAnnee" says.
  static constexpr int kMaxColumns = 3;

  static TResetChoices Build(IResetHost& host);

  std::vector<TGroup> Groups;
  bool TreasuryVisible = false;
  std::array<bool, 4> Treasury{};
  bool Parametres = true; // "Identité du dossier"
  bool Label1Visible = false;

  void CheckAll(bool on);            // "T&ous" / "A&ucun"
  void ToggleGroup(size_t group);    // a group button
  void ToggleTreasury();
  void ToggleDivers() { Parametres = !Parametres; }
  bool OkEnabled() const;            // `MiseAJourBoutons`
  int StepCount(IResetHost& host) const;

  struct TOutcome {
    bool HistoryReset = false;
    bool ValuationReset = false;
  };
  // Runs the checked resets in the dialog's order (the confirmation is the caller's).
  TOutcome Run(IResetHost& host) const;

  // History column caption: the name without its file extension.
  static QString WithoutExtension(const QString& name);

private:
  TGroup* Find(TGroupKind kind);
  const TGroup* Find(TGroupKind kind) const;
};

} // namespace zelvane::dossier
