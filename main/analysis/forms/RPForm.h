#pragma once
// The user workbook tab "XLS": a spreadsheet file of the user's (".xlsx", ".xls") shown beside the
// model pages, read only (the file is never written).
#include <QWidget>

#include <memory>

class QTabWidget;

namespace zelvane::sheet {
class TBook;
namespace view {
class TBookView;
}
} // namespace zelvane::sheet

namespace zelvane::analysis::forms {

class TRPForm : public QWidget {
  Q_OBJECT
public:
  // Docked as the tab "XLS" of `pages` (none: a window of its own).
  explicit TRPForm(QTabWidget* pages);
  ~TRPForm() override;
  static TRPForm* Instance();
  // The menu command: asks the file (starting at "RPFile" of "Preferences") and opens it.
  static void Ajouterunfichierutilisateur(QWidget* mainWindow);

  // Reads the file into the tab; a file that does not read leaves the tab as it was, with a message.
  bool OpenUserWorkbook(const QString& fileName);
  sheet::TBook* Book() const { return FBook.get(); }

private:
  QTabWidget* FPages;
  std::shared_ptr<sheet::TBook> FBook;
  sheet::view::TBookView* FView;
};

} // namespace zelvane::analysis::forms
