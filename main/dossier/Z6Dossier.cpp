#include "main/dossier/Z6Dossier.h"
#include "platform/text/FileRead.h"

#include "main/dossier/DossierFileError.h"
#include "main/dossier/DossierXml.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Dialogs.h"
#include "shared/XmlFile.h"

#include <QFile>
#include <QFileInfo>

namespace zelvane::dossier {

namespace {

// The parameters' sheet and column in the file. Its rows are keyed by the parameter codes.
const QString kParamSheet = QStringLiteral("Param sav");
const QString kParamColumn = QStringLiteral("3000");

QString ParameterText(pugi::xml_node params, qint64 code) {
  const pugi::xml_node sheet = params.child(SheetElementName(kParamSheet).toUtf8().constData());
  return CellValueText(sheet, kParamColumn, QString::number(code));
}

// Two parameters joined by a blank, as the column headings show them.
QString JoinedParameters(pugi::xml_node params, qint64 first, qint64 second) {
  return ParameterText(params, first) + u' ' + ParameterText(params, second);
}

} // namespace

TZ6Dossier::TZ6Dossier(const QString& fileName) : FileName(fileName) {
  if (!QFileInfo::exists(fileName) || QFileInfo(fileName).isDir()) {
    ui::MessageDlgCaption(QStringLiteral("Fichier introuvable"),
                          QStringLiteral("Le fichier ") + fileName + QStringLiteral(" n'existe pas à l'endroit spécifié."),
                          ui::TMsgDlgType::mtCustom, ui::mbOK);
    throw ui::EAbort();
  }
  pugi::xml_document document;
  QString error;
  const QString name = QFileInfo(fileName).fileName();
  // A regular file within the dossier limit. The header is all in "Paramètres", at the start of
  // the file: only that part is read and parsed. When it does not read alone, the whole text is,
  // for a message that names the place.
  QFile file;
  const auto unreadable = [&](const QString& why) { return EDossierFileError(QStringLiteral("%1 : lecture impossible (%2)").arg(name, why)); };
  if (QString why; !text::OpenRegularFile(file, fileName, text::kMaxXmlFileBytes, &why)) throw unreadable(why);
  QByteArray content;
  const auto append = [&](const QByteArray& more) {
    if (file.error() != QFileDevice::NoError) throw unreadable(text::FileErrorText(file));
    content += more;
    return !more.isEmpty();
  };
  static const QByteArray end = QByteArray("</") + kParamsElement + '>';
  qsizetype at = -1;
  for (qsizetype from = 0; at < 0 && append(file.read(64 * 1024)); from = std::max<qsizetype>(0, content.size() - end.size()))
    at = content.indexOf(end, from);
  if (at < 0 || !shared::LoadXmlText(document, content.left(at + end.size()) + "</zelvane>", name, error)) {
    append(file.readAll());
    if (content.size() > text::kMaxXmlFileBytes) throw unreadable(text::TooLargeFileText(content.size(), text::kMaxXmlFileBytes));
    if (!shared::LoadXmlText(document, content, name, error)) throw EDossierFileError(error);
  }
  ReadHeader(fileName, document);
  FileDate = QFileInfo(fileName).lastModified();
}

void TZ6Dossier::ReadHeader(const QString& fileName, const pugi::xml_document& document) {
  FileName = fileName;
  const QString name = QFileInfo(fileName).fileName();
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != kRootElement)
    throw EDossierFileError(QStringLiteral("%1 : ce fichier n'est pas un dossier (élément racine « %2 » au lieu de « zelvane »)")
                                .arg(name, QString::fromUtf8(root.name())));
  const pugi::xml_node params = root.child(kParamsElement);
  if (!params) throw EDossierFileError(QStringLiteral("%1 : l'élément « Paramètres » manque").arg(name));

  Param = ReadBoolText(LeafText(params, "Param"));
  Nom = LeafText(params, "Nom");
  Consultant = LeafText(params, "Consultant");
  Commentaires = LeafText(params, "Commentaires");
  Histo = ReadBoolText(LeafText(params, "Histo"));
  HistoNormal = ReadBoolText(LeafText(params, "HistoNormal"));
  Previs = ReadBoolText(LeafText(params, "Previs"));
  Tres = ReadBoolText(LeafText(params, "Tres"));
  Eval = ReadBoolText(LeafText(params, "Eval"));
  Scenario = ReadIntText(LeafText(params, "Scenario"));

  // History column c: parameters 10010004220 and 10010004250 (+ 10 per column); the first only
  // with the history module.
  for (int c = 0; c < 3; ++c)
    FHistoLabels[size_t(c)] = c == 0 && !Histo ? QString() : JoinedParameters(params, 10010004220LL + 10 * c, 10010004250LL + 10 * c);
  // Forecast scenario i: 10010000760/790 (+ 10 per scenario) for the years of one forecast,
  // 10010000700/730 in scenario mode.
  for (int i = 0; i < 3; ++i) {
    const qint64 base = 10010000000LL + (Scenario == 0 ? 760 : 700) + 10 * i;
    FScenarioLabels[size_t(i)] = Previs ? JoinedParameters(params, base, base + 30) : QString();
  }
}

TZ6Dossier* TZ6Dossier::GetHistoDossier(int) const { return nullptr; }

QString TZ6Dossier::GetScenarioLabel(int index) const { return index >= 1 && index <= 3 ? FScenarioLabels[size_t(index - 1)] : QString(); }

QString TZ6Dossier::GetHistoLabel(int index) const { return index >= 1 && index <= 3 ? FHistoLabels[size_t(index - 1)] : QString(); }

} // namespace zelvane::dossier
