#include "platform/sheet/core/LargePages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct THeapPages {
  long RssKiB = 0;
  long LargeKiB = 0;
  long AdvisedKiB = 0;  // the parts that ask for large pages
  long SmallOnlyKiB = 0; // the parts that refuse them
};

// The heap's mappings as the kernel tells them.
THeapPages HeapPages() {
  THeapPages pages;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool heap = false;
  long size = 0;
  while (std::getline(smaps, line)) {
    // A mapping starts with its range ("from-to perms ..."); its fields with "Key:".
    const std::string first = line.substr(0, line.find(' '));
    if (!first.empty() && first.back() != ':' && first.find('-') != std::string::npos) {
      heap = line.find("[heap]") != std::string::npos;
      continue;
    }
    if (!heap) continue;
    std::istringstream in(line);
    std::string key;
    in >> key;
    long value = 0;
    if (key == "Size:" && (in >> value)) size = value;
    else if (key == "Rss:" && (in >> value)) pages.RssKiB += value;
    else if (key == "AnonHugePages:" && (in >> value)) pages.LargeKiB += value;
    else if (key == "VmFlags:") {
      if (line.find(" hg") != std::string::npos) pages.AdvisedKiB += size;
      if (line.find(" nh") != std::string::npos) pages.SmallOnlyKiB += size;
    }
  }
  return pages;
}

// Large buffers of which only both ends are touched, as a PDF writer takes them: under
// TSparseHeapGrowth they cost a few small pages, not a large page at each end, and keep what is
// written; once it ends the whole heap asks for large pages again. Run in a child process, whose
// heap the preparation may change.
TEST(LargePages, SparseBuffersTakeSmallPagesWhileTheGrowthIsMarked) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    zelvane::sheet::PrepareProcessHeap(std::size_t(96) << 20);
    int failures = 0;
    constexpr std::size_t kBuffer = std::size_t(10) << 20;
    std::vector<char*> buffers;
    const long advised = HeapPages().AdvisedKiB;
    {
      const zelvane::sheet::TSparseHeapGrowth sparse;
      if (HeapPages().SmallOnlyKiB < 2048) failures |= 1;
      const THeapPages before = HeapPages();
      for (int i = 0; i < 4; ++i) {
        char* b = static_cast<char*>(std::malloc(kBuffer));
        if (!b) std::_Exit(64);
        b[0] = char('a' + i);
        b[kBuffer - 1] = char('A' + i);
        buffers.push_back(b);
      }
      const THeapPages after = HeapPages();
      // Four buffers, both ends each: a large page at each end would be 16 MiB.
      if (after.RssKiB - before.RssKiB > 1024) failures |= 2;
      if (after.LargeKiB > before.LargeKiB) failures |= 4;
    }
    for (int i = 0; i < 4; ++i)
      if (buffers[size_t(i)][0] != char('a' + i) || buffers[size_t(i)][kBuffer - 1] != char('A' + i)) failures |= 8;
    const THeapPages ended = HeapPages();
    if (ended.AdvisedKiB != advised || ended.SmallOnlyKiB != 0) failures |= 16;
    std::_Exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int failures = WEXITSTATUS(status);
  EXPECT_FALSE(failures & 1) << "the heap above the blocks in use still asks for large pages";
  EXPECT_FALSE(failures & 2) << "touching both ends of large buffers took more than 1 MiB";
  EXPECT_FALSE(failures & 4) << "large pages were cleared for sparse buffers";
  EXPECT_FALSE(failures & 8) << "a buffer lost what was written in it";
  EXPECT_FALSE(failures & 16) << "the heap does not ask for large pages again";
  EXPECT_NE(failures, 64) << "no room for the buffers";
}

// Without a prepared heap nothing is advised either way.
TEST(LargePages, SparseGrowthLeavesAnUnpreparedHeapAlone) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const THeapPages before = HeapPages();
    {
      const zelvane::sheet::TSparseHeapGrowth sparse;
      if (HeapPages().SmallOnlyKiB != before.SmallOnlyKiB) std::_Exit(1);
    }
    std::_Exit(HeapPages().AdvisedKiB != before.AdvisedKiB ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
