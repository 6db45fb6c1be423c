/*
 * Turns the log's lines into a record: the text before the first equals sign is the key, repeated
 * arg lines build the argument list in order, and the awaiting form reads the log again every 10
 * ms until it has text or the time is up.
 */
#include "child_record.h"

#include "host_file.h"

#include <chrono>
#include <thread>

ChildRecord ReadChildRecord(const std::string& log) {
    ChildRecord record;
    std::string text = ReadHostFile(log).value_or("");
    record.ran = !text.empty();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Without a last newline, `end` is npos and substr stops at the text's end.
        std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        size_t equals = line.find('=');
        std::string key = line.substr(0, equals);
        std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (key == "arg")
            record.args.push_back(value);
        else
            record.facts[key] = value;
    }
    return record;
}

ChildRecord AwaitChildRecord(const std::string& log, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    ChildRecord record = ReadChildRecord(log);
    while (!record.ran && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        record = ReadChildRecord(log);
    }
    return record;
}
