#pragma once
// A balloon hint: the text in a rounded box with a tail pointing at the mouse, in the font and
// colour its owner gives; shown without taking the focus.
#include <QColor>
#include <QFont>
#include <QWidget>

namespace zelvane::ui {

class THintWindow : public QWidget {
  Q_OBJECT
public:
  // The hint colour of the desktop's tips (light yellow) and the sky blue of help hints.
  static QColor CouleurInfo() { return QColor(0xFF, 0xFF, 0xE1); }
  static QColor CouleurCiel() { return QColor(0xA6, 0xCA, 0xF0); }

  explicit THintWindow(QWidget* parent = nullptr);
  // Shows `texte` with the tail's tip at `pointe` (screen coordinates).
  void Affiche(const QString& texte, const QPoint& pointe, const QFont& police, const QColor& fond);
  const QString& Texte() const { return FTexte; }
  QColor Fond() const { return FFond; }
  // Size of the balloon for a text and font (box, margins and tail).
  static QSize Taille(const QString& texte, const QFont& police);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString FTexte;
  QColor FFond = CouleurInfo();
};

} // namespace zelvane::ui
