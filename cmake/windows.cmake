# Cross build of setup.exe and the publisher's tool with MinGW-w64, and the
# end-to-end test tools.
enable_language(RC)
enable_testing()

file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp
     ${CMAKE_SOURCE_DIR}/app/*.cpp)

# The manifest names the processor architecture of this build.
configure_file(${CMAKE_SOURCE_DIR}/resources/setup.manifest.in
               ${CMAKE_BINARY_DIR}/setup.manifest @ONLY)

# The core is compiled once: setup.exe takes every object, the publisher's
# tool links them as a library and so only what it calls (no platform).
add_library(setup_core_objects OBJECT ${BASE_SOURCES} ${CORE_SOURCES})
target_include_directories(setup_core_objects PRIVATE ${CMAKE_SOURCE_DIR})
add_library(setup_core STATIC $<TARGET_OBJECTS:setup_core_objects>)

add_executable(setup WIN32 $<TARGET_OBJECTS:setup_core_objects> ${WIN32_SOURCES}
               ${CMAKE_SOURCE_DIR}/resources/setup.rc)
target_include_directories(setup PRIVATE ${CMAKE_SOURCE_DIR}
                           ${CMAKE_BINARY_DIR})
# windres writes no dependency file, so the headers the .rc includes are
# named here.
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/setup.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/setup.manifest;${CMAKE_SOURCE_DIR}/resources/resource_ids.h;${CMAKE_SOURCE_DIR}/resources/dialog_layout.h")
target_link_options(setup PRIVATE -static -static-libgcc -static-libstdc++ -s)
# Only libraries every supported Windows maps from its known-library list
# (never looked for beside the program); comctl32 is loaded at run time.
target_link_libraries(setup PRIVATE shell32 ole32 oleaut32 uuid
                      advapi32 user32 gdi32 kernel32)
set_target_properties(setup PROPERTIES OUTPUT_NAME setup SUFFIX ".exe")

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(tests/e2e)
endif()
add_subdirectory(tests/wine)
add_subdirectory(tools)

# The built executable carries the dialogs of resources/setup.rc (as this
# build's windres reads it), the version block and the manifest of its
# architecture, and imports nothing but system DLLs.
add_test(NAME resources_check
         COMMAND ${CMAKE_COMMAND} -E env WINDRES=${CMAKE_RC_COMPILER}
                 bash ${CMAKE_SOURCE_DIR}/resources/check_resources.sh
                 $<TARGET_FILE:setup> ${SETUP_ARCH})
