# Checks the README's way to run one test, scripts/with-own-folders.sh <program> [arguments], run
# by hand from the shell of a user who has a display, a session and an accessibility bus, the
# programs' variables and a locale of their own: the program sees none of them, gets folders of
# its own that are gone once it ends, and its arguments whole; one that the build's ctest runs
# under wrappers runs under the same (a private X server with a window manager, a bus of its own),
# with its entry's own environment less the sharding:
# cmake -DCTEST=... -DSOURCE_DIR=... -DWORK_DIR=... -P this file.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ProbeEnvironment.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(user ${WORK_DIR}/user)
file(MAKE_DIRECTORY ${WORK_DIR}/out ${WORK_DIR}/tmp ${user}/home/.config/orvane ${user}/run)

# Each probe writes down its arguments, its environment and what runs it. They are copies, not
# links, so that each is a program of its own to ctest.
set(probes undeclared bus-probe desktop-probe)
foreach(probe IN LISTS probes)
    file(WRITE ${WORK_DIR}/${probe} [=[#!/bin/sh
out=$(dirname "$0")/out/$(basename "$0")
{ echo "ARGS=$#|$1|$2"; env; } >"$out.env"
tr '\0' ' ' <"/proc/$PPID/cmdline" >"$out.parent"
]=])
    file(CHMOD ${WORK_DIR}/${probe} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

# The build's declarations, as ctest reads them: a program on a bus of its own with variables of
# its entry, and one that a second entry runs on a desktop.
file(WRITE ${WORK_DIR}/CTestTestfile.cmake
     "include([==[${SOURCE_DIR}/cmake/TestIsolation.cmake]==])\n"
     "add_test(bus dbus-run-session -- ${WORK_DIR}/bus-probe --gtest_filter=Its.Own)\n"
     "set_tests_properties(bus PROPERTIES ENVIRONMENT"
     " [==[LC_ALL=C.UTF-8;GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=1]==])\n"
     "add_test(plain ${WORK_DIR}/desktop-probe)\n"
     "add_test(desktop ${SOURCE_DIR}/scripts/with-xvfb.sh ${WORK_DIR}/desktop-probe)\n"
     "set_tests_properties(desktop PROPERTIES ENVIRONMENT ORVANE_XVFB_SCREEN=800x600x24)\n")

set(problems "")
macro(fail what)
    string(APPEND problems "\n  ${what}")
endmacro()

cmake_path(GET CTEST PARENT_PATH ctest_folder)
# What the user's shell holds of the variables that a declared wrapper may set again.
set(callers_DISPLAY :99)
set(callers_DBUS_SESSION_BUS_ADDRESS unix:path=${user}/run/bus)
set(callers_QT_QPA_PLATFORM wayland)
set(callers_LC_ALL de_DE.UTF-8)
foreach(probe IN LISTS probes)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env
            PATH=${ctest_folder}:$ENV{PATH}
            HOME=${user}/home XDG_CONFIG_HOME=${user}/home/.config
            XDG_RUNTIME_DIR=${user}/run TMPDIR=${WORK_DIR}/tmp
            ORVANE_CONFIG_DIR=${user}/home/.config/orvane ORVANE_LOG_FILE=${user}/orvane.log
            ORVANE_A_SETTING_NOT_YET_WRITTEN=${user}/later ORVANE_TEST_RUN=the-run-mark
            DBUS_SESSION_BUS_ADDRESS=${callers_DBUS_SESSION_BUS_ADDRESS}
            AT_SPI_BUS_ADDRESS=unix:path=${user}/run/at-spi/bus
            DISPLAY=${callers_DISPLAY} WAYLAND_DISPLAY=wayland-0
            QT_QPA_PLATFORM=${callers_QT_QPA_PLATFORM} LC_ALL=${callers_LC_ALL}
            LC_NUMERIC=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=de
            ${SOURCE_DIR}/scripts/with-own-folders.sh ${WORK_DIR}/${probe} --gtest_filter=A* "a;b"
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(probe STREQUAL "desktop-probe" AND status EQUAL 77)
        message(STATUS "Xvfb is not installed: the desktop case is not checked")
        continue()
    endif()
    if(NOT status EQUAL 0 OR NOT EXISTS ${WORK_DIR}/out/${probe}.env)
        fail("${probe} did not run (status ${status}): ${said}")
        continue()
    endif()

    read_probe_environment(${WORK_DIR}/out/${probe}.env)
    file(READ ${WORK_DIR}/out/${probe}.parent parent)

    if(NOT value_ARGS STREQUAL "2|--gtest_filter=A*|a;b")
        fail("${probe} does not get the arguments given, and only those: ${value_ARGS}")
    endif()
    cmake_path(GET value_HOME PARENT_PATH root)
    cmake_path(GET root FILENAME folder)
    if(NOT folder MATCHES "^orvane-test[.]" OR NOT value_XDG_CONFIG_HOME STREQUAL "${root}/config")
        fail("${probe} has no folders of its own: ${value_HOME}, ${value_XDG_CONFIG_HOME}")
    elseif(EXISTS "${root}")
        fail("${probe}'s folder ${root} is still there after it ended")
    endif()
    foreach(variable ORVANE_CONFIG_DIR ORVANE_LOG_FILE ORVANE_A_SETTING_NOT_YET_WRITTEN
                     WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS LC_NUMERIC LANGUAGE GTEST_TOTAL_SHARDS
                     GTEST_SHARD_INDEX)
        if(variable IN_LIST seen)
            fail("${probe} sees ${variable}=${value_${variable}}")
        endif()
    endforeach()
    if(NOT value_ORVANE_TEST_RUN STREQUAL "the-run-mark")
        fail("${probe} lost the run mark")
    endif()
    if(NOT value_LANG STREQUAL "C.UTF-8")
        fail("${probe} reads LANG=${value_LANG}")
    endif()
    foreach(variable DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM LC_ALL)
        if(DEFINED value_${variable} AND value_${variable} STREQUAL callers_${variable})
            fail("${probe} sees the caller's ${variable}")
        endif()
    endforeach()

    if(probe STREQUAL "undeclared")
        foreach(variable DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM LC_ALL)
            if(variable IN_LIST seen)
                fail("undeclared, which no entry runs, sees ${variable}=${value_${variable}}")
            endif()
        endforeach()
    elseif(probe STREQUAL "bus-probe")
        if(NOT parent MATCHES "dbus-run-session" OR NOT value_DBUS_SESSION_BUS_ADDRESS)
            fail("bus-probe is not on a bus of its own: run by ${parent}")
        endif()
        if(NOT value_LC_ALL STREQUAL "C.UTF-8")
            fail("bus-probe lacks its entry's LC_ALL: ${value_LC_ALL}")
        endif()
    else()
        if(NOT parent MATCHES "/scripts/with-xvfb[.]sh" OR NOT value_DISPLAY
           OR NOT value_QT_QPA_PLATFORM STREQUAL "xcb")
            fail("desktop-probe is not on a private X server: DISPLAY=${value_DISPLAY}, "
                 "QT_QPA_PLATFORM=${value_QT_QPA_PLATFORM}, run by ${parent}")
        endif()
        if(NOT value_ORVANE_XVFB_SCREEN STREQUAL "800x600x24")
            fail("desktop-probe lacks its entry's ORVANE_XVFB_SCREEN")
        endif()
    endif()
    foreach(variable IN LISTS seen)
        unset(value_${variable})
    endforeach()
endforeach()

file(GLOB left ${WORK_DIR}/tmp/*)
if(left)
    fail("folders left behind: ${left}")
endif()
if(problems)
    message(FATAL_ERROR "The one-test command does not keep the caller's shell from the test:"
                        "${problems}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
