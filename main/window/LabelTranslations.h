#pragma once
// Texts of the hints that are not cell information: the current row's label in the three label
// languages, and the explanations of the empty template dossiers of the start window.
#include <QString>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// The label of `row` (column 1 of `sheet`) of the window's book in each label language, each
// preceded by the language's name; the language parameter and "L_LANGUE" are left as they were,
// also after an error.
QString GetLabelTranslations(sheet::TBook& book, int kind, int sheet, int row);

// The explanation of an empty template dossier by file name (with or without ".zt7", any case);
// empty for another file.
QString TemplateExplanation(const QString& fileName);

} // namespace zelvane::app
