#pragma once
// Whole book files in memory. A ".ztw" is a zip package whose first byte, the "P" of the zip
// signature, is stored as 0x00; it is put back in memory only, so the file on disk is never
// written by a read (model files may sit on read-only media and be shared between instances).
#include "platform/sheet/core/LargePages.h"

#include <QByteArray>
#include <memory>
#include <QString>

#include <cstddef>
#include <functional>

namespace zelvane::sheet {

constexpr char kZipFirstByte = 'P';
constexpr char kMaskedFirstByte = 0x00;

// The file's bytes with the true first byte. A file that already holds it reads as well.
// Throws EBookFileError when the file cannot be read or holds more than MaxBytes. The bytes are
// read into Keep (in large pages when they are many) and the array returned only views them: it
// is valid while Keep lives.
QByteArray ReadBookBytes(const QString& path, std::unique_ptr<TLargeBlock>& keep, qint64 maxBytes = 1ll << 30);
// Restores the first byte in place when the data is a masked zip package.
void UnmaskBookBytes(QByteArray& data);
// Stores the first byte as 0x00 when the data is a zip package.
void MaskBookBytes(QByteArray& data);
// Writes the bytes through a temporary file in the same folder and a rename: the old file stays
// whole until the new one is complete. Throws EBookFileError.
void WriteBookBytesAtomic(const QString& path, const QByteArray& data);
// The same with the bytes handed by Produce to its sink as they are made; Mask stores the first
// byte of a zip package as MaskBookBytes does. An exception from Produce leaves the old file.
using TBookSink = std::function<void(const char* data, std::size_t size)>;
void WriteBookBytesAtomic(const QString& path, const std::function<void(const TBookSink& sink)>& produce, bool mask);

bool IsZipData(const QByteArray& data);
bool IsCompoundFileData(const QByteArray& data); // the binary workbook format

} // namespace zelvane::sheet
