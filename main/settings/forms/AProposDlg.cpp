/*
 * Builds the about box as a two-column grid of labels and fills it from the system inventory, the
 * primary screen and the launcher's support settings. The constructor creates every label through
 * Add, and FormCreate and Traduire find them again by object name through Value, so the names in
 * kRows must match the names those two methods look up. FormCreate stores the program's volume in
 * FVolume, and Traduire appends it to the disk captions, so those captions show the volume only
 * once FormCreate has run.
 */
#include "main/settings/forms/AProposDlg.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/workbook/ModelBooks.h"
#include "main/settings/StyleApplication.h"
#include "main/settings/SystemInfo.h"
#include "main/settings/forms/FormText.h"
#include "platform/ui/Dialogs.h"
#include "shared/SupportSettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace zelvane::settings::forms {

namespace {
// Each pair is a caption label for column 0 and a value label for column 1. Pair i goes on grid
// row i + 2, below the title and the authors. Pair 0 goes on row 2 and the last pair, index 9, on
// row 11.
const char* const kRows[][2] = {
    {"stProcesseur", "stInfoProcesseur"},         {"stversionOs", "stInfoversionOs"},
    {"stMemoireLibre", "stInfoMemoireLibre"},     {"stMemoireTotale", "stInfoMemoireTotale"},
    {"stRessourcesLibres", "stInfoRessourcesLibres"}, {"stTailleDisque", "stInfoTailleDisque"},
    {"stEspaceLibre", "stInfoEspaceLibre"},       {"Label1", "stResolution"},
    {"lbSiteWeb", "Label2"},                      {"lbHotLine", "Label3"},
};
} // namespace

TAProposDlg::TAProposDlg(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("AProposDlg"));
  FGrid = new QGridLayout(this);
  // Row 0 holds the title. Add spans it over both columns because it sits in column 0 above row 2.
  Add("stZelvane", 0, 0)->setStyleSheet(QStringLiteral("font-weight: bold"));
  Add("stAuteurs", 1, 0);
  for (int i = 0; i < int(std::size(kRows)); ++i) {
    Add(kRows[i][0], i + 2, 0);
    Add(kRows[i][1], i + 2, 1);
  }
  // These two value labels receive anchor markup in FormCreate. The link interaction flags make
  // the anchors clickable, and clicking one opens it outside the program.
  for (const char* link : {"Label2", "Label3"}) {
    QLabel* l = Value(link);
    l->setOpenExternalLinks(true);
    l->setTextInteractionFlags(Qt::TextBrowserInteraction);
  }
  Add("lbAdresse", int(std::size(kRows)) + 2, 0);
  auto* close = new QPushButton(this);
  close->setObjectName(QStringLiteral("btFermer"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  btAide()->hide();
  FGrid->addWidget(close, int(std::size(kRows)) + 3, 1, Qt::AlignRight);
  FormCreate();
}

QLabel* TAProposDlg::Add(const char* name, int row, int column) {
  auto* label = new QLabel(this);
  label->setObjectName(QString::fromLatin1(name));
  // Only the title and the authors, in column 0 on rows 0 and 1, span two columns; every other
  // label takes a single cell.
  FGrid->addWidget(label, row, column, 1, column == 0 && row < 2 ? 2 : 1);
  return label;
}

// Searches all descendants by object name and returns null when no label of that name exists.
QLabel* TAProposDlg::Value(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

void TAProposDlg::FormCreate() {
  // Passing the running executable's path makes the disk figures those of the volume that holds
  // the program.
  const TSystemInfo info = ReadSystemInfo(QCoreApplication::applicationFilePath());
  FVolume = info.Volume;
  Value("stZelvane")->setText(ui::ApplicationTitle() + shared::LanguageText(8561, "\nVersion : ") + app::GetVersionText(Tr(9132, "du")));
  Value("stInfoProcesseur")->setText(info.Processor);
  Value("stInfoversionOs")->setText(info.System);
  Value("stInfoMemoireLibre")->setText(info.FreeMemory);
  Value("stInfoMemoireTotale")->setText(info.TotalMemory);
  Value("stInfoRessourcesLibres")->setText(info.MemoryLoad);
  Value("stInfoTailleDisque")->setText(info.DiskSize);
  Value("stInfoEspaceLibre")->setText(info.DiskFree);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Gives, for example, "1920x1080"; the text stays empty when there is no primary screen.
  QString resolution = screen ? QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height()) : QString();
  const QString depth = ColourDepthLine(ColourDepth());
  // The depth text goes on a second line, and only for depths that ColourDepthLine knows.
  if (!depth.isEmpty()) resolution += QLatin1Char('\n') + depth;
  Value("stResolution")->setText(resolution);
  // The end year is never below 2009: a system clock set to 2005 still shows "2001-2009".
  Value("lbAdresse")->setText(QStringLiteral("© Mirtolan 2001-") + QString::number(std::max(QDate::currentDate().year(), 2009)));
  const shared::TSupportSettings support = shared::ReadSupportSettings(ini::TIniFile(QStringLiteral("zelvanelauncher7.ini")));
  const QUrl site = shared::WebSiteAddress(support.WebSite);
  const QUrl mail = shared::ContactAddress(support.Contact1);
  const auto link = [](const QUrl& url, const QString& text) {
    // Both the URL and the shown text are HTML-escaped, so a "&" or "<" in the settings displays
    // literally instead of breaking the anchor.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
  };
  Value("Label2")->setText(link(site, support.WebSite));
  Value("Label3")->setText(link(mail, support.Contact1));
  // Each link row's caption and value are hidden together when the address built from its setting
  // is empty.
  for (const auto& [caption, value, url] : {std::tuple{"lbSiteWeb", "Label2", site}, std::tuple{"lbHotLine", "Label3", mail}}) {
    Value(caption)->setVisible(!url.isEmpty());
    Value(value)->setVisible(!url.isEmpty());
  }
  // The base FormCreate runs only after every value label has been filled.
  TZelvaneForm::FormCreate();
}

void TAProposDlg::Traduire() {
  setWindowTitle(Tr(9028, "A Propos"));
  Value("stAuteurs")->setText(Tr(1602, ""));
  Value("stProcesseur")->setText(Tr(1604, "Processeur :"));
  Value("stversionOs")->setText(Tr(5706, "Version du système :"));
  Value("stMemoireLibre")->setText(Tr(1606, "Mémoire physique libre :"));
  Value("stMemoireTotale")->setText(Tr(5705, "Mémoire physique totale :"));
  Value("stRessourcesLibres")->setText(Tr(1607, "Ressources disponibles :"));
  // FVolume is the mount point read in FormCreate. It stays empty if Traduire runs before
  // FormCreate, leaving "()" in the caption.
  Value("stTailleDisque")->setText(Tr(1608, "Taille disque :") + QStringLiteral(" (") + FVolume + QLatin1Char(')'));
  Value("stEspaceLibre")->setText(Tr(1609, "Espace libre :") + QStringLiteral(" (") + FVolume + QLatin1Char(')'));
  Value("Label1")->setText(shared::LanguageText(8562, "Résolution écran :"));
  Value("lbSiteWeb")->setText(Tr(6112, "Site Internet :"));
  Value("lbHotLine")->setText(Tr(6113, "Assistance :"));
  findChild<QPushButton*>(QStringLiteral("btFermer"))->setText(Tr(3, "Fermer"));
}

} // namespace zelvane::settings::forms
