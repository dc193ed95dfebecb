# Fails when a source file includes a project header by a relative path ("../base/Erro.h"):
# such an include would reach a layer the file's target does not link.
file(GLOB_RECURSE fontes ${PASTA}/*.cpp ${PASTA}/*.h)
set(achados "")
foreach(fonte ${fontes})
    file(STRINGS ${fonte} linhas REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.")
    foreach(linha ${linhas})
        string(APPEND achados "\n  ${fonte}: ${linha}")
    endforeach()
endforeach()
if(achados)
    message(FATAL_ERROR "Include by a relative path (name the layer's folder instead):${achados}")
endif()
