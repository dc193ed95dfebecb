# One place for the build settings every target shares.
add_library(quelo_common INTERFACE)
target_compile_options(quelo_common INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                              -Wno-sign-conversion)
if(QUELO_WERROR)
    target_compile_options(quelo_common INTERFACE -Werror)
endif()
target_compile_definitions(quelo_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_UP_TO=0x060000)
if(QUELO_SANITIZE)
    target_compile_options(quelo_common INTERFACE -fsanitize=address,undefined
                                                  -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(quelo_common INTERFACE -fsanitize=address,undefined)
endif()
