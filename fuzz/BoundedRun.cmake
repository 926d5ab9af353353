# One bounded, seeded libFuzzer run: cmake -DFUZZER=... -DSCRATCH=... -DCORPUS=...
# -DSECONDS=... -DMAX_LEN=... -P BoundedRun.cmake. New inputs and any crash file go
# to SCRATCH; the committed CORPUS is only read. The fuzzers time each call
# themselves (a slow one traps within 100 ms); -timeout, in whole seconds per
# input, is the backstop for a slowness spread over many calls or a hang.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
execute_process(
  COMMAND ${FUZZER} -seed=1 -max_total_time=${SECONDS} -max_len=${MAX_LEN} -timeout=2
          -print_final_stats=1 -artifact_prefix=${SCRATCH}/ ${SCRATCH}/corpus ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(GLOB artifacts ${SCRATCH}/crash-* ${SCRATCH}/leak-* ${SCRATCH}/timeout-* ${SCRATCH}/oom-*)
  message(FATAL_ERROR "${FUZZER} failed (${result}); inputs: ${artifacts}")
endif()
