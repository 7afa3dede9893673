// The viewer's rules over a fake window and a fresh reader state, with GXT files written to a
// temporary folder of the test's own.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_window.h"
#include "gxt_builder.h"

namespace quorvel::testing {

class CoreTest : public ::testing::Test {
protected:
    CoreTest() : folder(std::filesystem::temp_directory_path() / ("core-test-" + unique())) {
        std::filesystem::create_directories(folder);
        window.mayClose = [this] { return core.mayCloseNow(); };
        window.shown = &core.shown();
    }
    ~CoreTest() override { std::filesystem::remove_all(folder); }

    // Writes bytes to a file of the folder and returns its full path.
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) {
        GxtBuilder b;
        b.bytes = bytes;
        const std::string file = (folder / name).string();
        b.writeTo(file);
        return file;
    }

    // File > Open, the dialog confirming `answer` (or cancelled).
    void open(const std::optional<std::string>& answer) {
        window.dialogAnswers.push_back(answer);
        core.open();
    }

    // A click on the list's item (-1: none chosen).
    void choose(std::int64_t item) {
        window.chosen = item;
        core.showChosenTable();
    }

    std::filesystem::path folder;
    GxtState state;
    FakeWindow window;
    ViewerCore core{state, window, window, window};

private:
    static std::string unique() {
        static int n = 0;
        return std::to_string(::getpid()) + "-" + std::to_string(++n);
    }
};

}  // namespace quorvel::testing
