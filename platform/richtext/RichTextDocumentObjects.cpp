// Pictures and fields of the rich-text document, and its clipboard.
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/TextFormats.h"
#include "platform/text/PlatformTexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>

namespace zelvane::richtext {

// Pictures -----------------------------------------------------------------------------------

void TRichTextDocument::RichTextInsertPicture(const QString& file, int position, int scaleX, int scaleY) {
  QImage image;
  // A picture that cannot be read is both reported and thrown, and nothing is inserted.
  if (!image.load(file)) {
    const QString text = text::PlatformText(9555, "The picture \"%1\" cannot be read.").arg(file);
    ReportError(1, text);
    throw ERichTextError(text.toStdString());
  }
  InsertImage(image, position, scaleX, scaleY);
  // After insertion the new image is the character just before the caret. ImageCursor selects it
  // so that the file path can be stored on its format.
  QTextCursor c = ImageCursor();
  if (!c.isNull()) {
    QTextImageFormat f = c.charFormat().toImageFormat();
    f.setProperty(prop::PictureFile, file);
    c.setCharFormat(f);
  }
}

// An image that is null does nothing. A position below 0 keeps the current caret or selection, and
// a selection is replaced by the image. Scales are percentages held to 1 through 1000, and each
// side is capped at 31680 twips. A 2000-twip-wide image at 200 percent is 4000 twips wide.
void TRichTextDocument::InsertImage(const QImage& image, int position, int scaleX, int scaleY) {
  if (image.isNull())
    return;
  if (position >= 0)
    SetSelStart(position);
  const QSizeF natural = ImageSizeTwips(image);
  scaleX = std::clamp(scaleX, 1, 1000);
  scaleY = std::clamp(scaleY, 1, 1000);
  QTextCursor& c = Cursor();
  c.beginEditBlock();
  if (c.hasSelection())
    c.removeSelectedText();
  QTextImageFormat f = AddImage(*Current(), image, std::min(natural.width() * scaleX / 100.0, 31680.0),
                                std::min(natural.height() * scaleY / 100.0, 31680.0));
  // A pending baseline offset in the input format goes onto the image, so it sits as high or low
  // as typed text would.
  if (FInput[FPart].hasProperty(prop::BaseLine)) {
    f.setProperty(prop::BaseLine, FInput[FPart].property(prop::BaseLine));
    f.setBaselineOffset(FInput[FPart].baselineOffset());
  }
  c.insertImage(f);
  c.endEditBlock();
  emit PosChange();
}

// The image is the first selected character or, with no selection, the character before the caret.
// The result selects exactly that one character. A null cursor comes back when the caret is at 0
// or the character is not an image.
QTextCursor TRichTextDocument::ImageCursor() const {
  const QTextCursor& c = Cursor();
  const int at = c.hasSelection() ? c.selectionStart() : c.position() - 1;
  if (at < 0)
    return QTextCursor();
  QTextCursor t(c.document());
  t.setPosition(at);
  t.setPosition(at + 1, QTextCursor::KeepAnchor);
  if (!t.charFormat().isImageFormat())
    return QTextCursor();
  return t;
}

int TRichTextDocument::ImageScale(bool horizontal) const {
  const QTextCursor c = ImageCursor();
  if (c.isNull())
    return 100;
  const QTextImageFormat f = c.charFormat().toImageFormat();
  // The natural size comes from the image the document keeps under the format's name, and is
  // compared with the displayed size in pixels.
  const QImage image = Current()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  const QSizeF natural = ImageSizeTwips(image);
  const double size = TwipsToPixels(horizontal ? natural.width() : natural.height());
  // An image 100 pixels wide by nature, shown 150 pixels wide, reads 150. A missing resource gives
  // a size of 0 and reads 100.
  return size > 0 ? qRound((horizontal ? f.width() : f.height()) / size * 100) : 100;
}

int TRichTextDocument::ObjectScaleX() const { return ImageScale(true); }
int TRichTextDocument::ObjectScaleY() const { return ImageScale(false); }

void TRichTextDocument::SetImageScale(int percent, bool horizontal) {
  QTextCursor c = ImageCursor();
  if (c.isNull())
    return;
  // Only one side is changed, so the width and height can end up with different scales.
  percent = std::clamp(percent, 1, 1000);
  QTextImageFormat f = c.charFormat().toImageFormat();
  const QImage image = Current()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  const QSizeF natural = ImageSizeTwips(image);
  if (horizontal)
    f.setWidth(TwipsToPixels(natural.width() * percent / 100.0));
  else
    f.setHeight(TwipsToPixels(natural.height() * percent / 100.0));
  c.setCharFormat(f);
}

void TRichTextDocument::SetObjectScaleX(int percent) { SetImageScale(percent, true); }
void TRichTextDocument::SetObjectScaleY(int percent) { SetImageScale(percent, false); }

// Action 1 cuts, 2 copies and 3 pastes; any other value does nothing. Cut and copy need a
// selection, and cut and paste are skipped when the document is read-only.
void TRichTextDocument::RichTextClipboard(int action) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard)
    return;
  QTextCursor& c = Cursor();
  if ((action == 1 || action == 2) && c.hasSelection()) {
    // Both plain text and RTF are offered. QClipboard takes ownership of the mime data.
    auto* mime = new QMimeData;
    mime->setText(SelText());
    mime->setData(QStringLiteral("text/rtf"), RTFSelText());
    clipboard->setMimeData(mime);
    // In a read-only document, a cut only copies.
    if (action == 1 && !FReadOnly) {
      c.removeSelectedText();
      emit PosChange();
    }
  } else if (action == 3 && !FReadOnly) {
    const QMimeData* mime = clipboard->mimeData();
    if (!mime)
      return;
    // Paste tries an image first, then text/rtf, then application/rtf, then plain text.
    if (mime->hasImage()) {
      InsertImage(qvariant_cast<QImage>(mime->imageData()), -1, 100, 100);
    } else if (mime->hasFormat(QStringLiteral("text/rtf"))) {
      SetRTFSelText(mime->data(QStringLiteral("text/rtf")));
    } else if (mime->hasFormat(QStringLiteral("application/rtf"))) {
      SetRTFSelText(mime->data(QStringLiteral("application/rtf")));
    } else if (mime->hasText()) {
      SetSelText(mime->text());
    }
  }
}

