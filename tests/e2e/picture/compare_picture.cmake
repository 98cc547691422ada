# Draws the picture into OUTPUT with MAKE_PICTURE and fails unless it equals COMMITTED.
execute_process(COMMAND ${MAKE_PICTURE} ${OUTPUT} RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "make_picture failed (${drawn})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED}
  RESULT_VARIABLE different)
if(different)
  execute_process(COMMAND diff -u ${COMMITTED} ${OUTPUT})
  message(FATAL_ERROR "${COMMITTED} is not the picture of the current program; "
    "run `make picture` and commit it")
endif()
