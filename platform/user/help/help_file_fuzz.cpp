// Fuzz target: any bytes as a help file. A file that parses must lay out at any width, and its
// links must lead to topics that exist.
#include "user/help/help_file.h"
#include "user/help/help_viewer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    help::HelpFile file;
    help::ParseError error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!help::ParseHelpFile(text, &file, &error)) {
        if (error.message.empty())
            abort();
        return 0;
    }
    for (const help::Topic& topic : file.topics)
        for (const help::Link& link : topic.links)
            if (link.topic < 0 || size_t(link.topic) >= file.topics.size())
                abort();
    help::HelpView view(std::make_shared<const help::HelpFile>(std::move(file)));
    for (int width : {1, 2, 40}) {
        view.resize(width, 5);
        for (const help::ViewLine& line : view.lines())
            if (line.text.size() > size_t(width))
                abort();
        for (int i = 0; i < 8; ++i) {
            view.nextLink();
            view.follow();
        }
        while (view.back()) {
        }
        view.previousLink();
        view.end();
    }
    return 0;
}
