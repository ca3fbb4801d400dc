#pragma once
// The mosaic page: tables and graphs side by side in two to four panes, in layouts kept by name in
// the main INI file and, for the dossier, in a dossier parameter.
#include "main/output/reports/forms/OxSplit.h"
#include "main/shell/ZelvaneForm.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace zelvane::reports::forms {

class TConfirmMosaiq;
class TMosaiqueForm;

// What the graph window makes for a pane: a graph of `Kind` (break-even choice 0..2, else -1) owned
// by and shown in `Parent`, with `PopupMenu` as its chart's menu, no legend nor note, its title
// wrapped at 8 points, and made the current graph. Null when no graph can be made.
struct TGraphPaneRequest {
  int Kind = 0;
  int BreakEvenChoice = -1;
  QWidget* Parent = nullptr;
  QMenu* PopupMenu = nullptr;
};
using TGraphPaneFactory = std::function<QWidget*(const TGraphPaneRequest&)>;
// Until the graph window fills it, a graph pane leaves a line in the debug trace and is not made.
void SetGraphPaneFactory(TGraphPaneFactory factory);
QWidget* CreateGraphPane(const TGraphPaneRequest& request);

// The layout store bound to its mosaic.
class TMosaiqueProfile {
public:
  explicit TMosaiqueProfile(TMosaiqueForm& form) : FForm(form) {}
  void LoadNames();
  void SaveNames();
  // The dossier's layout text into the section of "doss.z6", applied when the mosaic shows.
  void LoadDossierLayout();
  void StoreDossierLayout(const QString& name);
  // False (and a message) for a name that cannot be kept.
  bool SaveProfile(const QString& name);
  void DeleteProfile(const QString& name);
  void ApplyProfile(const QString& name);

private:
  TMosaiqueForm& FForm;
};

class TMosaiqueForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TMosaiqueForm(QWidget* parent = nullptr);
  ~TMosaiqueForm() override;

  TMosaiqueProfile& Profile() { return *FProfile; }
  TOxSplit* oxSplit1() const { return FSplit; }
  QComboBox* hcbNames() const { return FNames; }
  QMenu* PopupMenu1() const { return FPopupMenu1; }
  QMenu* PopupMenu2() const { return FPopupMenu2; }
  QToolButton* sbSave() const { return FSave; }
  QToolButton* sbDel() const { return FDel; }
  TConfirmMosaiq& ConfirmMosaiq();
  // An item of the two menus by name, null when there is none.
  QAction* Item(const QString& name) const;
  int Zoom() const { return FZoom; }
  void SetZoom(int percent);
  QString CurrentLayoutItem() const { return FCurrentLayoutItem; }
  bool Loaded() const { return FLoaded; }
  void SetLoaded(bool on) { FLoaded = on; }

  void ReinitMosaique();
  void LoadDossierMosaique();
  // The main window shows the mosaic page.
  void PageShown();
  // A layout item (`n100` ... `n700`).
  void mn1Click(const QString& item);
  // A table of workbook `kind` into the current pane; `itemName` is what a layout keeps.
  void mTresClick(int kind, const QString& itemName);
  // A graph, a break-even graph or the three break-even graphs into the current pane.
  void Billansgrandesmasses1Click(const QString& itemName);
  void Touslesseuilsderentabilit1Click();
  // Runs a content item a layout names; false for a name that is no table or graph.
  bool RunContentItem(const QString& name);
  void SpeedButton1Click(); // re-arrangement
  void SpeedButton2Click(); // rotation
  void KeepAnnualPositions(bool save);
  void RefitPanes();
  void PopupMenu1Popup();
  void hcbNamesSelectionChange(const QString& text);
  void UpdateSaveDelete();
  // The splitter is entered: the mosaic becomes the active workspace.
  void oxSplit1Enter();
  // The go-to window's jump to a table of `kind`.
  int GoTo(int kind, const QString& caption);

protected:
  bool WindowMessage(app::TWindowMessageEvent& message) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void BuildControls();
  void BuildMenus();
  void DisplayModeChanged();
  void Designer();
  void EnableButtons();
  bool PageActive() const;

  int FZoom = 80;
  std::unique_ptr<TMosaiqueProfile> FProfile;
  QString FCurrentLayoutItem;
  bool FLoaded = false;
  bool FInside = false;
  TOxSplit* FSplit = nullptr;
  QComboBox* FNames = nullptr;
  QToolButton* FLayoutButton = nullptr;
  QToolButton* FContentButton = nullptr;
  QToolButton* FRearrange = nullptr;
  QToolButton* FRotate = nullptr;
  QToolButton* FSave = nullptr;
  QToolButton* FDel = nullptr;
  QMenu* FPopupMenu1 = nullptr;
  QMenu* FPopupMenu2 = nullptr;
  QHash<QString, QAction*> FItems;
  QPointer<TConfirmMosaiq> FConfirm;
};

// The one mosaic of the program, null before it is made.
TMosaiqueForm* MosaiqueForm();
// Makes the mosaic on the main window's page "tsMosaique" and fills the outputs' and the dossier
// files' mosaic entries.
void InstallMosaic();

} // namespace zelvane::reports::forms
