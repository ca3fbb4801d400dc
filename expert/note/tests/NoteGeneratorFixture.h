#pragma once
// The note walk on the sample dossier, over a template made of the concepts a test gives.
#include "KnowledgeBaseRun.h"

#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/note/NoteGenerator.h"
#include "platform/richtext/RichTextDocument.h"

#include <QImage>
#include <QProcess>

#include <pugixml.hpp>

namespace zelvane::expert::testing {

class NoteTest : public AnalysisRunTest {
protected:
  void SetUp() override {
    AnalysisRunTest::SetUp();
    Demarre();
  }
  // Walks a template made of the given concepts (and the shipped Params).
  QString Generate(const QByteArray& concepts, TNoteGenerator* gen = nullptr) {
    FTemplate = ParseXml("<Concepts><dummy>NE PAS DECRYPTER</dummy><Params><Police Size=\"10\"/></Params>"
                         "<TitreStyle><Styles Niveau=\"1\" Size=\"14\" Style=\"Gras\" Color=\"clNavy\"/>"
                         "<Styles Niveau=\"2\" Size=\"12\"/><Styles Niveau=\"3\" Size=\"11\"/></TitreStyle>" +
                         concepts + "</Concepts>");
    TNoteGenerator local(FTx, FConditions, *FBuilder);
    TNoteGenerator& g = gen ? *gen : local;
    g.GenerateNote(FTemplate.document_element());
    FTraces = g.Traces();
    return FTx.Text();
  }
  richtext::TRichTextDocument FTx;
  TExpertConditions FConditions;
  pugi::xml_document FTemplate;
  QStringList FTraces;
};

// A concept of one title at this level, numbered or not.
inline QByteArray Titre(int level, const char* text, bool noNum = false) {
  return QByteArray("<concept><Titre Niveau=\"") + QByteArray::number(level) + "\"" + (noNum ? " NoNum=\"\"" : "") +
         "><Francais>" + text + "</Francais></Titre></concept>";
}

// What a poppler program writes on its standard output.
inline QString Poppler(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Pictures of one colour each, of the size the note gets.
class FakePictures : public INotePictures {
public:
  QImage FactorChart(const QString&, const QString&) override { return Picture(Qt::blue); }
  QImage ScorePicture() override { return Picture(Qt::green); }
  static QImage Picture(Qt::GlobalColor c) {
    QImage image(1100, 720, QImage::Format_RGB32);
    image.fill(c);
    return image;
  }
};

} // namespace zelvane::expert::testing
