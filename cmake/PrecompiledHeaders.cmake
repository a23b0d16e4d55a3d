# Precompiled headers: most of a clean build's time went into parsing the same standard,
# GoogleTest and Qt headers in every file. Each target of a few files or more compiles them
# through a precompiled header, and targets that would compile the very same one share it: GCC
# takes a precompiled header only where the flags it was made with match (position-independent
# code or executable, optimisation, the options a library hands its users), so the targets are
# grouped by what decides those, and a target of its own makes each group's header. A header that
# does not match after all costs time and not correctness: GCC then parses the headers
# themselves, and says so under -Winvalid-pch, which CMake turns on.

set(ORVANE_PCH_MIN_SOURCES 4)

# What reaches `target` through its links that changes how the shared headers compile: the
# compile options its libraries hand on (Qt's -fPIC, the threads library's -pthread), and whether
# Qt Widgets is on its include path at all (cmake/PrecompiledQt.h includes it only then).
function(orvane_pch_link_traits target out)
    set(seen "")
    set(options "")
    set(qt FALSE)
    get_target_property(pending ${target} LINK_LIBRARIES)
    if(NOT pending)
        set(pending "")
    endif()
    while(pending)
        list(POP_FRONT pending library)
        # A library linked for its symbols alone hands on no compile options.
        if(library MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET "${library}" OR library IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${library})
        get_target_property(aliased ${library} ALIASED_TARGET)
        if(aliased)
            set(library ${aliased})
        endif()
        if(library MATCHES "^Qt6::Widgets(Private)?$")
            set(qt TRUE)
        endif()
        get_target_property(handed ${library} INTERFACE_COMPILE_OPTIONS)
        if(handed)
            list(APPEND options ${handed})
        endif()
        get_target_property(more ${library} INTERFACE_LINK_LIBRARIES)
        if(more)
            list(APPEND pending ${more})
        endif()
    endwhile()
    list(REMOVE_DUPLICATES options)
    list(SORT options)
    set(${out} "qt=${qt};${options}" PARENT_SCOPE)
endfunction()

# Makes the target that compiles a group's precompiled header: it has the group's flags and none
# of the definitions that only one member has (where its tests' data are, say), since GCC takes a
# header only where every macro defined when it was made is defined alike. The header's own
# libraries (Qt Widgets, GoogleTest) give it the definitions every member has from them.
function(orvane_pch_maker maker kind pic own_options traits headers is_test libraries)
    set(source ${PROJECT_SOURCE_DIR}/cmake/PrecompiledMaker.cpp)
    if(kind STREQUAL "EXECUTABLE")
        add_executable(${maker} EXCLUDE_FROM_ALL ${source})
    else()
        add_library(${maker} OBJECT EXCLUDE_FROM_ALL ${source})
    endif()
    set_target_properties(${maker} PROPERTIES POSITION_INDEPENDENT_CODE "${pic}" AUTOMOC OFF
                                              UNITY_BUILD OFF)
    list(POP_FRONT traits qt)
    target_compile_options(${maker} PRIVATE ${own_options} ${traits})
    if(qt STREQUAL "qt=TRUE")
        target_link_libraries(${maker} PRIVATE Qt6::Widgets)
    endif()
    if(is_test)
        target_link_libraries(${maker} PRIVATE GTest::gtest)
        if(libraries MATCHES "GTest::gmock")
            target_link_libraries(${maker} PRIVATE GTest::gmock)
        endif()
    endif()
    target_precompile_headers(${maker} PRIVATE ${headers})
endfunction()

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
        # GCC 12 loses track of which code comes from the standard library when it comes through
        # a precompiled header, and then reports its known false -Warray-bounds and
        # -Wstringop-overflow findings on string concatenation in the library's own inline code.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
        endif()
        # Only GCC is known to take a shared header as described above; clang refuses a
        # mismatched one outright.
        if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_precompile_headers(${target} PRIVATE ${headers})
            continue()
        endif()
        # Executables compile as position-independent executables, libraries as shared code.
        set(kind LIBRARY)
        if(type STREQUAL "EXECUTABLE")
            set(kind EXECUTABLE)
        endif()
        get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
        get_target_property(own_options ${target} COMPILE_OPTIONS)
        if(NOT own_options)
            set(own_options "")
        endif()
        orvane_pch_link_traits(${target} traits)
        string(SHA1 group "${kind}|${pic}|${headers}|${own_options}|${traits}")
        get_property(maker GLOBAL PROPERTY ORVANE_PCH_${group})
        if(NOT maker)
            string(SUBSTRING ${group} 0 10 short)
            set(maker orvane_pch_${short})
            orvane_pch_maker(${maker} ${kind} "${pic}" "${own_options}" "${traits}" "${headers}"
                             ${is_test} "${libraries}")
            set_property(GLOBAL PROPERTY ORVANE_PCH_${group} ${maker})
        endif()
        target_precompile_headers(${target} REUSE_FROM ${maker})
    endforeach()
endfunction()
