# Checks that tests declared under cmake/TestIsolation.cmake, run by ctest from the shell of a
# user who set the programs' variables, see none of that user's folders or variables, each get
# folders of their own that are gone once they end, and keep their own ENVIRONMENT, arguments and
# exit status: cmake -DCTEST=... -DSOURCE_DIR=... -DWORK_DIR=... -DLAUNCHER_FILE=... -P this file.
# It does so for both ways the tests get their folders: the build's orvane_with_own_folders, which
# the generated LAUNCHER_FILE names, and scripts/with-own-folders.sh, for a tree where that
# program is not built.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ProbeEnvironment.cmake)

set(base ${WORK_DIR})
file(REMOVE_RECURSE ${base})
set(wrappers script)
if(LAUNCHER_FILE)
    include(${LAUNCHER_FILE})
    get_property(launcher GLOBAL PROPERTY ORVANE_TEST_LAUNCHER)
    if(NOT EXISTS "${launcher}")
        message(FATAL_ERROR "The program that gives the tests their folders is not built: "
                            "${launcher}")
    endif()
    list(APPEND wrappers launcher)
endif()
# What the probes' parent process runs under each.
set(script_runs "scripts/with-own-folders.sh")
set(launcher_runs "orvane_with_own_folders")

foreach(wrapper IN LISTS wrappers)
    set(WORK_DIR ${base}/${wrapper})
    set(user ${WORK_DIR}/user)
    file(MAKE_DIRECTORY ${WORK_DIR}/out ${WORK_DIR}/tmp ${user}/home/.config/orvane ${user}/state)
    file(WRITE ${user}/home/.config/orvane/settings.ini "[General]\nDesignerName=Someone Else\n")
    file(GLOB_RECURSE user_files_before LIST_DIRECTORIES true RELATIVE ${user} ${user}/*)

    # Each probe writes down its arguments, its environment, the mode of its runtime folder and
    # what runs it, then writes a setting where the programs would, and ends with the status it is
    # given.
    file(WRITE ${WORK_DIR}/probe.sh [=[
    out=$1 name=$2 status=$3
    shift 3
    { echo "ARGS=$#|$1|$2"; env; } >"$out/$name.env"
    stat -c %a "$XDG_RUNTIME_DIR" >"$out/$name.mode"
    tr '\0' ' ' <"/proc/$PPID/cmdline" >"$out/$name.parent"
    mkdir -p "$XDG_CONFIG_HOME/orvane" && echo "[General]" >"$XDG_CONFIG_HOME/orvane/settings.ini"
    exit "$status"
    ]=])
    set(probe "/bin/sh" "${WORK_DIR}/probe.sh" "${WORK_DIR}/out")
    # name | exit status | the test's own ENVIRONMENT | what ctest should report
    set(cases
        "first|0||Passed"
        "second|0||Passed"
        "own|77|ORVANE_CONFIG_DIR=${WORK_DIR}/own|Skipped")
    set(tests "")
    if(wrapper STREQUAL "launcher")
        set(tests "include([==[${LAUNCHER_FILE}]==])\n")
    endif()
    string(APPEND tests "include([==[${SOURCE_DIR}/cmake/TestIsolation.cmake]==])\n")
    foreach(case IN LISTS cases)
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 name)
        list(GET case 1 status)
        list(GET case 2 environment)
        string(APPEND tests "add_test(${name} ${probe} ${name} ${status} [==[a;b]==] \"\")\n"
                            "set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77"
                            " ENVIRONMENT [==[${environment}]==])\n")
    endforeach()
    file(WRITE ${WORK_DIR}/CTestTestfile.cmake "${tests}")

    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env
            HOME=${user}/home XDG_CONFIG_HOME=${user}/home/.config XDG_STATE_HOME=${user}/state
            XDG_DATA_HOME=${user}/home/.local/share XDG_CACHE_HOME=${user}/home/.cache
            XDG_RUNTIME_DIR=${user}/run TMPDIR=${WORK_DIR}/tmp
            ORVANE_CONFIG_DIR=${user}/home/.config/orvane ORVANE_LOG_FILE=${user}/state/orvane.log
            ORVANE_A_SETTING_NOT_YET_WRITTEN=${user}/later ORVANE_TEST_RUN=the-run-mark
            DBUS_SESSION_BUS_ADDRESS=unix:path=${user}/run/bus DISPLAY=:99 QT_QPA_PLATFORM=wayland
            AT_SPI_BUS_ADDRESS=unix:path=${user}/run/at-spi/bus
            LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=de
            ${CTEST} --test-dir ${WORK_DIR} --parallel 3
        OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "ctest failed over the probes:\n${report}")
    endif()

    set(problems "")
    macro(fail what)
        string(APPEND problems "\n  ${what}")
    endmacro()

    set(roots "")
    foreach(case IN LISTS cases)
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 name)
        list(GET case 3 outcome)
        if(NOT report MATCHES "${name} [.]+[* ]*${outcome}")
            fail("${name} is not reported ${outcome}")
        endif()

        read_probe_environment(${WORK_DIR}/out/${name}.env)
        if(NOT value_ARGS STREQUAL "2|a;b|")
            fail("${name} does not get its arguments whole: ${value_ARGS}")
        endif()

        cmake_path(GET value_HOME PARENT_PATH root)
        cmake_path(GET root FILENAME folder)
        list(APPEND roots "${root}")
        if(NOT folder MATCHES "^orvane-test[.]")
            fail("${name} has no home of its own: ${value_HOME}")
        elseif(EXISTS "${root}")
            fail("${name}'s folder ${root} is still there after it ended")
        endif()
        foreach(pair XDG_CONFIG_HOME=config XDG_STATE_HOME=state XDG_DATA_HOME=data
                     XDG_CACHE_HOME=cache XDG_RUNTIME_DIR=runtime)
            string(REPLACE "=" ";" pair "${pair}")
            list(GET pair 0 variable)
            list(GET pair 1 leaf)
            if(NOT value_${variable} STREQUAL "${root}/${leaf}")
                fail("${name}'s ${variable} is ${value_${variable}}, not ${root}/${leaf}")
            endif()
        endforeach()
        file(READ ${WORK_DIR}/out/${name}.parent parent)
        string(FIND "${parent}" "${${wrapper}_runs}" under)
        if(under EQUAL -1)
            fail("${name} ran under ${parent}, not under ${${wrapper}_runs}")
        endif()
        file(READ ${WORK_DIR}/out/${name}.mode mode)
        string(STRIP "${mode}" mode)
        if(NOT mode STREQUAL "700")
            fail("${name}'s runtime folder has mode ${mode}, not 700")
        endif()

        foreach(variable ORVANE_LOG_FILE ORVANE_A_SETTING_NOT_YET_WRITTEN DBUS_SESSION_BUS_ADDRESS
                         AT_SPI_BUS_ADDRESS DISPLAY QT_QPA_PLATFORM LC_ALL)
            if(variable IN_LIST seen)
                fail("${name} sees the caller's ${variable}")
            endif()
        endforeach()
        if(NOT value_ORVANE_TEST_RUN STREQUAL "the-run-mark")
            fail("${name} lost the run mark")
        endif()
        if(NOT value_LANG STREQUAL "C.UTF-8")
            fail("${name} reads LANG=${value_LANG}")
        endif()
        if(name STREQUAL "own")
            set(expected_config "${WORK_DIR}/own")
        else()
            set(expected_config "")
        endif()
        if(NOT "${value_ORVANE_CONFIG_DIR}" STREQUAL "${expected_config}")
            fail("${name} sees ORVANE_CONFIG_DIR=${value_ORVANE_CONFIG_DIR}")
        endif()
        foreach(variable IN LISTS seen)
            unset(value_${variable})
        endforeach()
    endforeach()

    list(REMOVE_DUPLICATES roots)
    list(LENGTH roots distinct)
    if(NOT distinct EQUAL 3)
        fail("tests share folders: ${roots}")
    endif()
    file(GLOB_RECURSE user_files LIST_DIRECTORIES true RELATIVE ${user} ${user}/*)
    file(READ ${user}/home/.config/orvane/settings.ini settings)
    if(NOT user_files STREQUAL user_files_before
       OR NOT settings STREQUAL "[General]\nDesignerName=Someone Else\n")
        fail("the user's folders changed: ${user_files_before} became ${user_files}")
    endif()
    file(GLOB left ${WORK_DIR}/tmp/*)
    if(left)
        fail("tests left folders behind: ${left}")
    endif()

    if(problems)
        message(FATAL_ERROR "Tests under the ${wrapper} are not kept apart from the user and each "
                            "other:${problems}\nctest said:\n${report}")
    endif()
endforeach()
file(REMOVE_RECURSE ${base})
