# The package (cmake --build --preset win32 --target package): a ZIP that a
# route builder unpacks into a route's working folder or a folder on the
# search path. It holds the programs, the chain runner, the README and the
# sample route, each as far as this tree builds or has it.
set(olchain_shipped Tilescan Trackprobe Mastplacer Mastshift Curvewire Wiremerge Widener olchain olview)
foreach(program IN LISTS olchain_shipped)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION .)
  # The Windows programs need no DLL beyond Windows' own.
  if(WIN32 AND OLCHAIN_TESTS)
    add_test(NAME StaticLinking.${program}
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${program}>
                     -P ${CMAKE_CURRENT_LIST_DIR}/check-dlls.cmake)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/examples/sample-route)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/sample-route DESTINATION .)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_VENDOR olchain)
# The programs lie at the top of the ZIP, so that they land where it is
# unpacked.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
