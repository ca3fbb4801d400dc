#include "platform/richtext/RtfReader.h"

#include "platform/richtext/RtfParser.h"
#include "platform/text/PlatformTexts.h"

namespace zelvane::richtext {

bool TRtfReader::LooksLikeRtf(const QByteArray& bytes) {
  int i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
    ++i;
  return bytes.mid(i, 5) == "{\\rtf";
}

TRtfReader::TResult TRtfReader::Read(const QByteArray& rtf, const TDocumentParts& parts) {
  TResult result;
  if (!parts.Main)
    return {false, text::PlatformText(9556, "No document to read into.")};
  if (!LooksLikeRtf(rtf)) {
    result.Ok = false;
    result.Error = text::PlatformText(9557, "The data is not in RTF format.");
    return result;
  }
  TRtfParser parser(rtf, parts);
  parser.Run();
  return result;
}

} // namespace zelvane::richtext
