# Runs the sample generator into FRESH and compares the bytes with COMMITTED.
execute_process(COMMAND ${GENERATOR} ${FRESH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "quorvel-make-sample failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${FRESH}
    RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "samples/sample.gxt differs from what the generator writes now; "
        "rebuild it with the target quorvel-update-sample and commit it")
endif()
