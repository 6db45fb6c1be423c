// The help file's parser: what a file becomes, and the errors it reports, line by line.
#include "user/help/help_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using help::BlockKind;
using help::HelpFile;
using help::ParseError;

// Feeds help text held in memory to help::ParseHelpFile and compares the resulting topics, blocks,
// runs and links, or the error's line and message. One sample holds the accepted syntax and serves
// both the structure and the lookup tests, while a table of small broken texts covers the errors.
// Topics and links are referred to by index, with -1 for none, and lines of the file are counted
// from 1, with 0 for an error that belongs to no single line.
std::u32string U(const char* ascii) {
    return std::u32string(ascii, ascii + std::char_traits<char>::length(ascii));
}

// EXPECT_TRUE is used because the fatal ASSERT_TRUE cannot stand in a function that returns a
// value. After a failure the caller still gets the file, so it checks sizes with ASSERT_EQ before
// indexing.
HelpFile MustParse(const std::string& text) {
    HelpFile file;
    ParseError error;
    EXPECT_TRUE(help::ParseHelpFile(text, &file, &error))
        << "line " << error.line << ": " << error.message;
    return file;
}

// Besides the syntax, the sample carries a UTF-8 byte order mark, CR LF line ends and stray
// spaces, none of which may show up in the parsed text. Adding a line near the top shifts the line
// numbers expected below.
const char* const Sample = "\xEF\xBB\xBF# the contents come first\r\n"
                           "@topic contents Quorvel Help\r\n"
                           "@keys help;  index ;\r\n"
                           "@context 10\r\n"
                           "Quorvel copies and moves\r\n"
                           "   files.  \r\n"
                           "# a comment does not end a paragraph\r\n"
                           "See {Copy Files|copy_files} and {{braces}}.\r\n"
                           "\r\n"
                           "- first {item|Copy_Files}\r\n"
                           "  goes on\r\n"
                           "* second\r\n"
                           "|Alt+C\tCopy\r\n"
                           "|  \r\n"
                           "\\@not a directive\r\n"
                           "\r\n"
                           "\r\n"
                           "\\- not an item\r\n"
                           "@topic copy_files Copy Files\r\n"
                           "{Back to the start|contents}\r\n"
                           "caf\xC3\xA9\r\n";

TEST(ParseHelpFile, ReadsTopicsBlocksAndLinks) {
    HelpFile file = MustParse(Sample);
    ASSERT_EQ(file.topics.size(), 2u);
    const help::Topic& contents = file.topics[0];
    EXPECT_EQ(contents.id, "contents");
    EXPECT_EQ(contents.title, U("Quorvel Help"));
    EXPECT_EQ(contents.keys, (std::vector<std::string>{"help", "index"}));
    EXPECT_EQ(contents.context, 10u);
    // The comment on the first line is skipped but still counted.
    EXPECT_EQ(contents.line, 2);

    // The number in each run is an index into the topic's own links, or -1 for plain text. Source
    // lines of a paragraph are joined by one space, even across a comment. The tab after the five
    // cells of "Alt+C" advances to column 8, giving three spaces. One blank line or two set the
    // same spaceBefore.
    struct Expected {
        BlockKind kind;
        bool spaceBefore;
        std::vector<help::Run> runs;
    } blocks[] = {
        {BlockKind::Paragraph,
         false,
         {{U("Quorvel copies and moves files. See "), -1},
          {U("Copy Files"), 0},
          {U(" and {braces}."), -1}}},
        {BlockKind::Item, true, {{U("first "), -1}, {U("item"), 1}, {U(" goes on"), -1}}},
        {BlockKind::Item, false, {{U("second"), -1}}},
        {BlockKind::Verbatim, false, {{U("Alt+C   Copy"), -1}}},
        {BlockKind::Verbatim, false, {{U(" "), -1}}},
        {BlockKind::Paragraph, false, {{U("@not a directive"), -1}}},
        {BlockKind::Paragraph, true, {{U("- not an item"), -1}}},
    };
    ASSERT_EQ(contents.blocks.size(), std::size(blocks));
    for (size_t i = 0; i < std::size(blocks); ++i) {
        EXPECT_EQ(contents.blocks[i].kind, blocks[i].kind) << "block " << i;
        EXPECT_EQ(contents.blocks[i].spaceBefore, blocks[i].spaceBefore) << "block " << i;
        EXPECT_EQ(contents.blocks[i].runs, blocks[i].runs) << "block " << i;
    }
    ASSERT_EQ(contents.links.size(), 2u);
    // The link names a topic declared further down, so it can be resolved only after that topic
    // has been read.
    EXPECT_EQ(contents.links[0].topic, 1);
    EXPECT_EQ(contents.links[0].line, 8);
    // The target keeps the spelling of the file, while its resolution to topic 1 ignores case.
    EXPECT_EQ(contents.links[1].target, "Copy_Files");
    EXPECT_EQ(contents.links[1].topic, 1);

    const help::Topic& copy = file.topics[1];
    ASSERT_EQ(copy.links.size(), 1u);
    EXPECT_EQ(copy.links[0].topic, 0);
    ASSERT_EQ(copy.blocks.size(), 1u);
    // The line break after the link becomes the leading space, and the two bytes C3 A9 become one
    // character.
    EXPECT_EQ(copy.blocks[0].runs.back().text, U" caf\u00E9");
}

