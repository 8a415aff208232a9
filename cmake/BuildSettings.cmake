# Settings of the build. Each reaches the code only through a header generated from it.

set(SERVER_COMMAND_TRAILER "0x55" CACHE STRING
  "Byte that closes every server address command, five times; must match what the server expects (0-255, decimal or 0x hex)")
math(EXPR SERVER_COMMAND_TRAILER_VALUE "${SERVER_COMMAND_TRAILER}")
if(SERVER_COMMAND_TRAILER_VALUE LESS 0 OR SERVER_COMMAND_TRAILER_VALUE GREATER 255)
  message(FATAL_ERROR "SERVER_COMMAND_TRAILER must be one byte (0-255), not ${SERVER_COMMAND_TRAILER}")
endif()

set(ACCESS_PASSWORD "70419386" CACHE STRING "Password that unlocks the pages")
set(SERVICE_CODE "vardelm24930558" CACHE STRING "Code that answers the two service gestures")
