// The statement parser of resource scripts.
#include "script_parser.h"

#include "expressions.h"
#include "glyphs.h"
#include "picture_parser.h"

#include <array>
#include <string_view>

namespace rc {

namespace {

// The shorthand statements: their class, their kind (a number in the low bits of the style,
// given only when the statement's own style names none: a drop-down COMBOBOX stays a drop-down),
// their other default bits, and whether a text comes first. Names are the headers' constants.
struct Shorthand {
    std::string_view keyword;
    std::string_view className;
    // Empty for a class without kinds, which leaves the style as the flags and the statement make
    // it.
    std::string_view kind;
    // The style bits that hold the kind. They are compared as one number, because kinds are values
    // and not separate flags.
    uint32_t kindMask;
    // Unused places stay empty and are left out when the defaults are looked up.
    std::array<std::string_view, 3> flags;
    bool hasText;
};

constexpr uint32_t StaticKinds = 0x0F, ButtonKinds = 0x0F, ComboKinds = 0x03;

// control() looks a statement up here by its keyword, so a new shorthand of the same form needs
// only a row. The constants it names must be defined by the headers, or the statement fails when
// it is used.
constexpr Shorthand Shorthands[] = {
    {"LTEXT", "STATIC", "SS_LEFT", StaticKinds, {"WS_GROUP"}, true},
    {"CTEXT", "STATIC", "SS_CENTER", StaticKinds, {"WS_GROUP"}, true},
    {"RTEXT", "STATIC", "SS_RIGHT", StaticKinds, {"WS_GROUP"}, true},
    {"PUSHBUTTON", "BUTTON", "BS_PUSHBUTTON", ButtonKinds, {"WS_TABSTOP"}, true},
    {"DEFPUSHBUTTON", "BUTTON", "BS_DEFPUSHBUTTON", ButtonKinds, {"WS_TABSTOP"}, true},
    {"CHECKBOX", "BUTTON", "BS_CHECKBOX", ButtonKinds, {"WS_TABSTOP"}, true},
    {"AUTOCHECKBOX", "BUTTON", "BS_AUTOCHECKBOX", ButtonKinds, {"WS_TABSTOP"}, true},
    {"GROUPBOX", "BUTTON", "BS_GROUPBOX", ButtonKinds, {}, true},
    {"EDITTEXT", "EDIT", "", 0, {"ES_LEFT", "WS_BORDER", "WS_TABSTOP"}, false},
    {"LISTBOX", "LISTBOX", "", 0, {"LBS_NOTIFY", "WS_BORDER"}, false},
    {"COMBOBOX", "COMBOBOX", "CBS_SIMPLE", ComboKinds, {"WS_TABSTOP"}, false},
};

// Accepted before a dialog's position and before a picture's or icon's cells, and then ignored.
constexpr std::string_view MemoryOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED",     "PURE",
                                              "IMPURE",      "PRELOAD",  "LOADONCALL"};

// Words that only mean something inside a dialog.
constexpr std::string_view DialogWords[] = {"STYLE",   "CAPTION", "CLASS", "FONT",  "MENU",
                                            "CONTROL", "BEGIN",   "END",   "MARKS", "NOT"};

struct Name {
    std::string text; // upper case, or "#n"
    // Tells a real number from a string that merely looks like "#5"; pictures accept only the
    // former.
    bool numbered = false;
    int64_t number = 0;
};

// Changes the ASCII letters only, whatever the locale; other bytes of the ANSI set stay as they
// are.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

// Reads a script by recursive descent, one method for each construct. Tokens arrive with defined
// names already expanded, and a method takes exactly its own tokens, so the next one starts where
// it stopped. The first error is thrown as a CompileError, with no attempt to go on.
class ScriptParser {
  public:
    ScriptParser(Preprocessor& in, ResourceSet& set) : in_(in), set_(set) {}

    void run() {
        while (!in_.peek().is(TokenKind::End))
            resource();
    }

