# Configures and builds the program with the showcase test as its content,
# then checks that the program and the showcase's configuration file are there.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -P showcase_build.cmake
foreach(step IN ITEMS configure build)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
        -DVEDALIN_CONTENT_DIR=${SOURCE_DIR}/data/SHOWCASE
        -DVEDALIN_BUILD_TESTS=OFF -DVEDALIN_BUILD_BENCH=OFF)
  else()
    set(command ${CMAKE_COMMAND} --build ${BINARY_DIR} --target vedalin vedalin_sample_config)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "showcase ${step} failed:\n${output}")
  endif()
endforeach()
foreach(file IN ITEMS vedalin SHOWCASE.CFG)
  if(NOT EXISTS ${BINARY_DIR}/bin/${file})
    message(FATAL_ERROR "the showcase build made no bin/${file}")
  endif()
endforeach()
