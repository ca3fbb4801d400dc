#include "main/output/print/forms/PdfOpening.h"

#include "main/output/print/PdfOutput.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace zelvane::print {

namespace {
// The opener's "no program for this file" (xdg-open's 3, or no opener at all: 127) is the system's
// "no association" (31) of the message.
constexpr int kNoProgram = 3, kNoOpener = 127, kNoAssociation = 31;

void TellAndOpenFolder(const QString& file, int result, const std::function<void(const QString&)>& openFolder) {
  ui::MessageDlg(PdfNotOpenedText(result), ui::TMsgDlgType::mtWarning, ui::mbOK);
  openFolder(QFileInfo(file).absolutePath());
}
} // namespace

void OpenWrittenPdf(const QString& file, const std::function<int(const QString&)>& open) {
  if (open) {
    if (const int result = open(file); result != 0) TellAndOpenFolder(file, result, [&open](const QString& folder) { open(folder); });
    return;
  }
  ui::OpenWithDesktop(QUrl::fromLocalFile(file), QCoreApplication::instance(), [file](int code) {
    TellAndOpenFolder(file, code == kNoProgram || code == kNoOpener ? kNoAssociation : code, [](const QString& folder) {
      ui::OpenWithDesktop(QUrl::fromLocalFile(folder), QCoreApplication::instance(), {});
    });
  });
}

} // namespace zelvane::print