  private:
    void resource() {
        // A copy, because its text and place are still needed after the token has been taken from
        // the reader.
        const Token first = in_.peek();
        if (first.is(TokenKind::Identifier)) {
            for (std::string_view word : DialogWords) {
                if (first.isKeyword(word))
                    throw CompileError(first.place, first.text + " outside a dialog");
            }
            if (isType(first))
                throw CompileError(first.place, first.text + " needs a name before it");
            // The second token is checked before the name is taken, to put the blame well: in
            // `ABOUT DIALOGUE` it falls on DIALOGUE, in `ABOUT 5` on ABOUT. A numbered name may be
            // an expression of several tokens, so its type is checked only after it has been read.
            if (!isType(in_.peek(1))) {
                const Token& second = in_.peek(1);
                bool blames = second.is(TokenKind::Identifier) && !second.isKeyword("BEGIN") &&
                              !second.isKeyword("END");
                throw CompileError(blames ? second.place : first.place,
                                   "unknown statement " + (blames ? second.text : first.text));
            }
        }
        Name name = resourceName();
        Token type = in_.next();
        if (type.isKeyword("DIALOG"))
            dialog(std::move(name), first.place);
        else if (type.isKeyword("ICON"))
            icon(std::move(name), first.place);
        else if (type.isKeyword("PICTURE"))
            picture(name, first.place);
        else if (type.is(TokenKind::Identifier))
            throw CompileError(type.place, "unknown statement " + type.text);
        else
            throw CompileError(type.place, "expected a resource type, found " + Describe(type));
    }

    static bool isType(const Token& token) {
        return token.isKeyword("DIALOG") || token.isKeyword("ICON") || token.isKeyword("PICTURE");
    }

    // A word that a header defines as a number arrives here as that number: after `#define
    // IDD_MAIN 100`, IDD_MAIN gives "#100". A word defined nowhere is the name itself, in upper
    // case.
    Name resourceName() {
        const Token& token = in_.peek();
        if (token.is(TokenKind::Identifier)) {
            return {Upper(in_.next().text)};
        }
        if (token.is(TokenKind::String)) {
            Token string = in_.next();
            std::string text = ansi(string);
            if (text.empty())
                throw CompileError(string.place, "a resource name cannot be empty");
            return {Upper(text)};
        }
        SourcePlace place = token.place;
        // The expression ends by itself before the resource type, so `100 + 1 DIALOG` is named
        // "#101".
        int64_t number = EvaluateExpression(in_, UnknownNames::Refuse);
        if (number < 0 || number > 0xFFFF)
            throw CompileError(place, "resource number " + std::to_string(number) +
                                          " is not between 0 and 65535");
        return {"#" + std::to_string(number), true, number};
    }

