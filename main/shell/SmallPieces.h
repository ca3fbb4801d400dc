#pragma once
// Small pieces of the shell: the shared data module, the timing hooks, the row-height object and
// the fitting of a text into a width with an ellipsis.
#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <pugixml.hpp>

class QFontMetrics;

namespace zelvane::app {

// One accounts row of the exchange with the expert program.
struct TCompteRow {
  int Code = 0;
  QString Libelle; // at most 100 characters
  std::array<double, 6> V{}, R{};
};

class TDataModuleVostrel {
public:
  // DataModuleVostrelCreate: the currency document's file; it is read on first use.
  TDataModuleVostrel();
  QString XmlDevisesFileName;
  pugi::xml_document xmlExpert;
  // The table "Comptes", indexed by code.
  QMap<int, TCompteRow> Comptes;
};

TDataModuleVostrel& DataModuleVostrel();

// Timing hooks of long operations: they do nothing.
inline void BenchStart(const QString&, int& id) { id = 0; }
inline void BenchStep(const QString&) {}
inline void BenchStop(int) {}

// Created by the deferred start-up and kept until exit; it holds nothing.
class THauteurLignes {};

// `text` shortened to `width` pixels: "..." at the end, or for a path in the middle of its folder
// part, keeping the beginning and the file name.
QString FitTextWithEllipsis(bool pathStyle, const QString& text, const QFontMetrics& metrics, int width);

} // namespace zelvane::app
