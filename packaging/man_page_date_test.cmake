# Test (cmake -P): the man page written by man_page.cmake, with SOURCE_DATE_EPOCH given at
# configure time only (86400 seconds: 2 January 1970), carries that date and not the day of the
# build. -DHELP2MAN=... -DGZIP=... -DINCLUDE=... -DPROGRAM=... -DWORK_DIR=...
unset(ENV{SOURCE_DATE_EPOCH})
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(OUTPUT "${WORK_DIR}/quorvel-solve.1")
set(CONFIGURED_EPOCH 86400)
include("${CMAKE_CURRENT_LIST_DIR}/man_page.cmake")
execute_process(COMMAND "${GZIP}" -dc "${OUTPUT}.gz" OUTPUT_VARIABLE page RESULT_VARIABLE status)
string(REGEX MATCH "\n\\.TH [^\n]*" heading "\n${page}")
if(NOT status EQUAL 0 OR NOT heading MATCHES "\"January 1970\"")
  message(FATAL_ERROR "the man page's heading is '${heading}', not dated January 1970")
endif()
