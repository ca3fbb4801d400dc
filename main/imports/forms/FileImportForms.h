#pragma once
// The members of the import family over other software's files: ETAFI/MCC exports, a Winners
// folder, a BEIC workbook, an EDI-TDFC return.
#include "main/imports/AccountFileReaders.h"
#include "main/imports/TdfcParser.h"
#include "main/imports/forms/Korva16Dlg.h"

#include <memory>

namespace zelvane::imports::forms {

class TEtafiForm : public TKorva16Dlg {
  Q_OBJECT
public:
  // Mcc: opened by the MCC item (same reader).
  explicit TEtafiForm(QWidget* parent = nullptr);
  void ReadInfosFromCurrentFile(const QString& path) override;

protected:
  QString IniSection() const override { return QStringLiteral("Etafi"); }
};

class TWinnersForm : public TKorva16Dlg {
  Q_OBJECT
public:
  explicit TWinnersForm(QWidget* parent = nullptr);
  void ReadInfosFromCurrentFile(const QString& path) override;

protected:
  bool FilterItem(const QString& fileName) const override;
  QString IniSection() const override { return QStringLiteral("Winners"); }
  void ListFilled() override;
};

class TBeicForm : public TKorva16Dlg {
  Q_OBJECT
public:
  explicit TBeicForm(QWidget* parent = nullptr);
  void ReadInfosFromCurrentFile(const QString& path) override;

protected:
  bool FilterItem(const QString& fileName) const override;
};

class TTDFCForm : public TKorva16Dlg {
  Q_OBJECT
public:
  explicit TTDFCForm(QWidget* parent = nullptr);
  void ReadInfosFromCurrentFile(const QString& path) override;
  void ShowFileInfos() override;
  bool ImportIntoDossier(bool confirmed = false) override;
  bool Simplified() const { return FSimplified; }
  QComboBox* cbLiasse = nullptr; // the return, when the interchange holds several

protected:
  bool FilterItem(const QString& fileName) const override;
  void ListFilled() override;
  void ItemSelected(const QString& path) override;
  TColumnDates FileColumnDates() const override { return FCompanyColumns; }

private:
  void ReadReturn(const QString& path, int index);
  TColumnDates FCompanyColumns; // the columns the shown company's returns in the file take
  bool FSimplified = false;
  TReturnStore FStore;           // of the return read last
  QStringList FReturnWarnings;
};

} // namespace zelvane::imports::forms
