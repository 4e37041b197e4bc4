# The program starts with the libraries of its windows only; the journal's (Qt SQL, SQLite, Qt Print
# Support, the data formats) come with its module, which the program loads on their first use.
# Without the module, a command says where it looked and fails.
#   cmake -DPROGRAM=… -DMODULE=… -DINSTALLED=… -DWORK=… -P startlibraries.cmake
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE program RESULT_VARIABLE status)
execute_process(COMMAND readelf -d ${MODULE} OUTPUT_VARIABLE module)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
foreach(library Qt6Sql Qt6PrintSupport sqlite3 xlsxwriter readstat)
    if(program MATCHES "NEEDED[^\n]*lib${library}\\.")
        message(FATAL_ERROR "${PROGRAM} loads lib${library} at its start")
    endif()
    if(NOT module MATCHES "NEEDED[^\n]*lib${library}\\.")
        message(FATAL_ERROR "${MODULE} does not name lib${library}: is the check still looking at the right names?")
    endif()
endforeach()

# The program alone, in a folder without its module.
if(EXISTS ${INSTALLED})
    message(STATUS "${INSTALLED} is installed: the program without a module is not tried")
    return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${PROGRAM} DESTINATION ${WORK})
get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ${WORK}/${name} score --list RESULT_VARIABLE status ERROR_VARIABLE error OUTPUT_VARIABLE out)
file(REMOVE_RECURSE ${WORK})
if(NOT status EQUAL 2 OR NOT error MATCHES "is not installed" OR NOT out STREQUAL "")
    message(FATAL_ERROR "without its module: status ${status}, output '${out}', error '${error}'")
endif()
