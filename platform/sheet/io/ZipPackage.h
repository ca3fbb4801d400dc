#pragma once
// Zip packages in memory: reading parts with limits against hostile archives, and writing.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct zip;
struct zip_source;

namespace zelvane::sheet {

struct TZipLimits {
  qint64 MaxPartSize = 512ll << 20;   // uncompressed bytes of one part
  qint64 MaxTotalSize = 1024ll << 20; // uncompressed bytes of all parts read
  int MaxParts = 10000;
  // A part larger than this that expands more than MaxRatio times is taken for a zip bomb. All
  // parts together may expand to RatioFloor or MaxRatio times the package, whichever is more.
  qint64 RatioFloor = 16ll << 20;
  int MaxRatio = 200;
};

class TZipReader {
public:
  // Throws EBookFileError naming FileName when the data is not a zip archive.
  TZipReader(const QByteArray& data, const QString& fileName, const TZipLimits& limits = {});
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  bool Has(const QString& part) const;
  // The uncompressed bytes of a part. Throws EBookFileError when it is missing, damaged or too large.
  QByteArray Read(const QString& part);
  QStringList Parts() const;
  // The uncompressed size the package declares for a part (0 when missing).
  qint64 PartSize(const QString& part) const;
  // Another reader of the same bytes, for reading parts side by side (one reader per thread).
  // Clones count their parts into one total.
  std::unique_ptr<TZipReader> Clone() const;
  // Bytes all parts together may expand to.
  qint64 TotalAllowance() const;

private:
  QByteArray FData;
  QString FFileName;
  TZipLimits FLimits;
  std::shared_ptr<std::atomic<qint64>> FTotal = std::make_shared<std::atomic<qint64>>(0);
  zip* FZip = nullptr;
};

class TZipWriter {
public:
  // Level: deflate level 1..9.
  void Add(const QString& part, std::string data, int level = 1);
  // The archive's bytes, the parts compressed side by side. Throws EBookFileError naming FileName.
  QByteArray Finish(const QString& fileName);

private:
  struct TPart {
    QString Name;
    std::string Data;
    int Level;
  };
  std::vector<TPart> FParts;
};

} // namespace zelvane::sheet
