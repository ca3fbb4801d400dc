// The fuzz corpora of the workbook readers, seeds and found inputs alike, replayed through their
// harnesses.
#include "platform/text/tests/FuzzCorpus.h"

int FuzzXlsxPackage(const std::uint8_t* data, std::size_t size);
int FuzzXlsxPart(const std::uint8_t* data, std::size_t size);
int FuzzXlsFile(const std::uint8_t* data, std::size_t size);

namespace {

QString Corpus(const char* name) { return QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/") + QLatin1String(name); }

TEST(FuzzCorpus, WorkbookInputsReadOrFailCleanly) {
  zelvane::ReplayFuzzCorpus(Corpus("xlsx_fuzzer"), FuzzXlsxPackage);
  zelvane::ReplayFuzzCorpus(Corpus("xlsx_part_fuzzer"), FuzzXlsxPart);
  zelvane::ReplayFuzzCorpus(Corpus("xls_fuzzer"), FuzzXlsFile);
}

} // namespace
