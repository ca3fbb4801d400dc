#pragma once
// The OK and Cancel buttons of a settings dialog, right-aligned in a row: OK is the default button,
// Cancel rejects; the caller binds OK.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace zelvane::settings::forms {

struct TOkCancel {
  QPushButton* Ok;
  QPushButton* Cancel;
  QHBoxLayout* Row;
};

inline TOkCancel OkCancelRow(QDialog* dialog, const char* okName, const char* cancelName, const QString& okText = QString(),
                             const QString& cancelText = QString()) {
  TOkCancel b{new QPushButton(okText, dialog), new QPushButton(cancelText, dialog), new QHBoxLayout};
  b.Ok->setObjectName(QString::fromLatin1(okName));
  b.Ok->setDefault(true);
  b.Cancel->setObjectName(QString::fromLatin1(cancelName));
  QObject::connect(b.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  b.Row->addStretch();
  b.Row->addWidget(b.Ok);
  b.Row->addWidget(b.Cancel);
  return b;
}

} // namespace zelvane::settings::forms
