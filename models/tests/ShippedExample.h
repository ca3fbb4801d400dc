#pragma once
// A shipped example dossier typed into the models of a test workspace as its source says.
#include "models/tests/ModelDossier.h"
#include "main/dossier/ExampleDossier.h"

#include <string>

namespace zelvane::model::test {

// Types the example `name` (a file of data/examples): its boxes and row codes into the history (unless
// `history` is false), its dossier parameters, and its cells of the books the workspace holds (those
// of the others are left out). Returns the number of cells typed outside the history; throws when the
// source cannot be read.
inline int TypeExample(TDossier& d, const char* name, bool history = true) {
  std::vector<zelvane::dossier::TExampleDossier::TLine> lines;
  QString error;
  if (!zelvane::dossier::TExampleDossier::Read(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/examples/") + QString::fromLatin1(name),
                                               lines, error))
    throw std::runtime_error(error.toStdString());
  auto number = [](QString v) { return v.replace(',', '.').toDouble(); };
  int typed = 0;
  for (const auto& l : lines) {
    const QStringList& t = l.Tokens;
    if ((t.at(0) == "box" || t.at(0) == "code") && t.size() >= 3) {
      if (!history) continue;
      for (int c = 2; c < t.size(); ++c)
        if (t.at(c) != "-") {
          if (t.at(0) == "box") d.SetBox(t.at(1), c - 1, number(t.at(c)));
          else d.SetCode(t.at(1), c - 1, number(t.at(c)));
        }
    } else if (t.at(0) == "param" && t.size() == 3) {
      TSheet& params = d.Sheet(*d.Admin, "Param sav");
      const int r = TDossier::RowOfCode(params, t.at(1));
      if (r == 0) throw std::runtime_error("no parameter " + t.at(1).toStdString());
      params.SetText(r, 3, t.at(2));
    } else if (t.at(0) == "cell" && t.size() == 6) {
      TWorkbook* book = d.Space.FindBook(t.at(1));
      if (!book) continue;
      TSheet& s = d.Sheet(*book, t.at(2).toUtf8().constData());
      const int r = TDossier::RowOfCode(s, t.at(3)), c = TDossier::ColOfCode(s, t.at(4));
      if (r == 0 || c == 0) throw std::runtime_error("no cell " + t.join(' ').toStdString());
      s.SetNumber(r, c, number(t.at(5)));
      ++typed;
    }
  }
  return typed;
}

} // namespace zelvane::model::test
