# Turns the IEEE's registries, as CSV files (Debian's ieee-data: oui.csv, mam.csv, oui36.csv, iab.csv), into a
# source that defines a core::MakerTable: per block size the prefixes in ascending order, the start of each owner's
# name in one array of names, each name once. Run as:
#   cmake -DINPUTS=<csv|csv...> -DOUTPUT=<file.cpp> -DHEADER=<header declaring FUNCTION> -DFUNCTION=<qualified name>
#         -P GenerateMakerTable.cmake
# The names are written as numbers, not as a string literal: MSVC refuses literals much longer than 64 kB.
cmake_minimum_required(VERSION 3.21)

foreach(required INPUTS OUTPUT HEADER FUNCTION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "GenerateMakerTable.cmake needs -D${required}=...")
  endif()
endforeach()

# Characters that CMake's lists give a meaning of their own stand in for themselves as control characters that no
# registry holds, until the names are written.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(ASCII 4 backslash)

# The inputs come joined by "|": a list would split into several arguments of the build step.
string(REPLACE "|" ";" INPUTS "${INPUTS}")

set(hex6 "[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]")
set(large "")
set(medium "")
set(small "")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" content)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "[" "${open_bracket}" content "${content}")
  string(REPLACE "]" "${close_bracket}" content "${content}")
  string(REPLACE "\\" "${backslash}" content "${content}")
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  # A quoted address may run over several lines; those lines start with no registry's name and are passed over,
  # and the name always comes before the address.
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(MA-L|MA-M|MA-S|IAB),([0-9A-Fa-f]+),(\"([^\"]|\"\")*\"|[^,\"]*)")
      continue()
    endif()
    set(registry "${CMAKE_MATCH_1}")
    string(TOUPPER "${CMAKE_MATCH_2}" assignment)
    set(name "${CMAKE_MATCH_3}")
    if(name MATCHES "^\"(.*)\"$")
      string(REPLACE "\"\"" "\"" name "${CMAKE_MATCH_1}")
    endif()
    # Some names reached the registry as HTML.
    string(REPLACE "&quot${semicolon}" "\"" name "${name}")
    string(REPLACE "&#39${semicolon}" "'" name "${name}")
    string(REPLACE "&amp${semicolon}" "&" name "${name}")
    string(STRIP "${name}" name)
    # A few blocks of the early days have the locally administered bit set; such an address reads as locally
    # administered whatever the registry says, so they would never be found.
    if(assignment MATCHES "^.[2367ABEF]")
      continue()
    endif()
    if(registry STREQUAL "MA-L" AND assignment MATCHES "^${hex6}$")
      list(APPEND large "${assignment}|${name}")
    elseif(registry STREQUAL "MA-M" AND assignment MATCHES "^${hex6}[0-9A-F]$")
      list(APPEND medium "${assignment}|${name}")
    elseif(registry MATCHES "^(MA-S|IAB)$" AND assignment MATCHES "^${hex6}[0-9A-F][0-9A-F][0-9A-F]$")
      list(APPEND small "${assignment}|${name}")
    else()
      message(FATAL_ERROR "${input}: ${registry} block ${assignment} has the wrong number of digits")
    endif()
  endforeach()
endforeach()

set(names "")
set(names_size 0)
# Writes the block list of one size: the prefixes as hexadecimal numbers, each name's start in names.
function(write_blocks blocks prefix_type variable)
  list(SORT blocks)
  set(prefixes "")
  set(starts "")
  set(count 0)
  set(previous "")
  foreach(block IN LISTS blocks)
    string(FIND "${block}" "|" bar)
    string(SUBSTRING "${block}" 0 ${bar} assignment)
    math(EXPR name_at "${bar} + 1")
    string(SUBSTRING "${block}" ${name_at} -1 name)
    # The registry lists a few early blocks twice; the first name in sorted order stands for both.
    if(assignment STREQUAL previous)
      continue()
    endif()
    set(previous "${assignment}")
    string(MD5 key "${name}")
    if(NOT DEFINED name_start_${key})
      set(name_start_${key} ${names_size})
      set(name_start_${key} ${names_size} PARENT_SCOPE)
      string(LENGTH "${name}" length)
      math(EXPR names_size "${names_size} + ${length} + 1")
      string(APPEND names "${name}\n")
    endif()
    string(APPEND prefixes "0x${assignment},")
    string(APPEND starts "${name_start_${key}},")
    math(EXPR count "${count} + 1")
    # Lines of a readable length, for compilers and editors alike.
    math(EXPR column "${count} % 12")
    if(column EQUAL 0)
      string(APPEND prefixes "\n")
      string(APPEND starts "\n")
    endif()
  endforeach()
  set(names "${names}" PARENT_SCOPE)
  set(names_size ${names_size} PARENT_SCOPE)
  set(${variable} "constexpr std::array<${prefix_type}, ${count}> ${variable}Prefixes { ${prefixes} };
constexpr std::array<std::uint32_t, ${count}> ${variable}Names { ${starts} };
" PARENT_SCOPE)
endfunction()

write_blocks("${large}" std::uint32_t Large)
write_blocks("${medium}" std::uint32_t Medium)
write_blocks("${small}" std::uint64_t Small)

# The names back to back, each ended by a zero byte, as the numbers of their UTF-8 bytes.
string(REPLACE "${semicolon}" ";" names "${names}")
string(REPLACE "${open_bracket}" "[" names "${names}")
string(REPLACE "${close_bracket}" "]" names "${names}")
string(REPLACE "${backslash}" "\\" names "${names}")
string(HEX "${names}" hex)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPLACE "0x0a," "0,\n" bytes "${bytes}")

set(source "// Made from the IEEE's registries by cmake/GenerateMakerTable.cmake at build time; not to be edited.
#include \"${HEADER}\"

#include <array>
#include <cstdint>

namespace
{

${Large}
${Medium}
${Small}
constexpr std::array<unsigned char, ${names_size}> Names { ${bytes} };

} // namespace

const core::MakerTable& ${FUNCTION}()
{
    static constexpr core::MakerTable table { LargePrefixes, LargeNames, MediumPrefixes, MediumNames, SmallPrefixes,
        SmallNames, Names };
    return table;
}
")
file(WRITE "${OUTPUT}" "${source}")
