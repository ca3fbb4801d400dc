// One application for the whole test program, made before any fixture builds a widget.
#include "NoteTestSupport.h"

namespace {

class TApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override { zelvane::expert::note::testing::EnsureApplication(); }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace
