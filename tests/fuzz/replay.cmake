# Runs one fuzz target over its committed corpus for a fixed number of runs and seed. New inputs
# and crash files go to a fresh scratch folder, so the committed corpus is never written. An
# input that runs longer than 10 s fails as a hang.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/new")
execute_process(
  COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -timeout=10 -artifact_prefix=${SCRATCH}/ "${SCRATCH}/new" "${CORPUS}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the failing input is in ${SCRATCH}")
endif()
