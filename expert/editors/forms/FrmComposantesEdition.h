#pragma once
// "frmComposantesEdition": the list of a factor's components or filters, edited label by label.
#include "expert/editors/ComponentsList.h"

#include <QDialog>

class QListWidget;
class QComboBox;

namespace zelvane::expert::editors {

class TfrmComposantesEdition : public QDialog {
  Q_OBJECT
public:
  // `offerts`: the labels the combo box offers; `valeur`: the property's text.
  TfrmComposantesEdition(const QStringList& offerts, const QString& valeur, QWidget* parent = nullptr);
  // The text "Valider" gives.
  QString Valeur() const { return FListe.Valeur(); }

private:
  void Remplit(int selection);
  TComponentsList FListe;
  QListWidget* FList;
  QComboBox* FCombo;
};

} // namespace zelvane::expert::editors
