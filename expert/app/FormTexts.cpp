#include "expert/app/FormTexts.h"

#include "platform/ui/Translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace zelvane::expert {

namespace {

// Where an item (list or column title) keeps its French text and the text last shown.
constexpr int kSourceRole = Qt::UserRole + 0x5A17;

// An action's tool tip when none was given: its text without mnemonics nor "...".
QString ImplicitToolTip(QString text) {
  text.remove(QStringLiteral("..."));
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text.at(i) == u'&') text.remove(i, 1);
  return text.trimmed();
}

bool HasLetter(const QString& text) {
  for (const QChar c : text)
    if (c.isLetter()) return true;
  return false;
}

// One walk over a window's texts: with a table they are set in its active language, without one
// their French texts are gathered.
class TWalk {
public:
  TWalk(const TLanguageTable* table, QStringList* sources) : FTable(table), FSources(sources) {}

  void Window(QWidget* window) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    QList<QAction*> actions = window->findChildren<QAction*>();
    for (QWidget* w : widgets) {
      Widget(w);
      for (QAction* a : w->actions())
        if (!actions.contains(a)) actions << a;
    }
    for (QAction* a : actions) Action(a);
  }

private:
  using TSetter = std::function<void(const QString&)>;
  using TKeep = std::function<void(const QVariant&)>;

  // The French text of a slot: the one kept while the slot still shows what was set, else what it
  // shows now (the code has set it since).
  static QString Source(const QString& now, const QVariant& kept) {
    const QStringList k = kept.toStringList();
    return k.size() == 2 && k[1] == now ? k[0] : now;
  }

  void Slot(const QString& now, const QVariant& kept, const TSetter& set, const TKeep& keep) {
    const QString source = Source(now, kept);
    if (source.isEmpty()) return;
    if (!FTable) {
      if (HasLetter(source)) *FSources << source;
      return;
    }
    const QString text = FTable->Text(source);
    if (text == now && !kept.isValid()) return; // untouched until a translation comes
    if (text != now) set(text);
    keep(QStringList{source, text});
  }

  void Property(QObject* o, const char* name, const QString& now, const TSetter& set) {
    const QByteArray key = QByteArray("zvTexte.") + name;
    Slot(now, o->property(key.constData()), set, [o, key](const QVariant& v) { o->setProperty(key.constData(), v); });
  }

  void Widget(QWidget* w) {
    Property(w, "windowTitle", w->windowTitle(), [w](const QString& t) { w->setWindowTitle(t); });
    // A tool bar button follows its action.
    auto* outil = qobject_cast<QToolButton*>(w);
    if (outil && outil->defaultAction()) return;
    Property(w, "toolTip", w->toolTip(), [w](const QString& t) { w->setToolTip(t); });
    if (auto* l = qobject_cast<QLabel*>(w)) {
      Property(l, "text", l->text(), [l](const QString& t) { l->setText(t); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      Property(b, "text", b->text(), [b](const QString& t) { b->setText(t); });
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      Property(g, "title", g->title(), [g](const QString& t) { g->setTitle(t); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        Property(tabs, QByteArray("tab" + QByteArray::number(i)).constData(), tabs->tabText(i),
                 [tabs, i](const QString& t) { tabs->setTabText(i, t); });
        Property(tabs, QByteArray("tabTip" + QByteArray::number(i)).constData(), tabs->tabToolTip(i),
                 [tabs, i](const QString& t) { tabs->setTabToolTip(i, t); });
      }
    } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
      Headers(h);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      Choices(c);
    }
  }

  // Column titles, where the list's model takes them.
  void Headers(QHeaderView* h) {
    QAbstractItemModel* m = h->model();
    if (!m || h->orientation() != Qt::Horizontal) return;
    for (int s = 0; s < m->columnCount(); ++s)
      Slot(m->headerData(s, Qt::Horizontal).toString(), m->headerData(s, Qt::Horizontal, kSourceRole),
           [m, s](const QString& t) { m->setHeaderData(s, Qt::Horizontal, t); },
           [m, s](const QVariant& v) { m->setHeaderData(s, Qt::Horizontal, v, kSourceRole); });
  }

  // A list of fixed choices: only when every item is a caption of the table; a list of data (names
  // of objects, files, periods) keeps its texts, which the code may read back.
  void Choices(QComboBox* c) {
    if (!FTable || c->isEditable() || c->count() == 0) return;
    for (int i = 0; i < c->count(); ++i)
      if (!FTable->Contains(Source(c->itemText(i), c->itemData(i, kSourceRole)))) return;
    bool change = false;
    for (int i = 0; i < c->count(); ++i)
      Slot(c->itemText(i), c->itemData(i, kSourceRole),
           [c, i, &change](const QString& t) {
             c->setItemText(i, t);
             change = true;
           },
           [c, i](const QVariant& v) { c->setItemData(i, v, kSourceRole); });
    // A list sized to its items once takes the width of the new texts.
    const QComboBox::SizeAdjustPolicy policy = c->sizeAdjustPolicy();
    if (change && policy != QComboBox::AdjustToContents) {
      c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      c->setSizeAdjustPolicy(policy);
    }
  }

  void Action(QAction* a) {
    if (a->isSeparator()) return;
    Property(a, "text", a->text(), [a](const QString& t) { a->setText(t); });
    if (a->toolTip() != ImplicitToolTip(a->text()) || a->property("zvTexte.toolTip").isValid())
      Property(a, "toolTip", a->toolTip(), [a](const QString& t) { a->setToolTip(t); });
  }

  const TLanguageTable* FTable;
  QStringList* FSources;
};

} // namespace

TFormTexts::TFormTexts(QObject* parent) : QObject(parent) {
  if (qApp) qApp->installEventFilter(this);
  TLanguageTable::SetCourante(&FTable);
}

TFormTexts::~TFormTexts() { TLanguageTable::SetCourante(nullptr); }

void TFormTexts::SetTable(const TLanguageTable& table) {
  FTable = table;
  ApplyAll();
}

void TFormTexts::SetActive(int langue) {
  FTable.SetActive(langue);
  // The toolkit's own buttons and dialogs follow.
  ui::SetPlatformLanguage(FTable.Active());
  ApplyAll();
}

void TFormTexts::Apply(QWidget* window) const {
  if (window) TWalk(&FTable, nullptr).Window(window);
}

void TFormTexts::ApplyAll() const {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowType() != Qt::ToolTip) Apply(w);
}

QStringList TFormTexts::Sources(QWidget* window) {
  QStringList sources;
  if (window) TWalk(nullptr, &sources).Window(window);
  sources.removeDuplicates();
  return sources;
}

bool TFormTexts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w->isWindow() && w->windowType() != Qt::ToolTip) Apply(w);
  }
  return QObject::eventFilter(watched, event);
}

} // namespace zelvane::expert
