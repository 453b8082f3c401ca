# Runs one endless round in which the player answers nothing: the bench must exit 1 with the
# reason, and print no round line.
execute_process(COMMAND ${BENCH} --endless --matches 1 --no-answers
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit code ${rc}, expected 1\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT err MATCHES "round=1 error: never reached Playing")
  message(FATAL_ERROR "no reason given\nstderr: ${err}")
endif()
if(out MATCHES "result=")
  message(FATAL_ERROR "a round line for a round that never started\nstdout: ${out}")
endif()
