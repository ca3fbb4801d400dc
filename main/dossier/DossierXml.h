#pragma once
// Names and leaf values of the dossier file: sheet elements, cells keyed by codes, Booleans.
#include <QString>
#include <pugixml.hpp>

namespace zelvane::dossier {

// Element names (UTF-8).
inline constexpr char kRootElement[] = "zelvane";
inline constexpr char kParamsElement[] = "Param\xC3\xA8tres"; // "Paramètres"
inline constexpr char kDataElement[] = "data";
inline constexpr char kValueElement[] = "Valeur";

// The element of a sheet: its name with every space replaced by "_".
QString SheetElementName(const QString& sheetName);
// The element "_" + code of a column or row.
QByteArray CodeElementName(const QString& code);

// The text of a child leaf; empty when absent.
QString LeafText(pugi::xml_node node, const char* name);
// "True"/"False" in any case, or a number (0 false, any other true); anything else is false.
bool ReadBoolText(const QString& text);
// A decimal integer; 0 when the text is not one.
int ReadIntText(const QString& text);

// The "Valeur" of a cell under a sheet element: data/_<column>/_<row>/Valeur; empty when absent.
QString CellValueText(pugi::xml_node sheetElement, const QString& columnCode, const QString& rowCode);

} // namespace zelvane::dossier
