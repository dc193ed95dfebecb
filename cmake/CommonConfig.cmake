# One place for the build settings every target shares.
add_library(quelo_common INTERFACE)

# The warnings and definitions, from the list the Windows syntax check reads too.
set(arquivo_avisos ${CMAKE_CURRENT_LIST_DIR}/avisos.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arquivo_avisos})
file(STRINGS ${arquivo_avisos} linhas REGEX "^[ \t]*-")
foreach(linha ${linhas})
    string(REGEX MATCH "-[^ \t]+" aviso "${linha}")
    if(aviso MATCHES "^-D(.+)$")
        target_compile_definitions(quelo_common INTERFACE ${CMAKE_MATCH_1})
    else()
        target_compile_options(quelo_common INTERFACE ${aviso})
    endif()
endforeach()
if(QUELO_WERROR)
    target_compile_options(quelo_common INTERFACE -Werror)
endif()

if(QUELO_SANITIZE)
    target_compile_options(quelo_common INTERFACE -fsanitize=address,undefined
                                                  -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(quelo_common INTERFACE -fsanitize=address,undefined)
endif()
