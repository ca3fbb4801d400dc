#pragma once
// Lays a style model over the open dossier books: palettes, one format per element, and the passes
// that walk each book's level-code column. Only the elements whose style differs from the formatting
// of the parameter book's style ranges are formatted again.
#include "main/settings/StyleModel.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>
#include <QList>

namespace zelvane::sheet {
class TBook;
struct TCellFormat;
} // namespace zelvane::sheet

namespace zelvane::settings {

class TCellWriter;

// The screen's colour depth; tests set it (nullopt: the screen's again).
int ColourDepth();
void SetColourDepth(std::optional<int> depth);

// A model colour (0x00BBGGRR) as the books hold it (0xRRGGBB), and back.
std::uint32_t BookColour(quint32 modelColour);
quint32 ModelColour(std::uint32_t bookColour);

// The workbook control's border numbers 1, 2, 3 and -1 on our edges: the left edge, the bottom
// rule, the right edge, and the whole outline.
std::vector<int> BorderEdges(int number);

// A cell format of the style application: only the parts that are set reach a cell; its number
// format, alignment and protection stay.
struct TStyleFormat {
  std::optional<QString> FontName;
  std::optional<int> SizeTwips;
  std::optional<bool> Bold, Italic, Underline;
  std::optional<std::uint32_t> FontColor;
  std::optional<int> Pattern;
  std::optional<std::uint32_t> Foreground;
  std::array<std::optional<int>, 4> BorderStyle;
  std::array<std::optional<std::uint32_t>, 4> BorderColor;
  void SetBorder(int number, int style);
  void SetBorderColor(int number, std::uint32_t colour);
  void ApplyTo(sheet::TCellFormat& format) const;
};

// What the application needs of the main window and the document windows.
class IStyleHost {
public:
  virtual ~IStyleHost() = default;
  // The style editor exists (the call comes from its OK button): it is hidden, no depth check.
  virtual bool EditorOpen() { return false; }
  virtual void HideEditor() {}
  // The style-choice dialog for a model written at a deeper colour: the name chosen.
  virtual QString ChooseStyle(const QString& name) { return name; }
  // Selection-change handling of the document windows; returns the previous state.
  virtual bool SetSelectionHandling(bool on) { return !on; }
  virtual void SetBulkFormatting(bool) {}
  virtual void SetWaiting(bool) {}
  virtual void AddStep(const QString&) {}
  virtual void Step() {}
  // The document window of a kind exists (the parameter window for the applied style, the annual one).
  virtual bool WindowExists(int kind);
  // Around the selection of a style range in the parameter book.
  virtual void SaveView(sheet::TBook&) {}
  virtual void RestoreView(sheet::TBook&) {}
  // Active tab colours of the main window (0xRRGGBB).
  virtual void SetTabColours(std::uint32_t, std::uint32_t) {}
};

class TStyleApplication {
public:
  static constexpr int kFormats = 11; // elements 0..9 and the marker format
  static constexpr int kMarker = 10;

  // Applies the model `name` (the current one when empty). Errors of the books end it and reach the
  // caller; the selection handling, the bulk flag and the hourglass are put back on every way out.
  void ApplyStyleModel(const QString& name, IStyleHost& host);
  void MarkAllStyleElementsChanged() { FFlags.fill(true); }
  // The number of passes with the present modules.
  static int GetStyleStepCount();
  // The formatting found in the parameter book's style ranges (unset when there is no parameter window).
  TStyleModel ReadAppliedStyle(IStyleHost& host) const;

  // The passes, each on its book with the formats and flags of the last application.
  void ApplyStylesBalanceSheet(IStyleHost& host);
  void ApplyStylesAnnual(IStyleHost& host);
  void ApplyStylesGeneralFactors(IStyleHost& host);
  void ApplyStylesComponents(IStyleHost& host);
  void ApplyStylesHistory(IStyleHost& host);
  void ApplyStylesTreasury(IStyleHost& host);
  void ApplyStylesVendorBook(IStyleHost& host);
  void ApplyStylesParameters(IStyleHost& host);
  // Lays the format the history pass gives locked figures over one cell of the history sheet (a
  // cell a reset put back); nothing before the first application.
  void StyleLockedHistoryCell(sheet::TBook& book, int row, int col);

  const TStyleFlags& Flags() const { return FFlags; }
  void SetFlags(const TStyleFlags& flags) { FFlags = flags; }
  const TStyleModel& Model() const { return FModel; }
  bool HasFormats() const { return FHasFormats; }
  const TStyleFormat& Format(int index) const { return FFormats[std::size_t(index)]; }
  // The palette colours of the model being applied, as the books hold them.
  QList<unsigned> BookColours() const;
  // Builds the eleven formats of a model (step 10 of the application).
  void BuildFormats(const TStyleModel& model);

private:
  bool Changed(int code) const { return code >= 0 && code < kStyleElements && FFlags[std::size_t(code)]; }
  void SetPalettes(IStyleHost& host) const;
  // The parameter book's style ranges take the elements just applied, so that the next application
  // compares with what the books show.
  void RecordAppliedStyle(IStyleHost& host, const TStyleModel& model) const;
  struct TPassRules;
  void RunPass(IStyleHost& host, const TPassRules& rules);
  void ApplyFigure(TCellWriter& cells, int row, int col, int lockedOdd, int lockedEven);
  void DecisionPass(IStyleHost& host, const QString& header, const QString& codes);

  TStyleModel FModel;
  TStyleFlags FFlags{};
  std::array<TStyleFormat, kFormats> FFormats;
  bool FHasFormats = false;
};

// The process-wide application state (from the first application to exit).
TStyleApplication& StyleApplication();

} // namespace zelvane::settings
