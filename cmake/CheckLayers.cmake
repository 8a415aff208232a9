# Fails when a source includes a header its layer may not use. Layers depend one way:
# app -> ui -> net, core, protocol -> os; core -> protocol; nothing back up. A folder's private headers are
# for its own sources; the socket layer is the endpoint's alone. Run as: cmake -DROOT=<source dir> -P this file.
cmake_minimum_required(VERSION 3.21)
set(allowed_app ui net)
set(allowed_ui ui core protocol net)
set(allowed_net net os)
set(allowed_core core protocol os)
set(allowed_protocol protocol)
set(allowed_os os)
set(private_headers net/SystemSockets.h net/SystemSocketAddress.h net/EchoChannel.h net/EchoWorker.h
  net/NeighbourTable.h net/NeighbourDumpLinux.h net/SweepWorker.h core/text/GbkSystemConverter.h core/files/FileOpening.h
  core/files/PrivateFolder.h)
# The window reaches the network through the endpoint and the probe only.
set(socket_layer_headers net/UdpSocket.h net/HostAddress.h net/SocketError.h)

set(faults "")
foreach(layer app ui net core protocol os)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${ROOT}/${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" header_layer "${header}")
      if(NOT header_layer IN_LIST allowed_${layer})
        list(APPEND faults "${source} includes ${header}: ${layer}/ may not use ${header_layer}/")
      elseif(header IN_LIST private_headers AND NOT header_layer STREQUAL layer)
        list(APPEND faults "${source} includes ${header}, private to ${header_layer}/")
      elseif(header IN_LIST socket_layer_headers AND layer MATCHES "^(ui|app)$")
        list(APPEND faults "${source} includes ${header}: the window uses the endpoint, not the socket layer")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layer faults:\n  ${text}")
endif()
