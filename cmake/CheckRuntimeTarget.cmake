# Checks, from the build graph alone, that the target scripts/run.sh builds brings everything the
# programs use when they run: cmake -DNINJA=... -DBUILD_DIR=... -DSOURCE_DIR=... -P this file.

file(READ ${SOURCE_DIR}/scripts/run.sh run)
if(NOT run MATCHES "--target orvane_runtime")
    message(FATAL_ERROR "scripts/run.sh does not build the target orvane_runtime")
endif()

execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t query orvane_runtime
                OUTPUT_VARIABLE graph ERROR_VARIABLE problem RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "ninja cannot read the target orvane_runtime: ${problem}")
endif()

# What each input stands for, and the part of its path in the build tree.
set(needed
    "the main program|main_program/windows/orvdesk"
    "the utilities program|utilities/fennick/fennick"
    "the CAD bridge|cad_bridge/controller/app/welmar"
    "the stand-in CAD host|cad_bridge/cadhost/cadhost"
    "the sample design|orvdesk_data"
    "the main program's help pages|orvdesk_help_pages"
    "the utilities' help pages|fennick_help_pages"
    "the CAD bridge's help pages|welmar_help_pages"
    "the CAD bridge's data folder and block library|cadhost_data")
set(missing "")
foreach(entry IN LISTS needed)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 what)
    list(GET entry 1 path)
    string(FIND "${graph}" "${path}" at)
    if(at EQUAL -1)
        string(APPEND missing "\n  ${what} (${path})")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "orvane_runtime does not bring:${missing}\nninja says:\n${graph}")
endif()
