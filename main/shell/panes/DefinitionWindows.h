#pragma once
// The read-only reference texts beside the workbooks: the valuation definitions beside the
// valuation window and the IAS/IFRS definitions beside the history in its IAS/IFRS view. Each is
// one rich-text control whose page is as wide as the window at its zoom; it loads its document of
// the program folder once and follows the active cell of its workbook to the matching entry.
#include "main/shell/panes/SidePaneWindow.h"

#include <QString>
#include <functional>

namespace zelvane::richtext {
class TRichTextEditor;
}
namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// The text that closes the definitions of both French documents.
inline const QString kDefinitionEndMarker = QStringLiteral("Fin");
// The closing text of the documents of a language index ("Ende" in German).
QString DefinitionEndMarker(int language);
// The document of a language index: the German one beside the French ("eval-de.doc"), the French
// one for the other languages.
QString DefinitionDocumentName(const QString& frenchName, int language);

// The definition key of a row of the valuation book: column 28 of the row (column 29 in German
// when it holds one), only on the sheets of the valuation sheet table; empty otherwise.
QString ValuationDefinitionKey(const sheet::TBook& valuation, int sheet, int row, int language = 1);
// The definition key of a history row: on sheet 1, the column coded "72000-38000"; the book's
// active sheet is kept.
QString HistoryDefinitionKey(sheet::TBook& history, int row);
// False when the valuation document of the program folder can be read; otherwise says it is held
// by another program and gives true.
bool EvalDocInUse();

class TDefinitionWindow : public TSidePaneWindow {
  Q_OBJECT
public:
  TDefinitionWindow(const QString& caption, QWidget* parent);
  // Fits the text's page width to the client width at the zoom asked; errors are ignored. Shown,
  // with a word wider than its line, the zoom goes down (not below `kLeastTextZoom`) until it fits.
  void FormResize();
  static constexpr int kLeastTextZoom = 60;
  // The pixels the window lacks for the widest word of its text to show whole (0 when none).
  int MissingWidth();
  // The text control's zoom, the caret kept.
  void SetTextZoom(int percent);
  int TextZoom() const;
  richtext::TRichTextEditor* RichText;

  // Set while a positioning runs, and by the valuation routines while they change sheets: a
  // positioning asked meanwhile does nothing.
  bool Busy = false;
  // 0 once the user closed the window.
  int Tag = 0;
  // The definition key of the place shown in the workbook (may throw).
  std::function<QString()> KeySource;
  // Opens the docking pane again when it is folded.
  std::function<void()> RestorePane;

protected:
  // The marker searched from the caret; then the entry of the key from the top, or the caret at
  // the end (`endWithoutKey`) or the top when there is no key. The focus goes back to the
  // workbook view that had it; an error still does that and clears the busy mark, then passes on.
  void Position(bool endWithoutKey);
  // Loads the document of the program folder when the text is empty; an unreadable file leaves
  // the window empty after a message.
  void LoadDocument(const QString& fileName);
  // Loads the document of the interface language when the text is of another language, or empty
  // (but with `reloadOnly`); true when it loaded.
  bool LoadForLanguage(const QString& frenchName, bool reloadOnly = false);
  // The language of the document loaded.
  int FLanguage = 0;
  // The zoom last asked (0: none yet); the one shown may be lower for a long word.
  int FWantedZoom = 0;
  // The page width fitted to the client width at the current zoom.
  void FitPage();
  virtual void FormShow() = 0;
  void showEvent(QShowEvent* event) override;
  // Resizes fit the page again; typed keys are dropped (the text is read-only).
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// "Définitions des méthodes d'évaluation".
class TEvalDefs : public TDefinitionWindow {
  Q_OBJECT
public:
  explicit TEvalDefs(QWidget* parent = nullptr);
  // The caption in the interface language.
  static QString CaptionText();
  // The main window's stored zoom adapted to the screen, at most 400.
  void ApplyZoom(int mainZoom);
  void ApplyZoom();
  // The entry of the valuation sheet shown, else the end of the text.
  void SyncToActiveSheet();
  // The main window's stored zoom.
  std::function<int()> MainZoom;

protected:
  void FormShow() override;
};

// "Définition des IAS/IFRS".
class TIFRSDefs : public TDefinitionWindow {
  Q_OBJECT
public:
  explicit TIFRSDefs(QWidget* parent = nullptr);
  // The caption in the interface language.
  static QString CaptionText();
  // The percent adapted to the screen, no upper limit; then the page is fitted again.
  void ApplyZoom(int percent);
  // The entry named on the history row, else the top of the text.
  void SyncToHistoryRow();

protected:
  void FormShow() override;
};

} // namespace zelvane::app
