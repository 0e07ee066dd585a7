#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace zindle::abap {

// The lines of a text that SAP's form-based class builder wrote in its own style (keywords lower
// case, names upper case), first and last from 0, in order: told by how it writes them, never by
// a name.
//   - A class pool's definition: a statement that opens the strongest kind of block (a class or an
//     interface definition) at column 0, its first word in lower case and a blank before its '.'
//     (`class ZCX_A definition public … create public .`), and after it, as long as they keep that
//     form, the statements that begin in lower case and end with a blank or a pragma before their
//     '.', the section dividers in lower case at column 0; and the block's end at column 0.
//   - The implementation after such a definition: its opener and end at column 0; a method opened
//   in lower case with a name in
//     upper case (`method CONSTRUCTOR.`) and its end; its body too when its first statement stands
//     at column 0, where the builder writes the bodies it generates.
// The comment and blank lines between two such statements belong to them.
std::vector<std::pair<std::size_t, std::size_t>> GeneratedLines(const char* text, std::size_t size);

// Whether a line begins with the first word of a class's or an interface's definition written in
// lower case, as the builder's first statement does: the rest of the text is read only then.
bool MayHoldGenerated(std::string_view text);

class Indenter;
struct MacroDefinition;
// The same lines, found in the indentation's own reading of the whole text (Indenter::scanWith),
// which `indenter` has done then: one reading for both; and the macros the text defines
// (MacroDefinitions) in it too, where `macros` is given. Where the text may hold no generated
// lines (MayHoldGenerated), the indenter's scan alone does it sooner.
std::vector<std::pair<std::size_t, std::size_t>> GeneratedLines(
    const char* text, std::size_t size, Indenter& indenter,
    std::vector<MacroDefinition>* macros = nullptr);
// The same lines, read whatever MayHoldGenerated says (asked already), and the macros the text
// defines (MacroDefinitions) in the same reading, where `macros` is given.
std::vector<std::pair<std::size_t, std::size_t>> GeneratedLines(
    const char* text, std::size_t size, std::vector<MacroDefinition>* macros);

}  // namespace zindle::abap
