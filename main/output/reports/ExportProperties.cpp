/*
 * Rewrites a written xlsx package so that it carries core and extended document properties. The
 * file is read whole, and every part except those under docProps/ is copied into a new zip. The
 * content-types list and the package relationships each get entries for the two new parts, and
 * core.xml and app.xml are added last. The new bytes then replace the file through the atomic
 * writer.
 */
#include "main/output/reports/ExportProperties.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/io/ZipPackage.h"
#include "platform/text/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace zelvane::reports {

namespace {

// toHtmlEscaped escapes <, >, & and the double quote, which covers element text.
std::string Xml(const QString& text) { return text.toHtmlEscaped().toStdString(); }

// Text inserted before the closing tag of a part.
std::string InsertBefore(QByteArray part, const char* closing, const std::string& text) {
  // lastIndexOf finds the root's closing tag, so the inserted text becomes its last children. A
  // part without that tag is refused with an exception.
  const qsizetype at = part.lastIndexOf(closing);
  if (at < 0) throw sheet::ESheetError(QStringLiteral("Classeur exporté illisible (%1)").arg(QString::fromLatin1(closing)));
  part.insert(at, text.data(), qsizetype(text.size()));
  return part.toStdString();
}

std::string CorePart(const TDocumentProperties& p) {
  // Created and modified take the same current UTC time in ISO form.
  const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  std::string core = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                     "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  core += "<dc:title>" + Xml(p.Title) + "</dc:title>";
  core += "<dc:subject>" + Xml(p.Subject) + "</dc:subject>";
  core += "<dc:creator>" + Xml(p.Creator) + "</dc:creator>";
  // lastModifiedBy repeats the creator.
  core += "<cp:lastModifiedBy>" + Xml(p.Creator) + "</cp:lastModifiedBy>";
  core += "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:created>";
  core += "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now + "</dcterms:modified>";
  core += "</cp:coreProperties>";
  return core;
}

std::string AppPart(const TDocumentProperties& p) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
         "<Application>Zelvane</Application><Company>" +
         Xml(p.Company) + "</Company></Properties>";
}

} // namespace

void WriteDocumentProperties(const QString& path, const TDocumentProperties& properties) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw sheet::ESheetError(QStringLiteral("Impossible de lire %1").arg(path));
  const QByteArray bytes = file.readAll();
  file.close();
  QByteArray written;
  {
    sheet::TZipReader zip(bytes, QFileInfo(path).fileName());
    sheet::TZipWriter out;
    for (const QString& part : zip.Parts()) {
      // Existing docProps parts are dropped and replaced by the two added after the loop.
      if (part.startsWith(QLatin1String("docProps/"))) continue;
      const QByteArray data = zip.Read(part);
      if (part == QLatin1String("[Content_Types].xml"))
        out.Add(part, InsertBefore(data, "</Types>",
                                   "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                                   "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"));
      else if (part == QLatin1String("_rels/.rels"))
        out.Add(part, InsertBefore(data, "</Relationships>",
                                   "<Relationship Id=\"rIdCore\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                                   "<Relationship Id=\"rIdApp\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"docProps/app.xml\"/>"));
      else
        out.Add(part, data.toStdString());
    }
    out.Add(QStringLiteral("docProps/core.xml"), CorePart(properties));
    out.Add(QStringLiteral("docProps/app.xml"), AppPart(properties));
    // Finish gives the package bytes. The reader and writer end with this block, before the file
    // is replaced.
    written = out.Finish(QFileInfo(path).fileName());
  }
  QString error;
  // On failure, the atomic writer's message becomes the exception's text.
  if (!text::WriteFileAtomic(path, written, &error)) throw sheet::ESheetError(error);
}

} // namespace zelvane::reports
