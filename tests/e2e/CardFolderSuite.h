#pragma once
// A suite of tmux tests over a card file built once for the whole suite, in a
// folder of its own that goes when the suite ends. Each suite names itself as
// the parameter, so each has its own folder:
//
//   class SignalE2e : public CardFolderSuite<SignalE2e> {
//   protected:
//       static void SetUpTestSuite() { makeCardFolder("lv-e2e-signal", "sig", kSource); }
//   };

#include <gtest/gtest.h>

#include <string>

#include "Tmux.h"

namespace lv::e2e {

template <class Suite>
class CardFolderSuite : public ::testing::Test {
protected:
    // NAME.lvc built from source in a new folder /tmp/PREFIX-XXXXXX, kept in dir.
    static void makeCardFolder(const std::string& prefix, const std::string& name,
                               const std::string& source) {
        useTestEnvironment();
        std::string error;
        dir = cardFolder(prefix, name, source, error);
        ASSERT_FALSE(dir.empty()) << error;
    }
    static void TearDownTestSuite() { shell("rm -rf " + quote(dir)); }

    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    }

    static inline std::string dir;
};

}  // namespace lv::e2e
