#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>

namespace {

// Takes the last character off, all the bytes of its UTF-8 form.
void apagaUltimo(QByteArray &linha)
{
    while (!linha.isEmpty() && (static_cast<unsigned char>(linha.back()) & 0xC0) == 0x80)
        linha.chop(1);
    if (!linha.isEmpty())
        linha.chop(1);
}

} // namespace

bool EntradaEhTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool SaidaEhTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

int LarguraTerminal()
{
    winsize tamanho{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &tamanho) != 0)
        return 0;
    return tamanho.ws_col;
}

std::optional<QString> LeLinhaSemEco(const std::function<void()> &pergunta)
{
    termios antes{};
    const bool ajustado = tcgetattr(STDIN_FILENO, &antes) == 0;
    if (ajustado) {
        // Character by character, edited here: Ctrl+C then arrives at once, as a character
        // rather than a signal, so the echo is always turned back on.
        termios semEco = antes;
        semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG);
        semEco.c_cc[VMIN] = 1;
        semEco.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &semEco);
    }
    pergunta();
    QByteArray linha;
    bool completa = false;
    for (;;) {
        unsigned char c = 0;
        if (read(STDIN_FILENO, &c, 1) != 1)
            break;
        if (c == '\n' || c == '\r') {
            completa = true;
            break;
        }
        if (ajustado) {
            if (c == antes.c_cc[VINTR] || (c == antes.c_cc[VEOF] && linha.isEmpty()))
                break;
            if (c == antes.c_cc[VERASE] || c == 0x7F || c == '\b') {
                apagaUltimo(linha);
                continue;
            }
            if (c == antes.c_cc[VKILL]) {
                linha.clear();
                continue;
            }
        }
        linha.append(static_cast<char>(c));
    }
    if (ajustado)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    if (!completa)
        return std::nullopt;
    return QString::fromLocal8Bit(linha);
}
