# Read by ctest, ahead of every directory's tests (orvane_isolate_tests puts it there), so that a
# plain `ctest` is as safe as scripts/test.sh: what the calling shell holds reaches no test, and
# every test runs in folders of its own.
include_guard(GLOBAL)
# ctest reads its files under the oldest policies; this one is written for CMake 3.25's.
cmake_policy(VERSION 3.25)

# The variables that point the programs at the user's settings, logs, data and registry file, or
# change how they behave, are dropped from ctest's own environment: a test that needs one sets it
# through its ENVIRONMENT property or in its code, and those still apply. The run mark that
# scripts/test.sh hunts leftover processes by stays, and so do the folders a developer names to get
# a test's pictures. scripts/with-own-folders.sh, run by hand to run one test, drops the same
# variables as this file; cmake/CheckOneTestCommand.cmake holds it to that.
set(_orvane_kept_variables ORVANE_TEST_RUN ORVANE_PNG_DIR ORVANE_SCREENSHOT_DIR)
execute_process(COMMAND env OUTPUT_VARIABLE _orvane_environment)
string(REGEX MATCHALL "(^|\n)ORVANE_[A-Za-z0-9_]*=" _orvane_set_variables "${_orvane_environment}")
foreach(_orvane_variable IN LISTS _orvane_set_variables)
    string(REGEX REPLACE "^\n?(.*)=$" "\\1" _orvane_variable "${_orvane_variable}")
    if(NOT _orvane_variable IN_LIST _orvane_kept_variables)
        unset(ENV{${_orvane_variable}})
    endif()
endforeach()
# The user's session bus leads to their keyring and their running programs, their display and
# their accessibility bus (AT_SPI_BUS_ADDRESS, which Qt takes before the display's or the session
# bus's word) to their desktop; tests start a bus (dbus-run-session) or an X server
# (scripts/with-xvfb.sh) of their own where they need one, and pick their own Qt platform.
foreach(_orvane_variable DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM)
    unset(ENV{${_orvane_variable}})
endforeach()
string(REGEX MATCHALL "(^|\n)AT_SPI_[A-Za-z0-9_]*=" _orvane_set_variables "${_orvane_environment}")
foreach(_orvane_variable IN LISTS _orvane_set_variables)
    string(REGEX REPLACE "^\n?(.*)=$" "\\1" _orvane_variable "${_orvane_variable}")
    unset(ENV{${_orvane_variable}})
endforeach()
# Tests that care about the locale set LC_ALL and LANG themselves; the others read English.
foreach(_orvane_variable LC_ALL LANGUAGE LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY
                         LC_MESSAGES LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT
                         LC_IDENTIFICATION)
    unset(ENV{${_orvane_variable}})
endforeach()
set(ENV{LANG} C.UTF-8)

# Every test, whatever directory declares it and however (add_test or gtest_discover_tests), runs
# in folders of its own: under the build's orvane_with_own_folders (cmake/WithOwnFolders.cpp),
# named by the file ahead of this one, or under scripts/with-own-folders.sh, which does the same,
# where that program is not built. The tests are wrapped here, where ctest reads them, because
# gtest_discover_tests declares its tests only here and CMake has no launcher for a test whose
# command is a script (scripts/with-xvfb.sh, dbus-run-session). This file comes before every
# add_test of the tree, so the function below replaces ctest's own, which CMake keeps as
# _add_test; each argument is passed on whole, semicolons and empty ones included.
get_property(_orvane_own_folders GLOBAL PROPERTY ORVANE_TEST_LAUNCHER)
if(NOT _orvane_own_folders OR NOT EXISTS "${_orvane_own_folders}")
    get_filename_component(_orvane_own_folders
                           "${CMAKE_CURRENT_LIST_DIR}/../scripts/with-own-folders.sh" ABSOLUTE)
endif()
set_property(GLOBAL PROPERTY ORVANE_OWN_FOLDERS "${_orvane_own_folders}")
#
# A test on a private X server (scripts/with-xvfb.sh) runs a desktop of its own and spends minutes
# rather than a fraction of a second: it starts ahead of the others (its COST, which a test's own
# may raise), and it takes one of the "desktops" that scripts/test.sh's resource file offers, so
# that only as many of them run at once as there are cores, and the short tests fill the rest.
function(add_test name)
    get_property(own_folders GLOBAL PROPERTY ORVANE_OWN_FOLDERS)
    set(call "_add_test([==[${name}]==] [==[${own_folders}]==]")
    # Run by hand, the script keeps the calling shell from the command itself; here that is done
    # above, and the test's own ENVIRONMENT must reach the command.
    if(own_folders MATCHES "[.]sh$")
        string(APPEND call " --keep-environment")
    endif()
    set(desktop FALSE)
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE 1 ${last})
        string(APPEND call " [==[${ARGV${index}}]==]")
        if(ARGV${index} MATCHES "/with-xvfb[.]sh$")
            set(desktop TRUE)
        endif()
    endforeach()
    cmake_language(EVAL CODE "${call})")
    if(desktop)
        set_tests_properties("${name}" PROPERTIES COST 100 RESOURCE_GROUPS desktops:1)
    endif()
endfunction()
