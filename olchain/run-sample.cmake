# Makes a fresh working folder from the sample route and runs olchain in it
# with no input, so that every "pause" goes on at once.
#   SAMPLE  the checked-in sample route (only read)
#   ROUTE   the working folder to make; an older one is removed first
#   BIN     the folder of the built programs
#   SUFFIX  the ending of program files ("" or ".exe")
file(REMOVE_RECURSE "${ROUTE}")
file(MAKE_DIRECTORY "${ROUTE}/world_original" "${ROUTE}/world_norm_gle" "${ROUTE}/world_neu")
file(COPY "${SAMPLE}/files" "${SAMPLE}/gleisliste.txt" "${SAMPLE}/basisdaten_ol.txt"
     "${SAMPLE}/dateiliste.bat" DESTINATION "${ROUTE}")

# The world files are kept as 8-bit text; the route gets them as the host
# simulator writes them, UTF-16LE with a byte order mark, made by Widener.
file(GLOB worlds RELATIVE "${SAMPLE}/world_8bit" "${SAMPLE}/world_8bit/*.w")
foreach(world ${worlds})
  file(COPY "${SAMPLE}/world_8bit/${world}" DESTINATION "${ROUTE}/world_original")
  execute_process(COMMAND "${BIN}/Widener${SUFFIX}" "world_original/${world}"
                  WORKING_DIRECTORY "${ROUTE}")
  file(READ "${ROUTE}/world_original/${world}" mark LIMIT 2 HEX)
  if(NOT mark STREQUAL "fffe")
    message(FATAL_ERROR "Widener did not convert ${ROUTE}/world_original/${world}")
  endif()
endforeach()

set(no_input "${ROUTE}.stdin")
file(WRITE "${no_input}" "")
execute_process(COMMAND "${BIN}/olchain${SUFFIX}" "${ROUTE}" INPUT_FILE "${no_input}")
file(REMOVE "${no_input}")
if(NOT EXISTS "${ROUTE}/files/ol.txt")
  message(FATAL_ERROR "The chain left no ${ROUTE}/files/ol.txt; see its messages above.")
endif()
message(STATUS "The outputs of the sample route are in ${ROUTE}")
