# Makes a fresh working folder from the sample route and runs olchain in it
# with no input, so that every "pause" goes on at once.
#   SAMPLE  the checked-in sample route (only read)
#   ROUTE   the working folder to make; an older one is removed first
#   BIN     the folder of the built programs
#   SUFFIX  the ending of program files ("" or ".exe")
file(REMOVE_RECURSE "${ROUTE}")
# The route as it is checked in, less the 8-bit sources of its world files.
file(COPY "${SAMPLE}/" DESTINATION "${ROUTE}" PATTERN "world_8bit" EXCLUDE)

set(no_input "${ROUTE}.stdin")
file(WRITE "${no_input}" "")
execute_process(COMMAND "${BIN}/olchain${SUFFIX}" "${ROUTE}" INPUT_FILE "${no_input}")
file(REMOVE "${no_input}")
if(NOT EXISTS "${ROUTE}/files/ol.txt")
  message(FATAL_ERROR "The chain left no ${ROUTE}/files/ol.txt; see its messages above.")
endif()
message(STATUS "The outputs of the sample route are in ${ROUTE}")
