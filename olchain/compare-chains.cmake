cmake_minimum_required(VERSION 3.25)
# Runs the whole chain on the sample route three times: the Linux olchain
# and the Windows olchain under Wine with the steps in its own process, and
# the Windows programs each as a process of its own (--processes); compares
# every file that each Windows run leaves with what the Linux run leaves,
# byte for byte.
#   SAMPLE       the checked-in sample route (only read)
#   NATIVE_BIN   the folder of the Linux programs
#   WINDOWS_BIN  the folder of the Windows programs
#   WINE_RUN     the script that runs a Windows program under Wine
#   WORK         a folder for the two runs; an older one is removed first
# Three files are not compared: the log holds each console's own messages,
# the preview page names the folder it was drawn in, and the listing that
# the command processor writes for Tilescan holds the names in its own code
# page (a letter beyond it as "?" on Windows, UTF-8 on Linux). The route
# plan names the folder too: it is compared without that name.
set(not_compared "files/olchain.log" "files/ol_preview.html" "world_original/dateiliste.txt")
set(folder_named "files/ol_plan.html")

if(NOT EXISTS "${NATIVE_BIN}/olchain")
  message(FATAL_ERROR "No Linux programs in ${NATIVE_BIN}: build the target native_programs.")
endif()
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/no-input" "")
# A copy of a world file under a name that begins with a letter beyond
# ASCII, as a file manager names a copy: both listings take it at the same
# place.
foreach(side native windows windows-processes)
  file(COPY "${SAMPLE}/" DESTINATION "${WORK}/${side}" PATTERN "world_8bit" EXCLUDE)
  file(COPY_FILE "${SAMPLE}/world_original/w-000100+000200.w"
       "${WORK}/${side}/world_original/Копия w-000100+000200.w")
endforeach()

execute_process(COMMAND "${NATIVE_BIN}/olchain" native
                WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/no-input"
                OUTPUT_FILE "${WORK}/native.out" ERROR_FILE "${WORK}/native.err")
execute_process(COMMAND "${WINE_RUN}" "${WINDOWS_BIN}/olchain.exe" windows
                WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/no-input"
                OUTPUT_FILE "${WORK}/windows.out" ERROR_FILE "${WORK}/windows.err")
execute_process(COMMAND "${WINE_RUN}" "${WINDOWS_BIN}/olchain.exe" --processes windows-processes
                WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/no-input"
                OUTPUT_FILE "${WORK}/windows-processes.out" ERROR_FILE "${WORK}/windows-processes.err")

foreach(windows windows windows-processes)
  file(GLOB_RECURSE native_files RELATIVE "${WORK}/native" "${WORK}/native/*")
  file(GLOB_RECURSE windows_files RELATIVE "${WORK}/${windows}" "${WORK}/${windows}/*")
  list(REMOVE_ITEM native_files ${not_compared})
  list(REMOVE_ITEM windows_files ${not_compared})
  list(SORT native_files)
  list(SORT windows_files)
  if(NOT native_files STREQUAL windows_files)
    message(FATAL_ERROR "The runs left different files:\n  Linux:   ${native_files}\n  ${windows}: ${windows_files}")
  endif()
  if(NOT "files/ol.txt" IN_LIST native_files)
    message(FATAL_ERROR "The Linux chain wrote no files/ol.txt; see ${WORK}/native.out")
  endif()

  set(differ "")
  foreach(file IN LISTS native_files)
    if(file IN_LIST folder_named)
      # The page is ASCII text; the folder's name is cut out before comparing.
      foreach(side native ${windows})
        file(READ "${WORK}/${side}/${file}" text)
        string(FIND "${text}" "The working folder <code>" from)
        if(from GREATER -1)
          string(SUBSTRING "${text}" ${from} -1 rest)
          string(FIND "${rest}" "</code>" to)
          string(SUBSTRING "${text}" 0 ${from} head)
          string(SUBSTRING "${rest}" ${to} -1 tail)
          set(text "${head}${tail}")
        endif()
        string(SHA256 hash_${side} "${text}")
      endforeach()
      set(a "${hash_native}")
      set(b "${hash_${windows}}")
    else()
      file(SHA256 "${WORK}/native/${file}" a)
      file(SHA256 "${WORK}/${windows}/${file}" b)
    endif()
    if(NOT a STREQUAL b)
      list(APPEND differ "${file}")
    endif()
  endforeach()
  list(LENGTH native_files count)
  if(differ)
    message(FATAL_ERROR "Files that differ between the Linux chain and ${windows}: ${differ}")
  endif()
  message(STATUS "${windows}: ${count} files alike, byte for byte")
endforeach()
