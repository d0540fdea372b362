# Host build: the core over the simulated platform, its tests (plain and
# under ASan/UBSan), the fuzz targets and the publisher's tools.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

collect_sources(SIM_SOURCES SIM_TESTS platform/sim)
file(GLOB TOOL_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*_unittest.cpp)

set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)

# One core library per flavour, so the sanitized tests run sanitized code.
foreach(flavour plain asan)
  add_library(setup_core_${flavour} STATIC ${CORE_SOURCES} ${SIM_SOURCES})
  target_include_directories(setup_core_${flavour} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(setup_core_${flavour} PUBLIC
      SETUP_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_executable(setup_tests_${flavour} ${CORE_TESTS} ${SIM_TESTS} ${TOOL_TESTS})
  target_link_libraries(setup_tests_${flavour} PRIVATE setup_core_${flavour}
      GTest::gtest GTest::gtest_main)
  if(flavour STREQUAL "asan")
    target_compile_options(setup_core_${flavour} PUBLIC ${SANITIZE_FLAGS})
    target_link_options(setup_core_${flavour} PUBLIC ${SANITIZE_FLAGS})
  endif()
  gtest_discover_tests(setup_tests_${flavour} TEST_PREFIX "${flavour}."
      DISCOVERY_TIMEOUT 60)
endforeach()

if(EXISTS ${CMAKE_SOURCE_DIR}/tools/CMakeLists.txt)
  add_subdirectory(tools)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/CMakeLists.txt)
  add_subdirectory(fuzz)
endif()
