// A fresh reader state with a recording window, and a way to run a command the way the viewer
// does: the range error ends it and is recorded after what the command did before it.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quorvel/gxt.h"
#include "recording_output.h"

namespace quorvel::testing {

inline SharedBytes sharedBytes(const std::vector<unsigned char>& bytes) {
    auto buffer = std::make_shared<ByteBuffer>(bytes.size());
    if (!bytes.empty()) {
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
    }
    return buffer;
}

struct ReaderFixture {
    GxtState state;
    RecordingOutput window;

    // Stands for a successful read of a file holding these bytes.
    void load(const std::vector<unsigned char>& bytes) { state.loadedBytes = sharedBytes(bytes); }

    // Runs one command and returns what it told the window, with "error:TEXT" last when a
    // run-time error ended it.
    std::vector<std::string> run(const std::function<void()>& command) {
        window.events.clear();
        try {
            command();
        } catch (const RunTimeError& e) {
            window.events.push_back(std::string("error:") + e.what());
        }
        return window.events;
    }

    // Loads the bytes, reads the directory and returns what showing table i tells the window.
    std::vector<std::string> showTable(const std::vector<unsigned char>& bytes, std::int64_t i) {
        load(bytes);
        run([&] { state.readDirectory(window); });
        return run([&] { state.readEntries(i, window); });
    }
};

}  // namespace quorvel::testing
