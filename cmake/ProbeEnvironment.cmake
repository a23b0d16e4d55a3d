# What the isolation checks' probes wrote down of their environment, one NAME=value a line: sets
# value_<NAME> for each, and `seen` to the list of the names.
macro(read_probe_environment file)
    file(STRINGS ${file} _probe_lines)
    set(seen "")
    foreach(_probe_line IN LISTS _probe_lines)
        if(_probe_line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
            set(value_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
            list(APPEND seen ${CMAKE_MATCH_1})
        endif()
    endforeach()
endmacro()
