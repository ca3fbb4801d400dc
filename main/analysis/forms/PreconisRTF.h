#pragma once
// "Explications sur les évolutions des préconisations": the read-only text of preconisations.rtf.
#include <QDialog>

namespace zelvane::richtext {
class TRichTextEditor;
}

namespace zelvane::analysis::forms {

class TPreconisRTF : public QDialog {
  Q_OBJECT
public:
  explicit TPreconisRTF(QWidget* parent = nullptr);
  richtext::TRichTextEditor* RichText;
};

} // namespace zelvane::analysis::forms
