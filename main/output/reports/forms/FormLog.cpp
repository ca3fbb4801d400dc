/*
 * Builds a dialog that lists the mail log lines in a flat tree view, one row per line, and keeps
 * its own copy of the lines so that a clicked row can be handed back through RowClicked. Rows
 * whose Answer is not empty are drawn in red with a warning icon, and a tooltip gives that answer.
 * The dialog is stretched across the primary screen's work area and placed against its bottom
 * edge.
 */
#include "main/output/reports/forms/FormLog.h"

#include "platform/text/DateText.h"

#include <QColor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

TFormLog::TFormLog(const QList<TMailLogLine>& lines, QWidget* parent) : QDialog(parent), FLines(lines) {
  setObjectName(QStringLiteral("FormLog"));
  setWindowTitle(QStringLiteral("Historique des envois"));
  auto* layout = new QVBoxLayout(this);
  OvcReportView1 = new QTreeWidget(this);
  OvcReportView1->setRootIsDecorated(false);
  OvcReportView1->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Destinataire"), QStringLiteral("Copie à"), QStringLiteral("Dossier"),
                                   QStringLiteral("Répertoire"), QStringLiteral("Objet"), QStringLiteral("Message"), QStringLiteral("Pièce jointe")});
  for (const TMailLogLine& l : lines) {
    QString message = l.Message;
    // Newlines are flattened so that the message fits on one row; the tooltip on column 6 keeps
    // the full text.
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    auto* item = new QTreeWidgetItem(
        OvcReportView1, {text::DateTimeToStr(l.Date), l.Recipient, l.Copy, l.Dossier, l.Folder, l.Subject, message, l.Attachment});
    item->setToolTip(6, l.Message);
    // A sending the server refused stays listed, marked as not sent (the bare row would read as sent).
    if (!l.Answer.isEmpty()) {
      item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
      for (int c = 0; c < OvcReportView1->columnCount(); ++c) {
        item->setForeground(c, QColor(Qt::red));
        // Column 6 keeps the full-message tooltip set above; every other column gets the error
        // text with the server's answer.
        if (c != 6) item->setToolTip(c, QStringLiteral("Le dossier n'a pas pu être envoyé, code erreur = ") + l.Answer);
      }
    }
  }
  layout->addWidget(OvcReportView1);
  Button1 = new QPushButton(QStringLiteral("Fermer"), this);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(Button1);
  layout->addLayout(row);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(OvcReportView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    // The row index matches the position in FLines because items are added in the same order as
    // the lines; the bounds check covers any item outside that range.
    const int index = OvcReportView1->indexOfTopLevelItem(item);
    if (RowClicked && index >= 0 && index < FLines.size()) RowClicked(FLines[index]);
  });
  // At the bottom of the screen's work area.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The height is 260 or a third of the work area, whichever is smaller: on a 1040-pixel work
    // area, min(260, 346) gives 260.
    resize(area.width(), std::min(260, area.height() / 3));
    // bottom() is the last pixel row, so 1 is added back: with area top 0, height 1040 and bottom
    // 1039, a 260-high dialog goes to y 780.
    move(area.left(), area.bottom() - height() + 1);
  }
}

} // namespace zelvane::reports::forms
