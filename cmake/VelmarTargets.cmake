# Common compile settings and the helpers every library, program and test uses.

set(VELMAR_WARNINGS
    -Wall -Wextra -Wpedantic -Werror
    -Wno-deprecated-declarations -Wno-deprecated-copy -Wno-error=deprecated)

# The sanitizer build keeps its debug sections compressed (-gz), in the objects and the linked
# binaries alike: uncompressed they filled a small build machine's disk before the tests ran.
set(VELMAR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -gz)

# Qt headers that nearly every translation unit includes, precompiled once for all libraries
# (and once more with QtTest for all tests, in tests/support): a precompiled header takes 90 to
# 200 MB, and one per target filled about 11 GB of the sanitizer build. A target that reuses
# one must be compiled with the macros the headers test defined alike; the compiler refuses a
# header precompiled otherwise (-Winvalid-pch, an error here).
set(VELMAR_QT_PCH <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant>
    <QtCore/QMap> <QtCore/QHash> <QtCore/QVector> <QtCore/QList>)

# Shared settings for every target of the project.
function(velmar_target_defaults target)
    target_compile_options(${target} PRIVATE ${VELMAR_WARNINGS})
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_BYTEARRAY QT_NO_FOREACH)
    if(VELMAR_SANITIZE)
        target_compile_options(${target} PRIVATE ${VELMAR_SANITIZER_FLAGS})
        target_link_options(${target} PRIVATE ${VELMAR_SANITIZER_FLAGS})
    endif()
endfunction()

# What the libraries' shared precompiled header is compiled in.
add_library(velmarLibraryPch OBJECT ${CMAKE_CURRENT_LIST_DIR}/sharedpch.cpp)
velmar_target_defaults(velmarLibraryPch)
target_link_libraries(velmarLibraryPch PRIVATE Qt5::Core)
target_precompile_headers(velmarLibraryPch PRIVATE ${VELMAR_QT_PCH})

# The program, and the benchmarks that time its work, allocate through mimalloc (Debian
# libmimalloc-dev) where it is installed, except under the sanitizers, which bring their own
# allocator: the IFC import's geometry allocates and frees small blocks by the million.
find_library(VELMAR_MIMALLOC_LIBRARY mimalloc)
function(velmar_link_allocator target)
    if(VELMAR_MIMALLOC_LIBRARY AND NOT VELMAR_SANITIZE)
        target_link_libraries(${target} PRIVATE
            "-Wl,--push-state,--no-as-needed" ${VELMAR_MIMALLOC_LIBRARY} "-Wl,--pop-state")
    endif()
endfunction()

# What every shared library of the program is linked with: its relative relocations
# packed (DT_RELR), which leaves fewer pages for the loader to read when the program starts.
function(velmar_shared_link_options target)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
endfunction()

# Objects enter a repository through model::addFileObject, which numbers an identifier from a
# file that another object holds, or model::addOwnObject, which holds the same rule for the
# program's own identifiers; only the model library, their home, reaches Repository::addObject.
# Every other library and module of the program is checked after it is linked, whatever its
# folder or its helpers' names, and the tree's end (velmar_require_addition_checks) refuses one
# built without the check.
function(velmar_check_additions target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}>
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckReaderAdditions.cmake
        VERBATIM)
    set_property(TARGET ${target} PROPERTY VELMAR_ADDITIONS_CHECKED ON)
endfunction()

# velmar_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One shared library per layout folder; its folder's parent is on the include path, so
# headers are included as <library/header.h>.
function(velmar_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    velmar_target_defaults(${name})
    velmar_shared_link_options(${name})
    get_filename_component(parent_dir ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    target_include_directories(${name} PUBLIC ${parent_dir})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    target_precompile_headers(${name} REUSE_FROM velmarLibraryPch)
    if(NOT name STREQUAL "model")
        velmar_check_additions(${name})
    endif()
endfunction()

# velmar_add_module(<name> SOURCES ... LIBS ...)
# A module of the program, loaded at its first use (basic::moduleEntry).
function(velmar_add_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    velmar_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    velmar_check_additions(${name})
endfunction()

# Fails the configuration when a shared library or module of the program (any folder but
# tests/ and bench/) was made without the check of its additions.
function(velmar_require_addition_checks directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${directory})
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(checked ${target} VELMAR_ADDITIONS_CHECKED)
        if((type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            AND NOT target STREQUAL "model" AND NOT checked
            AND NOT folder MATCHES "^(tests|bench)(/|$)")
            message(FATAL_ERROR "${target} (${folder}) is built without the check of its "
                "additions: make it with velmar_add_library or velmar_add_module")
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        velmar_require_addition_checks(${subdirectory})
    endforeach()
endfunction()

# What a GL test changes in the environment of its run: the X server that xvfb-run starts,
# whatever platform the calling shell names; leaks detected, with the suppressions of what
# Mesa's drivers keep to the end (the test main keeps the drivers loaded, so that the reports
# name them). xkbcommon reads its keymap names with strndup past their terminator, which strict
# string checks report although nothing is read beyond the block.
set(VELMAR_GL_TEST_ENVIRONMENT
    "ASAN_OPTIONS=string_append::detect_leaks=1:strict_string_checks=0"
    "LSAN_OPTIONS=string_append::suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
    "QT_QPA_PLATFORM=set:xcb")

# velmar_add_test(<name> SOURCES ... LIBS ... [GL])
# One QtTest executable per library area, registered with CTest. Widgets run offscreen;
# a GL test runs under xvfb-run on Mesa, with leak detection like every other test.
function(velmar_add_test name)
    cmake_parse_arguments(ARG "GL" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:testMain>)
    velmar_target_defaults(${name})
    target_link_libraries(${name} PRIVATE testSupport Qt5::Test ${ARG_LIBS})
    target_precompile_headers(${name} REUSE_FROM testPch)
    if(ARG_GL)
        add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1")
    else()
        add_test(NAME ${name} COMMAND ${name})
        # Offscreen there is no OpenGL: Qt Quick pages draw with its software renderer, whichever
        # test class shows the first one.
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
    endif()
    set(environment_modification "VELMAR_TEST_DATA=set:${CMAKE_SOURCE_DIR}/tests/data")
    if(ARG_GL)
        list(APPEND environment_modification ${VELMAR_GL_TEST_ENVIRONMENT})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT_MODIFICATION "${environment_modification}"
        TIMEOUT 1800)
endfunction()

# velmar_add_benchmark(<name> SOURCES ... LIBS ...)
# A Google Benchmark program in bench/; run by hand or by scripts/bench.sh, never by CTest.
function(velmar_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    velmar_target_defaults(${name})
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${ARG_LIBS})
endfunction()