    void dialog(Name name, const SourcePlace& place) {
        DialogDef dialog;
        dialog.name = std::move(name.text);
        dialog.place = place;
        while (isMemoryOption(in_.peek()))
            in_.next();
        position(dialog);

        bool hasStyle = false;
        // These statements may come in any order, and a repeated one replaces the earlier.
        for (;;) {
            const Token& token = in_.peek();
            if (token.isKeyword("BEGIN") || token.isPunct("{"))
                break;
            Token keyword = in_.next();
            if (keyword.isKeyword("STYLE")) {
                // Starts from zero: a dialog that gives a STYLE gets none of the default window
                // bits, only those its caption and font bring.
                dialog.style = style(0);
                hasStyle = true;
            } else if (keyword.isKeyword("CAPTION")) {
                dialog.caption = text("CAPTION");
            } else if (keyword.isKeyword("CLASS")) {
                dialog.className = className();
            } else if (keyword.isKeyword("FONT")) {
                dialog.fontSize = word("font size");
                comma();
                dialog.fontName = text("FONT");
            } else if (keyword.isKeyword("MENU")) {
                // The menu is read to get past it and is not stored in the dialog.
                if (in_.peek().is(TokenKind::Identifier) || in_.peek().is(TokenKind::String))
                    in_.next();
                else
                    resourceName();
            } else if (keyword.is(TokenKind::Identifier)) {
                throw CompileError(keyword.place, "unknown statement " + keyword.text);
            } else {
                throw CompileError(keyword.place, "expected BEGIN, found " + Describe(keyword));
            }
        }
        in_.next();
        // The style is completed only after the loop, since a STYLE that follows CAPTION or FONT
        // would overwrite bits added earlier.
        if (!hasStyle)
            dialog.style = defaults(place, {"WS_POPUP", "WS_BORDER", "WS_SYSMENU"});
        if (dialog.caption)
            dialog.style |= defaults(place, {"WS_CAPTION"});
        if (dialog.fontName)
            dialog.style |= defaults(place, {"DS_SETFONT"});

        for (;;) {
            const Token& token = in_.peek();
            // Tested before control(), so that a missing END is reported at the dialog's first
            // line and not as a bad control at the end of the script.
            if (token.is(TokenKind::End))
                throw CompileError(place, "dialog " + dialog.name + " not closed by END");
            if (token.isKeyword("END") || token.isPunct("}")) {
                in_.next();
                break;
            }
            dialog.controls.push_back(control());
            if (dialog.controls.size() > 0x7FFF)
                throw CompileError(place, "too many controls in dialog " + dialog.name);
        }
        // Stored only when complete; an error on the way leaves no half-read dialog in the set.
        set_.dialogs.push_back(std::move(dialog));
    }

    ControlDef control() {
        Token keyword = in_.next();
        ControlDef control;
        control.place = keyword.place;
        // Each control starts from these bits, whichever statement defines it; only a NOT in its
        // own style takes one away.
        uint32_t base = defaults(keyword.place, {"WS_CHILD", "WS_VISIBLE"});
        if (keyword.isKeyword("CONTROL")) {
            control.text = controlText(false);
            comma();
            control.id = word("id");
            comma();
            control.className = className();
            comma();
            // In CONTROL the style is required and stands before the position; in the shorthands
            // it is optional and comes last.
            control.style = style(base);
            comma();
            position(control);
            return control;
        }
        // Inside a dialog ICON is a control that shows an icon, unlike the resource statement of
        // the same name.
        if (keyword.isKeyword("ICON")) {
            control.text = controlText(true);
            comma();
            control.id = word("id");
            comma();
            control.x = word("x");
            comma();
            control.y = word("y");
            control.className = "STATIC";
            control.style = base | defaults(keyword.place, {"SS_ICON"});
            control.iconSized = true;
            // A size is optional, but width and height come together, and a style can follow only
            // after them.
            if (in_.peek().isPunct(",")) {
                in_.next();
                control.width = word("width");
                comma();
                control.height = word("height");
                // A size of 0, 0 means the same as none: the control takes the size of its icon.
                // With 0, 3 the written size stands.
                control.iconSized = control.width == 0 && control.height == 0;
                control.style = optionalStyle(control.style);
            }
            return control;
        }
        for (const Shorthand& shorthand : Shorthands) {
            if (!keyword.isKeyword(shorthand.keyword))
                continue;
            if (shorthand.hasText) {
                control.text = controlText(false);
                comma();
            }
            control.id = word("id");
            comma();
            position(control);
            control.className = std::string(shorthand.className);
            std::vector<std::string_view> flags;
            for (std::string_view name : shorthand.flags) {
                if (!name.empty())
                    flags.push_back(name);
            }
            uint32_t own = optionalStyle(base | defaults(keyword.place, flags));
            // The kind is added last, once the statement's own style is known. For a COMBOBOX with
            // CBS_DROPDOWN, 2, the masked bits are not zero and CBS_SIMPLE, 1, stays out;
            // combining them would give 3, a different kind. A kind of zero, such as SS_LEFT on a
            // CTEXT, cannot be told from none, so the default is added.
            if (!shorthand.kind.empty() && (own & shorthand.kindMask) == 0)
                own |= defaults(keyword.place, {shorthand.kind});
            control.style = own;
            return control;
        }
        // A word is taken for a misspelled statement; anything else is reported as a token out of
        // place.
        if (keyword.is(TokenKind::Identifier))
            throw CompileError(keyword.place, "unknown statement " + keyword.text);
        throw CompileError(keyword.place, "expected a control, found " + Describe(keyword));
    }

