#pragma once
// The note page: the formatting bar over the rich-text control with its ruler and status bar, the
// zoom kept in the settings, the developer bar, and the keys of the clipboard. Writing, saving and
// printing the note belong to the window around it, reached through the callbacks.
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QToolButton;

namespace zelvane::richtext {
class TRichTextButtonBar;
class TRichTextEditor;
class TRichTextRuler;
class TRichTextStatusBar;
class TRichTextDocument;
} // namespace zelvane::richtext

namespace zelvane::expert::note {

class TfrmNoteSynthese : public QWidget {
  Q_OBJECT
public:
  // `settings`: the INI file whose section "Marges" keeps the zoom item and "par défaut";
  // `developpeur`: the developer bar is shown; `dossierTest` (the user's folder: the program's
  // own is not written) receives its "test.txw".
  TfrmNoteSynthese(const QString& settings, bool developpeur, const QString& dossierTest, QWidget* parent = nullptr);

  richtext::TRichTextEditor* Tx() const { return FTx; }
  richtext::TRichTextDocument& Document() const;
  richtext::TRichTextButtonBar* Bar() const { return FBar; }
  richtext::TRichTextRuler* Ruler() const { return FRuler; }
  richtext::TRichTextStatusBar* StatusBar() const { return FStatus; }
  QCheckBox* ParDefaut() const { return FParDefaut; }
  QCheckBox* Entetes() const { return FEntetes; }
  QWidget* DeveloperBar() const { return FDevBar; }
  QToolButton* SaveTxwButton() const { return FSaveTxw; }
  QToolButton* ControlCharsButton() const { return FControlChars; }
  QToolButton* GridButton() const { return FGrid; }
  // "Entêtes" checked: the note has its header and footer.
  bool EntetesOn() const;

  // What the bar's buttons ask of the window around.
  std::function<void()> Save, Print, Tile;
  // The header and footer written again ("Entêtes" or "par défaut" clicked).
  std::function<void()> WriteHeaderFooter;

private:
  void SaveZoomState(int index);
  void SaveTxw();

  QString FSettings, FDossierTest;
  richtext::TRichTextEditor* FTx;
  richtext::TRichTextButtonBar* FBar;
  richtext::TRichTextRuler* FRuler;
  richtext::TRichTextStatusBar* FStatus;
  QCheckBox* FParDefaut;
  QWidget* FDevBar;
  QCheckBox* FEntetes;
  QToolButton *FSaveTxw, *FControlChars, *FGrid;
};

} // namespace zelvane::expert::note
