// The RTF reader's parser: pictures.
#include "platform/richtext/RtfParser.h"

#include <QImage>
#include <cstring>

namespace zelvane::richtext {

// Characters that are not hex digits, such as spaces and line ends, are ignored. For example, "8f"
// gives 0x80 | 0xF = 0x8F. Data stops growing at MaxPictureBytes.
void TRtfParser::PictureHex(char c) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  if (v < 0 || FPicture.Data.size() >= MaxPictureBytes)
    return;
  if (FPicture.HighNibble) {
    FPicture.Pending = static_cast<char>(v << 4);
    FPicture.HighNibble = false;
  } else {
    FPicture.Data.append(static_cast<char>(FPicture.Pending | v));
    FPicture.HighNibble = true;
  }
}

void TRtfParser::EndPicture() {
  // FPicture is taken and reset here, so the next \pict starts empty.
  TPicture p = FPicture;
  FPicture = TPicture();
  QImage image;
  if (p.Kind == "png" || p.Kind == "jpeg") {
    image.loadFromData(p.Data);
  } else if (p.Kind == "dib" && p.Data.size() > 40) {
    // A device-independent bitmap lacks the file header of a BMP file.
    QByteArray bmp("BM");
    const quint32 size = 14 + p.Data.size();
    quint32 headerSize = 0;
    std::memcpy(&headerSize, p.Data.constData(), 4);
    quint32 colors = 0;
    quint16 bits = 0;
    std::memcpy(&bits, p.Data.constData() + 14, 2);
    std::memcpy(&colors, p.Data.constData() + 32, 4);
    // Bytes 14 and 32 of the info header hold the bit count and the colour count. An image of 8
    // bits or fewer with a count of 0 uses a full palette; for example, 8 bits with a 40-byte
    // header gives an offset of 14 + 40 + 256*4 = 1078.
    if (bits <= 8 && colors == 0)
      colors = 1u << bits;
    const quint32 offset = 14 + std::min<quint32>(headerSize, 1024) + std::min<quint32>(colors, 256) * 4;
    bmp.append(reinterpret_cast<const char*>(&size), 4);
    bmp.append(QByteArray(4, '\0'));
    bmp.append(reinterpret_cast<const char*>(&offset), 4);
    bmp.append(p.Data);
    image.loadFromData(bmp, "BMP");
  }
  if (image.isNull())
    return; // metafiles and bad data are left out
  // The natural size is used unless both goal sizes are set; scaling is in percent and the result
  // is capped at MaxTwips. For example, a goal of 2880x1440 with \picscalex50 gives 1440x1440.
  QSizeF size = ImageSizeTwips(image);
  if (p.GoalW > 0 && p.GoalH > 0)
    size = QSizeF(p.GoalW, p.GoalH);
  size = QSizeF(size.width() * std::clamp(p.ScaleX, 1, 1000) / 100.0,
                size.height() * std::clamp(p.ScaleY, 1, 1000) / 100.0);
  size = QSizeF(std::min(size.width(), double(MaxTwips)), std::min(size.height(), double(MaxTwips)));
  // The picture must land in the right cell and after the text buffered before it.
  EnsureCell();
  Flush();
  TTarget& t = T();
  QTextImageFormat f = AddImage(*t.Doc, image, size.width(), size.height());
  f.setProperty(prop::BaseLine, S().Chr.property(prop::BaseLine));
  t.Cur.insertImage(f);
  t.Touched = true;
}

// The picture's kind, size and scale.
void TRtfParser::PictureWord(const QByteArray& w, long long p, int ip) {
  if (w == "pngblip") FPicture.Kind = "png";
  else if (w == "jpegblip") FPicture.Kind = "jpeg";
  else if (w == "dibitmap") FPicture.Kind = "dib";
  else if (w == "wmetafile" || w == "emfblip") FPicture.Kind = "meta";
  else if (w == "picw") FPicture.PicW = ClampTwips(p, 0);
  else if (w == "pich") FPicture.PicH = ClampTwips(p, 0);
  else if (w == "picwgoal") FPicture.GoalW = ClampTwips(p, 0);
  else if (w == "pichgoal") FPicture.GoalH = ClampTwips(p, 0);
  else if (w == "picscalex") FPicture.ScaleX = std::clamp(ip, 1, 1000);
  else if (w == "picscaley") FPicture.ScaleY = std::clamp(ip, 1, 1000);
}

} // namespace zelvane::richtext
