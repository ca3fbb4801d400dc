#pragma once
// The texts of the program's windows in the active language of the caption table. A window is
// walked each time it is shown, and every window again when the table or its language changes.
// Each control keeps the French text it was made with, so French comes back on a switch back, and
// a text the code sets afterwards becomes the control's new French text.
#include "expert/engine/knowledge/LanguageTable.h"

#include <QObject>
#include <QStringList>

class QWidget;

namespace zelvane::expert {

class TFormTexts : public QObject {
  Q_OBJECT
public:
  // Watches the application's windows as long as it lives.
  // The texts the code builds follow its table too (`TLanguageTable::Texte`).
  explicit TFormTexts(QObject* parent = nullptr);
  ~TFormTexts() override;

  const TLanguageTable& Table() const { return FTable; }
  // Another table (read or edited): every window follows, in the table's active language.
  void SetTable(const TLanguageTable& table);
  // 1 French, 2 English, 3 German: every window follows.
  void SetActive(int langue);
  // The window and every control in it: captions, labels, buttons, group and tab titles, hints,
  // menu and tool bar items, column titles, and the items of fixed-choice lists whose every
  // item is in the table (a list of data is never touched).
  void Apply(QWidget* window) const;
  void ApplyAll() const;
  // The French texts the window's controls show (lists' items apart), for the translation editor.
  static QStringList Sources(QWidget* window);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TLanguageTable FTable;
};

} // namespace zelvane::expert
