#pragma once
// "KorvaNembra": one company's year from the vendor database beside the Nembra service's, code by
// code; "Comparaison Korva/NEMBRA": the same over a list of SIREN, stopping at a large difference.
#include "main/imports/KorvaNembraCompare.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace zelvane::imports::forms {

class TKorvaNembra : public QDialog {
  Q_OBJECT
public:
  explicit TKorvaNembra(QWidget* parent = nullptr);

  // "Chercher" (with the vendor's single search) or "Rafraîchir" (the last number again).
  void Button1Click(bool search);
  void Button3Click();
  // Compares one number; false when it could not be compared (message shown).
  bool Compare(const QString& number);

  QTableWidget* Grid() const { return FGrid; }
  QLabel* Label1() const { return FLabel; }
  QComboBox* Year() const { return FYear; }
  QComboBox* Scale() const { return FScale; }
  const TComparison& Last() const { return FLast; }

private:
  void ShowComparison();
  QTableWidget* FGrid;
  QLabel* FLabel;
  QComboBox *FYear, *FScale;
  QString FNumber;
  TComparison FLast;
};

class TfrmListeKorvaNembra : public QDialog {
  Q_OBJECT
public:
  TfrmListeKorvaNembra(TKorvaNembra& comparison, QWidget* parent = nullptr);
  void Button1Click();
  QPlainTextEdit* Memo1() const { return FMemo; }
  QLineEdit* Edit1() const { return FEdit; }

private:
  TKorvaNembra& FComparison;
  QPlainTextEdit* FMemo;
  QLineEdit* FEdit;
  QProgressBar* FProgress;
};

} // namespace zelvane::imports::forms
