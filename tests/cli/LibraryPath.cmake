# The programs look for libraries only where the system does: no RPATH or RUNPATH once installed, none empty or relative in the build tree.
# cmake -DBUILD_DIR=... -DPROGRAMS="a;b" -DCLI=... -DWORK_DIR=... -P LibraryPath.cmake
function(search_path_of file out)
    execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "readelf cannot read ${file}")
    endif()
    string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
    set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# In the build tree: each entry an absolute directory (an empty one is the current directory).
foreach(program IN LISTS PROGRAMS)
    search_path_of(${program} entries)
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" path "${entry}")
        string(REPLACE ":" ";" dirs "x${path}x")
        foreach(dir IN LISTS dirs)
            string(REGEX REPLACE "^x|x$" "" dir "${dir}")
            if(NOT dir MATCHES "^/")
                message(FATAL_ERROR "${program}: '${dir}' in its library path ${entry}")
            endif()
        endforeach()
    endforeach()
endforeach()

# A stray library in the working directory is not loaded.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/run)
file(WRITE ${WORK_DIR}/run/libstdc++.so.6 "not a library")
file(WRITE ${WORK_DIR}/run/libc.so.6 "not a library")
execute_process(COMMAND ${CLI} --version WORKING_DIRECTORY ${WORK_DIR}/run
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "^dividra-cli ")
    message(FATAL_ERROR "dividra-cli --version in a directory with a stray libstdc++.so.6: ${code} ${out} ${err}")
endif()

# Installed: none at all.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/usr
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()
file(GLOB installed ${WORK_DIR}/usr/bin/*)
if(NOT installed)
    message(FATAL_ERROR "nothing installed in bin")
endif()
foreach(program IN LISTS installed)
    search_path_of(${program} entries)
    if(entries)
        message(FATAL_ERROR "installed ${program} carries ${entries}")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
