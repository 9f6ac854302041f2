# Helpers shared by every folder's CMakeLists.
#
# Include roots: a library's headers are included by their path under Platform/, Classes/ or the source root
# ("Foundation/Value.h", "Utility/DataBase/SqliteStatement.h", "tools/demo-server/DemoServer.h"). Each library
# gets a root of its own in the build tree that holds only a link to its folder, and passes it on to what links
# it; so a file sees the headers of its library and of the libraries it declares, and an include of anything
# else fails to compile. The layering test (cmake/CheckLayering.cmake) checks the rest: an include that runs up
# the building order through a folder nested in another, and a declared dependency on a later library.

set(DQ_INCLUDE_ROOTS_DIR ${CMAKE_BINARY_DIR}/include-roots)

# dq_include_root(<target> <prefix> <folder>): <folder>'s headers included as "<prefix>/…" by <target> and what
# links it.
function(dq_include_root target prefix folder)
    set(root ${DQ_INCLUDE_ROOTS_DIR}/${target})
    get_filename_component(parent ${root}/${prefix} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${folder} ${root}/${prefix} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_include_directories(${target} PRIVATE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
    set_property(GLOBAL APPEND PROPERTY DQ_LAYERED_TARGETS ${target})
    set_property(GLOBAL PROPERTY DQ_PREFIX_${target} ${prefix})
    set_property(GLOBAL PROPERTY DQ_FOLDER_${target} ${folder})
endfunction()

# The include prefix of a folder of the source tree: its path under Platform/ or Classes/, else under the root.
function(dq_folder_prefix folder out)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    string(REGEX REPLACE "^(Platform|Classes)/" "" relative "${relative}")
    set(${out} ${relative} PARENT_SCOPE)
endfunction()

# dq_unity_batches(<target>): with DQ_UNITY_BUILD, the target's sources compile together in batches of eight.
# A source costs most of its compile time in what it shares with the others: the standard library's, the
# platform's and GoogleTest's headers and the template code they instantiate (parsing is about two thirds of a
# typical compile). A batch parses and emits that once, which takes a fraction of compiling them one by one. So
# the names a source keeps to itself (in an unnamed namespace, or static) must differ from those of the other
# sources of its library or program.
# GCC's -Wsubobject-linkage is meant for headers, and a source included into a batch counts as one.
function(dq_unity_batches target)
    if(DQ_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
endfunction()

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
    dq_unity_batches(${target})
    dq_folder_prefix(${CMAKE_CURRENT_SOURCE_DIR} prefix)
    dq_include_root(${target} ${prefix} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# dq_test(<target> [DEPENDS libs...] [SOURCES files...] [SETUP file])
# A test program of one folder: every .cpp in the folder unless SOURCES names them; registered with CTest. SETUP names the file that defines the program's testing_support::setUpEachTest() (default: the
# folder's ProgramSetUp.cpp when it is among the sources, else one that installs nothing).
# CTest runs the program whole, in one process: its cases reset what they share through the process-scope
# fixture (tests/support), so they must pass in one run, in order; a process per case would also spend most
# of the suite's time starting programs (about a second each under the sanitizers, for a case of a few
# milliseconds). One case alone: run the program with --gtest_filter.
function(dq_test target)
    cmake_parse_arguments(ARG "" "SETUP" "DEPENDS;SOURCES" ${ARGN})
    if(ARG_SOURCES)
        set(srcs ${ARG_SOURCES})
    else()
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(ARG_SETUP)
        list(APPEND srcs ${ARG_SETUP})
    elseif(NOT "${srcs}" MATCHES "/ProgramSetUp\\.cpp")
        list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/support/NoProgramSetUp.cpp)
    endif()
    add_executable(${target} ${srcs})
    dq_unity_batches(${target})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} dq_test_support GTest::gtest GTest::gmock)
    if(DQ_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM dq_test_support)
    endif()
    target_compile_definitions(${target} PRIVATE
        DQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        DQ_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
        DQ_BUNDLE_DIR="${DQ_BUNDLE_DIR}")
    # Labelled with its name, so a run can pick programs (ctest -L).
    add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target} PROPERTIES TIMEOUT 1500 LABELS ${target})
endfunction()

# dq_bench(<target> [DEPENDS libs...]): a Google Benchmark program, built, run by `./dev bench`.
function(dq_bench target)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
    # The raw-call baselines several programs share: "support/BareBaselines.h".
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# The libraries of ours a target links, directly (privately too: a program's) and through them, in no
# particular order.
function(dq_linked_closure target out)
    set(seen)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(current STREQUAL target)
            get_target_property(links ${current} LINK_LIBRARIES)
        else()
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        endif()
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            get_property(prefix GLOBAL PROPERTY DQ_PREFIX_${link})
            if(prefix AND NOT link IN_LIST seen)
                list(APPEND seen ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# dq_add_layering_test(): after every folder is added. Writes, for each library of ours, its folder, its
# include prefix, the prefixes it may include and the libraries it declares, and registers the test that reads
# every source and header against that table.
function(dq_add_layering_test)
    get_property(targets GLOBAL PROPERTY DQ_LAYERED_TARGETS)
    set(table "")
    foreach(target IN LISTS targets)
        get_property(prefix GLOBAL PROPERTY DQ_PREFIX_${target})
        get_property(folder GLOBAL PROPERTY DQ_FOLDER_${target})
        dq_linked_closure(${target} closure)
        set(allowed ${prefix})
        foreach(library IN LISTS closure)
            get_property(library_prefix GLOBAL PROPERTY DQ_PREFIX_${library})
            list(APPEND allowed ${library_prefix})
        endforeach()
        get_target_property(declared ${target} LINK_LIBRARIES)
        set(declared_ours)
        foreach(library IN LISTS declared)
            get_property(library_prefix GLOBAL PROPERTY DQ_PREFIX_${library})
            if(library_prefix)
                list(APPEND declared_ours ${library_prefix})
            endif()
        endforeach()
        get_target_property(sources ${target} SOURCES)
        set(stems)
        foreach(source IN LISTS sources)
            get_filename_component(stem ${source} NAME_WE)
            list(APPEND stems ${stem})
        endforeach()
        list(JOIN allowed "," allowed_text)
        list(JOIN declared_ours "," declared_text)
        list(JOIN stems "," stems_text)
        string(APPEND table "${target}|${folder}|${prefix}|${allowed_text}|${declared_text}|${stems_text}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/layering.txt "${table}")
    # The building order as include prefixes, for the check of declared dependencies.
    set(order)
    foreach(folder IN LISTS DQ_FOLDERS)
        dq_folder_prefix(${CMAKE_SOURCE_DIR}/${folder} prefix)
        list(APPEND order ${prefix})
    endforeach()
    list(JOIN order "," order_text)
    if(DQ_BUILD_TESTS)
        add_test(NAME Layering.IncludesFollowTheBuildingOrder
                 COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_BINARY_DIR}/layering.txt -DORDER=${order_text}
                         -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake)
    endif()
endfunction()
