// Every test of the program's rooms starts with a program object of its
// own, as the program does when it starts: made before the test's fixture,
// gone after it. A test program names the object its rooms are made of:
//   KV_FRESH_PROGRAM_FOR_EACH_TEST(kv::GuiParts)
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kv::test {

// Makes the test's program object afresh, as if the program started again
// (the old one goes first).
inline std::function<void()>& programRemaker() {
    static std::function<void()> remake;
    return remake;
}
inline void startFreshProgram() { programRemaker()(); }

template <class Program>
class FreshProgramForEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        program_ = std::make_unique<Program>();
        programRemaker() = [this] {
            program_.reset();
            program_ = std::make_unique<Program>();
        };
    }
    void OnTestEnd(const ::testing::TestInfo&) override { program_.reset(); }

private:
    std::unique_ptr<Program> program_;
};

template <class Program>
bool freshProgramForEachTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramForEachTest<Program>);
    return true;
}

}  // namespace kv::test

#define KV_FRESH_PROGRAM_FOR_EACH_TEST(Program) \
    namespace { [[maybe_unused]] const bool kvFreshProgram = ::kv::test::freshProgramForEachTest<Program>(); }
