# Helpers shared by every folder of the build.

option(TEVRANDI_PRECOMPILE "Precompile the common Qt and test headers" ON)

# tevrandi_add_library(<name> [LIBS <libs>...])
# One library from every source below the calling folder; includes are written from the project root.
function(tevrandi_add_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name} PUBLIC TEVRANDI_VERSION="${PROJECT_VERSION}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(Qt6::Widgets IN_LIST ARG_LIBS)
        tevrandi_precompile(${name} Widgets.h "${sources}")
    else()
        tevrandi_precompile(${name} Core.h "${sources}")
    endif()
endfunction()

# tevrandi_precompile(<target> <header in cmake/pch> <sources>)
# Precompiled headers cut the build's time: nearly every source includes the same Qt headers. A precompiled
# header takes a few hundred megabytes and a compile of its own, so only targets of many sources get one.
function(tevrandi_precompile target header sources)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(TEVRANDI_PRECOMPILE AND count GREATER_EQUAL 20)
        target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
    endif()
endfunction()

# tevrandi_subdirectories([<skip>...])
# Adds every direct subfolder that holds a CMakeLists.txt, but those named.
function(tevrandi_subdirectories)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
           AND NOT child IN_LIST ARGN)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# tevrandi_add_test(<name> LIBS <libs>... SOURCES <files>...)
# A GoogleTest binary run headless, with the shared test main and fixtures.
function(tevrandi_add_test name)
    cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tevrandi_testsupport ${ARG_LIBS})
    tevrandi_precompile(${name} Tests.h "${ARG_SOURCES}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# tevrandi_add_benchmark(<name> LIBS <libs>... SOURCES <files>...)
function(tevrandi_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()
