# The makers' table, written from the IEEE's registries at build time:
#   tct_maker_table(<output.cpp> HEADER <header> FUNCTION <qualified name> INPUTS <csv>...)
# writes output, which defines FUNCTION (declared in HEADER, returning a const core::MakerTable&) from the CSV files.
# A CMake script does the work, so a cross build needs no program of the build machine's own.
function(tct_maker_table output)
  cmake_parse_arguments(PARSE_ARGV 1 TABLE "" "HEADER;FUNCTION" "INPUTS")
  list(JOIN TABLE_INPUTS "|" inputs)
  set(script ${PROJECT_SOURCE_DIR}/cmake/GenerateMakerTable.cmake)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUTS=${inputs} -DOUTPUT=${output} -DHEADER=${TABLE_HEADER}
            -DFUNCTION=${TABLE_FUNCTION} -P ${script}
    DEPENDS ${TABLE_INPUTS} ${script}
    COMMENT "Writing the makers' table ${TABLE_FUNCTION} from the registries"
    VERBATIM)
endfunction()
