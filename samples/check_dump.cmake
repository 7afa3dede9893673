# Dumps every table of SAMPLE into ACTUAL and compares it with EXPECTED; the dump must end with
# status 0 and write nothing to standard error.
execute_process(COMMAND ${DUMP} --all ${SAMPLE}
    OUTPUT_FILE ${ACTUAL}
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "quorvel-dump --all: status ${status}, standard error: ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL}
    RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "the dump of the sample differs from samples/sample.txt; see ${ACTUAL}")
endif()
