# Turns the built front end in DIST into an assembler file that pulls each file in with
# .incbin, and a C++ index of paths and symbol ranges. Run with cmake -P.
#   -DDIST=<folder> -DOUT_ASM=<file.S> -DOUT_CPP=<file.cpp>
file(GLOB_RECURSE files RELATIVE "${DIST}" "${DIST}/*")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "embed_assets: no files in ${DIST}")
endif()

set(asm "/* generated from ${DIST} */\n\t.section .rodata\n")
set(decls "")
set(rows "")
set(i 0)
foreach(rel IN LISTS files)
  set(sym "orvenil_asset_${i}")
  string(APPEND asm "\t.global ${sym}\n\t.balign 16\n${sym}:\n\t.incbin \"${DIST}/${rel}\"\n\t.global ${sym}_end\n${sym}_end:\n\t.byte 0\n")
  string(APPEND decls "extern \"C\" const char ${sym}[];\nextern \"C\" const char ${sym}_end[];\n")
  string(APPEND rows "    {\"${rel}\", ${sym}, ${sym}_end},\n")
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND asm "\t.section .note.GNU-stack,\"\",@progbits\n")

file(WRITE "${OUT_ASM}" "${asm}")
file(WRITE "${OUT_CPP}" "// generated from ${DIST}\n#include \"shell/assets_index.hpp\"\n\n${decls}
namespace orv::shell {

std::span<const EmbeddedFile> embedded_assets() {
  static const EmbeddedFile files[] = {
${rows}  };
  return files;
}

}  // namespace orv::shell
")
