# The table of the program's dialogs that the simulated machine loads,
# generated from resources/setup.rc so the .rc stays their one description:
# windres reads the .rc as the Windows build does (same preprocessor, same
# named measures and IDs) and prints it back in plain numbers, and
# dialog_table_gen turns that print into a C++ source.
# Sets PROGRAM_DIALOGS_SOURCE to that source; the target program_dialogs
# makes it.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(_dir ${CMAKE_BINARY_DIR}/program_dialogs)
find_program(DIALOGS_WINDRES x86_64-w64-mingw32-windres REQUIRED)

# The .rc also carries the manifest, which the dialogs do without: an empty
# stand-in answers its include.
file(CONFIGURE OUTPUT ${_dir}/stub/setup.manifest CONTENT "")

add_executable(dialog_table_gen ${_root}/tests/support/gen/dialog_table_gen.cpp)
set(PROGRAM_DIALOGS_SOURCE ${_dir}/program_dialogs.cpp)
add_custom_command(
    OUTPUT ${_dir}/setup-print.rc ${PROGRAM_DIALOGS_SOURCE}
    COMMAND ${DIALOGS_WINDRES} -I ${_root} -I ${_dir}/stub -O rc
            -o ${_dir}/setup-print.rc ${_root}/resources/setup.rc
    COMMAND dialog_table_gen ${_dir}/setup-print.rc ${PROGRAM_DIALOGS_SOURCE}
    DEPENDS ${_root}/resources/setup.rc ${_root}/resources/resource_ids.h
            ${_root}/resources/dialog_layout.h dialog_table_gen
    COMMENT "Generating the simulated dialogs from resources/setup.rc")
add_custom_target(program_dialogs DEPENDS ${PROGRAM_DIALOGS_SOURCE})
