# Fails the build when engine or API code (tests aside) includes a host header: the engine
# declares what it needs from the host and the host defines it, never the other way round.
# Run as: cmake -DROOT=<source dir> -P CheckLayers.cmake
file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/api/*.h ${ROOT}/api/*.cpp)
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "/tests/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/")
  if(hits)
    list(APPEND offenders ${source})
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Engine code includes host headers (declare the need in the engine instead):\n  ${text}")
endif()
