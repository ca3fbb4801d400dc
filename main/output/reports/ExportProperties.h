#pragma once
// The document properties of an exported workbook: what a file manager or Excel shows of it
// (title, subject, author, company).
#include <QString>

namespace zelvane::reports {

struct TDocumentProperties {
  QString Title, Subject, Creator, Company;
};

// Adds the properties to the xlsx package at Path (docProps/core.xml and docProps/app.xml, with
// their content types and relationships), the file rewritten whole through the atomic writer.
// Throws sheet::ESheetError when the package cannot be read or written.
void WriteDocumentProperties(const QString& path, const TDocumentProperties& properties);

} // namespace zelvane::reports
