#include "main/output/print/forms/PdfOpening.h"

#include "main/output/print/PdfOutput.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zelvane::print {

namespace {
// xdg-open's result when no program takes the file: the system's "no association" (31).
constexpr int kNoProgram = 3, kNoAssociation = 31;
} // namespace

int OpenWithDesktop(const QString& path) {
  auto* opener = new QProcess(QCoreApplication::instance());
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({path});
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
  opener->start();
  if (!opener->waitForStarted()) {
    opener->deleteLater();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 0 : kNoAssociation;
  }
  // The opener hands the file to its program and ends; one that stays is taken as opening it.
  if (!opener->waitForFinished(10000)) return 0;
  if (opener->exitStatus() != QProcess::NormalExit) return kNoAssociation;
  const int code = opener->exitCode();
  return code == kNoProgram ? kNoAssociation : code;
}

void OpenWrittenPdf(const QString& file, const std::function<int(const QString&)>& open) {
  const int result = open(file);
  if (result == 0) return;
  ui::MessageDlg(PdfNotOpenedText(result), ui::TMsgDlgType::mtWarning, ui::mbOK);
  open(QFileInfo(file).absolutePath());
}

} // namespace zelvane::print
