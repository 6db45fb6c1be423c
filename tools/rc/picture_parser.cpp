// Pictures and icons: rows of glyphs and their marks.
#include "picture_parser.h"

#include "glyphs.h"

#include <algorithm>

namespace rc {

namespace {

// More than a screen holds is a mistake, not a picture.
constexpr size_t MaxCells = 255;

std::u32string Row(const Token& token) {
    for (char32_t c : token.value) {
        if (!IsScreenGlyph(c))
            throw CompileError(token.place, DescribeCharacter(c) + " is not a glyph of the screen");
    }
    return token.value;
}

std::string Marks(const Token& token) {
    std::string marks;
    for (char32_t c : token.value) {
        if (c != U' ' && c != U'_' && c != U'*')
            throw CompileError(token.place,
                               "marks are ' ', '_' or '*', not " + DescribeCharacter(c));
        marks += char(c);
    }
    return marks;
}

} // namespace

// Rows, marks and marksPlaces grow in step, one entry per row. The marks are padded only after the
// loop, because the width is not known until the last row has been read.
CellPicture ParsePictureRows(TokenReader& in, const SourcePlace& statement, bool wholeFile) {
    CellPicture picture;
    std::vector<std::optional<std::string>> marks;
    std::vector<SourcePlace> marksPlaces;
    for (;;) {
        const Token& token = in.peek();
        // The end of the input closes a picture file, but inside a script it means that END is
        // missing. In a file, END is no terminator and fails below as something that is not a row.
        if (token.is(TokenKind::End)) {
            if (wholeFile)
                break;
            throw CompileError(statement, "picture not closed by END");
        }
        if (!wholeFile && (token.isKeyword("END") || token.isPunct("}"))) {
            in.next();
            break;
        }
        if (token.isKeyword("MARKS")) {
            // Taking a token removes it from the reader's queue, so the reference from peek() must
            // not be used from here on; the copies serve instead.
            Token keyword = in.next();
            Token text = in.next();
            if (!text.is(TokenKind::String))
                throw CompileError(text.place, "MARKS needs a string, found " + Describe(text));
            if (picture.rows.empty())
                throw CompileError(keyword.place, "MARKS needs a row above it");
            if (marks.back())
                throw CompileError(keyword.place, "a row has only one MARKS line");
            marks.back() = Marks(text);
            // Until now this held the row's own place. With the place of MARKS, the width error
            // below points at the line that caused it.
            marksPlaces.back() = keyword.place;
            continue;
        }
        if (!token.is(TokenKind::String))
            throw CompileError(token.place,
                               "expected a row of the picture, found " + Describe(token));
        Token row = in.next();
        picture.rows.push_back(Row(row));
        marks.emplace_back();
        marksPlaces.push_back(row.place);
        if (picture.rows.size() > MaxCells)
            throw CompileError(row.place, "a picture has at most 255 rows");
        picture.width = std::max(picture.width, int(picture.rows.back().size()));
        if (size_t(picture.width) > MaxCells)
            throw CompileError(row.place, "a picture is at most 255 cells wide");
    }
    // A picture made only of empty strings has rows but no width, so both are tested.
    if (picture.rows.empty() || picture.width == 0)
        throw CompileError(statement, "a picture needs at least one cell");
    for (size_t y = 0; y < picture.rows.size(); ++y) {
        std::string rowMarks = marks[y].value_or("");
        // The limit is the picture's width, not the row's: under a row of 2 cells in a picture 5
        // wide, 5 marks are accepted and 6 refused.
        if (rowMarks.size() > size_t(picture.width))
            throw CompileError(marksPlaces[y], "MARKS is wider than the picture");
        picture.rows[y].resize(size_t(picture.width), U' ');
        rowMarks.resize(size_t(picture.width), ' ');
        picture.marks.push_back(std::move(rowMarks));
    }
    return picture;
}

CellPicture ReadPictureFile(FileFinder& files, const std::string& name, const SourcePlace& place) {
    std::optional<FoundFile> found = files.find(name, place.file, true);
    if (!found)
        throw CompileError(place, "cannot find picture file " + name);
    Lexer lexer(found->path, std::move(found->text));
    LexerReader reader(lexer);
    // The rows come straight from the file's own lexer, so names defined in the script are not
    // expanded here. Errors about the picture as a whole name the picture file.
    return ParsePictureRows(reader, {found->path, 1}, true);
}

} // namespace rc
