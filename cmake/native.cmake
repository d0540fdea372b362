# Host build: the core, the simulated platform and the test support as three
# libraries (plain and under ASan/UBSan), the tests over them and the
# publisher's tools. The fuzz targets have a preset of their own.
enable_testing()
find_package(GTest REQUIRED)
# The simulated machine's SHA-256 (the system's CryptoAPI in setup.exe).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
include(GoogleTest)

collect_sources(SIM_SOURCES SIM_TESTS platform/sim)
collect_sources(SUPPORT_SOURCES SUPPORT_TESTS tests/support)
# The fault-injection suites: their helpers build into the tests alone.
collect_sources(RELIABILITY_SOURCES RELIABILITY_TESTS tests/reliability)
include(cmake/program_dialogs.cmake)
list(APPEND SUPPORT_SOURCES ${PROGRAM_DIALOGS_SOURCE})
# What reports through GoogleTest (*_gtest.cpp) goes into the tests only, so
# that the fuzz targets link the test support without it.
set(SUPPORT_GTEST_SOURCES ${SUPPORT_SOURCES})
list(FILTER SUPPORT_GTEST_SOURCES INCLUDE REGEX "_gtest\\.cpp$")
list(FILTER SUPPORT_SOURCES EXCLUDE REGEX "_gtest\\.cpp$")

set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)

# One set of libraries per flavour, so the sanitized tests run sanitized code.
foreach(flavour plain asan)
  add_library(setup_base_${flavour} STATIC ${BASE_SOURCES})
  target_include_directories(setup_base_${flavour} PUBLIC ${CMAKE_SOURCE_DIR})
  if(flavour STREQUAL "asan")
    target_compile_options(setup_base_${flavour} PUBLIC ${SANITIZE_FLAGS})
    target_link_options(setup_base_${flavour} PUBLIC ${SANITIZE_FLAGS})
  endif()

  # The core calls the platform's functions; whoever links it also links one
  # implementation of them (setup.exe the Win32 one, tests the simulated).
  add_library(setup_core_${flavour} STATIC ${CORE_SOURCES})
  target_link_libraries(setup_core_${flavour} PUBLIC setup_base_${flavour})

  # The simulated Windows: the platform's functions and nothing of the core.
  add_library(setup_sim_${flavour} STATIC ${SIM_SOURCES})
  target_link_libraries(setup_sim_${flavour} PUBLIC setup_base_${flavour}
                        OpenSSL::Crypto)

  # What only tests need: the machine scope, script-byte builders, the
  # program's dialogs for the simulation.
  add_library(setup_test_support_${flavour} STATIC ${SUPPORT_SOURCES})
  # The core before the simulation that resolves its platform calls.
  target_link_libraries(setup_test_support_${flavour} PUBLIC
      setup_core_${flavour} setup_sim_${flavour})

  add_executable(setup_tests_${flavour} ${BASE_TESTS} ${CORE_TESTS} ${SIM_TESTS}
                 ${CMAKE_SOURCE_DIR}/platform/platform_unittest.cpp
                 ${SUPPORT_TESTS} ${SUPPORT_GTEST_SOURCES}
                 ${RELIABILITY_SOURCES} ${RELIABILITY_TESTS})
  target_link_libraries(setup_tests_${flavour} PRIVATE
      setup_test_support_${flavour} GTest::gtest GTest::gtest_main)
  # The simulated drives go to memory where the system has it.
  set(test_environment)
  if(IS_DIRECTORY /dev/shm)
    set(test_environment ENVIRONMENT TMPDIR=/dev/shm)
  endif()
  gtest_discover_tests(setup_tests_${flavour} TEST_PREFIX "${flavour}."
      DISCOVERY_TIMEOUT 60 PROPERTIES ${test_environment})
endforeach()

# Includes point downward only; see the README's "Layers".
add_test(NAME layers COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh)

if(EXISTS ${CMAKE_SOURCE_DIR}/tools/CMakeLists.txt)
  add_subdirectory(tools)
endif()
add_subdirectory(bench)
