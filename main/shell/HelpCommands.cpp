/*
 * Turns a sheet row's help text into a help topic and page, and starts the glossary or another
 * outside program, mapping its start-result code to a message. Row help is read from the book
 * without disturbing the user's sheet or selection. The topic then picks a page by help file, or
 * by window kind.
 */
#include "main/shell/HelpCommands.h"

#include "main/shell/HelpPages.h"
#include "main/shell/messages/ZelvaneError.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace zelvane::app {

std::optional<int> HelpTopicOfText(const QString& text) {
  bool ok = false;
  // Only the last five characters count: "Total   01234" gives 1234, and a text with no number
  // there gives nothing.
  const int topic = text.right(5).trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return topic;
}

int QuilloTopic(const QString& text) {
  // "A - 12 - B" gives "12".
  const QString word = text.left(255).section(QLatin1Char('-'), 1, 1).trimmed();
  bool ok = false;
  const int topic = word.toInt(&ok);
  if (!ok) throw EZelvaneError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(word));
  return topic;
}

QString RowHelpText(sheet::TBook& book, int kind, int row) {
  const int sheetBefore = book.Sheet(), rowBefore = book.Row(), colBefore = book.Col();
  const QString before = book.Selection();
  int col = book.Col();
  // Components and factors keep their help in a named column, which is found by selecting that
  // range and reading its start column.
  if (kind == shared::ckComponents || kind == shared::ckGeneralFactors) {
    book.SetSelection(kind == shared::ckComponents ? QStringLiteral("DecisHelp") : QStringLiteral("FactHelp"));
    col = book.SelStartCol();
  }
  const QString text = book.Text(row, col);
  // Sheet, selection and active cell are put back in that order, so the caller's cursor ends where
  // it was.
  book.SetSheet(sheetBefore);
  book.SetSelection(before);
  book.SetActiveCell(rowBefore, colBefore);
  return text;
}

namespace {
// The page and the anchor of a topic.
std::pair<QString, QString> TopicPage(const QString& helpFile, int topic) {
  // Base names are compared without case or extension, so "dir/VARIABLE.hlp" matches
  // kVariableHelpFile.
  const QString base = QFileInfo(helpFile).completeBaseName();
  if (base.compare(QFileInfo(QString::fromLatin1(kVariableHelpFile)).completeBaseName(), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("lignes.html"), QString::number(topic)};
  if (base.compare(QFileInfo(QString::fromLatin1(kStructureHelpFile)).completeBaseName(), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("tableaux-annuels.html"), QString::number(topic)};
  return {HelpPageOfContext(topic), QString()};
}
} // namespace

QString HelpPagePath(const QString& folder, const QString& helpFile, int topic) {
  const auto [page, anchor] = TopicPage(helpFile, topic);
  // Example: variable.HLP topic 12 under "/p" with French help gives "/p/help/fr/lignes.html#12".
  return HelpPageFile(folder, page) + (anchor.isEmpty() ? QString() : QLatin1Char('#') + anchor);
}

bool OpenHelpTopic(const QString& helpFile, int topic) {
  const auto [page, anchor] = TopicPage(helpFile, topic);
  return OpenHelpPage(page, anchor);
}

bool OpenContextHelp(sheet::TBook* book, int kind) {
  if (!book || kind < 0) return OpenHelpPage(QString::fromLatin1(kHelpContents));
  if (const std::optional<int> topic = HelpTopicOfText(RowHelpText(*book, kind, book->Row())))
    return OpenHelpTopic(QString::fromLatin1(kVariableHelpFile), *topic);
  return OpenHelpPage(HelpPageOfKind(kind));
}

TVeltrisCall VeltrisCall(const QString& folder, double conceptNumber) {
  // Example: 40.4 rounds to 40 and falls in the second file as number 6, so the argument passed is
  // "8".
  const int b = int(std::lround(conceptNumber));
  QString file;
  int number = b;
  if (b >= 1 && b <= 34) file = QStringLiteral("Entrepr1.spr");
  else if (b >= 35 && b <= 77) {
    file = QStringLiteral("Entrepr2.spr");
    number = b - 34;
  }
  return {folder + QStringLiteral("veltris.exe"), {folder + file, QString::number(number + 2)}};
}

QString VeltrisFolder() {
  QString folder = shared::ReadIniString(QStringLiteral("veltris"), QStringLiteral("path"), QStringLiteral("c:\\veltris"));
  // Either separator is accepted, so a folder already ending in a backslash is left as it is.
  if (!folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += QLatin1Char('/');
  return folder;
}

QString StartFailureMessage(int result) {
  switch (result) {
  case 0: return shared::LanguageText(7914, "Erreur : Mémoire insuffisante");
  case 2: return shared::LanguageText(7915, "Erreur : Fichier non trouvé");
  case 3: return shared::LanguageText(7916, "Erreur : Répertoire non trouvé");
  // Results 1, 4 and anything from 33 up give empty text, which callers read as success.
  default: return result >= 5 && result <= 32 ? shared::LanguageText(7917, "Erreur n° :") + QString::number(result) : QString();
  }
}

bool RunProgram(const QString& program, const QStringList& arguments, const QString& folder) {
  // Starts at 33, a code with no message, so an untouched result counts as success. The checks run
  // on the folder first, then the program file, then the start itself, whose 0 becomes the generic
  // code 5.
  int result = 33;
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) result = 3;
  else if (!QFileInfo(program).isFile()) result = 2;
  else if (ui::StartProgram(program, arguments, folder) == 0) result = 5;
  QString message = StartFailureMessage(result);
  // What was not found: the folder or the program.
  if (result == 2 || result == 3) message += u'\n' + QDir::toNativeSeparators(result == 3 ? folder : program);
  if (!message.isEmpty()) ui::ShowMessage(message);
  // True exactly when no message was shown.
  return message.isEmpty();
}

} // namespace zelvane::app
