#include "main/dossier/ExampleDossier.h"
#include "platform/text/FileRead.h"
#include <cerrno>

#include "main/dossier/DossierModels.h"
#include "main/dossier/XmlZelvane.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelvane::dossier {

namespace {

QString Where(const TExampleDossier::TLine& line) { return QStringLiteral("%1:%2").arg(line.File).arg(line.Number); }

bool ReadFile(const QString& path, std::vector<TExampleDossier::TLine>& lines, QString& error, int depth) {
  QFile f(path);
  if (depth > 8 || !f.open(QIODevice::ReadOnly)) {
    const int code = errno;
    error = QStringLiteral("%1 : %2").arg(path, depth > 8 ? QStringLiteral("inclusions trop profondes") : text::FileErrorText(f, code));
    return false;
  }
  const QStringList text = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  for (int i = 0; i < text.size(); ++i) {
    const QStringList tokens = TExampleDossier::Tokens(text.at(i));
    if (tokens.isEmpty()) continue;
    if (tokens.first() == QLatin1String("include") && tokens.size() == 2) {
      if (!ReadFile(QFileInfo(path).dir().filePath(tokens.at(1)), lines, error, depth + 1)) return false;
      continue;
    }
    lines.push_back({QFileInfo(path).fileName(), i + 1, tokens});
  }
  return true;
}

int BoxRow(sheet::TBook& history, const QString& box) {
  for (int r = 1; r <= history.LastRow(); ++r)
    if (history.Text(1, r, 2) == box) return r;
  return 0;
}

} // namespace

QStringList TExampleDossier::Tokens(const QString& line) {
  QStringList tokens;
  QString current;
  bool quoted = false, any = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (quoted) {
      if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
        current += c;
        ++i;
      } else if (c == QLatin1Char('"'))
        quoted = false;
      else
        current += c;
    } else if (c == QLatin1Char('"')) {
      quoted = any = true;
    } else if (c == QLatin1Char('#')) {
      break;
    } else if (c.isSpace()) {
      if (any) tokens << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) tokens << current;
  return tokens;
}

bool TExampleDossier::Read(const QString& source, std::vector<TLine>& lines, QString& error) {
  lines.clear();
  return ReadFile(source, lines, error, 0);
}

bool TExampleDossier::Write(const QString& source, const QString& programFolder, const QString& output, QString& error) {
  std::vector<TLine> lines;
  if (!Read(source, lines, error)) return false;
  bool normal = true;
  for (const TLine& l : lines)
    if (l.Tokens.first() == QLatin1String("variant")) normal = l.Tokens.value(1) != QLatin1String("simplified");
  shared::Modules() = shared::TModules{};
  shared::Modules().NormalHistory = normal;
  DossierState() = TDossierState{};
  OpenDossierModels(programFolder, normal);
  shared::TModules& modules = shared::Modules();
  modules.HistoryModule = true;
  sheet::TBook* history = shared::Books()[shared::biHistory].get();
  sheet::TBook* params = shared::Books()[shared::biParams].get();
  if (!history || !params) {
    error = QStringLiteral("%1 : modèles introuvables").arg(programFolder);
    return false;
  }
  const auto fail = [&error](const TLine& l, const QString& why) {
    error = QStringLiteral("%1 : %2").arg(Where(l), why);
    return false;
  };
  const auto setColumns = [&](const TLine& l, int row) {
    for (int c = 0; c < 3 && 2 + c < l.Tokens.size(); ++c) {
      const QString v = l.Tokens.at(2 + c);
      if (v != QLatin1String("-")) history->SetEntry(1, row, 3 + c, v);
    }
  };
  QString comments;
  for (const TLine& l : lines) {
    const QString& key = l.Tokens.first();
    const QStringList& t = l.Tokens;
    if (key == QLatin1String("variant")) continue;
    if (key == QLatin1String("modules")) {
      modules.ForecastModule = t.contains(QStringLiteral("forecast")) && shared::Books()[shared::biDecision];
      modules.TreasuryModule = t.contains(QStringLiteral("treasury")) && shared::Books()[shared::biTreasury];
      modules.ValuationModule = t.contains(QStringLiteral("valuation")) && shared::Books()[shared::biValuation];
    } else if (key == QLatin1String("name") && t.size() == 2) {
      DossierState().Name = t.at(1);
    } else if (key == QLatin1String("comments") && t.size() == 2) {
      comments += (comments.isEmpty() ? QString() : QStringLiteral("\n")) + t.at(1);
    } else if (key == QLatin1String("param") && t.size() == 3) {
      params->SetSheet(shared::FindSheetIndexNoCase(params, QStringLiteral("Param sav")));
      const int row = shared::FindCodeRow(params, t.at(1)), col = shared::FindCodeColumn(params, QStringLiteral("3000"));
      if (row <= 0 || col <= 0) return fail(l, QStringLiteral("paramètre inconnu ") + t.at(1));
      params->SetEntry(row, col, t.at(2));
    } else if (key == QLatin1String("box") && t.size() >= 3) {
      const int row = BoxRow(*history, t.at(1));
      if (row <= 0) return fail(l, QStringLiteral("case inconnue ") + t.at(1));
      setColumns(l, row);
    } else if (key == QLatin1String("code") && t.size() >= 3) {
      history->SetSheet(1);
      const int row = shared::FindCodeRow(history, t.at(1));
      if (row <= 0) return fail(l, QStringLiteral("code inconnu ") + t.at(1));
      setColumns(l, row);
    } else if (key == QLatin1String("cell") && t.size() == 6) {
      sheet::TBook* book = shared::BookOfTable(t.at(1));
      const int sheet = book ? shared::FindSheetIndexNoCase(book, t.at(2)) : 0;
      if (!book || sheet < 1 || sheet > book->NumSheets()) return fail(l, QStringLiteral("feuille inconnue ") + t.at(1) + ' ' + t.at(2));
      book->SetSheet(sheet);
      const int row = shared::FindCodeRow(book, t.at(3)), col = shared::FindCodeColumn(book, t.at(4));
      if (row <= 0 || col <= 0) return fail(l, QStringLiteral("cellule inconnue ") + t.at(3) + ' ' + t.at(4));
      book->SetEntry(sheet, row, col, t.at(5));
    } else {
      return fail(l, QStringLiteral("ligne incomprise"));
    }
  }
  for (const shared::TBookRef& book : shared::Books())
    if (book) book->RecalcAll();
  shared::SharedTexts().DossierComments = comments.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  QDir().mkpath(QFileInfo(output).absolutePath());
  TXmlZelvane file;
  file.FileName = QFileInfo(output).absoluteFilePath();
  if (!file.SaveDossier()) {
    error = QStringLiteral("%1 : non écrit").arg(output);
    return false;
  }
  return true;
}

} // namespace zelvane::dossier
