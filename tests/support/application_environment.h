// The QApplication of a test program that drives widgets: made when the tests start, not when
// they are listed, so that listing them needs no display.
//
//     int main(int argc, char** argv) { return runTestsInApplication(argc, argv, "ui_tests"); }
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "application.h"

namespace quorvel::testing {

class ApplicationEnvironment : public ::testing::Environment {
public:
    explicit ApplicationEnvironment(const char* name) : name_(name) {}

    void SetUp() override { application_ = makeApplication(name_); }
    void TearDown() override { application_.reset(); }

private:
    const char* name_;
    std::unique_ptr<QApplication> application_;
};

// The tests named on the command line (Google Test's options), inside one QApplication.
inline int runTestsInApplication(int& argc, char** argv, const char* name) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(name));
    return RUN_ALL_TESTS();
}

}  // namespace quorvel::testing
