// The help file: a plain UTF-8 text of topics, each with an id, a title and paragraphs that may
// hold links to other topics. The format is described for help writers in docs/help-format.md;
// this is its model and its parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace help {

// A piece of a block's text: plain, or the visible text of a link (an index into the topic's
// links).
struct Run {
    std::u32string text;
    int link = -1;
    friend bool operator==(const Run&, const Run&) = default;
};

enum class BlockKind : uint8_t {
    Paragraph, // words, wrapped to the width of the view
    Item,      // a paragraph shown with a bullet and a hanging indent
    Verbatim,  // one line shown as written
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    // A blank line came before it in the file: the view keeps the space.
    bool spaceBefore = false;
    std::vector<Run> runs;
};

struct Link {
    std::string target; // a topic id as written
    int topic = -1;     // the topic it leads to
    int line = 0;       // where it is written
};

struct Topic {
    std::string id;
    std::u32string title;
    std::vector<std::string> keys; // for a search by key
    std::optional<uint32_t> context;
    std::vector<Block> blocks;
    std::vector<Link> links;
    int line = 0;
};

struct HelpFile {
    // The first topic is the contents.
    std::vector<Topic> topics;

    // By id, ignoring ASCII case; -1 when there is none.
    int findTopic(std::string_view id) const;
    // The topic with a key (else a title) equal to `key` (UTF-8), ignoring ASCII case; -1.
    int findKey(std::string_view key) const;
    int findContext(uint32_t context) const;
};

struct ParseError {
    int line = 0; // 1-based; 0 for the file as a whole
    std::string message;
};

// The largest help file read: more than any help text needs, little enough to hold in memory.
constexpr size_t MaxHelpFileSize = 4u << 20;
// Why a larger one is not shown.
std::string TooLargeReason();

// Parses the text of a help file. False with the first error found.
bool ParseHelpFile(std::string_view text, HelpFile* file, ParseError* error);

} // namespace help
