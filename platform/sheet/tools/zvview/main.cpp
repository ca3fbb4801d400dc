// zvview: opens a workbook (.ztw, .xlsx, .xls) in a book view to try the engine by hand.
// zvview FILE [--pdf OUT.pdf] [--jpeg OUT.jpg RANGE]: with an output, writes it and quits; -h, --help.
#include "platform/sheet/view/BookPrint.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/PagePrinter.h"
#include "platform/sheet/view/QtFontMetrics.h"
#include "platform/sheet/tools/ViewCommandLine.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPdfWriter>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <cstdio>

using namespace zelvane::sheet;
using namespace zelvane::sheet::view;

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "zvview: %s\n", qPrintable(message));
  return 1;
}

bool ExportPdf(TBook& book, int sheet, const QString& path, QString& error) {
  QPdfWriter writer(path);
  writer.setResolution(600);
  TPagePrinter printer(book, sheet);
  const int pages = printer.Print(writer);
  if (pages <= 0) {
    error = pages == 0 ? QStringLiteral("The sheet has nothing to print") : QStringLiteral("Cannot write %1").arg(path);
    return false;
  }
  return true;
}

// The arguments as text, before an application exists (help and errors need no display).
QStringList Arguments(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

} // namespace

int main(int argc, char** argv) {
  // Help needs no display: read before the application opens one.
  if (TViewCommandLine::Parse(Arguments(argc, argv)).Help) {
    std::fputs(qPrintable(TViewCommandLine::Usage()), stdout);
    return 0;
  }
  QApplication app(argc, argv);
  const TViewCommandLine command = TViewCommandLine::Parse(app.arguments().mid(1)); // Qt's own options removed
  if (!command.Error.isEmpty()) {
    std::fprintf(stderr, "zvview: %s\n%s", qPrintable(command.Error), qPrintable(TViewCommandLine::Usage()));
    return 2;
  }
  auto book = std::make_shared<TBook>();
  book->SetFontMetrics(std::make_shared<TQtFontMetrics>());
  const QString path = command.File;
  if (!path.isEmpty()) {
    try {
      book->Read(path);
      book->RecalcAll();
    } catch (const std::exception& e) {
      return Fail(QString::fromUtf8(e.what()));
    }
  }

  // Batch outputs.
  if (command.Batch()) {
    if (!command.Pdf.isEmpty()) {
      QString error;
      if (!ExportPdf(*book, book->Sheet(), command.Pdf, error)) return Fail(error);
    }
    if (!command.Jpeg.isEmpty()) {
      try {
        book->SetSelection(command.Range);
      } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
      }
      TPrintBlock block{book->SelectionArea()};
      if (!RenderRangeImage(*book, book->Sheet(), block).save(command.Jpeg, "JPEG", 100))
        return Fail(QStringLiteral("Cannot write %1").arg(command.Jpeg));
    }
    return 0;
  }

  QMainWindow window;
  window.setWindowTitle(path.isEmpty() ? QStringLiteral("zvview") : QStringLiteral("zvview - %1").arg(path));
  auto* split = new QSplitter(Qt::Vertical, &window);
  auto* top = new TBookView(split);
  auto* bottom = new TBookView(split);
  top->SetAllowDesigner(true);
  for (TBookView* v : {top, bottom}) {
    v->Attach(book.get());
    v->SetShowEditBar(true);
    v->SetShowEditBarCellRef(true);
    v->Events.Error = [&window](const QString& m) { window.statusBar()->showMessage(m, 5000); };
  }
  split->setSizes({500, 150});
  window.setCentralWidget(split);

  auto* tools = window.addToolBar(QStringLiteral("View"));
  tools->addWidget(new QLabel(QStringLiteral("Zoom ")));
  auto* zoom = new QSpinBox;
  zoom->setRange(10, 400);
  zoom->setValue(100);
  zoom->setSuffix(QStringLiteral(" %"));
  QObject::connect(zoom, &QSpinBox::valueChanged, top, [top](int z) { top->SetViewScale(z); });
  tools->addWidget(zoom);
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open..."), [&] {
    const QString name = QFileDialog::getOpenFileName(&window, QString(), QString(), QStringLiteral("Workbooks (*.ztw *.xlsx *.xls)"));
    if (name.isEmpty()) return;
    try {
      book->Read(name);
      book->RecalcAll();
    } catch (const std::exception& e) {
      QMessageBox::warning(&window, QStringLiteral("zvview"), QString::fromUtf8(e.what()));
      return;
    }
    top->Attach(book.get());
    bottom->Attach(book.get());
  });
  file->addAction(QStringLiteral("Export &PDF..."), [&] {
    const QString name = QFileDialog::getSaveFileName(&window, QString(), QString(), QStringLiteral("PDF (*.pdf)"));
    QString error;
    if (!name.isEmpty() && !ExportPdf(*book, top->Sheet(), name, error)) QMessageBox::warning(&window, QStringLiteral("zvview"), error);
  });
  file->addAction(QStringLiteral("Print pre&view..."), [&] { top->FilePrintPreview(); });
  file->addAction(QStringLiteral("P&rint..."), QKeySequence::Print, &window, [&] {
    try {
      TBookPrint(*book, top->Sheet()).Print(&window, true);
    } catch (const std::exception& e) {
      QMessageBox::warning(&window, QStringLiteral("zvview"), QString::fromUtf8(e.what()));
    }
  });
  file->addAction(QStringLiteral("Workbook &designer..."), &window, [&] { top->ShowDesigner(); });
  file->addAction(QStringLiteral("&Recalculate"), QKeySequence(Qt::Key_F9), &window, [&] { book->RecalcAll(); TBookView::RefreshBook(book.get()); });
  file->addAction(QStringLiteral("&Quit"), &window, &QWidget::close);
  window.resize(1000, 700);
  window.show();
  return app.exec();
}
