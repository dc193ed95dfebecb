# Run after a test program is built (tests/CMakeLists.txt, quelo_testes_por_linha): asks the
# program for its functions and their rows (-datatags) and writes SAIDA, which CTest reads, with
# one test for each row of each function (a function without rows: one test). The list comes
# from the program itself, so a function or a row added later is run without being named here.
#   cmake -DPROGRAMA=... -DNOME=... -DSAIDA=... -DPASTA=... -DAMBIENTE=... -DTEMPO=... -P ...
# Listing is no run to look for leaks in (a sanitizer build runs it too).
if(NOT DEFINED ENV{ASAN_OPTIONS})
    set(ENV{ASAN_OPTIONS} detect_leaks=0)
endif()
execute_process(COMMAND ${PROGRAMA} -datatags
                RESULT_VARIABLE codigo OUTPUT_VARIABLE listagem ERROR_VARIABLE erros)
if(NOT codigo EQUAL 0 OR listagem STREQUAL "")
    message(FATAL_ERROR "${PROGRAMA} -datatags did not list its functions (${codigo}):\n${erros}")
endif()
if(listagem MATCHES ";")
    message(FATAL_ERROR "${PROGRAMA}: a row name with \";\" cannot be given to CTest")
endif()

string(REPLACE "\n" ";" linhas "${listagem}")
set(testes "")
foreach(linha IN LISTS linhas)
    if(linha STREQUAL "")
        continue()
    endif()
    # "Class function" or "Class function row name".
    if(NOT linha MATCHES "^[^ ]+ ([^ ]+)( (.+))?$")
        message(FATAL_ERROR "${PROGRAMA} -datatags: unexpected line \"${linha}\"")
    endif()
    set(selecao "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_3)
        string(APPEND selecao ":${CMAKE_MATCH_3}")
    endif()
    string(APPEND testes
        "add_test([==[${NOME}:${selecao}]==] [==[${PROGRAMA}]==] [==[${selecao}]==])\n"
        "set_tests_properties([==[${NOME}:${selecao}]==] PROPERTIES"
        " ENVIRONMENT [==[${AMBIENTE}]==] TIMEOUT ${TEMPO} WORKING_DIRECTORY [==[${PASTA}]==])\n")
endforeach()
file(WRITE ${SAIDA} "${testes}")
