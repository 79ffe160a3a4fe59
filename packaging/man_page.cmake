# Writes the man page of quorvel-solve with help2man and compresses it; run by the build
# (cmake -P) with -DHELP2MAN=... -DGZIP=... -DPROGRAM=... -DINCLUDE=... -DOUTPUT=... and
# -DCONFIGURED_EPOCH=... (the SOURCE_DATE_EPOCH the build was configured with, may be empty).
#
# The page's date is SOURCE_DATE_EPOCH's, so that it does not follow the day of the build:
# taken from the build's environment, else from the configuration (packaging tools may set it
# for one step only). help2man reads it from its environment; without either it uses today.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "${CONFIGURED_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CONFIGURED_EPOCH}")
endif()
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1
          "--name=solve 3x3x3 cube puzzles given as facelet strings"
          "--include=${INCLUDE}" "--output=${OUTPUT}" "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not write ${OUTPUT}: ${status}")
endif()
execute_process(COMMAND "${GZIP}" -9nf "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${OUTPUT}: ${status}")
endif()
