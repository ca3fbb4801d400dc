#pragma once
// The expert program's main window: the three pages, the analysis settings tool bar, the menus
// and the "Wm_ZelvaneExpert" endpoint. The work is done by the session, the note and the protocol.
#include "expert/engine/CommandLineParser.h"
#include "expert/engine/ExpertConditions.h"
#include "expert/engine/ExpertProtocol.h"
#include "expert/note/NoteGenerator.h"

#include <QMainWindow>
#include <memory>

class QComboBox;
class QCheckBox;
class QFileSystemWatcher;
class QTabWidget;
class QToolBar;

namespace zelvane::ipc {
class TWindowEndpoint;
}
namespace zelvane::richtext {
class TRichTextEditor;
}

namespace zelvane::expert {

class TExpertSession;
class TBatchMessageSink;

class TfrmExpertMainform : public QMainWindow, public IExpertMainView {
  Q_OBJECT
public:
  TfrmExpertMainform(TExpertSession& session, const TLaunchSettings& launch, TBatchMessageSink& batch,
                     QWidget* parent = nullptr);
  ~TfrmExpertMainform() override;

  // IExpertMainView
  void HideViews() override;
  void ShowViews() override;
  bool Reinitdossier(QString& error) override;
  bool WriteBatchReport(const QString& file, const QString& format, const QString& court, QString& error) override;
  void LogMessage(const QString& text) override;

  // Writes the note again (page "Rapport d'analyse").
  void GenerateNote();
  // Updates the tool bar and status from the model.
  void WmUpdate();
  TExpertProtocol& Protocol() { return FProtocol; }
  richtext::TRichTextEditor* NoteEditor() const { return FNote; }

private:
  void BuildMenus();
  void BuildToolBar();
  void FillPeriods();
  void SaveAs();
  void EditTemplate();
  void ChangeNormalite(int index);
  void TemplateEdited();

  TExpertSession& FSession;
  TLaunchSettings FLaunch;
  TBatchMessageSink& FBatch;
  TExpertProtocol FProtocol;
  TExpertConditions FConditions;
  unsigned FMessage = 0;
  ipc::TWindowEndpoint* FEndpoint = nullptr;
  QTabWidget* FNotebook = nullptr;
  QToolBar* FToolbar = nullptr;
  QComboBox *FPeriodes = nullptr, *FExigence = nullptr, *FDiviseur = nullptr, *FDecimales = nullptr, *FNormalite = nullptr;
  QCheckBox* FParDefaut = nullptr;
  richtext::TRichTextEditor* FNote = nullptr;
  bool FNoteDue = true;
  bool FSiteAdmin = false;
  QString FEditCopy;
  QFileSystemWatcher* FWatch = nullptr;
};

} // namespace zelvane::expert
