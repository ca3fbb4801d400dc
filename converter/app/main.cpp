// KorvaConverter: turns text exports of the vendor database into year tables.
#include "converter/app/ConverterApp.h"
#include "converter/app/MainForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zelvane::ui::InstallFontSubstitutes();
  zelvane::ui::InstallMessageBoxes();
  zelvane::ui::InstallScreenFit(); // every window fits a small screen
  zelvane::ui::SetApplicationTitle(QStringLiteral("Convertisseur Korva 5.0"));
  QApplication::setApplicationName(QStringLiteral("KorvaConverter"));
  zelvane::korvaconverter::TMainForm form;
  form.showMaximized();
  return app.exec();
}
