#pragma once
// The suite's own help: short HTML pages in French and German in the program folder ("help/fr",
// "help/de"), one per window or task, opened in the desktop's browser.
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace zelvane::app {

inline constexpr const char* kHelpContents = "index.html";

// The page of a window's help context (the contents for 0 and for a context without a page);
// `formClass` tells apart two windows that share one context.
QString HelpPageOfContext(int context, const QString& formClass = {});
// The page of a document window of `kind` (parameters, history, forecast, ...).
QString HelpPageOfKind(int kind);
// Every context that has a page of its own, with the window classes that share one.
struct THelpContextPage {
  int Context;
  const char* FormClass; // "" for any window
  const char* Page;
};
const std::vector<THelpContextPage>& HelpContextPages();
// "fr" or "de" after the interface language (French for any other).
QString HelpLanguage();
// `folder`/help/<language>/`page`.
QString HelpPageFile(const QString& folder, const QString& page);
// Opens `page` of the program folder's help (at `anchor` when given); says which file is missing
// when it is not there. False then.
bool OpenHelpPage(const QString& page, const QString& anchor = {});
// Where pages are opened: the desktop's browser unless a test records them (nothing: the browser).
using THelpPageOpener = std::function<bool(const QUrl&)>;
void SetHelpPageOpener(THelpPageOpener opener);

} // namespace zelvane::app
