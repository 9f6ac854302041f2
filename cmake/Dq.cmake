# Helpers shared by every folder's CMakeLists.

set(DQ_INCLUDE_ROOTS ${CMAKE_SOURCE_DIR}/Platform ${CMAKE_SOURCE_DIR}/Classes ${CMAKE_SOURCE_DIR})

# dq_library(<target> [DEPENDS libs...] [SOURCES files...])
# A folder's library: every .cpp in the folder unless SOURCES names them.
function(dq_library target)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    if(ARG_SOURCES)
        set(srcs ${ARG_SOURCES})
    else()
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${DQ_INCLUDE_ROOTS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# dq_test(<target> [DEPENDS libs...] [SOURCES files...])
# A test program of one folder: every .cpp in the folder unless SOURCES names them; registered with CTest
# case by case.
function(dq_test target)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    if(ARG_SOURCES)
        set(srcs ${ARG_SOURCES})
    else()
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${target} ${srcs})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} dq_test_support GTest::gtest GTest::gmock)
    target_compile_definitions(${target} PRIVATE
        DQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        DQ_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
        DQ_BUNDLE_DIR="${DQ_BUNDLE_DIR}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endfunction()

# dq_bench(<target> [DEPENDS libs...]): a Google Benchmark program, built, run by `./dev bench`.
function(dq_bench target)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
