#include "platform/Terminal.h"

#include <windows.h>

bool EntradaEhTerminal()
{
    DWORD modo = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &modo) != 0;
}

bool SaidaEhTerminal()
{
    DWORD modo = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &modo) != 0;
}

int LarguraTerminal()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

std::optional<QString> LeLinhaSemEco(const std::function<void()> &pergunta)
{
    const HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
    DWORD antes = 0;
    const bool ajustado = GetConsoleMode(entrada, &antes) != 0;
    if (ajustado) {
        // Character by character, edited here: Ctrl+C then arrives at once, as a character
        // rather than ending the program, so the echo is always turned back on.
        const DWORD semEco = antes & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                         ENABLE_PROCESSED_INPUT);
        SetConsoleMode(entrada, semEco);
    }
    pergunta();
    QString linha;
    bool completa = false;
    for (;;) {
        wchar_t c = 0;
        DWORD lidos = 0;
        // Ctrl+C, and Ctrl+Z on an empty line, give up.
        if (!ReadConsoleW(entrada, &c, 1, &lidos, nullptr) || lidos == 0 || c == 0x03 ||
            (c == 0x1A && linha.isEmpty()))
            break;
        if (c == L'\r' || c == L'\n') {
            completa = true;
            break;
        }
        if (c == L'\b') {
            linha.chop(1);
            continue;
        }
        linha.append(QChar(static_cast<char16_t>(c)));
    }
    if (ajustado)
        SetConsoleMode(entrada, antes);
    if (!completa)
        return std::nullopt;
    return linha;
}
