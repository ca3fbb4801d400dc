#include "expert/editors/ComponentsList.h"

namespace zelvane::expert::editors {

TComponentsList::TComponentsList(const QString& value) {
  QString piece;
  QChar quote;
  auto flush = [&] {
    if (!piece.isEmpty()) FItems << piece;
    piece.clear();
  };
  for (const QChar c : value) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      piece += c;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
      piece += c;
    } else if (c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      flush();
    } else {
      piece += c;
    }
  }
  flush();
}

void TComponentsList::Monter(int index) {
  if (index >= 1 && Valide(index)) FItems.swapItemsAt(index, index - 1);
}

void TComponentsList::Descendre(int index) {
  if (Valide(index) && index < FItems.size() - 1) FItems.swapItemsAt(index, index + 1);
}

void TComponentsList::Ajouter(const QString& text) {
  if (!text.isEmpty()) FItems << text;
}

void TComponentsList::Remplacer(int index, const QString& text) {
  if (!text.isEmpty() && Valide(index)) FItems[index] = text;
}

void TComponentsList::Supprimer(int index) {
  if (Valide(index)) FItems.removeAt(index);
}

QString TComponentsList::Valeur() const {
  QString out;
  for (const QString& s : FItems) out += s + QLatin1Char(';');
  return out;
}

} // namespace zelvane::expert::editors
