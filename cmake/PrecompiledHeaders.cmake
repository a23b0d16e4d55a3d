# Precompiled headers: most of a clean build's time went into parsing the same standard,
# GoogleTest and Qt headers in every file. Each target of a few files or more compiles them once.

set(ORVANE_PCH_MIN_SOURCES 4)

function(orvane_precompile_headers)
    orvane_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(count LESS ORVANE_PCH_MIN_SOURCES)
            continue()
        endif()
        set(headers ${PROJECT_SOURCE_DIR}/cmake/PrecompiledStd.h)
        get_target_property(libraries ${target} LINK_LIBRARIES)
        orvane_is_test_target(${target} is_test)
        if(is_test)
            list(APPEND headers <gtest/gtest.h>)
            if(libraries MATCHES "GTest::gmock")
                list(APPEND headers <gmock/gmock.h>)
            endif()
        endif()
        list(APPEND headers ${PROJECT_SOURCE_DIR}/cmake/PrecompiledQt.h)
        target_precompile_headers(${target} PRIVATE ${headers})
        # GCC 12 loses track of which code comes from the standard library when it comes through
        # a precompiled header, and then reports its known false -Warray-bounds and
        # -Wstringop-overflow findings on string concatenation in the library's own inline code.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
        endif()
    endforeach()
endfunction()
