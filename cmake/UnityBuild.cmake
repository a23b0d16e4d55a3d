# Unity builds: the targets below compile their files in batches, each batch as one translation
# unit, so that the headers the precompiled header leaves out (the project's own, and the Qt and
# library headers only some files use) are parsed and instantiated once per batch rather than once
# per file. Only the targets whose files cost the most are listed: a target of a few light files
# gains little, and every target listed must keep its files' own helpers apart (distinct names
# for what an anonymous namespace or `static` hides, since a batch has one anonymous namespace for
# all its files; no macro left defined at the end of a file). A helper two files need is shared in
# a header instead of copied.
#
# Batched, the biggest libraries and programs take about a third of the processor time they took
# file by file (ci preset, user + system seconds for the target's files): the design server about
# 145 -> 42, the main program's windows 287 -> 93, the utilities program 153 -> 43, the main
# program's automation adaptors 146 -> 50 and its shell 114 -> 40, the automation tests 96 -> 40,
# the editing dialogs' tests 103 -> 23, the dialogs and mail library 77 -> 33 and its tests
# 71 -> 21, the calculators' engines 56 -> 22 and their tests 107 -> 26, and the utilities
# program's tests 178 -> 50.
#
# The CAD bridge, the main program's smaller libraries and their tests, counted with each
# target's precompiled header and moc file, which stay units of their own: the CAD host's core
# 58 -> 29, its program 60 -> 35, its tests 79 -> 30 and its window's tests 78 -> 42; the
# bridge's controller 50 -> 22 and its two test programs 52 -> 25 and 50 -> 25, its drivers
# 33 -> 16 and their tests 58 -> 25, its platform tests 43 -> 21, its symbol palettes 40 -> 26,
# its toolbar 44 -> 29 and that toolbar's tests 37 -> 17, its automation server 26 -> 16; the main
# program's presenters 89 -> 28, reports 42 -> 24, commands 27 -> 14 and their tests 44 -> 26,
# settings dialogs 67 -> 39, macros 28 -> 20 and keyboard tests 97 -> 49; the help tests
# 101 -> 28 and the settings and text library 24 -> 14. Together 1226 -> 600.
#
# A file that cannot share a translation unit (one that includes a header whose macros clash with
# the code after it) is kept out with the source property SKIP_UNITY_BUILD_INCLUSION. CMake keeps
# out by itself a file with compile definitions of its own (those that show the build's version).

# Files per batch: larger batches cost more when one file of a batch changes and leave fewer
# batches to spread over the cores; past about a dozen the clean build gains little more.
set(ORVANE_UNITY_BATCH_SIZE 12)

set(ORVANE_UNITY_TARGETS
    brannoc
    brannoc_tests
    cadhost
    cadhost_core
    cadhost_tests
    cadhost_window_tests
    fennick_app
    fennick_engine_tests
    fennick_engines
    fennick_tests
    kallow
    kallow_tests
    orvane_help_tests
    orvdesk_automation
    orvdesk_automation_tests
    orvdesk_commands
    orvdesk_commands_tests
    orvdesk_dialogs
    orvdesk_editing_dialog_tests
    orvdesk_keys_tests
    orvdesk_macros
    orvdesk_presenters
    orvdesk_report
    orvdesk_shell
    orvdesk_shell_tests
    orvdesk_window_tests
    orvdesk_windows
    welmar_automation
    welmar_cad_tests
    welmar_controller
    welmar_controller_tests
    welmar_drivers
    welmar_drivers_tests
    welmar_platform_tests
    welmar_symbols_qt
    welmar_toolbar
    welmar_toolbar_tests
    zemtra
)

function(orvane_unity_build)
    foreach(target IN LISTS ORVANE_UNITY_TARGETS)
        if(NOT TARGET ${target})
            continue()
        endif()
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON
            UNITY_BUILD_MODE BATCH
            UNITY_BUILD_BATCH_SIZE ${ORVANE_UNITY_BATCH_SIZE})
    endforeach()
endfunction()