    // "x, y, cx, cy" of a dialog or a control.
    template <class Def> void position(Def& def) {
        def.x = word("x");
        comma();
        def.y = word("y");
        comma();
        def.width = word("width");
        comma();
        def.height = word("height");
    }

    // ", style" after a shorthand, added to `base`; without it, `base` as it is.
    uint32_t optionalStyle(uint32_t base) {
        // The comma alone decides: once it is there, a style must follow.
        if (!in_.peek().isPunct(","))
            return base;
        in_.next();
        return style(base);
    }

    void icon(Name name, const SourcePlace& place) {
        IconDef icon;
        icon.name = std::move(name.text);
        icon.place = place;
        icon.cells = cells(place);
        set_.icons.push_back(std::move(icon));
    }

    void picture(const Name& name, const SourcePlace& place) {
        // Pictures are kept under a 16-bit id, so a word or a string cannot name one.
        if (!name.numbered)
            throw CompileError(place, "a picture is numbered, not named " + name.text);
        // Resource numbers run up to 65535, but the id is signed; a larger number would turn
        // negative in the cast below.
        if (name.number > 0x7FFF)
            throw CompileError(place,
                               "picture number " + std::to_string(name.number) + " is above 32767");
        PictureDef picture;
        picture.id = int16_t(name.number);
        picture.place = place;
        picture.cells = cells(place);
        set_.pictures.push_back(std::move(picture));
    }

    CellPicture cells(const SourcePlace& place) {
        while (isMemoryOption(in_.peek()))
            in_.next();
        Token token = in_.next();
        // The place of the string, not of the statement, is passed on, since the file is looked
        // for beside the script that names it.
        if (token.is(TokenKind::String))
            return ReadPictureFile(in_.files(), token.text, token.place);
        // The opening word is already taken here, as ParsePictureRows() expects to start at the
        // first row. It reads through the same preprocessor, so directives and defined names work
        // between inline rows.
        if (token.isKeyword("BEGIN") || token.isPunct("{"))
            return ParsePictureRows(in_, place, false);
        throw CompileError(token.place, "expected a file name or BEGIN, found " + Describe(token));
    }

    // A control's text: a string, or a number for a picture ("#n"); an icon may be named by a word.
    std::string controlText(bool iconName) {
        const Token& token = in_.peek();
        if (token.is(TokenKind::String))
            return ansi(in_.next());
        // A word followed by '(' is left to the expression reader and not taken as an icon's name.
        if (iconName && token.is(TokenKind::Identifier) && !in_.peek(1).isPunct("("))
            return in_.next().text;
        SourcePlace place = token.place;
        int64_t number = EvaluateExpression(in_, UnknownNames::Refuse);
        if (number < 0 || number > 0xFFFF)
            throw CompileError(place, "text number " + std::to_string(number) +
                                          " is not between 0 and 65535");
        return "#" + std::to_string(number);
    }

    std::string className() {
        Token token = in_.next();
        if (token.is(TokenKind::String) || token.is(TokenKind::Identifier)) {
            // The name is kept in the case it was written in, unlike resource names.
            std::string name = token.is(TokenKind::String) ? ansi(token) : token.text;
            if (name.empty())
                throw CompileError(token.place, "a class name cannot be empty");
            return name;
        }
        throw CompileError(token.place, "expected a class name, found " + Describe(token));
    }

