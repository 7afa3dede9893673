// Runs the UI tests inside one QApplication, made when the tests start.
#include "application_environment.h"

int main(int argc, char** argv) {
    return quorvel::testing::runTestsInApplication(argc, argv, "ui_tests");
}
