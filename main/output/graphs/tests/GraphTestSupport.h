#pragma once
// The graph tests' fixture over the example dossier.
#include "GraphExample.h"

#include <gtest/gtest.h>

namespace zelvane::graphs::test {

class TDossierTest : public ::testing::Test, public TExampleDossier {
public:
  static void SetUpTestSuite() { TExampleDossier::StartApplication(); }
};

} // namespace zelvane::graphs::test
