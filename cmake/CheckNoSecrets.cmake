# Fails when the built binary holds a secret in clear text. Run as:
# cmake -DBINARY=<file> -DSECRETS=<a;b> -P CheckNoSecrets.cmake
file(STRINGS "${BINARY}" texts)
foreach(secret IN LISTS SECRETS)
  foreach(text IN LISTS texts)
    string(FIND "${text}" "${secret}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${BINARY} holds a secret in clear text")
    endif()
  endforeach()
endforeach()
message(STATUS "no secret in clear text in ${BINARY}")
