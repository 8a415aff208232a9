# Fails when a text the operator may see has no finished English translation: lupdate, run over the given folders
# of ROOT into a copy of the translation TS, adds every source text it finds there and marks the ones the copy did
# not have, and the ones the sources no longer hold.
#   cmake -DLUPDATE=<lupdate> -DROOT=<tree> -DFOLDERS=<folders> -DOPTIONS=<lupdate options> -DTS=<file.ts>
#         -DWORK=<scratch folder> -P CheckTranslations.cmake
cmake_minimum_required(VERSION 3.21)

get_filename_component(ts_name "${TS}" NAME)
set(copy "${WORK}/${ts_name}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${TS}" "${copy}")

set(folders "")
foreach(folder IN LISTS FOLDERS)
  list(APPEND folders "${ROOT}/${folder}")
endforeach()
# Locations in the copy are what say which file a text is in.
execute_process(COMMAND "${LUPDATE}" -silent ${OPTIONS} -I "${ROOT}" -locations relative ${folders} -ts "${copy}"
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}): ${errors}")
endif()

# A text as the .ts holds it, read back as written.
function(unescape out text)
  foreach(entity IN ITEMS "&lt;=<" "&gt;=>" "&quot;=\"" "&apos;='" "&amp;=&")
    string(FIND "${entity}" "=" at)
    string(SUBSTRING "${entity}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${entity}" ${at} -1 character)
    string(REPLACE "${name}" "${character}" text "${text}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${copy}" rest)
set(context "")
# A location without a file name is in the file of the one before it.
set(last_file "")
set(faults 0)
while(TRUE)
  string(FIND "${rest}" "</message>" end)
  if(end EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${rest}" 0 ${end} before)
  math(EXPR end "${end} + 10")
  string(SUBSTRING "${rest}" ${end} -1 rest)
  string(FIND "${before}" "<message" start REVERSE)
  string(SUBSTRING "${before}" 0 ${start} lead)
  string(SUBSTRING "${before}" ${start} -1 entry)
  if(lead MATCHES "<name>([^<]*)</name>")
    set(context "${CMAKE_MATCH_1}")
  endif()
  string(REGEX MATCH "<source>([^<]*)</source>" source "${entry}")
  unescape(source "${CMAKE_MATCH_1}")

  set(files "")
  string(REGEX MATCHALL "<location[^>]*>" locations "${entry}")
  foreach(location IN LISTS locations)
    if(location MATCHES "filename=\"([^\"]*)\"")
      get_filename_component(last_file "${WORK}/${CMAKE_MATCH_1}" ABSOLUTE)
    endif()
    set(path "${last_file}")
    file(RELATIVE_PATH shown "${ROOT}" "${path}")
    list(APPEND files "${shown}")
  endforeach()
  list(REMOVE_DUPLICATES files)
  string(REPLACE ";" ", " files "${files}")

  if(entry MATCHES "<translation type=\"(vanished|obsolete)\"")
    message("${context} \"${source}\": translated, but no source holds it any more")
    math(EXPR faults "${faults} + 1")
  elseif(entry MATCHES "<translation type=\"unfinished\"|<translation></translation>|<translation/>")
    message("${context} \"${source}\" (${files}): no finished English translation")
    math(EXPR faults "${faults} + 1")
  endif()
endwhile()

if(faults GREATER 0)
  get_filename_component(ts_shown "${TS}" NAME)
  message(FATAL_ERROR "${faults} text(s) of the sources and ${ts_shown} disagree: see docs/english.md")
endif()