// Fields -------------------------------------------------------------------------------------

int TRichTextDocument::RichTextInsertField(const QString& text) {
  // The field text takes the current input format plus the field properties: type text and data 0.
  QTextCursor& c = Cursor();
  QTextCharFormat f = FInput[FPart];
  // The highest id of every part, so that ids stay unique after loading.
  f.setProperty(prop::FieldId, ++FFieldCount);
  f.setProperty(prop::FieldType, int(ftText));
  f.setProperty(prop::FieldData, 0);
  QString t = text;
  // Carriage returns, line feeds and form feeds are removed, so a field stays within one
  // paragraph. An empty result becomes one space, so the field keeps at least one character
  // carrying its id.
  t.remove(QChar('\r')).remove(QChar('\n')).remove(QChar('\f'));
  if (t.isEmpty())
    t = QStringLiteral(" ");
  if (c.hasSelection())
    c.removeSelectedText();
  c.insertText(t, f);
  // The new field becomes the current one for the field getters and setters.
  FFieldCurrent = FFieldCount;
  return FFieldCurrent;
}

namespace {
// Applies a change to every fragment of a field.
template <typename F> bool ForField(QTextDocument& doc, int id, F&& fn) {
  // Ranges are collected first and changed afterwards, because setting a format can split or join
  // fragments while iterating. Returns whether the id was found in this document.
  QList<QPair<int, int>> ranges;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().intProperty(prop::FieldId) == id)
        ranges << qMakePair(it.fragment().position(), it.fragment().position() + it.fragment().length());
  QTextCursor c(&doc);
  for (const auto& r : ranges) {
    c.setPosition(r.first);
    c.setPosition(r.second, QTextCursor::KeepAnchor);
    QTextCharFormat f = c.charFormat();
    fn(f);
    c.setCharFormat(f);
  }
  return !ranges.isEmpty();
}

// Returns the format of the first fragment with this id, searching the main text, then the header,
// then the footer. With no match it returns an empty format, whose properties all read 0.
QTextCharFormat FieldFormat(const QTextDocument* const* docs, int id) {
  for (int i = 0; i < 3; ++i)
    for (QTextBlock b = docs[i]->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().intProperty(prop::FieldId) == id)
          return it.fragment().charFormat();
  return QTextCharFormat();
}
} // namespace

int TRichTextDocument::RichTextFieldType() const {
  const QTextDocument* docs[] = {FDocs[0], FDocs[1], FDocs[2]};
  return FieldFormat(docs, FFieldCurrent).intProperty(prop::FieldType);
}

void TRichTextDocument::SetRichTextFieldType(int type) {
  // Every part is searched because the current field may sit in any of them. A page-number field
  // that has no data yet gets 1.
  for (QTextDocument* d : FDocs)
    ForField(*d, FFieldCurrent, [&](QTextCharFormat& f) {
      f.setProperty(prop::FieldType, type);
      if (type == ftPageNumber && !f.hasProperty(prop::FieldData))
        f.setProperty(prop::FieldData, 1);
    });
}

int TRichTextDocument::RichTextFieldData() const {
  const QTextDocument* docs[] = {FDocs[0], FDocs[1], FDocs[2]};
  return FieldFormat(docs, FFieldCurrent).intProperty(prop::FieldData);
}

void TRichTextDocument::SetRichTextFieldData(int data) {
  for (QTextDocument* d : FDocs)
    ForField(*d, FFieldCurrent, [&](QTextCharFormat& f) { f.setProperty(prop::FieldData, data); });
  // For a page-number field, the data also becomes the first page number.
  if (RichTextFieldType() == ftPageNumber)
    FPage.FirstPageNumber = data;
}

} // namespace zelvane::richtext
