#pragma once
// The graph print dialog, a borderless form on top of the others: the graphs to print, one per
// page or all on one page, thumbnails.
//
// The graph windows' print button plugs in here: PrintGraphs(charts, parent) lists the charts
// (each under its window's title) and shows the dialog; PrintGraphEntries does the same for
// entries of its own (a break-even graph gives three entries, one per scenario under the title its
// page prints, whose Show sets the graph's choice before it is drawn).
#include "main/output/reports/GraphPrint.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QListWidget;
class QPrinter;
class QPushButton;

namespace zelvane::reports::forms {

class TGraphPrint : public QDialog {
  Q_OBJECT
public:
  explicit TGraphPrint(QWidget* parent = nullptr);

  QListWidget* CheckListBox1;
  QCheckBox *CheckBox1, *ckMosaique, *ckVignette;
  QPushButton *btImprimer, *Button3;

  // The printer dialog; false when cancelled.
  std::function<bool(QPrinter&)> AskPrinter;

  void SetEntries(std::vector<TGraphPrintEntry> entries);
  // The checked entries and the choices, with the dossier's header and footer parts.
  TGraphPrintJob Job() const;
  void btImprimerClick();

private:
  void UpdatePrintButton();
  std::vector<TGraphPrintEntry> FEntries;
};

// From a graph window's print button `anchor`: the dialog below it, "&Tous" checked.
void PrintGraphEntries(std::vector<TGraphPrintEntry> entries, QWidget* parent, QWidget* anchor = nullptr);
void PrintGraphs(const std::vector<chart::TChart*>& charts, QWidget* parent);

} // namespace zelvane::reports::forms
