// The cells of a picture or an icon, written inline or in a file of their own, in one syntax:
//
//     1200 PICTURE
//     BEGIN
//               "┌─┐ Copy Files"
//         MARKS "    _         "
//               "└─┘ ───►      "
//     END
//
//     1201 PICTURE "copy_pressed.pic"      // the same rows and MARKS lines, without BEGIN/END
//
// Each string is one row of glyphs (see IsScreenGlyph); rows shorter than the widest are filled
// with blanks. A MARKS string gives the marks of the row above it, cell by cell: '_' underlined
// (the mnemonic), '*' bold, ' ' plain; a row without one is plain. Comments may stand anywhere.
#pragma once

#include "preprocessor.h"
#include "resource_set.h"

namespace rc {

// The body after BEGIN (or '{') up to its END, or, with `wholeFile`, every row of a file.
CellPicture ParsePictureRows(TokenReader& in, const SourcePlace& statement, bool wholeFile);

// The picture file `name`, found beside the script `place.file` names, then in the include
// directories.
CellPicture ReadPictureFile(FileFinder& files, const std::string& name, const SourcePlace& place);

} // namespace rc
