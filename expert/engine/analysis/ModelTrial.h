#pragma once
// A model built from a new text of objects.xml beside the running one, to know that the text
// builds before it replaces the file. The running model, data module and builder stay current.
#include <QByteArray>
#include <QString>

namespace zelvane::expert {

// Throws EKnowledgeError (file, item and element named) when the text does not build. The text
// library and labels are those of `folder`.
void TrialBuild(const QByteArray& objectsText, const QString& folder);

} // namespace zelvane::expert
