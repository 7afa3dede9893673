// Runs the UI tests inside one QApplication, made when the tests start.
#include <memory>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps a reference to argc and needs argv for its whole life, so these are
        // static and outlive SetUp.
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    // GoogleTest owns the environment beyond RUN_ALL_TESTS, so the application is destroyed here,
    // while main still runs.
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    return RUN_ALL_TESTS();
}
