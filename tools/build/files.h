// The program's file access, one place for both systems: the source read whole (a file with the
// reader's own sharing rules, or standard input to its end), and the output written to a
// temporary file beside it and renamed over it only once every byte is written, so that a
// refusal, a failed write or a crash never leaves a half-written file, and a file that was
// there keeps its bytes until the new one replaces it whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "layout_writer.h"
#include "quorvel/bytes.h"

namespace quorvel::build {

// Standard input to its end. Throws IoError.
std::string readStandardInput();
// A source's bytes: a file's as the reader reads a file (not copied again), or what a pipe or
// standard input gave.
struct SourceBytes {
    quorvel::SharedBytes file;
    std::string read;
    std::string_view text() const noexcept {
        return file ? std::string_view(reinterpret_cast<const char*>(file->data()), file->size())
                    : std::string_view(read);
    }
};
// The whole file. Throws IoError.
SourceBytes readSourceFile(const std::string& path);

// Whether two names (UTF-8) are one file once links are followed; false when either does not
// exist.
bool sameFile(const std::string& a, const std::string& b);
// The folder a file of that name goes in ("." for a bare name).
std::string folderOf(const std::string& path);

class OutputFile final : public ByteSink {
public:
    // Creates the temporary file in OUT's folder. Throws IoError.
    explicit OutputFile(std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~OutputFile() override;

    // Throws IoError.
    void write(std::string_view bytes) override;
    // Writes what is buffered, closes the file and puts it in OUT's place. Throws IoError.
    void commit();

private:
    struct Handle;
    void flush();
    void writeRaw(std::string_view bytes);

    std::string path_;
    std::string temporary_;
    std::unique_ptr<Handle> handle_;
    std::string buffer_;
    bool committed_ = false;
};

}  // namespace quorvel::build