TEST(ParseHelpFile, FindsTopicsByIdKeyTitleAndContext) {
    HelpFile file = MustParse(Sample);
    // The two lookups do not overlap: an id is not found as a key, nor a title as an id. Both
    // ignore case and want the whole text, so "copy" does not find "Copy Files".
    struct Case {
        const char* text;
        int byId, byKey;
    } cases[] = {
        {"contents", 0, -1},   {"COPY_FILES", 1, -1}, {"Index", -1, 0},
        {"copy files", -1, 1}, {"copy", -1, -1},      {"", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.findTopic(c.text), c.byId) << c.text;
        EXPECT_EQ(file.findKey(c.text), c.byKey) << c.text;
    }
    EXPECT_EQ(file.findContext(10), 0);
    EXPECT_EQ(file.findContext(11), -1);
}

TEST(ParseHelpFile, ReportsTheFirstErrorWithItsLine) {
    const std::string top = "@topic a A\n";
    struct Case {
        std::string text;
        int line;
        const char* message; // a part of it
    } cases[] = {
        {"", 0, "no topics"},
        {"# only a comment\n\n", 0, "no topics"},
        {"words\n@topic a A\n", 1, "text before the first @topic"},
        {"@keys x\n", 1, "@keys before the first @topic"},
        {"@topic\n", 1, "@topic needs an id and a title"},
        {"@topic lonely\n", 1, "@topic needs an id and a title"},
        {"@topic bad/id Title\n", 1, "\"bad/id\" is not a topic id"},
        {"@topic " + std::string(33, 'x') + " T\n", 1, "is not a topic id"},
        {top + "\n@topic A Again\n", 3, "the topic \"A\" is already on line 1"},
        {top + "@include other\n", 2, "unknown directive @include"},
        {top + "@keys ; ;\n", 2, "@keys needs a key"},
        {top + "@context twelve\n", 2, "@context needs a number"},
        {top + "@context 4294967296\n", 2, "@context needs a number"},
        {top + "@context 7\n@context 8\n", 3, "a second @context"},
        {top + "@context 7\n@topic b B\n@context 7\n", 4, "context number 7 is already"},
        {top + "see {here|b\n", 2, "does not end on its line"},
        {top + "see {here}\n", 2, "names no topic: write {here|topic}"},
        {top + "see {|a}\n", 2, "has no text"},
        {top + "see {a{b|a}\n", 2, "cannot hold"},
        {top + "see {a|b|c}\n", 2, "\"b|c\" is not a topic id"},
        {top + "see { x | no such }\n", 2, "\"no such\" is not a topic id"},
        {top + "close } here\n", 2, "a lone '}'"},
        {top + "ok\n\nsee {there|missing}\n", 4, "the topic \"missing\", which the file does not"},
        {top + "bad \xC3(\n", 2, "not UTF-8"},
        {top + "overlong \xC0\xAF\n", 2, "not UTF-8"},
    };
    for (const Case& c : cases) {
        HelpFile file;
        ParseError error;
        EXPECT_FALSE(help::ParseHelpFile(c.text, &file, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos)
            << c.text << "\ngave: " << error.message;
    }
}

TEST(ParseHelpFile, RefusesAFileLargerThanItReads) {
    // The text would parse if it were shorter; it exceeds the bound by the 11 bytes of its first
    // line, so only its size can be the cause.
    std::string big = "@topic a A\n" + std::string(help::MaxHelpFileSize, 'x');
    HelpFile file;
    ParseError error;
    EXPECT_FALSE(help::ParseHelpFile(big, &file, &error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("larger"), std::string::npos);
}

} // namespace