    std::string text(std::string_view what) {
        Token token = in_.next();
        if (!token.is(TokenKind::String))
            throw CompileError(token.place,
                               std::string(what) + " needs a string, found " + Describe(token));
        return ansi(token);
    }

    // Turns each character into exactly one byte, so the length in characters is kept. A character
    // outside the set is an error instead of being replaced by a similar one.
    static std::string ansi(const Token& token) {
        std::string text;
        for (char32_t c : token.value) {
            if (c == 0)
                throw CompileError(token.place, "a text cannot hold a zero character");
            std::optional<unsigned char> byte = UnicodeToAnsi(c);
            if (!byte)
                throw CompileError(token.place,
                                   DescribeCharacter(c) + " is not in the ANSI character set");
            text += char(*byte);
        }
        return text;
    }

    // A 16-bit field: -32768 to 65535, kept as its 16 bits (0xFFFF is -1, 0x8000 CW_USEDEFAULT).
    int16_t word(std::string_view what) {
        // Noted before evaluating, which takes the tokens away; the range error then points at the
        // start of the value.
        SourcePlace place = in_.peek().place;
        int64_t value = EvaluateExpression(in_, UnknownNames::Refuse);
        if (value < -32768 || value > 0xFFFF)
            throw CompileError(place, std::string(what) + " " + std::to_string(value) +
                                          " does not fit in 16 bits");
        // 40000 is 0x9C40 and is kept as -25536, with the same 16 bits.
        return int16_t(uint16_t(value));
    }

    // Applies the terms from left to right to `base`. With base 0x50000000, `NOT WS_VISIBLE | 1`
    // first clears 0x10000000, leaving 0x40000000, and then gives 0x40000001. The order counts,
    // since a later term can set again what a NOT has cleared.
    uint32_t style(uint32_t base) {
        SourcePlace place = in_.peek().place;
        // Held in 64 bits, so that a value too large for a style is still visible to the range
        // check at the end.
        int64_t bits = base;
        for (;;) {
            if (in_.peek().isKeyword("NOT")) {
                in_.next();
                bits &= ~EvaluateOperand(in_, UnknownNames::Refuse);
            } else {
                // Stops before a '|', so that this loop sees each one and can recognize a NOT
                // after it.
                bits |= EvaluateExpression(in_, UnknownNames::Refuse, Precedence::AboveOr);
            }
            if (!in_.peek().isPunct("|"))
                break;
            in_.next();
        }
        // Negative values down to INT32_MIN are accepted for their bits: -1 becomes 0xFFFFFFFF.
        if (bits < INT32_MIN || bits > int64_t(UINT32_MAX))
            throw CompileError(place, "style does not fit in 32 bits");
        return uint32_t(bits);
    }

    // Looks the constants up by name in what the headers defined, so no values are repeated here.
    // A name the headers lack is an error at `place`, the statement that needs it.
    uint32_t defaults(const SourcePlace& place, const std::vector<std::string_view>& names) {
        uint32_t bits = 0;
        for (std::string_view name : names)
            bits |= uint32_t(in_.valueOf(std::string(name), place));
        return bits;
    }

    void comma() {
        Token token = in_.next();
        if (!token.isPunct(","))
            throw CompileError(token.place, "expected ',', found " + Describe(token));
    }

    static bool isMemoryOption(const Token& token) {
        for (std::string_view option : MemoryOptions) {
            if (token.isKeyword(option))
                return true;
        }
        return false;
    }

    // Both are borrowed from the caller and must outlive the parser, which exists only for the
    // length of ParseScript().
    Preprocessor& in_;
    ResourceSet& set_;
};

} // namespace

// Adds to what `set` already holds, so several scripts can fill one set. If an error is thrown,
// the resources finished before it remain there.
void ParseScript(Preprocessor& in, ResourceSet& set) {
    ScriptParser(in, set).run();
}

} // namespace rc
