/*
 * Provides the exception log window and the application's event-loop guard. The constructor hooks
 * the window to the log's OnRecord callback and turns on RecordRaisedExceptions; the destructor
 * undoes both. On every record the window is refilled with all the log's lines and brought to the
 * front. TZelvaneApplication::notify catches what an event handler throws, records it when the
 * throw hook has not, and shows or traces the message.
 */
#include "main/shell/messages/ExceptionForm.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/messages/DebugTrace.h"
#include "main/shell/messages/ExceptionLog.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/messages/ZelvaneError.h"
#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::app {

TfrmException::TfrmException(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmException"));
  setWindowTitle(shared::LanguageText(7623, "Erreur de l'application"));
  auto* label = new QLabel(shared::LanguageText(7624, "Une erreur s'est produite. Merci d'envoyer le texte ci-dessous au support de Mirtolan."), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  FmmLog = new QPlainTextEdit(this);
  FmmLog->setObjectName(QStringLiteral("mmLog"));
  FmmLog->setReadOnly(true);
  FmmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* close = new QPushButton(shared::LanguageText(3, "&Fermer"), this);
  close->setObjectName(QStringLiteral("Button1"));
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FmmLog, 1);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(640, 360);
  // Every record refills the whole text from the log's lines, so the window always shows the full
  // log.
  ExceptionLog().OnRecord = [this] {
    FmmLog->setPlainText(ExceptionLog().Lines().join(QLatin1Char('\n')));
    // Over a modal dialog the window is modal itself: that dialog would take its clicks and keys.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != this) {
      const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
      if (windowModality() != wanted) {
        // Qt ignores a change of modality on a visible window. The window is hidden first and then
        // shown again below with the new modality.
        hide();
        setWindowModality(wanted);
      }
    }
    show();
    raise();
    activateWindow();
  };
  // The throw hook notes raises only while this switch is on, that is, while this window exists.
  RecordRaisedExceptions() = true;
}

TfrmException::~TfrmException() {
  RecordRaisedExceptions() = false;
  ExceptionLog().OnRecord = nullptr;
}

bool TZelvaneApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // Worked out once: an address inside the application's own module, used as the catch frame of
    // the record.
    static const TCodeLocation handler = DescribeAddress(reinterpret_cast<const void*>(&TZelvaneApplication::staticMetaObject));
    // With the program's throw hook the handler here has recorded it already.
    if (!ThrowHookInstalled() || !RecordRaisedExceptions()) ExceptionLog().Record(DescribeException(&e, handler));
    // In the demonstration mode nobody sees a box: the message goes to the debug output.
    if (ShellFlags().DemonstrationMode) DebugTrace(QString::fromUtf8(e.what()));
    else ui::MessageDlg(QString::fromUtf8(e.what()), ui::TMsgDlgType::mtError, ui::mbOK);
  } catch (...) {
    // An exception not derived from std::exception is only traced, never recorded or shown.
    DebugTrace(QStringLiteral("An unknown exception reached the event loop"));
  }
  // The event counts as unhandled after an exception, and the event loop goes on.
  return false;
}

} // namespace zelvane::app
