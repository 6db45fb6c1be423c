// Where a token stands, and the one kind of failure of the resource compiler: a message tied to
// a file and line, printed as "file.rc:12: message" and failing the build.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct SourcePlace {
    std::string file;
    int line = 0;
};

class CompileError : public std::runtime_error {
  public:
    CompileError(const SourcePlace& place, const std::string& message)
        : std::runtime_error(Format(place, message)), place_(place), message_(message) {}

    const SourcePlace& place() const { return place_; }
    // The message without its place.
    const std::string& message() const { return message_; }

  private:
    static std::string Format(const SourcePlace& place, const std::string& message) {
        if (place.file.empty())
            return message;
        return place.file + ":" + std::to_string(place.line) + ": " + message;
    }

    SourcePlace place_;
    std::string message_;
};

} // namespace rc
