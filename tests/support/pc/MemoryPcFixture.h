#pragma once
// A test fixture with a fresh MemoryPc installed as the PC.

#include <gtest/gtest.h>

#include "pc/MemoryPc.h"

namespace lv {

class MemoryPcFixture : public ::testing::Test {
protected:
    MemoryPcFixture();

    MemoryPc machine;
};

}  // namespace lv
