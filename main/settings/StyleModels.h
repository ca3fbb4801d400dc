#pragma once
// The style models kept in zelvane7.ini: [Modeles] lists them with the colour depth they were
// written at, [Affichage] "Modèle" names the current one, and each model is the section of its
// name. Names that cannot be a section of their own, or that name a settings section, are refused
// and never listed, so a deletion only ever erases a model.
#include "main/settings/StyleModel.h"

#include <QString>
#include <QStringList>

namespace zelvane::settings {

class TStyleModels {
public:
  static const QString kStandard;
  static constexpr int kMaxNameLength = 64;

  explicit TStyleModels(QString iniName = QStringLiteral("zelvane7.ini"));

  // Missing or unreadable keys take the built-in values (styles off); a "Standard" not written yet
  // is the built-in one.
  TStyleModel Read(const QString& name) const;
  // The whole model, its [Modeles] depth, and [Affichage] "Modèle" = name. False when the name is
  // refused or the file cannot be written.
  bool Write(const QString& name, const TStyleModel& model, int depth);
  // The depth a model was written at; 0 when missing or not a number.
  int Depth(const QString& name) const;
  QString Current() const;
  bool SetCurrent(const QString& name);

  // Models usable at `depth`, in file order.
  QStringList Offered(int depth) const;
  // The same; with none, "Standard" is written with the built-in values (subtitles bold) first.
  QStringList OfferedOrStandard(int depth);

  // Erases the model's section and its [Modeles] key.
  bool Delete(const QString& name);
  // Writes `model` under `newName` and removes the old name.
  bool Rename(const QString& oldName, const QString& newName, const TStyleModel& model, int depth);

  enum class TNameCheck { Ok, Invalid, Duplicate };
  // A typed name, trimmed into `name`: Invalid (5818) when empty or unusable, Duplicate (5819)
  // when `listed` holds it in any case.
  static TNameCheck CheckNewName(const QString& typed, const QStringList& listed, QString* name);
  static bool ValidName(const QString& name);

private:
  QString FIniName;
};

} // namespace zelvane::settings
