#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/FileRead.h"

#include <QFile>

#include <fcntl.h>

namespace zelvane::sheet {

namespace {
bool HasZipTail(const QByteArray& d) { return d.size() >= 4 && d[1] == 'K' && d[2] == 3 && d[3] == 4; }
} // namespace

bool IsZipData(const QByteArray& data) { return HasZipTail(data) && data[0] == kZipFirstByte; }

bool IsCompoundFileData(const QByteArray& data) {
  return data.size() >= 8 && data.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

void UnmaskBookBytes(QByteArray& data) {
  if (HasZipTail(data) && data[0] == kMaskedFirstByte) data[0] = kZipFirstByte;
}

void MaskBookBytes(QByteArray& data) {
  if (IsZipData(data)) data[0] = kMaskedFirstByte;
}

QByteArray ReadBookBytes(const QString& path, std::unique_ptr<TLargeBlock>& keep, qint64 maxBytes) {
  QFile file;
  // Only a regular file: a pipe or a device would never end, or block the open itself.
  if (QString why; !text::OpenRegularFile(file, path, maxBytes, &why)) throw EBookFileError(path, QString(), why);
  const qint64 size = file.size();
  const auto failed = [&] { return EBookFileError(path, QString(), QStringLiteral("cannot read the file (%1)").arg(file.errorString())); };
  QByteArray data;
  if (size > 0) {
    keep = std::make_unique<TLargeBlock>(std::size_t(size));
    if (file.read(keep->Data(), size) != size) throw failed();
    if (HasZipTail(QByteArray::fromRawData(keep->Data(), size)) && keep->Data()[0] == kMaskedFirstByte) keep->Data()[0] = kZipFirstByte;
    data = QByteArray::fromRawData(keep->Data(), size);
  } else { // no size known (not a plain file): read to the end
    data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) throw failed();
    if (data.size() > maxBytes) throw EBookFileError(path, QString(), QStringLiteral("the file is too large (%1 bytes)").arg(data.size()));
    UnmaskBookBytes(data);
  }
  if (data.isEmpty()) throw EBookFileError(path, QString(), QStringLiteral("the file is empty"));
  return data;
}

void WriteBookBytesAtomic(const QString& path, const QByteArray& data) {
  QString why;
  if (!text::WriteFileAtomic(path, data, &why))
    throw EBookFileError(path, QString(), QStringLiteral("cannot write the file (%1)").arg(why));
}

void WriteBookBytesAtomic(const QString& path, const std::function<void(const TBookSink& sink)>& produce, bool mask) {
  const auto failed = [&path](const QString& why) {
    return EBookFileError(path, QString(), QStringLiteral("cannot write the file (%1)").arg(why));
  };
  QString why;
  const bool written = text::WriteFileAtomic(
      path,
      [&](QFile& file, QString*) {
        bool first = true;
        // The disk gets the bytes while the rest is made: the closing sync then waits for little.
        qint64 handed = 0, started = 0;
        constexpr qint64 kWriteBackStep = 256 << 10;
        produce([&](const char* data, std::size_t size) {
          if (first && mask && size >= 4) {
            const QByteArray head(data, 4);
            if (IsZipData(head)) {
              if (!file.putChar(kMaskedFirstByte)) throw failed(file.errorString());
              ++data;
              --size;
            }
          }
          first = first && size == 0;
          if (file.write(data, qint64(size)) != qint64(size)) throw failed(file.errorString());
          if ((handed += qint64(size)) - started >= kWriteBackStep && file.flush()) {
            ::sync_file_range(file.handle(), started, handed - started, SYNC_FILE_RANGE_WRITE);
            started = handed;
          }
        });
        return true;
      },
      &why);
  if (!written) throw failed(why);
}

} // namespace zelvane::sheet
