# Settings of the build. Each reaches the code only through a header generated from it.

set(SERVER_COMMAND_TRAILER "0x55" CACHE STRING
  "Byte that closes every server address command, five times; must match what the server expects (0-255, decimal or 0x hex)")
math(EXPR SERVER_COMMAND_TRAILER_VALUE "${SERVER_COMMAND_TRAILER}")
if(SERVER_COMMAND_TRAILER_VALUE LESS 0 OR SERVER_COMMAND_TRAILER_VALUE GREATER 255)
  message(FATAL_ERROR "SERVER_COMMAND_TRAILER must be one byte (0-255), not ${SERVER_COMMAND_TRAILER}")
endif()

set(ACCESS_PASSWORD "70419386" CACHE STRING "Password that unlocks the pages")
set(SERVICE_CODE "vardelm24930558" CACHE STRING "Code that answers the two service gestures")

# The Linux package's build: its program folder, /usr/bin, is no user's to write, so the tool keeps IPSet.Ini and
# 配置记录.csv in the user's data folder instead of beside itself. The zip and the Windows installer keep them beside.
option(TCT_USER_DATA_FILES "Keep IPSet.Ini and 配置记录.csv in the user's data folder (the Debian package)" OFF)
if(TCT_USER_DATA_FILES AND WIN32)
  message(FATAL_ERROR "TCT_USER_DATA_FILES is for the Debian package; Windows keeps the files beside the program")
endif()
if(TCT_USER_DATA_FILES)
  set(TCT_USER_DATA_FILES_VALUE true)
else()
  set(TCT_USER_DATA_FILES_VALUE false)
endif()
